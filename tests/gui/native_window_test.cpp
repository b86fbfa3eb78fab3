// The report panes on X, as the program runs for a user: the main window keeps its one native
// window when the first pane comes (were the engine's page drawn with OpenGL in the main window,
// Qt would make it again for that drawing), the page is drawn in its pane inside the main window,
// with no native window of its own, also when a pane's view is made anew, and the keyboard reaches
// the page and leaves it as it does any control of the window. Runs on an X display of its own (xvfb-run).
#include "windowtest.h"

#include "shell/commandline.h"


#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <functional>

namespace ped::test {
namespace {

// Counts the changes of a widget's native window id.
class WinIdWatch : public QObject {
public:
    int changes = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WinIdChange)
            ++changes;
        return false;
    }
};

// Dark pixels (the report's text is black on white) in the band of the report's title, at the
// top of the page.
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

class NativeWindow : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests run on X";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Opens the first analysis window with `open` and checks that the main window kept its
    // native window and shows the report's page.
    void expectOneNativeWindow(const std::function<AnalysisWindow *()> &open)
    {
        const WId before = form->internalWinId();
        ASSERT_NE(before, WId(0));
        QWindow *handle = form->windowHandle();
        WinIdWatch watch;
        form->installEventFilter(&watch);
        AnalysisWindow *w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(showsReport(w));
        QTest::qWait(300); // what the report's arrival starts
        EXPECT_EQ(watch.changes, 0) << "the main window's native window was made again";
        EXPECT_EQ(form->internalWinId(), before);
        EXPECT_EQ(form->windowHandle(), handle);
        EXPECT_EQ(handle->surfaceType(), QSurface::RasterSurface) << "the main window itself needs no OpenGL";

        // The page on screen, where the pane stands in the main window.
        expectDrawnInPane(w);
    }

    // The window's report on screen where its pane stands.
    void expectDrawnInPane(AnalysisWindow *w)
    {
        QWidget *pane = w->CppWeb;
        QImage shot;
        const bool drawn = waitFor(
            [&] {
                const QPoint at = pane->mapToGlobal(QPoint(0, 0));
                shot = form->screen()->grabWindow(0, at.x(), at.y(), pane->width(), pane->height()).toImage();
                return titlePixels(shot) >= 20;
            },
            10000);
        EXPECT_TRUE(drawn) << "no title on screen where the pane stands; dark pixels: " << titlePixels(shot);
    }
};

TEST_F(NativeWindow, TheFirstNewWindowLeavesTheMainWindowAsItIs)
{
    expectOneNativeWindow([this] { return newOperational(); });
}

TEST_F(NativeWindow, AFileNamedAtStartLeavesTheMainWindowAsItIs)
{
    expectOneNativeWindow([this]() -> AnalysisWindow * {
        openFiles(*form, { QString(PED_FIXTURES_DIR) + "/pff/operational_edited.PFF" });
        const QList<AnalysisWindow *> windows = form->analysisWindows();
        return windows.isEmpty() ? nullptr : windows.first();
    });
}

// A window covered by a maximised one gives up its report's view; shown again from the Window
// menu, its report is drawn where its pane stands, in the main window's own native window.
TEST_F(NativeWindow, AReportMadeAnewIsDrawnInItsPane)
{
    AnalysisWindow *first = newOperational();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(showsReport(first));
    AnalysisWindow *second = newPlanning();
    ASSERT_NE(second, nullptr);
    const WId main = form->internalWinId();
    // Each in turn covered by the other and shown again; the first twice, its view made anew.
    for (AnalysisWindow *shown : { first, second, first }) {
        ASSERT_TRUE(waitFor([&] { return shown->reportPane()->view()->engineView() == nullptr; }))
            << "the covered window kept its report's view";
        auto *menu = form->findChild<QMenu *>("WindowMenu");
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->isCheckable() && a->text().endsWith(" " + shown->documentTitle()))
                item = a;
        ASSERT_NE(item, nullptr);
        item->trigger();

        ASSERT_TRUE(waitFor([&] { return shown->reportPane()->view()->engineView() != nullptr; }));
        expectDrawnInPane(shown);
        QWidget *view = shown->reportPane()->view()->engineView();
        EXPECT_EQ(view->window(), form.get()) << "the page is in a window of its own";
        EXPECT_EQ(view->internalWinId(), WId(0)) << "the page has a native window of its own";
        EXPECT_EQ(form->internalWinId(), main) << "the main window's native window was made again";
    }
}

// The main window's native window is the only one: nothing inside it (menu, tool and status bars,
// the sub-windows, their data panels, status bars and report views) has one of its own. Cascaded,
// then tiled with the tool buttons, every report is drawn where its pane stands.
TEST_F(NativeWindow, OnlyTheMainWindowIsNative)
{
    const WId main = form->internalWinId();
    AnalysisWindow *first = newOperational();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(showsReport(first));
    AnalysisWindow *second = newPlanning();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(showsReport(second));
    expectDrawnInPane(second);
    for (const char *inside : { "ToolBar", "panel_upper", "child_SBar" })
        ASSERT_FALSE(form->findChildren<QWidget *>(inside).isEmpty()) << inside;
    for (AnalysisWindow *w : { first, second })
        ASSERT_NE(w->reportPane()->view()->engineView(), nullptr);
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!widget->isWindow()) {
            EXPECT_EQ(widget->internalWinId(), WId(0)) << widget->metaObject()->className() << " \""
                                                       << widget->objectName().toStdString() << "\" has a native window of its own";
        }
    }
    EXPECT_EQ(form->internalWinId(), main);

    for (const char *arrange : { "sbtn_caste", "sbtn_title" }) {
        auto *face = form->findChild<QAction *>(arrange);
        ASSERT_NE(face, nullptr) << arrange;
        QWidget *button = form->findChild<QToolBar *>("ToolBar")->widgetForAction(face);
        ASSERT_NE(button, nullptr) << arrange;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(600); // past the moment arranged windows may pass over each other
        if (std::string(arrange) == "sbtn_title") {
            for (AnalysisWindow *w : { first, second }) {
                ASSERT_TRUE(waitFor([&] { return w->reportPane()->view()->engineView() != nullptr; })) << arrange;
                expectDrawnInPane(w);
            }
        } else {
            // Cascaded: the active window is on top, the other's title bar shows beneath it.
            expectDrawnInPane(second);
        }
    }
}

// A click into a new operational window's report: the keyboard then works on the page.
class ReportKeys : public NativeWindow {
protected:
    void SetUp() override
    {
        NativeWindow::SetUp();
        w = newOperational();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(showsReport(w));
        ASSERT_TRUE(waitFor([this] { return titlePixels(paneOnScreen()) >= 20; }, 10000)) << "the page is not drawn";
        if (!clickIntoPage)
            return;
        // As the user clicks: into the main window, where the page stands.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, w->CppWeb->mapTo(form.get(), QPoint(300, 60)));
        ASSERT_TRUE(waitFor([this] { return inReport(QApplication::focusWidget()); }, 2000))
            << "the click left the focus in " << focusName();
    }
    // What the user sees of the pane.
    QImage paneOnScreen() const
    {
        QWidget *pane = w->CppWeb;
        const QPoint at = pane->mapToGlobal(QPoint(0, 0));
        return form->screen()->grabWindow(0, at.x(), at.y(), pane->width(), pane->height()).toImage();
    }
    // The pane once its drawing has settled (the same twice in a row, 200 ms apart).
    QImage settledPane() const
    {
        QImage last = paneOnScreen();
        for (int n = 0; n < 25; ++n) {
            QTest::qWait(200);
            QImage now = paneOnScreen();
            if (now == last)
                break;
            last = now;
        }
        return last;
    }
    bool inReport(QWidget *widget) const { return widget && (widget == w->CppWeb || w->CppWeb->isAncestorOf(widget)); }
    static std::string focusName()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? (f->objectName().isEmpty() ? f->metaObject()->className() : f->objectName().toStdString()) : "nothing";
    }
    // A key as the user types it: to the window that has the keyboard, the main window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }

    OperationalWindow *w = nullptr;
    bool clickIntoPage = true;
};

TEST_F(ReportKeys, EndAndHomeScrollThePage)
{
    // The band of the title, at the top of the page, changes when the page scrolls.
    const int top = titlePixels(settledPane());
    press(Qt::Key_End);
    EXPECT_TRUE(waitFor([&] { return titlePixels(paneOnScreen()) != top; }, 3000)) << "End did not scroll the page";
    press(Qt::Key_Home);
    EXPECT_TRUE(waitFor([&] { return titlePixels(paneOnScreen()) == top; }, 3000)) << "Home did not bring back its top";
}

TEST_F(ReportKeys, CtrlAAndCtrlCCopyThePagesText)
{
    // Ctrl+C is also the window's Copy; in the page, the page's own copy takes it.
    QGuiApplication::clipboard()->clear();
    script->clipboard.clear();
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([] { return QGuiApplication::clipboard()->text().contains(QString::fromUtf8("行人設施運轉分析")); }, 3000))
        << "copied: " << QGuiApplication::clipboard()->text().left(200).toStdString();
    EXPECT_TRUE(script->clipboard.isEmpty()) << "the window's Copy took the key: " << script->clipboard.toStdString();
}

TEST_F(ReportKeys, TheWindowsShortcutsWorkFromThePage)
{
    press(Qt::Key_B, Qt::ControlModifier); // the browser window
    EXPECT_EQ(form->browserCount(), 1);
}

// Counts the key presses a widget is given.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

TEST_F(ReportKeys, AKeyThePageLeavesReachesItOnce)
{
    // The page has no use for X or F7: the engine hands each back, and it goes on up the window
    // instead of down to the page again.
    QWidget *view = w->reportPane()->view()->engineView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->focusProxy(), nullptr);
    PressCounter counter;
    view->focusProxy()->installEventFilter(&counter);
    press(Qt::Key_X);
    press(Qt::Key_F7);
    QTest::qWait(800);
    EXPECT_EQ(counter.presses, 2);
    EXPECT_TRUE(inReport(QApplication::focusWidget())) << focusName();
}

TEST_F(ReportKeys, TabLeavesThePageAndShiftTabComesBack)
{
    press(Qt::Key_Tab);
    EXPECT_TRUE(waitFor([this] { return !inReport(QApplication::focusWidget()); }, 3000)) << "Tab stayed in the page";
    EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget())) << "Tab left the window: " << focusName();
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([this] { return inReport(QApplication::focusWidget()); }, 3000))
        << "Shift+Tab went to " << focusName();
}

// Tab from the window's controls into the report: the page takes the keys without a click.
class ReportTab : public ReportKeys {
protected:
    void SetUp() override { clickIntoPage = false; ReportKeys::SetUp(); }
};

TEST_F(ReportTab, ShiftTabIntoThePageAndItsKeysWork)
{
    QTest::mouseClick(w->edt_flow, Qt::LeftButton);
    for (int n = 0; n < 40 && !inReport(QApplication::focusWidget()); ++n)
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(inReport(QApplication::focusWidget())) << "Shift+Tab never reached the report";
    const int top = titlePixels(settledPane());
    press(Qt::Key_End);
    EXPECT_TRUE(waitFor([&] { return titlePixels(paneOnScreen()) != top; }, 3000)) << "End did not scroll the page";
}

} // namespace
} // namespace ped::test
