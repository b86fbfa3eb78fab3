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
    setStates(false, false);
}

ReportPane *ReportCommands::activeReport() const
{
    AnalysisWindow *window = form_.activeAnalysisWindow();
    return window ? window->reportPane() : nullptr;
}

void ReportCommands::FileOutClick()
{
    if (ReportPane *report = activeReport())
        report->saveAs(QFileInfo(form_.activeAnalysisWindow()->windowTitle()).completeBaseName() + ".htm");
}

void ReportCommands::FilePreviewClick()
{
    if (ReportPane *report = activeReport())
        report->preview();
}

void ReportCommands::FilePrintClick()
{
    if (ReportPane *report = activeReport())
        report->print();
}

void ReportCommands::FilePrintSetupClick()
{
    printerSetup(&form_);
}

void ReportCommands::windowAdded(const ChildWindow &window)
{
    setStates(true, window.reportPane() ? std::optional(true) : std::nullopt);
}

void ReportCommands::windowClosed(const ChildWindow &window, bool last)
{
    const bool analysisWindowOpen = !form_.analysisWindows().isEmpty();
    setStates(analysisWindowOpen, last && window.reportPane() ? std::optional(false) : std::nullopt);
}

void ReportCommands::setStates(bool print, std::optional<bool> preview)
{
    const MainWindow::Commands &c = form_.commands();
    c.print.set(print ? CommandState::On : CommandState::Off);
    if (preview)
        c.preview.set(*preview ? CommandState::On : CommandState::Off);
    c.exportFile.set(CommandState::On);
    c.printSetup.set(CommandState::On);
}

} // namespace ped
