// The desktop program; PED_ENGLISH selects the English build's texts.
#include "platform/platform.h"
#include "shell/application.h"
#include "shell/startup.h"
#include "texts/texts.h"

int main(int argc, char *argv[])
{
#ifdef PED_ENGLISH
    ped::setLanguage(ped::Language::English);
#else
    ped::setLanguage(ped::Language::Chinese);
#endif
    ped::useDeliveredFontConfig(argv[0]);
    // The report panes load the web engine as a module later; it needs shared GL contexts,
    // which can only be asked for before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ped::Application app(argc, argv);
    ped::installPlatform(ped::makeQtPlatform());
    return ped::runDesktopProgram(app);
}
