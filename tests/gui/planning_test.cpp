// The planning-and-design window: defaults, the demand-flow checks, the spin button, class and
// grade changes in both modes, the lost width, the quick menu, loading and saving.
#include "windowtest.h"

#include "document/pff.h"
#include "report/report.h"
#include "windows/basicdata.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace ped::test {
namespace {

using Planning = WindowTest;

// The exact text a walkway shows for grade C. It goes with description index 2, since the walkway
// descriptions take indices 0 to 5 in grade order and the stairs ones follow from 6.
const char *const kWalkwayC = "C：選擇自由的步行速率的能力受到限制，穿越時有較高的衝突可能性，略有可能超越前方行人。";

// Builds the expected report from the window's present inputs and the workspace's two logos, so
// comparing it with the pane's file also fails when the file was not rewritten after the last
// change. The language must be that of the form under test, so English tests have to pass it
// explicitly.
QByteArray reportOf(MainWindow &form, PlanningWindow *w, Language language = Language::Chinese)
{
    const std::string r = planningReport(
        w->currentCase(), ss(form.workspace().logoPicture), ss(form.workspace().smallLogoPicture), language);
    // The size is passed along, so the copy does not stop at a zero byte, and the returned array
    // owns its bytes after r is gone.
    return QByteArray(r.data(), qsizetype(r.size()));
}

// Creation already fills fields, computes a width and writes a report. The test checks that all
// this leaves the document unmodified, raises no message and gives a report file that matches the
// inputs.
TEST_F(Planning, NewWindowShowsItsDefaults)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr) << describe(*script);
    EXPECT_EQ(w->kind(), AnalysisType::Planning);
    EXPECT_EQ(w->panel_title->text(), u("行人設施規劃設計分析"));
    EXPECT_EQ(w->edt_flow->text(), "70");
    // The spin button counts in tenths, so a flow of 70 is position 700.
    EXPECT_EQ(w->Up_flow->position(), 700);
    EXPECT_EQ(w->cbo_designlev->currentText(), "C");
    EXPECT_EQ(w->cbo_class->currentIndex(), 0);
    EXPECT_EQ(w->lab_reg->text(), "48");
    // Computed at creation: 70 / 48 is 1.46 m, below the floor of 1.5 m.
    EXPECT_EQ(w->lab_minwid2->text(), "1.5");
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "0.0");
    EXPECT_EQ(w->lab_levexp->text(), u(kWalkwayC));
    // The description is a framed sky-blue panel with room around its text, not sky blue right
    // under the letters, which reads as text selected when the window opens.
    {
        EXPECT_FALSE(w->lab_levexp->hasSelectedText());
        const QImage shot = w->lab_levexp->grab().toImage();
        const QColor sky(0xA6, 0xCA, 0xF0);
        // The pixel reads below go up to column 4 and would leave the image if the label had
        // collapsed, so the test stops here in that case.
        ASSERT_GT(shot.width(), 20);
        EXPECT_NE(QColor(shot.pixel(0, shot.height() / 2)), sky); // the frame
        EXPECT_EQ(QColor(shot.pixel(3, shot.height() / 2)), sky); // the fill inside it
        // No ink of the text in the first pixels inside the frame, on any line.
        int inkNearEdge = 0;
        // Sky blue has a gray value of about 195, well above the limit of 120, so only dark pixels
        // count as ink. The scan includes the top and bottom rows, so the frame there must be
        // lighter than the limit too.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 2; x < 5; ++x)
                if (qGray(shot.pixel(x, y)) < 120)
                    ++inkNearEdge;
        EXPECT_EQ(inkNearEdge, 0);
    }
    // The description index matches the description shown.
    EXPECT_EQ(w->syncedCase().losDescIndex, 2);
    EXPECT_TRUE(w->syncedCase().noObstacles);
    // The tests of the quick menu pass these indices as plain numbers, so a new or moved entry has
    // to be followed there as well.
    EXPECT_EQ(w->QuickMenu->count(), 7);
    EXPECT_EQ(w->QuickMenu->itemText(2), u("需求流率"));
    EXPECT_EQ(w->QuickMenu->itemText(3), u("預訂服務水準"));
    EXPECT_EQ(w->QuickMenu->currentText(), u("返回主頁"));
    EXPECT_EQ(w->statusPanel1->text(), u("目前為[自動模式]，欲改為[手動模式]，請執行[模式切換]-->[手動模式]"));
    EXPECT_EQ(w->edt_flow->toolTip(), u("平均行人流率範圍:0~300"));
    // The range labels stand 24 pixels apart and are 18 high, which leaves 6 between them; the
    // third one, for example, starts at 56 + 48 = 104.
    for (int g = 0; g < kGradeCount; ++g) {
        EXPECT_EQ(w->tab_los->rangeLabels[g]->geometry(), QRect(96, 56 + 24 * g, 137, 18));
        EXPECT_EQ(w->tab_los->rangeLabels[g]->palette().color(QPalette::Window), QColor(0xAC, 0xFF, 0x59));
    }
    EXPECT_EQ(w->edt_flow->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    // Filling the fields and computing the first width must not count as an edit, or closing an
    // untouched window would ask about saving.
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->document().closeQuestion());
    EXPECT_TRUE(form->menuBar()->actions().contains(w->MMenu->menuAction()));
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
    EXPECT_TRUE(showsReport(w));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

// One entry in the demand-flow field and the state expected after it. The position is in tenths,
// and an empty message means that no message box may appear, though a beep still can.
struct FlowCase {
    const char *typed;
    const char *text;
    int position;
    const char *message;
    int beeps;
    const char *minWidth; // after the entry, in automatic mode
};

// All rows run in one window, one after the other, so each depends on the flow accepted before it.
// The three refused entries expect the 300 of the first row; moving or removing that row changes
// what they must show.
TEST_F(Planning, DemandFlowChecksAndResets)
{
    // The upper limit belongs to the range: 300 passes and 300.1 does not. With the standard of
    // 48, 300 gives 6.25 and 120 gives 2.5, while 70.05 gives 1.46 and is raised to the floor of
    // 1.5. The position rounds to whole tenths, so 70.05 becomes 701.
    const FlowCase cases[] = {
        // A refused flow returns to the last accepted one, which the minimum width belongs to.
        { "300", "300", 3000, "", 0, "6.25" },
        { "300.1", "300", 3000, "平均行人流率範圍:0~300(人/分)", 1, "6.25" },
        { "7a", "300", 3000, "", 1, "6.25" },
        { "", "300", 3000, "輸入平均行人流率(人/分)", 1, "6.25" },
        { "70.05", "70.05", 701, "", 0, "1.5" },
        { "0", "0", 0, "", 0, "1.5" },
        { "120", "120", 1200, "", 0, "2.5" },
    };
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    for (const FlowCase &c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages and beeps pile up in the script, so it is emptied for each row to make the
        // counts those of one entry.
        script->clear();
        enter(w->edt_flow, u(c.typed));
        EXPECT_EQ(w->edt_flow->text(), u(c.text));
        EXPECT_EQ(w->Up_flow->position(), c.position);
        EXPECT_EQ(int(script->beeps().size()), c.beeps) << describe(*script);
        if (*c.message) {
            // This has to be an ASSERT, because the lines after it read the first message and
            // there might be none.
            ASSERT_EQ(countMessages(), 1);
            EXPECT_EQ(script->messages()[0].text, u(c.message));
            EXPECT_EQ(script->messages()[0].caption, u("警告訊息視窗"));
            EXPECT_EQ(script->messages()[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_EQ(countMessages(), 0) << describe(*script);
        }
        EXPECT_EQ(w->lab_minwid2->text(), c.minWidth);
        // The mark stays after the check, rejected or not.
        EXPECT_TRUE(w->document().hasFieldMark("flow"));
    }
    // F1 in the demand-flow field has a topic of its own.
    script->clear();
    // The script was just emptied, so the two key presses must account for both events, in this
    // order.
    QTest::keyClick(w->edt_flow, Qt::Key_F1);
    QTest::keyClick(w->cbo_designlev, Qt::Key_F1);
    ASSERT_EQ(script->events.size(), 2u);
    EXPECT_EQ(script->events[0].number, 10053);
    EXPECT_EQ(script->events[1].number, 10015);
}

// The position and the text can differ: the button keeps every tenth, while the text shows three
// significant digits. 1001 stands for 100.1 but reads "100".
TEST_F(Planning, SpinButtonShowsThreeSignificantDigitsAndMarksTheField)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    // One step below 100.0, so that the two clicks reach 1000 and then 1001, where the text can no
    // longer show the tenth.
    w->Up_flow->setPosition(999);
    w->Up_flow->upButton()->click();
    EXPECT_EQ(w->edt_flow->text(), "100");
    w->Up_flow->upButton()->click();
    EXPECT_EQ(w->Up_flow->position(), 1001);
    EXPECT_EQ(w->edt_flow->text(), "100");
    EXPECT_TRUE(w->document().hasFieldMark("flow"));
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::ObstacleData));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->lab_minwid2->text(), "2.09"); // 100 / 48 = 2.083, rounded up, from the text shown
    // Below 1 the tenth is itself a significant digit, so position 4 reads "0.4" and nothing is
    // lost.
    w->Up_flow->setPosition(5);
    w->Up_flow->downButton()->click();
    EXPECT_EQ(w->edt_flow->text(), "0.4");
}

// In manual mode a change of grade or class updates the standard, the description and the report
// at once, but the minimum width waits for the compute button or an accepted lost width. The steps
// build on each other, so the expected widths hold only in this order.
TEST_F(Planning, ManualModeGradeChangeUpdatesTheStandardButNotTheWidth)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    w->M_Manual->trigger();
    EXPECT_EQ(script->messageTexts(), QStringList { u("本檔案已改為手動模式!") });
    EXPECT_TRUE(w->btn_com->isEnabled());
    w->cbo_designlev->setCurrentIndex(1); // B
    EXPECT_EQ(w->lab_reg->text(), "29");
    EXPECT_EQ(w->lab_minwid2->text(), "1.5"); // still that of grade C
    EXPECT_EQ(w->lab_levexp->text(),
        u("B：尚可選擇自由的步行速率，穿越時會產生輕微的衝突，可以超越前方的行人但會產生干擾。"));
    EXPECT_EQ(w->syncedCase().losDescIndex, 1);
    // The grade change is a change of the document: modified, and closing asks.
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::DesignLevel));
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
    w->btn_com->click();
    EXPECT_EQ(w->lab_minwid2->text(), "2.42"); // 70 / 29 = 2.414, rounded up
    EXPECT_TRUE(w->document().isModified());
    // An accepted lost width computes in manual mode too.
    enter(w->gbox_obs->edt_loswid, "2");
    // 70 / 29 + 2 = 4.414, rounded up.
    EXPECT_EQ(w->lab_minwid2->text(), "4.42");
    // A class change: four digits, new ranges, no computation in manual mode.
    w->cbo_class->setCurrentIndex(2);
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::Class));
    EXPECT_EQ(w->lab_reg->text(), "23");
    EXPECT_EQ(w->tab_los->rangeLabels[0]->text(), u("  0＜V≦16"));
    // Had the class change computed, the standard of 23 would give 70 / 23 + 2 = 5.043, shown as
    // 5.05.
    EXPECT_EQ(w->lab_minwid2->text(), "4.42");
    // The stairs descriptions start at index 6, so grade B of the stairs is 6 + 1 = 7.
    EXPECT_EQ(w->syncedCase().losDescIndex, 7);
    script->clear();
    // The answer is queued before the close, because the question is asked and answered within
    // that call. Cancel must keep the window, hence the one child left at the end.
    script->messageAnswers.push_back(MsgAnswer::Cancel);
    form->FileCloseClick();
    EXPECT_EQ(script->messageTexts(), QStringList { u("您要將變更儲存到Vareruziduz1嗎？") });
    EXPECT_EQ(form->childWindowCount(), 1);
}

// No field is typed into, so the grade is the only input that changes and must be enough to raise
// the question. Answering No closes the window without saving.
TEST_F(Planning, GradeChangeAloneMakesClosingAsk)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    w->M_Auto->trigger();
    w->cbo_designlev->setCurrentIndex(4);
    EXPECT_TRUE(w->document().isModified()); // a step of the undo history
    script->clear();
    script->messageAnswers.push_back(MsgAnswer::No);
    form->FileCloseClick();
    EXPECT_EQ(script->messageTexts(), QStringList { u("您要將變更儲存到Vareruziduz1嗎？") });
    EXPECT_EQ(form->childWindowCount(), 0);
}

TEST_F(Planning, AutomaticGradeChangeComputesWithTheFullPrecisionStandard)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    w->cbo_designlev->setCurrentIndex(5); // F: the sixth row
    EXPECT_EQ(w->lab_reg->text(), "9999");
    // 70 / 9999 is about 0.007, so the floor of 1.5 decides the width.
    EXPECT_EQ(w->lab_minwid2->text(), "1.5");
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
}

// Unlike the demand flow, the upper limit is outside the range: 10 is refused and 9.99 accepted.
// Refused entries return to "0.0", but "1a" only beeps and stays in the field, so a later
// computation can meet a text that is not a number.
TEST_F(Planning, LostWidthFieldAcceptsBelowTen)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    const struct {
        const char *typed, *text, *message;
        int beeps;
    } cases[] = {
        { "10", "0.0", "損失寬度範圍:0~10.0", 1 },
        { "", "0.0", "輸入損失寬度大小", 1 },
        { "1a", "1a", "", 1 },
        { "9.99", "9.99", "", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        script->clear();
        enter(w->gbox_obs->edt_loswid, u(c.typed));
        EXPECT_EQ(w->gbox_obs->edt_loswid->text(), u(c.text));
        EXPECT_EQ(int(script->beeps().size()), c.beeps);
        EXPECT_EQ(script->messageTexts(), *c.message ? QStringList { u(c.message) } : QStringList {});
    }
    // The width is rounded up to three significant digits, not to a fixed number of decimals, so
    // 11.448 becomes 11.5 and not 11.45.
    EXPECT_EQ(w->lab_minwid2->text(), "11.5"); // 70 / 48 + 9.99 = 11.448, rounded up
}

// The field lets a malformed number stand after a beep, so the computation has to catch it: it
// reports the text and leaves the last width in place.
TEST_F(Planning, ComputationStopsOnATextThatIsNotANumber)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    enter(w->gbox_obs->edt_loswid, "1.2");
    // 70 / 48 + 1.2 = 2.658, rounded up. This is the result that must survive the failed
    // computation below.
    EXPECT_EQ(w->lab_minwid2->text(), "2.66");
    type(w->gbox_obs->edt_loswid, "1.");
    QTest::keyClicks(w->gbox_obs->edt_loswid, ".");
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "1..");
    QTest::keyClick(w->gbox_obs->edt_loswid, Qt::Key_Return); // a beep, the text stays
    script->clear();
    w->M_Auto->trigger(); // manual
    // Drops what the mode command recorded, so that the list checked below holds only the message
    // of the computation.
    script->clear();
    w->btn_com->click();
    EXPECT_EQ(script->messageTexts(), QStringList { "'1..' is not a valid floating point value" });
    EXPECT_EQ(w->lab_minwid2->text(), "2.66");
}

// The table has to be in the work folder before the window is created, since its check reports
// during creation. The division fails only later, when the grade change puts the table's zero in
// place of the initial standard.
TEST_F(Planning, AZeroFlowStandardStopsTheComputation)
{
    // A table of zeros: read in full but not increasing, so it is used as it is.
    QFile file(work.filePath("PFFflowlevel.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    // Closing flushes the buffered text to disk; until then the window could read an empty file.
    file.close();
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(script->messages().size(), 1u) << describe(*script); // the table does not increase
    script->clear();
    // In automatic mode the grade change computes at once, here 70 / 0.
    w->cbo_designlev->setCurrentIndex(1);
    EXPECT_EQ(w->lab_reg->text(), "0");
    EXPECT_EQ(script->messageTexts(), QStringList { "Floating point division by zero" });
    EXPECT_EQ(script->messages()[0].caption, u("錯誤訊息視窗"));
    EXPECT_EQ(w->lab_minwid2->text(), "1.5"); // computed at creation from the initial "48"
    // The grade and its standard changed (a step of the undo history), the width did not.
    EXPECT_TRUE(w->document().isModified());
    // One undo must take back the grade change completely, failed computation included, and bring
    // the document to its unmodified state.
    form->commands().undo.item()->trigger();
    EXPECT_EQ(w->cbo_designlev->currentIndex(), 2);
    EXPECT_FALSE(w->document().isModified());
}

// The handler is called directly with an index, so only its own check of the active window can
// keep it from acting once another window is in front.
TEST_F(Planning, QuickMenuActsOnlyWhileAPlanningWindowIsActive)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    const QColor green(0xC0, 0xDC, 0xC0);
    w->QuickMenuChange(3); // "預訂服務水準"
    QScrollBar *bar = w->sbox_data->verticalScrollBar();
    // Scrolling puts the top of the chosen group at the top of the visible area, and the green
    // background marks that group.
    EXPECT_EQ(bar->value(), w->gbox_lev->y());
    EXPECT_EQ(w->gbox_lev->palette().color(QPalette::Window), green);
    // The last of the seven entries scrolls back to the top and must also take the mark off the
    // group chosen before.
    w->QuickMenuChange(6);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NE(w->gbox_lev->palette().color(QPalette::Window), green);
    ASSERT_NE(newOperational(), nullptr); // now the active window
    // The call goes to the planning window although the operational one is active, so its
    // lost-width group must stay unmarked.
    w->QuickMenuChange(4);
    EXPECT_NE(w->gbox_obs->palette().color(QPalette::Window), green);
}

TEST_F(Planning, HidingTheBasicDataRestacksItsGroups)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    const int flowTop = w->gbox_flow->y();
    w->panel_basdata->btn_hide->click();
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
    // it; the number after that is the gap. The same form is used for the groups below.
    EXPECT_EQ(w->gbox_geo->y(), w->btn_openfile->geometry().bottom() + 1 + 5);
    // Two columns start at the same height: geometry, flow and level on one side, obstacles,
    // button and result on the other.
    EXPECT_EQ(w->gbox_obs->y(), w->gbox_geo->y());
    EXPECT_EQ(w->gbox_flow->y(), w->gbox_geo->geometry().bottom() + 1 + 4);
    EXPECT_EQ(w->gbox_lev->y(), w->gbox_flow->geometry().bottom() + 1 + 11);
    EXPECT_EQ(w->btn_com->y(), w->gbox_obs->geometry().bottom() + 1 + 5);
    EXPECT_EQ(w->gbox_result->y(), w->btn_com->geometry().bottom() + 1 + 5);
    w->btn_openfile->click();
    // Showing the basic data again must bring the group back to the place recorded before hiding,
    // without drift.
    EXPECT_EQ(w->gbox_flow->y(), flowTop);
}

TEST_F(Planning, SaveThenOpenGivesTheSameInputs)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    w->cbo_class->setCurrentIndex(1);
    w->cbo_designlev->setCurrentIndex(3);
    enter(w->edt_flow, "150");
    enter(w->panel_basdata->edt_junction, u("中山路/北向"));
    setTicked(w->gbox_obs, 1, 0, true);
    // Taken before the file is written, so the reopened window is compared with what the user
    // entered and not with a state that saving might have changed.
    const PlanningCase saved = w->currentCase();
    const QString path = work.filePath("plan.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path)) << describe(*script);
    EXPECT_FALSE(w->document().isModified());

    // A copy of the file, beside the window that saved it (the file itself would come forward
    // in that window).
    const QString copy = work.filePath("plan-copy.PFF");
    ASSERT_TRUE(QFile::copy(path, copy));
    script->clear();
    script->openAnswers.push_back(copy);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *opened = qobject_cast<PlanningWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(opened, nullptr);
    // If the first window had merely come forward, the comparisons below would check it against
    // itself and prove nothing.
    ASSERT_NE(opened, w);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_EQ(opened->currentCase(), saved);
    EXPECT_EQ(opened->lab_reg->text(), "66");
    EXPECT_EQ(opened->lab_minwid2->text(), qs(saved.minWidth));
    EXPECT_EQ(opened->lab_levexp->text(), w->lab_levexp->text());
    EXPECT_EQ(opened->Up_flow->position(), 1500);
    EXPECT_EQ(opened->tab_los->rangeLabels[0]->text(), u("  0＜V≦23"));
    EXPECT_FALSE(opened->document().closeQuestion());
    EXPECT_EQ(fileBytes(opened->reportPane()->path()), reportOf(*form, opened));
    EXPECT_TRUE(showsReport(opened));
}

// A project written straight to disk, without a window, can hold values that the window would not
// produce itself. The stored standard and description must be shown as they are, while the empty
// width is computed on loading without marking the document modified.
TEST_F(Planning, AStoredStairsProjectKeepsItsFlowStandard)
{
    PlanningCase stored = newPlanningCase({ 2024, 5, 6 });
    stored.facilityClass = Stairs;
    stored.designLos = GradeC;
    stored.losDescIndex = 8;
    stored.flow = "200";
    // The fifth stairs range ends at 56, so the table cannot supply 77 for grade C; seeing it in
    // the window shows that the stored value was kept.
    stored.flowStandard = "77";
    stored.minWidth = "";
    stored.noObstacles = false;
    const QString path = work.filePath("stairs.PFF");
    ASSERT_TRUE(writeProject(stored, ss(path)).ok());
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *w = qobject_cast<PlanningWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tab_los->rangeLabels[0]->text(), u("  0＜V≦16"));
    EXPECT_EQ(w->tab_los->rangeLabels[4]->text(), u("43＜V≦56"));
    EXPECT_EQ(w->lab_reg->text(), "77");
    // The stored width is empty, so this one comes from a computation with the stored standard:
    // 2.597, rounded up.
    EXPECT_EQ(w->lab_minwid2->text(), "2.6"); // 200 / 77
    EXPECT_EQ(w->lab_levexp->text(), u("C：上下階梯的速率受限制於他人，不易超越他人，反向行走會產生衝突，但不嚴重。"));
    EXPECT_EQ(w->document().title(), "stairs.PFF");
    EXPECT_TRUE(w->automatic());
    // The document is as loaded: not modified, nothing to ask on closing.
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->document().closeQuestion());
    // A file that stores description 0 shows it, as stored (in a new window once the first one
    // has closed).
    form->FileCloseClick();
    ASSERT_EQ(form->childWindowCount(), 0);
    // Grade C of the stairs would be index 8. Index 0 contradicts it on purpose: the text of
    // walkway grade A appears only if the stored index is used and not derived again from class
    // and grade.
    stored.losDescIndex = 0;
    ASSERT_TRUE(writeProject(stored, ss(path)).ok());
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *again = qobject_cast<PlanningWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(
        again->lab_levexp->text(), u("A：可自由地選擇步行速率，可穿越慢行的人，且不會產生衝突，可任意改變方向。"));
}

using PlanningEnglish = EnglishWindowTest;

TEST_F(PlanningEnglish, UsesTheEnglishTitleTextsAndHelpNumbers)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->panel_title->text(), "Pedestrian Facilities Planning and Design Analysis");
    EXPECT_EQ(w->syncedCase().title, "Pedestrian Facilities Planning and Design Analysis");
    EXPECT_EQ(w->statusPanel1->text(),
        "It's [AUTOMATIC] mode,if you want to change to [MANUAL] mode,Please Select "
        "[Mode Transfer]-->[MANUAL]");
    EXPECT_EQ(w->edt_flow->toolTip(), u("Actual Flow Rate Range：0~300(m)"));
    // This hint is Chinese in the English program too.
    EXPECT_EQ(w->panel_file->FilterComboBox1->toolTip(), u("檔案格式選擇"));
    EXPECT_EQ(w->findChild<QLabel *>("Label2"), nullptr);
    enter(w->edt_flow, "123456");
    EXPECT_EQ(script->messageTexts(), QStringList { "Actual Flow Rate Range:0~300(p/min)" });
    script->clear();
    enter(w->edt_flow, "");
    EXPECT_EQ(script->messageTexts(), QStringList { "Enter Flow Rate Range:0~300(p/min)" });
    script->clear();
    QTest::keyClick(w->edt_flow, Qt::Key_F1);
    QTest::keyClick(w->cbo_designlev, Qt::Key_F1);
    QTest::keyClick(w->cbo_class, Qt::Key_F1);
    QTest::keyClick(w->gbox_obs->edt_loswid, Qt::Key_F1);
    // Each field's section of the English book, the design level, class and lost width included.
    ASSERT_EQ(script->events.size(), 4u);
    const QStringList controls { "ChiForm1.edt_flow", "ChiForm1.cbo_designlev", "ChiForm1.cbo_class",
        "ChiForm1.edt_loswid" };
    // All four requests carry the same number, so the control's name in the text is what tells
    // them apart.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(script->events[std::size_t(i)].kind, RecordedEvent::HelpRequest);
        EXPECT_EQ(script->events[std::size_t(i)].number, 80017);
        EXPECT_EQ(script->events[std::size_t(i)].text, controls[i]);
    }
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w, Language::English));
}

// The grades and classes are chosen with the keyboard, as a user would, so the handlers run on
// real key events.
TEST_F(PlanningEnglish, TheTargetGradesDescriptionIsEnglish)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->lab_levexp->text().startsWith("C: Choice of walking speed restricted")) << w->lab_levexp->text().toStdString();
    w->cbo_designlev->setFocus();
    QTest::keyClick(w->cbo_designlev, Qt::Key_Down);
    EXPECT_EQ(w->lab_levexp->text(),
        "D: Normal walking speed restricted; crossing or passing others unlikely; changing direction difficult.");
    // Every grade's description, of walkways and of stairs, is the English one.
    for (int facilityClass = CommercialWalkway; facilityClass < 3; facilityClass += 2) {
        w->cbo_class->setFocus();
        // Home selects the first class and End the last, which is index 2. The loop steps by two
        // and so passes over class 1.
        QTest::keyClick(w->cbo_class, facilityClass == 0 ? Qt::Key_Home : Qt::Key_End);
        w->cbo_designlev->setFocus();
        // Each class starts again from grade A. The Down key is then pressed from the second round
        // on, which keeps the selected row equal to the loop's grade.
        QTest::keyClick(w->cbo_designlev, Qt::Key_Home);
        for (int grade = 0; grade < 6; ++grade) {
            if (grade > 0)
                QTest::keyClick(w->cbo_designlev, Qt::Key_Down);
            QApplication::processEvents();
            SCOPED_TRACE(w->lab_levexp->text().toStdString());
            // The letter is counted from 'A', so grade 3 must begin with "D: ".
            EXPECT_TRUE(w->lab_levexp->text().startsWith(QString(QChar('A' + grade)) + ": "));
            // Only the stairs texts contain this word, so a description taken from the other set
            // fails even when its grade letter is right.
            EXPECT_EQ(w->lab_levexp->text().contains("stairs"), facilityClass == 2);
        }
    }
}

} // namespace
} // namespace ped::test
