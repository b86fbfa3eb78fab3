#pragma once
// The start-up sequence shared by both desktop programs.

#include "document/workspace.h"

#include <QStringList>

#include <functional>
#include <memory>

class QApplication;
class QCoreApplication;
class QTranslator;

namespace ped {

class MainWindow;
class StartDialog;

// The windows of a started program. `main` is null when another instance was running (it has
// been asked to come forward and to open the files).
struct DesktopWindows {
    std::unique_ptr<MainWindow> main;
};

// Creates the main window and arranges what follows its first paint: the other windows are made
// in order (the about box, the choice dialog, the start dialog, then `moreWindows`, the forms
// that only one build has), and the start dialog shows or, when files were named on the command
// line, those files open instead. The main window is drawn before the windows it does not show.
DesktopWindows startDesktopWindows(
    const DataFolders &folders, const QStringList &files, const std::function<void(MainWindow &)> &moreWindows = {});

// Points fontconfig at the delivered fonts.conf (which maps the reports' Kai face to an
// installed one) unless the user chose a configuration. Runs before QApplication exists.
void useDeliveredFontConfig(const char *argv0);

// The Chinese build's standard buttons, file and print dialogs speak Traditional Chinese: Qt's
// own translations for zh_TW, installed into `app`. Returns the translator (owned by `app`),
// or null in the English build or when the translations are not installed.
QTranslator *installPlatformTranslations(QCoreApplication &app);

// Runs the program: creates the windows in order and the message loop. Returns the exit code.
// `moreWindows` creates the forms that only one build has, after the start dialog.
int runDesktopProgram(QApplication &app, const std::function<void(MainWindow &)> &moreWindows = {});

} // namespace ped
