#pragma once
// The start-up sequence shared by both desktop programs.

#include "document/workspace.h"

#include <QStringList>

#include <functional>
#include <memory>

class QApplication;

namespace ped {

class TMainForm;

// Points fontconfig at the delivered fonts.conf (which maps the reports' Kai face to an
// installed one) unless the user chose a configuration. Runs before QApplication exists.
void useDeliveredFontConfig(const char *argv0);

// Runs the program: creates the windows in order and the message loop. Returns the exit code.
// `moreForms` creates the forms that only one build has, after the start dialog.
int runDesktopProgram(QApplication &app, const std::function<void(TMainForm &)> &moreForms = {});

} // namespace ped
