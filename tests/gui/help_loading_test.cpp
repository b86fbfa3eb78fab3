// The programs' help is loaded at the first request: until then the program runs without the
// help's libraries (Qt's help engine and the database library it reads the help files with);
// the first request loads them and shows the help window on the book. A test binary that does
// not link the help itself.
#include "guitest.h"

#include "platform/lazyhelp.h"

#include <QApplication>
#include <QFile>
#include <QTextBrowser>

namespace ped::test {
namespace {

// Whether a library of that file name is mapped into this process.
bool loaded(const char *fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("/") + fileName);
}

using HelpLoading = GuiTest;

TEST_F(HelpLoading, TheFirstRequestLoadsTheHelpAndItsLibraries)
{
    setLanguage(Language::Chinese);
    const std::unique_ptr<MainWindow> form = startMainWindow();
    platform().help = makeLazyHelp(QStringLiteral(PED_BINARY_DIR "/pedestrian-zh.qhc"));
    EXPECT_FALSE(loaded("libQt6Help.so.6")) << "the help library is loaded before any help request";
    EXPECT_FALSE(loaded("libQt6Sql.so.6")) << "the database library is loaded before any help request";

    platform().help->contents();
    EXPECT_TRUE(loaded("libpedhelp.so"));
    EXPECT_TRUE(loaded("libQt6Help.so.6"));
    QWidget *viewer = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpViewer"))
            viewer = w;
    ASSERT_NE(viewer, nullptr) << describe(*script);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8("行人設施分析說明"));
    auto *page = viewer->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->source().fileName(), QStringLiteral("index.html"));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // The window is reused, and a context number lands on its page.
    platform().help->context(10053, QString());
    EXPECT_EQ(page->source().fileName(), QStringLiteral("fields.html"));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

} // namespace
} // namespace ped::test
