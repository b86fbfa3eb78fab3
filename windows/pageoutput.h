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

// Print and Preview put out the same pages: the page laid out as a PDF document with the
// printer's page layout. The preview shows them and Print sends them to the printer, or, printing
// into a PDF file, writes them with their text; both follow the print job's page ranges, page
// order and copies.

// The pages in a preview window, all of them once. The window opens once the current event has
// been handled, so this may be called from any handler, also one of the web view's own.
void previewPage(QWidget *parent, WebView &view);
// The print dialog, proposing to print into a PDF file named after `documentName` (the
// project's name, as the window shows it), then the pages on the printer chosen there. Nothing
// when the user cancels; a failure is reported. True when the page was printed.
bool printPage(QWidget *parent, WebView &view, const QString &documentName);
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
// once the new one is complete. A complete page's pictures folder replaces only the folder an
// earlier complete save of the same page wrote; anything else at its name is refused. False (or
// empty) with `error` set on failure.
QByteArray pagePdf(WebView &view, const QPageLayout &layout, QString *error);
// The pages on `printer` as its print job asks (see above).
bool printPages(WebView &view, QPrinter &printer, QString *error);
bool writePagePdf(WebView &view, const QPageLayout &layout, const QString &path, QString *error);
bool savePage(WebView &view, const QString &path, PageFormat format, QString *error);

// Makes the print dialog propose printing into "`documentName`.pdf" (the name's extension
// replaced) when it prints into a file: in the folder of the last PDF printed, or where Qt's
// dialog would put it. The name travels as the print job's name too.
void proposePrintName(QPrinter &printer, const QString &documentName);

} // namespace ped
