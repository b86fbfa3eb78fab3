#pragma once
// The start-up sequence shared by both desktop programs.

class QApplication;
class QCoreApplication;
class QTranslator;

namespace ped {

// Points fontconfig at the delivered fonts.conf (which maps the reports' Kai face to an
// installed one) unless the user chose a configuration. Runs before QApplication exists.
void useDeliveredFontConfig(const char *argv0);

// The Chinese build's standard buttons, file and print dialogs speak Traditional Chinese: Qt's
// own translations for zh_TW, installed into `app`. Returns the translator (owned by `app`),
// or null in the English build or when the translations are not installed.
QTranslator *installPlatformTranslations(QCoreApplication &app);

// Runs the program: creates the windows in order and the message loop. Returns the exit code.
int runDesktopProgram(QApplication &app);

} // namespace ped
