// The about box: its texts in both builds, the hidden picture, the maker's address, and the Help
// menus of both analysis windows showing the one box made at start-up.
#include "windowtest.h"

#include "shell/aboutbox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ped::test {
namespace {

using About = WindowTest;

// Builds a box for each language from fixed settings, so the expected texts do not depend on the
// version or owner compiled in, then one from the default settings.
TEST_F(About, TextsOfBothBuilds)
{
    const struct {
        Language language;
        const char *version, *group, *memo;
    } builds[] = {
        { Language::Chinese, "Orq Varo 行人設施分析  版本 ", "更新記錄", "2007/12/18 Varo - 第3版版面更新" },
        { Language::English, "Orq Varo Pedestrian Facilities Analysis  Version ", "Update Record",
            "2007/12/18 Varo - English version1" },
    };
    for (const auto &b : builds) {
        SCOPED_TRACE(int(b.language));
        // The language is set before the box is constructed, so its texts are made in the language
        // under test.
        setLanguage(b.language);
        AboutBox box(nullptr, { "2.5.1", "https://maker.example/", "Owner notice" });
        EXPECT_EQ(box.windowTitle(), "About");
        EXPECT_EQ(box.ProductName->text(), "Vantor");
        EXPECT_EQ(box.Version->text(), u(b.version) + "2.5.1");
        EXPECT_EQ(box.Comments->text(), "https://maker.example/");
        EXPECT_EQ(box.Copyright->text(), "Owner notice");
        EXPECT_EQ(box.gbox_update->title(), u(b.group));
        EXPECT_EQ(box.Memo_update->toPlainText(), u(b.memo));
        EXPECT_EQ(box.OKButton->text(), "OK");
        EXPECT_TRUE(box.OKButton->isDefault());
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.size(), QSize(499, 275));
        EXPECT_EQ(box.minimumSize(), box.maximumSize()); // fixed border
        EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
        EXPECT_FALSE(box.Image1->pixmap().isNull());
        EXPECT_FALSE(box.Img_hide->pixmap().isNull());
        EXPECT_TRUE(box.Memo_update->isReadOnly());
        EXPECT_EQ(box.Memo_update->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // The program's own settings: its version number and a product name from the build's texts.
    AboutBox built(nullptr);
    // Every text ends with an empty string, so this check means something only together with the
    // next one, which rules out an empty version.
    EXPECT_TRUE(built.Version->text().endsWith(AboutSettings::fromBuild().version));
    EXPECT_FALSE(AboutSettings::fromBuild().version.isEmpty());
}

// Works on the form's own box and drives it with real mouse events, from hidden picture to shown
// and back, then closes it with OK.
TEST_F(About, DoubleClickingTheMemoShowsAndHidesTheSecondPicture)
{
    AboutBox &box = *form->aboutBox();
    box.show();
    EXPECT_FALSE(box.Img_hide->isVisible());
    // A text edit gets its mouse events through its viewport, so the double click is sent there
    // and not to the edit itself.
    QWidget *memo = box.Memo_update->viewport();
    QTest::mouseDClick(memo, Qt::LeftButton, {}, memo->rect().center());
    EXPECT_TRUE(box.Img_hide->isVisible());
    EXPECT_EQ(box.Img_hide->pos(), QPoint(368, 8));
    QTest::mouseDClick(memo, Qt::LeftButton, {}, memo->rect().center());
    EXPECT_FALSE(box.Img_hide->isVisible());
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// The click is judged by what the script records, one ShellOpen event carrying the address, and
// the look of the label must agree with whether it can be clicked.
TEST_F(About, TheMakersAddressGoesToTheDesktopAndAnEmptyOneIsNoLink)
{
    AboutBox box(nullptr, { "1.0", "https://maker.example/", "" });
    box.show();
    EXPECT_TRUE(box.Comments->font().underline());
    EXPECT_EQ(box.Comments->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(box.Comments, Qt::LeftButton);
    ASSERT_EQ(script->events.size(), 1u);
    EXPECT_EQ(script->events[0].kind, RecordedEvent::ShellOpen);
    EXPECT_EQ(script->events[0].text, "https://maker.example/");

    // Drops the event of the first box, so that the empty check at the end speaks only for the box
    // without an address.
    script->clear();
    AboutBox plain(nullptr, { "1.0", "", "" });
    plain.show();
    EXPECT_FALSE(plain.Comments->font().underline());
    EXPECT_NE(plain.Comments->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(plain.Comments, Qt::LeftButton);
    EXPECT_TRUE(script->events.empty());
}

// Compares pointers, not texts, to prove that both kinds of analysis window open the same object,
// and counts the form's boxes before and after to show that no other was added.
TEST_F(About, BothHelpMenusShowTheOneBoxMadeAtStartUp)
{
    AboutBox *box = form->aboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(form->findChildren<AboutBox *>().size(), 1);
    EXPECT_FALSE(box->isVisible());
    for (int type : { 0, 1 }) {
        SCOPED_TRACE(type);
        AnalysisWindow *w = newDocument(*form, type);
        ASSERT_NE(w, nullptr);
        QWidget *shown = nullptr;
        // The answer is queued before the menu item is triggered, because the dialog has to be
        // dealt with while trigger() runs; shown is read straight after it.
        answerNextDialog([&shown](QWidget *dialog) {
            shown = dialog;
            // A dialog of another type is closed as well, so that the test goes on and fails at
            // the pointer comparison instead of waiting on an open window.
            if (auto *about = qobject_cast<AboutBox *>(dialog))
                QTest::mouseClick(about->OKButton, Qt::LeftButton);
            else
                dialog->close();
        });
        w->HAbout->trigger();
        EXPECT_EQ(shown, box);
        EXPECT_FALSE(box->isVisible());
    }
    EXPECT_EQ(form->findChildren<AboutBox *>().size(), 1);
}

} // namespace
} // namespace ped::test
