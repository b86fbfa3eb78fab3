#pragma once
// Preview, print, print setup and export of a page that a web view shows: the report commands of
// the main window run them on the active analysis window's report pane, and any other window
// that shows a page (the comparison window) calls them on its own view.
//
// They use the program's one printer (platform().printing->printer()), so what Print setup sets
// there is what Print, Preview and the PDF export follow.

#include "platform/webview.h"

#include <QString>

#include <functional>

class QPageLayout;
class QPrinter;
class QWidget;

namespace ped {

// The page in a preview window. The window opens once the current event has been handled, so
// this may be called from any handler, also one of the web view's own.
void previewPage(QWidget *parent, WebView &view);
// The print dialog, then the page on the printer chosen there: a vector PDF with text when the
// printer is a PDF file, else pictures of the pages. Nothing when the user cancels; a failure is
// reported. True when the page was printed.
bool printPage(QWidget *parent, WebView &view);
// The page-setup dialog on the program's printer.
void printerSetup(QWidget *parent);
// A type of export offered after the page's own: its entry in the dialog's filter
// ("Description (*.EXT)|*.EXT") and the writer of the chosen file (false with `error` set).
struct ExtraExport {
    QString filter;
    std::function<bool(const QString &path, QString *error)> write;
};

// The save dialog offering the page as HTML only, complete (pictures in a folder beside it),
// web archive or PDF, and `extra` when given; asks before replacing a file; reports a failed
// write. `initialName` is the name the dialog proposes.
void exportPage(QWidget *parent, WebView &view, const QString &initialName, const ExtraExport *extra = nullptr);

// The steps of the commands, each waiting for the web engine. An existing file is replaced only
// once the new one is complete. False with `error` set on failure.
bool paintPage(WebView &view, QPrinter &printer);
bool writePagePdf(WebView &view, const QPageLayout &layout, const QString &path, QString *error);
bool savePage(WebView &view, const QString &path, PageFormat format, QString *error);

} // namespace ped
