#include "shell/startup.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "platform/webview.h"
#include "shell/Sttform.h"
#include "shell/commandline.h"
#include "shell/mainform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace ped {

namespace {
constexpr int kWarmUpDelayMs = 1000;
}

void useDeliveredFontConfig(const char *argv0)
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        return;
    const QFileInfo program(QString::fromLocal8Bit(argv0));
    for (const QString &candidate :
        { program.absolutePath() + "/fonts.conf", program.absolutePath() + "/../share/pedestrian/fonts.conf" }) {
        if (QFileInfo::exists(candidate)) {
            qputenv("FONTCONFIG_FILE", QFile::encodeName(QFileInfo(candidate).absoluteFilePath()));
            return;
        }
    }
}

DesktopWindows startDesktopWindows(
    const DataFolders &folders, const QStringList &files, const std::function<void(TMainForm &)> &moreForms)
{
    // A start that finds another instance running hands its files over to it.
    platform().singleInstance->filesToHandOver = files;
    TMainForm::Options options;
    options.folders = folders;
    DesktopWindows windows;
    windows.main = std::make_unique<TMainForm>(options);
    if (!windows.main->startedAlone()) {
        windows.main.reset();
        return windows;
    }
    acceptHandedOverFiles(*windows.main);
    // The choice dialog is created inside the main window; the start dialog follows it and
    // reads its list now. The main window's first paint shows it, or opens the named files.
    TMainForm &form = *windows.main;
    windows.start = new TStartForm(&form);
    if (moreForms)
        moreForms(form);
    if (files.isEmpty())
        QObject::connect(&form, &TMainForm::firstPainted, windows.start, &TStartForm::showStart);
    else
        QObject::connect(&form, &TMainForm::firstPainted, &form, [&form, files] { openFiles(form, files); });
    return windows;
}

int runDesktopProgram(QApplication &app, const std::function<void(TMainForm &)> &moreForms)
{
    // The product display name is the application title until the main window takes over.
    QCoreApplication::setApplicationName(tx("App.productName"));

    DataFolders folders;
    folders.working = QDir::currentPath();
    folders.program = QCoreApplication::applicationDirPath();
    folders.installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/pedestrian");
    const QStringList files = commandLineFiles(app.arguments().mid(1), folders.working);

    const auto forms = [&moreForms](TMainForm &form) {
        // While the user reads the start dialog, the web engine starts for the first report
        // pane; a second later, so that the dialog is drawn first and closing at once costs
        // nothing. Connected before the start dialog: its own loop runs inside the next handler.
        QObject::connect(&form, &TMainForm::firstPainted, qApp,
            [] { QTimer::singleShot(kWarmUpDelayMs, qApp, [] { warmUpWebEngine(); }); });
        if (moreForms)
            moreForms(form);
    };
    DesktopWindows windows = startDesktopWindows(folders, files, forms);
    if (!windows.main)
        return 0;
    windows.main->showMaximized();
    return app.exec();
}

} // namespace ped
