#include "shell/startup.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "platform/webview.h"
#include "shell/Sttform.h"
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

int runDesktopProgram(QApplication &app)
{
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
    // While the user reads the start dialog, the web engine starts for the first report pane; a
    // second later, so that the dialog is drawn first and closing at once costs nothing. Connected
    // first: the start dialog's own loop runs inside the next handler.
    QObject::connect(&mainForm, &TMainForm::firstPainted, qApp,
        [] { QTimer::singleShot(kWarmUpDelayMs, qApp, [] { warmUpWebEngine(); }); });
    QObject::connect(&mainForm, &TMainForm::firstPainted, &startForm, &TStartForm::showStart);
    mainForm.showMaximized();
    return app.exec();
}

} // namespace ped
