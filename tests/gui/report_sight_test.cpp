// A report pane out of the user's sight (its window covered by a maximised one, or minimised)
// gives up its engine view; in sight again, its report comes back whole: the same text, the same
// place in the page, the pictures drawn, and entries rewrite it as before. Windows the user sees
// side by side keep their views.
#include "windowtest.h"

#include "shell/mainwindow.h"
#include "windows/basicdata.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace ped::test {
namespace {

class ReportSight : public WindowTest {
protected:
    static QWebEngineView *engine(AnalysisWindow *w)
    {
        WebView *view = w->reportPane()->view();
        return view ? qobject_cast<QWebEngineView *>(view->engineView()) : nullptr;
    }
    // The result of a script run in the page; an invalid value when there is no page.
    static QVariant run(QWebEngineView *view, const QString &script)
    {
        if (!view)
            return {};
        QVariant result;
        bool done = false;
        view->page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        waitFor([&] { return done; });
        return result;
    }
    static QString pageText(QWebEngineView *view) { return run(view, "document.body ? document.body.innerText : ''").toString(); }
    // How many of the page's pictures have been decoded, out of how many there are ("2/2").
    static QString picturesShown(QWebEngineView *view)
    {
        return run(view,
            "(function () { var all = document.images, n = 0; for (var i = 0; i < all.length; ++i) "
            "if (all[i].complete && all[i].naturalWidth > 0) ++n; return n + '/' + all.length; })()")
            .toString();
    }
    static int scrolledTo(QWebEngineView *view) { return view ? int(view->page()->scrollPosition().y()) : -1; }

    // The window's report loaded in a live view.
    static bool live(AnalysisWindow *w)
    {
        return waitFor([w] {
            QWebEngineView *view = engine(w);
            return view && !view->url().isEmpty() && run(view, "document.readyState").toString() == "complete"
                && pageText(view).size() > 0;
        });
    }

    // Brings `w` to the front as the Window menu's item for it does.
    void bringToFront(AnalysisWindow *w)
    {
        auto *menu = form->findChild<QMenu *>("WindowMenu");
        ASSERT_TRUE(menu);
        emit menu->aboutToShow();
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->isCheckable() && a->text().endsWith(" " + w->documentTitle()))
                item = a;
        ASSERT_TRUE(item) << "no Window menu item for " << w->documentTitle().toStdString();
        item->trigger();
    }

    // Scrolls the report down by wheel until it has moved; the position reached.
    static int scrollDown(AnalysisWindow *w)
    {
        QWebEngineView *view = engine(w);
        if (!view)
            return -1;
        waitFor([&] {
            if (QWidget *drawing = view->focusProxy())
                wheel(drawing, -3);
            return waitFor([&] { return scrolledTo(view) > 0; }, 500);
        });
        // Settled: the wheel's smooth scrolling has ended.
        int last = -1;
        waitFor([&] {
            const int now = scrolledTo(view);
            const bool still = now == last;
            last = now;
            QTest::qWait(100);
            return still;
        });
        return scrolledTo(view);
    }
};

TEST_F(ReportSight, ACoveredWindowsReportComesBackWholeWhenShownAgain)
{
    OperationalWindow *first = newOperational();
    ASSERT_TRUE(first);
    enter(first->edt_flow, "93");
    ASSERT_TRUE(live(first));
    const QString text = pageText(engine(first));
    ASSERT_TRUE(text.contains("93"));
    const QString pictures = picturesShown(engine(first));
    ASSERT_EQ(pictures, "2/2") << "the report shows its logo and its small logo";
    const int scrolled = scrollDown(first);
    ASSERT_GT(scrolled, 0) << "the report is long enough to scroll in its pane";

    // A second window opens maximised over the first, whose view is given up.
    PlanningWindow *second = newPlanning();
    ASSERT_TRUE(second);
    EXPECT_TRUE(waitFor([&] { return engine(first) == nullptr; })) << "the covered report keeps its engine view";
    EXPECT_TRUE(live(second));
    EXPECT_EQ(first->reportPane()->view()->url(), QUrl::fromLocalFile(first->reportPane()->path()));

    bringToFront(first);
    ASSERT_TRUE(live(first));
    QWebEngineView *again = engine(first);
    EXPECT_EQ(pageText(again), text);
    EXPECT_TRUE(waitFor([&] { return picturesShown(again) == pictures; })) << picturesShown(again).toStdString();
    EXPECT_TRUE(waitFor([&] { return scrolledTo(again) == scrolled; }))
        << "scrolled to " << scrolledTo(again) << ", was " << scrolled;
    EXPECT_EQ(again->url(), QUrl::fromLocalFile(first->reportPane()->path()));
    // The second window, covered now, gives up its view in turn.
    EXPECT_TRUE(waitFor([&] { return engine(second) == nullptr; }));
}

TEST_F(ReportSight, AnEntryInAWindowShownAgainRewritesItsReport)
{
    OperationalWindow *first = newOperational();
    ASSERT_TRUE(first);
    ASSERT_TRUE(live(first));
    ASSERT_TRUE(newOperational());
    ASSERT_TRUE(waitFor([&] { return engine(first) == nullptr; }));

    bringToFront(first);
    ASSERT_TRUE(live(first));
    struct Entry {
        FieldEdit *field;
        QString typed;
    };
    const Entry entries[] = { { first->panel_basdata->edt_anaman, u("王小明") }, { first->edt_flow, "87" } };
    for (const Entry &e : entries) {
        enter(e.field, e.typed);
        EXPECT_TRUE(waitFor([&] { return pageText(engine(first)).contains(e.typed); }))
            << "the page does not show " << e.typed.toStdString();
        EXPECT_EQ(fileBytes(first->reportPane()->path()), bytes(first->reportPane()->bytes()));
    }
}

TEST_F(ReportSight, AMinimisedWindowsReportComesBackWithItsLastEntry)
{
    OperationalWindow *w = newOperational();
    ASSERT_TRUE(w);
    ASSERT_TRUE(live(w));
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_TRUE(sub);
    sub->showMinimized();
    ASSERT_TRUE(waitFor([&] { return engine(w) == nullptr; }));
    // The report written while the window is minimised is the one shown when it is restored.
    enter(w->panel_basdata->edt_anaman, u("李四"));
    sub->showMaximized();
    ASSERT_TRUE(live(w));
    EXPECT_TRUE(waitFor([&] { return pageText(engine(w)).contains(u("李四")); }));
}

TEST_F(ReportSight, TiledWindowsAllKeepTheirViews)
{
    std::vector<AnalysisWindow *> windows = { newOperational(), newPlanning(), newOperational() };
    for (AnalysisWindow *w : windows)
        ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] { return engine(windows[0]) == nullptr && engine(windows[1]) == nullptr; }));
    auto *tile = form->findChild<QAction *>("WindowTitleVer");
    ASSERT_TRUE(tile);
    tile->trigger();
    for (AnalysisWindow *w : windows)
        EXPECT_TRUE(live(w)) << "a tiled window's report is not shown";
    // Still there after the moment a view out of sight is given (the windows were passing over
    // each other).
    QTest::qWait(800);
    for (AnalysisWindow *w : windows)
        EXPECT_TRUE(engine(w));
}

} // namespace
} // namespace ped::test
