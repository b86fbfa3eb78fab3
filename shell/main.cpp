// The desktop program; PED_ENGLISH selects the English build's texts.
#include "platform/platform.h"
#include "shell/application.h"
#include "shell/startup.h"
#include "texts/texts.h"
#ifndef PED_ENGLISH
#include "compare/comparisonwindow.h"
#include "shell/mainwindow.h"
#endif

int main(int argc, char *argv[])
{
#ifdef PED_ENGLISH
    ped::setLanguage(ped::Language::English);
#else
    ped::setLanguage(ped::Language::Chinese);
#endif
    ped::useDeliveredFontConfig(argv[0]);
    ped::Application app(argc, argv);
    ped::installPlatform(ped::makeQtPlatform());
#ifdef PED_ENGLISH
    return ped::runDesktopProgram(app);
#else
    // Only the Chinese program compares cases: its fifth form, shown by the Compare command.
    return ped::runDesktopProgram(app, [](ped::MainWindow &mainWindow) {
        ped::installComparisonWindow(&mainWindow, mainWindow.commands().compare.item(), mainWindow.workspace());
    });
#endif
}
