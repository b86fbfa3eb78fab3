// The web engine's own pages (a folder listing, an error page) and the languages it tells web
// servers follow the build's language, not the desktop's (the tests run under LC_ALL=C.UTF-8).
// The engine takes its language once per process: CTest runs each build's case in a process of
// its own (gui_engine_language_zh, gui_engine_language_en).
#include "windowtest.h"

#include "windows/browserwindow.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace ped::test {
namespace {

class EngineLanguage : public WindowTest {
protected:
    void SetUp() override
    {
        startDeferred = true;
        WindowTest::SetUp();
    }

    // The result of a script run in the page.
    static QVariant evaluate(QWebEngineView *view, const QString &script)
    {
        QVariant result;
        bool done = false;
        view->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        waitFor([&] { return done; });
        return result;
    }

    struct Expected {
        QString listingTitle; // part of the title of a folder's listing
        QString language; // navigator.language
        QString firstAccepted; // navigator.languages[0]
    };

    void check(Language language, const Expected &expected)
    {
        setLanguage(language);
        start();
        // A click on the browser button, the folder typed into the address box, Enter.
        QTest::mouseClick(
            child<QToolBar>(*form, "ToolBar")->widgetForAction(form->commands().browser.button()), Qt::LeftButton);
        auto *browser = qobject_cast<BrowserWindow *>(form->activeChild());
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(browser->CWebbrow(), nullptr);
        auto *view = qobject_cast<QWebEngineView *>(browser->CWebbrow()->engineView());
        ASSERT_NE(view, nullptr);
        const QString folder = work.filePath("listed");
        ASSERT_TRUE(QDir().mkpath(folder));
        QComboBox *box = form->addressBox();
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, folder);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return view->title().contains(expected.listingTitle); }, 20000))
            << view->title().toStdString();
        EXPECT_EQ(evaluate(view, "navigator.language").toString(), expected.language);
        EXPECT_EQ(evaluate(view, "navigator.languages[0]").toString(), expected.firstAccepted);
    }
};

TEST_F(EngineLanguage, ChineseBuildShowsChinesePages)
{
    check(Language::Chinese, { u("的索引"), "zh-TW", "zh-TW" });
}

TEST_F(EngineLanguage, EnglishBuildShowsEnglishPages)
{
    check(Language::English, { "Index of", "en-US", "en-US" });
}

} // namespace
} // namespace ped::test
