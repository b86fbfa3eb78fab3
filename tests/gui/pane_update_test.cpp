// An accepted entry shows the new report in the pane without a navigation: the page keeps its
// address and gets the new content in place, and the report file holds the same bytes.
#include "windowtest.h"

#include "windows/basicdata.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace ped::test {
namespace {

class PaneUpdate : public WindowTest {
protected:
    // The page's text, read from the engine.
    static QString pageText(QWebEngineView *view)
    {
        QString text;
        bool done = false;
        view->page()->toPlainText([&](const QString &t) {
            text = t;
            done = true;
        });
        waitFor([&] { return done; });
        return text;
    }
};

TEST_F(PaneUpdate, AnEntryRewritesThePageInPlaceAndTheFile)
{
    OperationalWindow *w = newOperational();
    ASSERT_TRUE(w);
    ASSERT_TRUE(showsReport(w));
    auto *view = qobject_cast<QWebEngineView *>(w->reportPane()->view()->engineView());
    ASSERT_TRUE(view);
    const QUrl address = view->url();
    int navigations = 0;
    QObject::connect(view, &QWebEngineView::loadStarted, view, [&] { ++navigations; });

    struct Entry {
        FieldEdit *field;
        QString typed;
    };
    const Entry entries[] = {
        { w->panel_basdata->edt_anaman, u("王小明") },
        { w->edt_flow, "93" },
        { w->panel_basdata->edt_anaman, u("李四") },
    };
    for (const Entry &e : entries) {
        enter(e.field, e.typed);
        EXPECT_TRUE(waitFor([&] { return pageText(view).contains(e.typed); }))
            << "the page does not show " << e.typed.toStdString();
        EXPECT_EQ(fileBytes(w->reportPane()->path()), bytes(w->reportPane()->bytes()));
    }
    EXPECT_FALSE(pageText(view).contains(u("王小明"))) << "the first name is replaced, not added";
    EXPECT_EQ(navigations, 0);
    EXPECT_EQ(view->url(), address);
}

} // namespace
} // namespace ped::test
