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

    // A child window was added, or one closed: Print and Preview are offered while an analysis
    // window (one with a report) is open.
    void windowAdded(const ChildWindow &window);
    void windowClosed();

private:
    // The report of the active child window when that is an analysis window; else null (no
    // child window, or another kind of child window active).
    ReportPane *activeReport() const;
    // The one place the report commands' states are set: Print and Preview on or hidden
    // together (`report`: an analysis window is open); Export and Print setup always on.
    void setStates(bool report);

    MainWindow &form_;
};

} // namespace ped
