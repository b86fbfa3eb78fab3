#pragma once
// The start-up sequence shared by both desktop programs.

#include "document/workspace.h"

#include <QStringList>

#include <functional>
#include <memory>

class QApplication;

namespace ped {

class TMainForm;
class TStartForm;

// The windows of a started program. `main` is null when another instance was running (it has
// been asked to come forward and to open the files).
struct DesktopWindows {
    std::unique_ptr<TMainForm> main;
    TStartForm *start = nullptr; // a child of the main window
};

// Creates the windows in order and arranges the first paint of the main window: the start
// dialog, or, when files were named on the command line, those files opened instead.
// `moreForms` creates the forms that only one build has, after the start dialog.
DesktopWindows startDesktopWindows(const DataFolders &folders, const QStringList &files,
    const std::function<void(TMainForm &)> &moreForms = {});

// Points fontconfig at the delivered fonts.conf (which maps the reports' Kai face to an
// installed one) unless the user chose a configuration. Runs before QApplication exists.
void useDeliveredFontConfig(const char *argv0);

// Runs the program: creates the windows in order and the message loop. Returns the exit code.
// `moreForms` creates the forms that only one build has, after the start dialog.
int runDesktopProgram(QApplication &app, const std::function<void(TMainForm &)> &moreForms = {});

} // namespace ped
