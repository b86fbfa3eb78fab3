#include "shell/reportcommands.h"

#include "shell/mainform.h"
#include "windows/pageoutput.h"
#include "windows/reportpane.h"

#include <QFileInfo>

namespace ped {

namespace {

// The report of the active child window when that is an analysis window; else null (no child
// window, or another kind of child window active).
ReportPane *activeReport(const TMainForm &form)
{
    AnalysisWindow *window = form.activeAnalysisWindow();
    return window ? window->reportPane() : nullptr;
}

} // namespace

void connectReportCommands(TMainForm &form)
{
    const TMainForm::Commands &c = form.commands;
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

void updateReportCommandStates(TMainForm &form)
{
    const TMainForm::Commands &c = form.commands;
    const CommandState state = form.analysisWindows().isEmpty() ? CommandState::Off : CommandState::On;
    setStates({ { c.print, state }, { c.exportFile, CommandState::On }, { c.printSetup, CommandState::On } });
}

} // namespace ped
