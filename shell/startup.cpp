#include "shell/startup.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "platform/webview.h"
#include "shell/startdialog.h"
#include "shell/application.h"
#include "shell/commandline.h"
#include "shell/documentrecovery.h"
#include "shell/mainwindow.h"
#include "texts/texts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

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
    const DataFolders &folders, const QStringList &files, const std::function<void(MainWindow &)> &moreWindows)
{
    // A start that finds another instance running hands its files over to it.
    platform().singleInstance->filesToHandOver = files;
    MainWindow::Options options;
    options.folders = folders;
    DesktopWindows windows;
    windows.main = std::make_unique<MainWindow>(options);
    if (!windows.main->startedAlone()) {
        windows.main.reset();
        return windows;
    }
    acceptHandedOverFiles(*windows.main);
    // From here on this instance keeps recovery copies of its modified documents.
    auto *recovery = new DocumentRecovery(*windows.main);
    // After the main window's first paint: the about box and the choice dialog, the start dialog
    // (it reads its list now), the build's own forms; then the start dialog shows, or the named
    // files open. This is still start-up: an error escaping it is shown and ends the program.
    MainWindow &form = *windows.main;
    QObject::connect(&form, &MainWindow::firstPainted, &form, [&form, files, moreWindows, recovery] {
        StartDialog *start = nullptr;
        try {
            form.createDialogs();
            start = new StartDialog(&form);
            if (moreWindows)
                moreWindows(form);
        } catch (...) {
            showUnexpectedError(std::current_exception());
            QCoreApplication::exit(1);
            return;
        }
        // Documents a crash left unsaved are offered first; recovered, they take the start
        // dialog's place.
        const bool recovered = recovery->offerAtStart();
        if (!files.isEmpty())
            openFiles(form, files);
        else if (!recovered)
            start->showStart();
    });
    return windows;
}

QTranslator *installPlatformTranslations(QCoreApplication &app)
{
    if (isEnglish())
        return nullptr;
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

namespace {

int startDesktopProgram(QApplication &app, const std::function<void(MainWindow &)> &moreWindows)
{
    installPlatformTranslations(app);
    // The product display name is the application title until the main window takes over.
    QCoreApplication::setApplicationName(tx("App.productName"));
    // The menu entry of this build, so that the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(isEnglish() ? "pedestrian_en" : "pedestrian");

    DataFolders folders;
    folders.working = QDir::currentPath();
    folders.program = QCoreApplication::applicationDirPath();
    folders.installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/pedestrian");
    const QStringList files = commandLineFiles(app.arguments().mid(1), folders.working);

    const auto forms = [&moreWindows](MainWindow &form) {
        // While the user reads the start dialog, the web engine starts for the first report
        // pane; a second later, so that the dialog is drawn first and closing at once costs
        // nothing. Set before the start dialog shows: its own loop runs until it closes.
        QTimer::singleShot(kWarmUpDelayMs, qApp, [] { warmUpWebEngine(); });
        if (moreWindows)
            moreWindows(form);
    };
    DesktopWindows windows = startDesktopWindows(folders, files, forms);
    if (!windows.main)
        return 0;
    windows.main->showMaximized();
    return app.exec();
}

} // namespace

int runDesktopProgram(QApplication &app, const std::function<void(MainWindow &)> &moreWindows)
{
    // An error escaping start-up is shown and ends the program; one escaping a command later is
    // shown by the application object and the program goes on.
    try {
        return startDesktopProgram(app, moreWindows);
    } catch (...) {
        showUnexpectedError(std::current_exception());
        return 1;
    }
}

} // namespace ped
