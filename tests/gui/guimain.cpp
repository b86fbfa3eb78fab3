// Runs the window tests inside one QApplication on the offscreen platform.
#include "shell/application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The tests of the native windows ask for X (xcb) on a display of their own.
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the programs do, no shared OpenGL context is asked for: the web engine module sets
    // one up when the first report pane is created.
    // The program's application object: errors escaping an event handler are reported.
    ped::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
