// The desktop program; PED_ENGLISH selects the English build's texts.
#include "platform/platform.h"
#include "shell/startup.h"
#include "texts/texts.h"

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
    return ped::runDesktopProgram(app);
}
