// The desktop program; PED_ENGLISH selects the English build's texts.
#include "platform/platform.h"
#include "shell/startup.h"
#include "texts/texts.h"
#ifndef PED_ENGLISH
#include "compare/Compare.h"
#include "shell/mainform.h"
#endif

#include <QApplication>

int main(int argc, char *argv[])
{
#ifdef PED_ENGLISH
    ped::setLanguage(ped::Language::English);
#else
    ped::setLanguage(ped::Language::Chinese);
#endif
    ped::useDeliveredFontConfig(argv[0]);
    QApplication app(argc, argv);
    ped::installPlatform(ped::makeQtPlatform());
#ifdef PED_ENGLISH
    return ped::runDesktopProgram(app);
#else
    // Only the Chinese program compares cases: its fifth form, shown by the Compare command.
    return ped::runDesktopProgram(app,
        [](ped::TMainForm &mainForm) { ped::installCompareForm(&mainForm, mainForm.Compare, mainForm.workspace()); });
#endif
}
