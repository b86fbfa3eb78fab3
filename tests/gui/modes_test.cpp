// Manual-mode behaviour that recomputes nothing but marks and reports, the quick menu and a
// planning field's check as the user reaches them, and the English mode switch.
#include "windowtest.h"

#include "report/report.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace ped::test {
namespace {

using Modes = WindowTest;
using ModesEnglish = EnglishWindowTest;

// The three result texts as the window displays them. Equality compares all of them at once, so a
// snapshot taken before an action shows whether anything was recalculated.
struct Results {
    QString effWidth, flowPerWidth, letter;
    bool operator==(const Results &) const = default;
};

Results resultsOf(OperationalWindow *w)
{
    return { w->lab_widthe2->text(), w->lab_flow->text(), w->lab_levs->text() };
}

// Builds the report afresh from the window's present case and the workspace's logos, for
// comparison byte by byte with the file the pane shows. The language is fixed to Chinese, so it
// suits only windows of the Chinese fixture.
QByteArray reportBytes(MainWindow &form, OperationalWindow *w)
{
    const std::string r = operationalReport(
        w->currentCase(), ss(form.workspace().logoPicture), ss(form.workspace().smallLogoPicture), Language::Chinese);
    return QByteArray::fromStdString(r);
}

// Flips the mode, whichever it is: triggered on a new window, which starts automatic, this same
// action leads to manual mode.
void switchMode(AnalysisWindow *w)
{
    w->M_Manual->trigger();
}

// A refused entry puts the old width back and still recalculates, which shows because the results
// were stale beforehand.
TEST_F(Modes, ARefusedWidthRecomputes)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Results of 100 p/min entered in manual mode, left until the next recomputation.
    w->M_Auto->trigger();
    enter(w->edt_flow, "100");
    w->M_Manual->trigger();
    ASSERT_TRUE(w->automatic());
    // Still 70 / 1.5 = 46.67: neither the entry of 100 nor the switch back to automatic
    // recalculated.
    ASSERT_EQ(w->lab_flow->text(), "46.67");
    // The mode switches report through messages too; without this the count below would include
    // them.
    script->clear();
    enter(w->edt_width, "20");
    ASSERT_EQ(countMessages(), 1) << describe(*script);
    EXPECT_EQ(w->edt_width->text(), "1.5");
    EXPECT_EQ(w->lab_flow->text(), "66.67"); // 100 people on 1.5 m
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportBytes(*form, w));
}

// The same refusal with nothing stale: the recalculation must arrive at the same figures, and the
// report must match them.
TEST_F(Modes, ARefusedWidthRecomputesTheDefaults)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_width, "20");
    ASSERT_EQ(countMessages(), 1);
    EXPECT_EQ(w->edt_width->text(), "1.5");
    EXPECT_EQ(w->lab_flow->text(), "46.67"); // 70 people on 1.5 m
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportBytes(*form, w));
}

TEST_F(Modes, ManualModeMarksAndReportsWithoutRecomputing)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_width, "3");
    switchMode(w);
    ASSERT_FALSE(w->automatic());
    // Taken after the switch, so the snapshot holds the last automatic results, those for a width
    // of 3.
    const Results before = resultsOf(w);
    ObstacleEditor *e = w->gbox_obs;

    // The steps run in this order on one window and their effects add up; the values checked after
    // the loop depend on the up-down clicks here.
    const struct {
        const char *what;
        std::function<void()> act;
    } steps[] = {
        { "flow up", [&] { QTest::mouseClick(w->Up_flow->upButton(), Qt::LeftButton); } },
        { "length down", [&] { QTest::mouseClick(w->Up_length->downButton(), Qt::LeftButton); } },
        { "width up", [&] { QTest::mouseClick(w->Up_width->upButton(), Qt::LeftButton); } },
        { "lost width typed", [&] { enter(e->edt_loswid, "1"); } },
        { "clear all", [&] { QTest::mouseClick(e->btn_clear, Qt::LeftButton); } },
        { "page defaults", [&] { QTest::mouseClick(e->btn_default, Qt::LeftButton); } },
        { "all defaults", [&] { QTest::mouseClick(e->btn_defall, Qt::LeftButton); } },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        // Saved: the step below is what makes it modified again.
        ASSERT_TRUE(w->document().save(QDir::current().absoluteFilePath("saved.PFF")).ok());
        // Disabled by hand, so that only the step itself can account for the action being enabled
        // afterwards.
        form->commands().save.item()->setEnabled(false);
        step.act();
        EXPECT_EQ(resultsOf(w), before);
        EXPECT_TRUE(w->document().isModified());
        EXPECT_TRUE(form->commands().save.item()->isEnabled());
        // Clearing all obstacles also leaves a change mark of its own, besides the general
        // modified state.
        if (std::string(step.what) == "clear all") {
            EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::ObstaclesCleared));
        }
    }
    // One click moves the field by 0.1: the flow from 70 to 70.1, the width from 3 to 3.1.
    EXPECT_EQ(w->edt_flow->text(), "70.1");
    EXPECT_EQ(w->edt_width->text(), "3.1");
    // The up-downs rewrote the report with the new inputs and the old results.
    QTest::mouseClick(w->Up_flow->upButton(), Qt::LeftButton);
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportBytes(*form, w));
    // The flow after the second click, 70.1 + 0.1, must appear in the file itself; indexOf gives
    // -1 when it does not.
    EXPECT_NE(fileBytes(w->reportPane()->path()).indexOf("70.2"), -1);
    // "執行計算" brings the results up to date.
    QTest::mouseClick(w->btn_com, Qt::LeftButton);
    EXPECT_NE(resultsOf(w), before);
}

TEST_F(Modes, PlanningSpinInManualModeReportsWithoutRecomputing)
{
    PlanningWindow *p = newPlanning();
    ASSERT_NE(p, nullptr);
    enter(p->edt_flow, "100");
    // Read while still automatic, so it belongs to a flow of 100.
    const QString minWidth = p->lab_minwid2->text();
    switchMode(p);
    // Saved: the step below is what makes it modified again.
    ASSERT_TRUE(p->document().save(QDir::current().absoluteFilePath("saved.PFF")).ok());
    QTest::mouseClick(p->Up_flow->upButton(), Qt::LeftButton);
    EXPECT_EQ(p->edt_flow->text(), "100");
    QTest::mouseClick(p->Up_flow->upButton(), Qt::LeftButton);
    EXPECT_EQ(p->lab_minwid2->text(), minWidth);
    // The case is unchanged (the flow stays at its limit), but the field is marked: closing asks.
    EXPECT_TRUE(p->document().closeQuestion());
    EXPECT_TRUE(p->document().hasFieldMark("flow"));
    const std::string report = planningReport(
        p->currentCase(), ss(form->workspace().logoPicture), ss(form->workspace().smallLogoPicture), Language::Chinese);
    EXPECT_EQ(fileBytes(p->reportPane()->path()), QByteArray::fromStdString(report));
}

TEST_F(Modes, LeavingAPlanningFieldRunsItsCheck)
{
    PlanningWindow *p = newPlanning();
    ASSERT_NE(p, nullptr);
    // Qt gives keyboard focus only within the active window, and the check under test hangs on the
    // field losing focus.
    QApplication::setActiveWindow(form.get());
    type(p->edt_flow, "400");
    // The user moves on with Tab.
    QTest::keyClick(p->edt_flow, Qt::Key_Tab);
    ASSERT_EQ(countMessages(), 1) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, u("平均行人流率範圍:0~300(人/分)"));
    // The refused 400 gives way to the value the field held before.
    EXPECT_EQ(p->edt_flow->text(), "70");
    type(p->edt_flow, "150");
    QTest::keyClick(p->edt_flow, Qt::Key_Tab);
    // Still the one message from 400: 150 lies within 0 to 300 and is accepted silently.
    EXPECT_EQ(countMessages(), 1);
    // The up-down counts in tenths, so 150 is position 1500, and the typed value has reached it.
    EXPECT_EQ(p->Up_flow->position(), 1500);
}

TEST_F(Modes, TheQuickMenuActsOnTheUsersChoice)
{
    // A scroll bar clamps its value to its range, which depends on the window's size; a fixed size
    // keeps the position checked below repeatable.
    form->resize(1024, 768);
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Lets pending layout work finish, so that the group's position and the scroll range are
    // settled before they are compared.
    QApplication::processEvents();
    // Chosen with the keyboard, as from its list: "障礙物型態" is three entries down from the top.
    w->QuickMenu->setFocus();
    QTest::keyClick(w->QuickMenu, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->QuickMenu, Qt::Key_Down);
    ASSERT_EQ(w->QuickMenu->currentIndex(), 3);
    // The group's y within the scrolled panel equals the scroll value when its top edge is at the
    // top of the view.
    EXPECT_EQ(w->sbox_data->verticalScrollBar()->value(), w->gbox_obs->y());
    EXPECT_EQ(w->gbox_obs->palette().color(QPalette::Window), QColor(192, 220, 192));
    QTest::keyClick(w->QuickMenu, Qt::Key_End); // "返回主頁"
    EXPECT_EQ(w->sbox_data->verticalScrollBar()->value(), 0);
    // Going back to the top also takes the highlight colour off the group chosen before.
    EXPECT_NE(w->gbox_obs->palette().color(QPalette::Window), QColor(192, 220, 192));
}

TEST_F(ModesEnglish, TheModeSwitchSpeaksEnglish)
{
    // The two kinds of window start with different status texts, but share the texts shown after a
    // switch.
    const struct {
        bool planning;
        const char *initial;
    } windows[] = {
        { false, "[Automatic Mode]" },
        { true,
            "It's [AUTOMATIC] mode,if you want to change to [MANUAL] mode,Please Select [Mode "
            "Transfer]-->[MANUAL]" },
    };
    for (const auto &c : windows) {
        SCOPED_TRACE(c.planning);
        // The cast gives both branches a common pointer type, which the conditional operator
        // needs.
        AnalysisWindow *w = c.planning ? static_cast<AnalysisWindow *>(newPlanning()) : newOperational();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->statusPanel1->text(), c.initial);
        // Both windows share one script, so clearing it makes index 0 this window's first switch
        // and index 1 its second.
        script->clear();
        w->M_Auto->trigger();
        ASSERT_EQ(countMessages(), 1);
        EXPECT_EQ(script->messages()[0].text, "Mode has been changed to MANUAL mode!");
        EXPECT_EQ(script->messages()[0].caption, "Orq-Pedestrian Facilities Analysis");
        EXPECT_EQ(w->statusPanel1->text(), u("[Manual Mode]：Please Click [Calculate]Button To calculate"));
        w->M_Manual->trigger();
        EXPECT_EQ(script->messages()[1].text, "Mode has been changed to AUTOMATIC mode!");
        // Back in automatic mode both windows show the short text, even the planning window, which
        // began with the long one.
        EXPECT_EQ(w->statusPanel1->text(), "[Automatic Mode]");
    }
}

} // namespace
} // namespace ped::test
