#include "shell/reportcommands.h"

#include "shell/mainwindow.h"
#include "windows/pageoutput.h"
#include "windows/reportpane.h"

#include <QFileInfo>

namespace ped {

ReportCommands::ReportCommands(MainWindow &form)
    : QObject(&form)
    , form_(form)
{
    const MainWindow::Commands &c = form.commands();
    c.exportFile.onTriggered(this, [this] { FileOutClick(); });
    c.preview.onTriggered(this, [this] { FilePreviewClick(); });
    c.print.onTriggered(this, [this] { FilePrintClick(); });
    c.printSetup.onTriggered(this, [this] { FilePrintSetupClick(); });
    setStates(false);
}

ReportPane *ReportCommands::activeReport() const
{
    AnalysisWindow *window = form_.activeAnalysisWindow();
    return window ? window->reportPane() : nullptr;
}

void ReportCommands::FileOutClick()
{
    if (ReportPane *report = activeReport())
        report->saveAs(QFileInfo(form_.activeAnalysisWindow()->document().title()).completeBaseName() + ".htm");
}

void ReportCommands::FilePreviewClick()
{
    if (ReportPane *report = activeReport())
        report->preview();
}

void ReportCommands::FilePrintClick()
{
    // The dialog proposes a PDF file named after the project, as the window shows its name.
    if (ReportPane *report = activeReport())
        report->print(form_.activeAnalysisWindow()->document().title());
}

void ReportCommands::FilePrintSetupClick()
{
    printerSetup(&form_);
}

void ReportCommands::windowAdded(const ChildWindow &window)
{
    // The new window is not yet among the main window's windows.
    setStates(window.reportPane() || !form_.analysisWindows().isEmpty());
}

void ReportCommands::windowClosed()
{
    setStates(!form_.analysisWindows().isEmpty());
}

void ReportCommands::setStates(bool report)
{
    const MainWindow::Commands &c = form_.commands();
    // Preview follows Print: without an analysis window neither has a page to show.
    const CommandState state = report ? CommandState::On : CommandState::Off;
    c.print.set(state);
    c.preview.set(state);
    c.exportFile.set(CommandState::On);
    c.printSetup.set(CommandState::On);
}

} // namespace ped
