#include "shell/reportcommands.h"

#include "shell/mainwindow.h"
#include "windows/pageoutput.h"
#include "windows/reportpane.h"

#include <QFileInfo>

namespace ped {

namespace {

// The report of the active child window when that is an analysis window; else null (no child
// window, or another kind of child window active).
ReportPane *activeReport(const MainWindow &form)
{
    AnalysisWindow *window = form.activeAnalysisWindow();
    return window ? window->reportPane() : nullptr;
}

} // namespace

void connectReportCommands(MainWindow &form)
{
    const MainWindow::Commands &c = form.commands;
    c.preview.onTriggered(&form, [&form] {
        if (ReportPane *report = activeReport(form))
            report->preview();
    });
    c.print.onTriggered(&form, [&form] {
        if (ReportPane *report = activeReport(form))
            report->print();
    });
    c.printSetup.onTriggered(&form, [&form] { printerSetup(&form); });
    c.exportFile.onTriggered(&form, [&form] {
        AnalysisWindow *window = form.activeAnalysisWindow();
        if (ReportPane *report = activeReport(form))
            report->saveAs(QFileInfo(window->windowTitle()).completeBaseName() + ".htm");
    });
}

void updateReportCommandStates(MainWindow &form)
{
    const MainWindow::Commands &c = form.commands;
    const CommandState state = form.analysisWindows().isEmpty() ? CommandState::Off : CommandState::On;
    // Preview follows Print: without an analysis window neither has a page to show.
    setStates({ { c.print, state }, { c.preview, state }, { c.exportFile, CommandState::On },
        { c.printSetup, CommandState::On } });
}

} // namespace ped
