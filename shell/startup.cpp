#include "shell/startup.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/Sttform.h"
#include "shell/application.h"
#include "shell/mainform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace ped {

namespace {
int startDesktopProgram(QApplication &app);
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

int runDesktopProgram(QApplication &app)
{
    // An error escaping start-up is shown and ends the program; one escaping a command later is
    // shown by the application object and the program goes on.
    try {
        return startDesktopProgram(app);
    } catch (...) {
        showUnexpectedError(std::current_exception());
        return 1;
    }
}

namespace {

int startDesktopProgram(QApplication &app)
{
    installPlatformTranslations(app);
    // The product display name is the application title until the main window takes over.
    QCoreApplication::setApplicationName(tx("App.productName"));

    TMainForm::Options options;
    options.folders.working = QDir::currentPath();
    options.folders.program = QCoreApplication::applicationDirPath();
    options.folders.installed = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../share/pedestrian");

    TMainForm mainForm(options);
    if (!mainForm.startedAlone())
        return 0;
    // The choice dialog is created inside the main window; the start dialog follows it and
    // reads its list now. The main window's first paint shows it.
    TStartForm startForm(&mainForm);
    QObject::connect(&mainForm, &TMainForm::firstPainted, &startForm, &TStartForm::showStart);
    mainForm.showMaximized();
    return app.exec();
}

} // namespace

} // namespace ped
