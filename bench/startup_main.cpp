// The program's own start-up (single-instance test, data files, report folder, main window),
// ended on the main window's first paint, where the start dialog would appear. --en: the
// English build's texts.
#include "platform/platform.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "texts/texts.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstring>

int main(int argc, char **argv)
{
    const bool english = argc > 1 && std::strcmp(argv[1], "--en") == 0;
    ped::setLanguage(english ? ped::Language::English : ped::Language::Chinese);
    ped::useDeliveredFontConfig(argv[0]);
    QApplication app(argc, argv);
    ped::installPlatform(ped::makeQtPlatform());
    ped::TMainForm::Options options;
    options.folders.working = QDir::currentPath();
    options.folders.program = QCoreApplication::applicationDirPath();
    ped::TMainForm form(options);
    if (!form.startedAlone())
        return 1;
    QObject::connect(&form, &ped::TMainForm::firstPainted, qApp, &QApplication::quit, Qt::QueuedConnection);
    form.showMaximized();
    return app.exec();
}
