#pragma once
// The main window's report commands: Export, Preview, Print (menu item and sbtn_print) and Print
// setup, acting on the report of the active analysis window, and their states as child windows
// come and go.

#include <QObject>

#include <optional>

namespace ped {

class ChildWindow;
class MainWindow;
class ReportPane;

class ReportCommands : public QObject {
    Q_OBJECT
public:
    // Takes over the main window's four report commands. Starts without a child window: Print
    // and Preview hidden.
    explicit ReportCommands(MainWindow &form);

    // The report saved as a web page named after the window.
    void FileOutClick();
    void FilePreviewClick();
    void FilePrintClick();
    void FilePrintSetupClick();

    // A child window was added: Print offered, and Preview too when the window has a report.
    void windowAdded(const ChildWindow &window);
    // A child window closed (`last`: no child window is left): Print offered while an analysis
    // window is open; Preview withdrawn when the last window, one with a report, closed.
    void windowClosed(const ChildWindow &window, bool last);

private:
    // The report of the active child window when that is an analysis window; else null (no
    // child window, or another kind of child window active).
    ReportPane *activeReport() const;
    // The one place the report commands' states are set: Print and Preview on or hidden (an
    // empty `preview` keeps its state); Export and Print setup always on.
    void setStates(bool print, std::optional<bool> preview);

    MainWindow &form_;
};

} // namespace ped
