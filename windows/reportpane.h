#pragma once
// The report pane of an analysis window: the web view that shows the report, the report file it
// shows, and the report commands' operations on it. Without the web engine the pane says why the
// report is not shown; the report file is still written.

#include "windows/pageoutput.h"

#include <QString>
#include <QWidget>

#include <optional>

#include <string>

namespace ped {

class WebView;
struct Workspace;

class ReportPane : public QWidget {
    Q_OBJECT
public:
    explicit ReportPane(QWidget *parent = nullptr);

    // The web view, or null when the web engine could not be loaded.
    WebView *view() const { return view_; }
    // The widget inside the pane: the view's widget or the notice.
    QWidget *content() const { return content_; }

    // The report file this pane shows; empty until createFile.
    QString path() const { return path_; }
    // Takes a new report file name in the report folder and creates the file empty.
    void createFile(const Workspace &workspace);
    // Writes the report bytes into the file and shows it. A failed write is silent: the pane then
    // shows what the file holds.
    void show(const std::string &bytes);
    // The bytes last shown.
    const std::string &bytes() const { return bytes_; }

    // The report commands' operations on the shown page (windows/pageoutput.h): Preview, Print
    // (true when printed), whose dialog proposes a PDF file named after `documentName` (the
    // report file's name when empty), and Export, whose dialog proposes `initialName`. Without a
    // web view they say that the report is not shown.
    void preview();
    bool print(const QString &documentName = QString());
    void saveAs(const QString &initialName);
    // A further type Export offers for this pane's report (the analysis windows' report with
    // charts); none when unset.
    std::optional<ExtraExport> extraExport;

private:
    // Whether there is a page to output; says why not when there is none.
    bool hasPage();

    WebView *view_ = nullptr;
    QWidget *content_ = nullptr;
    QString path_;
    std::string bytes_;
};

} // namespace ped
