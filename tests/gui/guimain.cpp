// Runs the window tests inside one QApplication on the offscreen platform.
#include "shell/application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The report panes load the web engine as a module; it needs shared GL contexts, which can
    // only be asked for before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The program's application object: errors escaping an event handler are reported.
    ped::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
