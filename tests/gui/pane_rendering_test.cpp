// The report pane draws its page although the program starts without a shared OpenGL context:
// the web engine sets one up itself when the first pane is created. A test binary of its own,
// so that its pane is the first of the process.
#include "windowtest.h"

#include <QImage>
#include <QOpenGLContext>

namespace ped::test {
namespace {

class PaneRendering : public WindowTest {
protected:
    void SetUp() override
    {
        // As in the program: nothing has asked for OpenGL before the first pane.
        sharedBeforeStart = QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)
            || QOpenGLContext::globalShareContext() != nullptr;
        WindowTest::SetUp();
    }
    bool sharedBeforeStart = false;
};

// Dark pixels (the report's text is black on white) in the band where the centred title
// stands, at the top of the page.
int titlePixels(const QImage &image)
{
    int dark = 0;
    const int right = std::min(image.width(), 900) * 9 / 10;
    for (int y = 4; y < std::min(image.height(), 40); ++y)
        for (int x = std::min(image.width(), 900) / 10; x < right; ++x)
            if (qGray(image.pixel(x, y)) < 80)
                ++dark;
    return dark;
}

TEST_F(PaneRendering, DrawsTheReportTitleWithoutASharedContextAtStart)
{
    EXPECT_FALSE(sharedBeforeStart);
    EXPECT_FALSE(webEngineLoaded()) << "the main window alone loads no web engine";
    OperationalWindow *w = newOperational();
    ASSERT_TRUE(w);
    ASSERT_TRUE(showsReport(w)) << "the pane did not load its report";
    ASSERT_NE(w->reportPane()->view(), nullptr);
    QWidget *view = w->reportPane()->view()->engineView();
    QImage shot;
    const bool drawn = waitFor(
        [&] {
            shot = view->grab().toImage();
            return titlePixels(shot) >= 20;
        },
        10000);
    EXPECT_TRUE(drawn) << "no text where the title stands; dark pixels: " << titlePixels(shot) << " in a "
                       << shot.width() << "x" << shot.height() << " pane";
}

} // namespace
} // namespace ped::test
