// The obstacle editor of both analysis windows: ticking, the two lists in step, editing names
// and widths, deleting, adding, restoring, clearing and the typed lost width.
#include "windowtest.h"

#include "core/numbers.h"
#include "report/report.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace ped::test {
namespace {

using Obstacles = WindowTest;
using ObstaclesEnglishRule = EnglishWindowTest;

// Builds the report a window ought to have on disk from its current case, so that a test can
// compare it byte for byte with the file of the report pane. The language is fixed to Chinese, so
// the result fits windows made under the Chinese fixture.
QByteArray reportOf(MainWindow &form, AnalysisWindow *w)
{
    const std::string logo = ss(form.workspace().logoPicture), small = ss(form.workspace().smallLogoPicture);
    // kind() selects the cast. A static_cast checks nothing at run time, so each branch relies on
    // the kind matching the window's real class.
    const std::string r = w->kind() == AnalysisType::Operational
        ? operationalReport(static_cast<OperationalWindow *>(w)->currentCase(), logo, small, Language::Chinese)
        : planningReport(static_cast<PlanningWindow *>(w)->currentCase(), logo, small, Language::Chinese);
    // The size is passed along, so the copy does not end at a zero byte as one made from a plain C
    // string would.
    return QByteArray(r.data(), qsizetype(r.size()));
}

// Picks the input prompts out of the scripted platform's events and keeps their order. The prompts
// are copied, so a vector held by the caller outlives a later clear() of the script.
std::vector<RecordedEvent> inputs(const ScriptedPlatform &script)
{
    std::vector<RecordedEvent> out;
    for (const RecordedEvent &e : script.events)
        if (e.kind == RecordedEvent::Input)
            out.push_back(e);
    return out;
}

// A page's total is its widest ticked entry, not the sum, and the lost width taken from the totals
// stops at 1.2. In automatic mode a tick also recomputes the results and rewrites the report.
TEST_F(Obstacles, TickingTotalsCapsAndRecomputes)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    EXPECT_EQ(e->nameLists[0]->count(), 10);
    EXPECT_EQ(e->nameLists[0]->item(0)->text(), u("路燈"));
    EXPECT_EQ(e->widthLists[0]->item(0)->text(), "0.76");
    EXPECT_EQ(e->nameLists[0]->toolTip(), u("雙擊滑鼠可直接編輯"));
    setTicked(e, 0, 0, true);
    EXPECT_EQ(e->totalLabels[0]->text(), "0.76");
    EXPECT_EQ(e->edt_loswid->text(), "0.76");
    // 1.5 m of facility less 0.76 m lost leaves 0.74 m.
    EXPECT_EQ(w->lab_widthe2->text(), "0.74");
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::ObstacleData));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_FALSE(w->syncedCase().noObstacles);
    setTicked(e, 0, 7, true); // 電話亭 1.22
    // With 0.76 and 1.22 both ticked the total is 1.22, not 1.98. The total is shown uncapped; the
    // cap of 1.2 applies to the lost width below it.
    EXPECT_EQ(e->totalLabels[0]->text(), "1.22");
    EXPECT_EQ(e->edt_loswid->text(), "1.2");
    setTicked(e, 1, 8, true); // 儲水塔的連接管 3.05
    // The second page totals 3.05 by itself, but the lost width has reached its cap already and
    // stays at 1.2.
    EXPECT_EQ(e->totalLabels[1]->text(), "3.05");
    EXPECT_EQ(e->edt_loswid->text(), "1.2");
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));

    // A placeholder without a width is refused with its message and ends unticked at "0.0".
    script->clear();
    setTicked(e, 3, 0, true);
    EXPECT_EQ(script->messageTexts(), QStringList { u("損失寬度不得為空欄位!請重新設定!") });
    EXPECT_EQ(e->nameLists[3]->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(e->widthLists[3]->item(0)->text(), "0.0");
}

// Walks the ways an edit can raise the lost width (a tick, an edited width, a deletion, a page's
// defaults, undo) and checks that it stays strictly below the facility width. A refused edit must
// leave lists, totals, case and report as they were, apart from an edited width, which falls to
// 0.0.
TEST_F(Obstacles, NoEditLeavesTheLostWidthAtOrAboveTheFacilityWidth)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    const QStringList refused { u("設施寬度應大於損失寬度") };
    // Checks one state in four places: the field, the synced case, the effective width and the
    // report on disk. A refusal that rolled back some of them and not the others would show here.
    const auto shownAndComputed = [&](const char *lost, const char *effective) {
        EXPECT_EQ(e->edt_loswid->text(), lost);
        EXPECT_EQ(w->syncedCase().lostWidth, lost);
        EXPECT_EQ(w->lab_widthe2->text(), effective);
        EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
    };
    // A facility of 1 m is narrower than the 1.2 cap, so a tick alone can break the rule. On the
    // default 1.5 m it could not.
    enter(w->edt_width, "1");
    shownAndComputed("0.0", "1");

    // A tick that would bring the lost width to 1.2.
    script->clear();
    // 1.22 is capped to 1.2, which is still above 1, so the tick is taken back.
    tickByKey(e, 0, 7); // 電話亭 1.22
    EXPECT_EQ(script->messageTexts(), refused) << describe(*script);
    EXPECT_EQ(e->nameLists[0]->item(7)->checkState(), Qt::Unchecked);
    EXPECT_EQ(e->totalLabels[0]->text(), "0.0");
    shownAndComputed("0.0", "1");

    // An edited width of a ticked entry as wide as the facility: refused as the lost-width field
    // refuses it, and stored as 0.0. (A page's total is its widest ticked entry, so a width
    // below the facility's keeps the lost width below it too.)
    tickByKey(e, 0, 0); // 路燈 0.76
    shownAndComputed("0.76", "0.24");
    script->clear();
    // 1.0 equals the facility width, and the bound is strict, so equality is refused as well.
    script->inputAnswers.push_back(QStringLiteral("1.0"));
    clickRow(e, 0, 0, true);
    e->btn_edit->click();
    EXPECT_EQ(script->messageTexts(), QStringList { u("損失寬度範圍:0~設施寬度") }) << describe(*script);
    EXPECT_EQ(e->widthLists[0]->item(0)->text(), "0.0");
    // The lost width is "0" here and "0.0" further up: totalling the ticked 0.0 entry writes "0",
    // while the refused tick left the default text in place.
    shownAndComputed("0", "1");

    // With a typed lost width below the ticked totals, an edit that totals them again: deleting
    // an entry, a page's defaults.
    enter(w->edt_width, "2");
    // This sets up a hidden conflict. The tick gives 1.2 on 2 m, the typed 0.3 then replaces it,
    // and a width of 1 is accepted because 0.3 is below it. The ticks still total 1.2, so the next
    // edit that totals them again would exceed the facility.
    tickByKey(e, 0, 7);
    shownAndComputed("1.2", "0.8");
    enter(e->edt_loswid, "0.3");
    enter(w->edt_width, "1");
    shownAndComputed("0.3", "0.7");
    const int entries = e->nameLists[1]->count();
    script->clear();
    clickRow(e, 1, 0, false);
    e->btn_delete->click(); // answered OK
    // Two messages: the delete question first, then the refusal, which comes after the OK and
    // keeps the entry in the list.
    EXPECT_EQ(script->messageTexts().size(), 2) << describe(*script);
    EXPECT_EQ(script->messageTexts().value(1), refused.value(0));
    EXPECT_EQ(e->nameLists[1]->count(), entries);
    shownAndComputed("0.3", "0.7");
    script->clear();
    // The refusal shows that the page being restored is not the one with the wide tick: 電話亭 on
    // page 0 stays ticked and would bring 1.2 back onto a 1 m facility.
    e->btn_default->click();
    EXPECT_EQ(script->messageTexts(), refused) << describe(*script);
    shownAndComputed("0.3", "0.7");

    // Every state the history steps back through kept the rule.
    while (form->commands().undo.item()->isEnabled()) {
        form->commands().undo.item()->trigger();
        const std::optional<long double> width = parseExtended(ss(w->edt_width->text()));
        const std::optional<long double> lost = parseExtended(ss(e->edt_loswid->text()));
        // Both texts have to parse before the optionals are dereferenced below, so a failure here
        // must end the test.
        ASSERT_TRUE(width && lost);
        EXPECT_LT(*lost, *width);
        EXPECT_FALSE(w->lab_widthe2->text().startsWith('-'));
    }
}

// The 1 m width is needed for the refusal: the capped 1.2 would fit the default 1.5 m and no
// message would appear.
TEST_F(ObstaclesEnglishRule, TheEnglishBuildSaysWhyATickIsRefused)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_width, "1");
    script->clear();
    tickByKey(w->gbox_obs, 0, 7);
    EXPECT_EQ(script->messageTexts(), QStringList { "Walkway Wid. must be bigger than Obstruction Wid." });
    EXPECT_EQ(w->gbox_obs->nameLists[0]->item(7)->checkState(), Qt::Unchecked);
}

// Selecting a row in one list selects the same row in the other. Which of the two lists was
// clicked last decides whether the edit button asks for a width or for a name.
TEST_F(Obstacles, ListsStayInStepAndEditAsksForTheClickedColumn)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    EXPECT_FALSE(e->btn_edit->isEnabled());
    setTicked(e, 0, 0, true);
    // The last argument of clickRow picks the list: true for the widths, false for the names.
    clickRow(e, 0, 0, true);
    EXPECT_TRUE(e->btn_edit->isEnabled());
    EXPECT_EQ(e->nameLists[0]->currentRow(), 0);
    EXPECT_EQ(e->widthLists[0]->currentRow(), 0);
    clickRow(e, 0, 4, false);
    EXPECT_EQ(e->widthLists[0]->currentRow(), 4);
    // Goes back to the width list, since the name list was clicked last and the edit button would
    // ask for a name.
    clickRow(e, 0, 0, true);
    script->clear();
    // No input answer is queued, and the prompt counts that as a cancel.
    e->btn_edit->click(); // cancelled: the width stays as it was
    ASSERT_EQ(inputs(*script).size(), 1u);
    EXPECT_EQ(inputs(*script)[0].text, u("輸入修改佔用損失寬度"));
    EXPECT_EQ(inputs(*script)[0].caption, "Edit Value");
    EXPECT_EQ(e->widthLists[0]->item(0)->text(), "0.76");
    clickRow(e, 0, 2, false);
    script->clear();
    e->btn_edit->click();
    ASSERT_EQ(inputs(*script).size(), 1u);
    EXPECT_EQ(inputs(*script)[0].text, u("輸入修改設施名稱"));
    // A double-click edits as well.
    script->clear();
    script->inputAnswers.push_back(u("路燈 (北側)"));
    // visualItemRect gives viewport coordinates, so the clicks below are sent to the viewport and
    // not to the list widget around it.
    const QRect rect = e->nameLists[0]->visualItemRect(e->nameLists[0]->item(1));
    QTest::mouseClick(e->nameLists[0]->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(40, 0));
    QTest::mouseDClick(e->nameLists[0]->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(40, 0));
    EXPECT_EQ(e->nameLists[0]->item(1)->text(), u("路燈 (北側)"));
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
}

// One answer to the width prompt for the first entry of the first page, whose default is 0.76, and
// what must follow from it.
struct WidthEditCase {
    int kind; // 0 operational, 1 planning
    const char *answer;
    const char *stored; // the width afterwards
    // Empty when the answer is accepted; then neither a message nor a beep check applies.
    const char *message;
    // Whether the document counts as modified afterwards. It also decides whether the report on
    // disk is compared.
    bool marks;
};

TEST_F(Obstacles, WidthEditsFollowEachWindowsRules)
{
    // The upper bounds are exclusive: 1.49 passes on 1.5 m and 1.5 does not, 9.99 passes in a plan
    // and 10.0 does not. The two refusals differ: a number out of range is stored as 0.0 and marks
    // the document, whereas text that is no number keeps 0.76 and marks nothing.
    const WidthEditCase cases[] = {
        // The lost-width field's rule and message: below the facility width (1.5 here), below
        // 10 m in a plan; a refused width is stored as 0.0.
        { 0, "2.0", "0.0", "損失寬度範圍:0~設施寬度", true },
        { 0, "1.5", "0.0", "損失寬度範圍:0~設施寬度", true },
        { 0, "1.49", "1.49", "", true },
        { 0, "1,5", "0.76", "請輸入數值", false },
        { 0, "", "0.76", "請輸入數值", false },
        { 1, "9.99", "9.99", "", true },
        { 1, "10.0", "0.0", "損失寬度範圍:0~10.0", true },
        { 1, "10.5", "0.0", "損失寬度範圍:0~10.0", true },
        { 1, "1,5", "0.76", "請輸入數值", false },
    };
    for (const WidthEditCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " <- " + c.answer);
        // The cast gives both branches of the conditional a common type, because the two window
        // classes do not convert to each other.
        AnalysisWindow *w = c.kind == 0 ? static_cast<AnalysisWindow *>(newOperational()) : newPlanning();
        ASSERT_NE(w, nullptr);
        // Looked up by object name, as the pointer has the type of the windows' common base.
        ObstacleEditor *e = w->findChild<ObstacleEditor *>("gbox_obs");
        clickRow(e, 0, 0, true);
        script->clear();
        script->inputAnswers.push_back(u(c.answer));
        e->btn_edit->click();
        EXPECT_EQ(e->widthLists[0]->item(0)->text(), u(c.stored));
        EXPECT_EQ(script->messageTexts(), *c.message ? QStringList { u(c.message) } : QStringList {});
        if (*c.message) {
            EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });
        }
        EXPECT_EQ(w->document().isModified(), c.marks);
        // This flag is set even after an answer that was no number, while isModified() stays
        // false. The two must not be taken for the same state.
        EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::ObstacleData));
        if (c.marks) {
            EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
        }
        form->FileCloseClick(); // answered Yes would save: say No
        // Drops answers left in the queue, which would otherwise be given to a message of the next
        // case.
        script->messageAnswers.clear();
    }
}

// 1.4 is accepted because it is below 1.5. The page then totals 1.4, the lost width is capped at
// 1.2, and 1.5 - 1.2 leaves 0.3.
TEST_F(Obstacles, AnEditedWidthOfTickedEntryIsUsed)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    setTicked(e, 0, 0, true);
    clickRow(e, 0, 0, true);
    script->inputAnswers.push_back("1.4");
    e->btn_edit->click();
    EXPECT_EQ(e->totalLabels[0]->text(), "1.4");
    EXPECT_EQ(e->edt_loswid->text(), "1.2");
    EXPECT_EQ(w->lab_widthe2->text(), "0.3");
}

// A name with a character outside code page 950, an empty name and one of 300 letters are refused.
// A refusal is a beep without a message, and it keeps the old name and the unmodified state.
TEST_F(Obstacles, NamesThatCannotBeSavedAreRefused)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    clickRow(e, 2, 3, true);
    clickRow(e, 2, 3, false); // the name list was clicked last
    for (const QString &refused : { u("樹😀"), QString(), QString(300, 'x') }) {
        script->clear();
        script->inputAnswers.push_back(refused);
        e->btn_edit->click();
        EXPECT_EQ(e->nameLists[2]->item(3)->text(), u("樹"));
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });
        EXPECT_TRUE(script->messages().empty());
    }
    EXPECT_FALSE(w->document().isModified());
    script->inputAnswers.push_back(u("行道樹 兩排"));
    e->btn_edit->click();
    EXPECT_EQ(e->nameLists[2]->item(3)->text(), u("行道樹 兩排"));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
}

// Cancelling the delete question leaves the lists alone but still sets the change flag and
// rewrites the report. Manual mode makes the rewrite visible, because there the tick before it
// leaves the file out of date.
TEST_F(Obstacles, DeleteAsksAndCancelStillMarksAndRewrites)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    w->M_Auto->trigger(); // manual: ticking does not rewrite the report
    setTicked(e, 0, 7, true);
    const QByteArray before = fileBytes(w->reportPane()->path());
    // Shows that the file lags behind the case at this point; without that, the equality after the
    // Cancel would prove nothing.
    EXPECT_NE(before, reportOf(*form, w));
    // Saved: the step below is what makes it modified again.
    ASSERT_TRUE(w->document().save(QDir::current().absoluteFilePath("saved.PFF")).ok());
    clickRow(e, 0, 7, false);
    script->clear();
    script->messageAnswers.push_back(MsgAnswer::Cancel);
    e->btn_delete->click();
    ASSERT_EQ(countMessages(), 1);
    EXPECT_EQ(script->messages()[0].text, u("是否確定刪除此筆資料?"));
    EXPECT_EQ(script->messages()[0].caption, u("刪除資料"));
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(script->messages()[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(e->nameLists[0]->count(), 10);
    EXPECT_TRUE(w->document().closeQuestion()); // the change flag, with the case unchanged
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));

    // OK removes the row from both lists and recomputes the category.
    script->messageAnswers.push_back(MsgAnswer::Ok);
    e->btn_delete->click();
    EXPECT_EQ(e->nameLists[0]->count(), 9);
    EXPECT_EQ(e->widthLists[0]->count(), 9);
    // The row after the deleted one has moved up into index 7 in the width list too.
    EXPECT_EQ(e->widthLists[0]->item(7)->text(), "0.91");
    // The deleted entry was the ticked one, so nothing is left to total. The page's total reads
    // "0.0" and the lost width "0"; the two texts are formed differently.
    EXPECT_EQ(e->totalLabels[0]->text(), "0.0");
    EXPECT_EQ(e->edt_loswid->text(), "0");
    // Nothing is selected now: delete and edit do nothing.
    script->clear();
    e->btn_delete->click();
    e->btn_edit->click();
    EXPECT_TRUE(script->events.empty()) << describe(*script);
}

// A new entry goes to the end of the current page with a width of 0.0 and unticked. Adding marks
// the document but computes nothing; ticking the entry does compute, with a width that counts as
// zero.
TEST_F(Obstacles, AddedEntryCountsZeroWhenTicked)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    // The add button works on the page being shown, so the page is chosen first.
    e->page_obs->setCurrentIndex(2);
    e->btn_add->click();
    ASSERT_EQ(e->nameLists[2]->count(), 6);
    EXPECT_EQ(e->nameLists[2]->item(5)->text(), u("新增項目"));
    EXPECT_EQ(e->widthLists[2]->item(5)->text(), "0.0");
    EXPECT_EQ(e->nameLists[2]->item(5)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->lab_flow->text(), "46.67");
    // A flow entered in manual mode, then back to automatic: results of 70 p/min until the next
    // recomputing change. Adding is none; ticking is.
    w->M_Auto->trigger();
    enter(w->edt_flow, "100");
    w->M_Manual->trigger();
    e->btn_add->click();
    EXPECT_EQ(w->lab_flow->text(), "46.67"); // nothing recomputed
    // Index 6 is the second added entry: the page began with five, and the first addition took
    // index 5.
    setTicked(e, 2, 6, true);
    EXPECT_EQ(e->totalLabels[2]->text(), "0");
    EXPECT_EQ(w->lab_flow->text(), "66.67"); // 100 on 1.5 m
}

// A typed lost width may exceed the 1.2 cap as long as it stays below the facility width: 2 on 3 m
// leaves 1. The next tick totals the entries again and replaces it with 0.76, leaving 2.24.
TEST_F(Obstacles, TypedLostWidthIsUsedUntilTheNextTick)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    enter(w->edt_width, "3");
    enter(e->edt_loswid, "2");
    EXPECT_EQ(e->edt_loswid->text(), "2");
    EXPECT_EQ(w->lab_widthe2->text(), "1");
    setTicked(e, 0, 0, true);
    EXPECT_EQ(e->edt_loswid->text(), "0.76");
    EXPECT_EQ(w->lab_widthe2->text(), "2.24");

    // The cases share one window, so their order matters: the first two fall back to the 0.76 left
    // by the tick above, and the third replaces that with 1.49.
    const struct {
        const char *width, *typed, *text, *message;
        int beeps;
    } cases[] = {
        // Refused: back to the lost width the results use.
        { "1.5", "1.5", "0.76", "損失寬度範圍:0~設施寬度", 1 },
        { "1.5", "", "0.76", "輸入損失寬度大小", 1 },
        { "1.5", "1.49", "1.49", "", 0 },
        // Last: leaving a field holding it would name it as not a number.
        { "1.5", "1.2.", "1.2.", "", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        enter(w->edt_width, c.width);
        script->clear();
        enter(e->edt_loswid, u(c.typed));
        EXPECT_EQ(e->edt_loswid->text(), u(c.text));
        EXPECT_EQ(script->messageTexts(), *c.message ? QStringList { u(c.message) } : QStringList {});
        EXPECT_EQ(int(script->beeps().size()), c.beeps);
    }
    // 1.5 - 1.49. The text that is no number stays in its field, but the results remain those of
    // the last accepted lost width.
    EXPECT_EQ(w->lab_widthe2->text(), "0.01");
}

// The default button restores the current page alone, the clear button unticks entries and keeps
// their names, and the button for all defaults also drops added entries.
TEST_F(Obstacles, RestoringOnePageKeepsTheOthersAndClearingKeepsNames)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    setTicked(e, 0, 0, true);
    setTicked(e, 1, 0, true); // 售報機 1.22
    script->inputAnswers.push_back("0.5");
    clickRow(e, 0, 1, true);
    e->btn_edit->click();
    e->page_obs->setCurrentIndex(0);
    e->btn_default->click();
    EXPECT_EQ(e->nameLists[0]->item(0)->checkState(), Qt::Unchecked);
    // The edit to 0.5 is undone along with the tick, since the page gets its default widths back
    // as well.
    EXPECT_EQ(e->widthLists[0]->item(1)->text(), "0.94");
    EXPECT_EQ(e->totalLabels[0]->text(), "0.0");
    EXPECT_EQ(e->nameLists[1]->item(0)->checkState(), Qt::Checked);
    // The tick on the second page survives, and its 1.22 gives the capped 1.2.
    EXPECT_EQ(e->edt_loswid->text(), "1.2");
    EXPECT_TRUE(e->btn_edit->isEnabled());

    e->btn_clear->click();
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::ObstaclesCleared));
    EXPECT_EQ(e->nameLists[1]->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(e->nameLists[1]->item(0)->text(), u("售報機"));
    EXPECT_EQ(e->totalLabels[1]->text(), "0.0");
    EXPECT_EQ(e->edt_loswid->text(), "0.0");
    EXPECT_EQ(w->lab_widthe2->text(), "1.5");
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));

    e->page_obs->setCurrentIndex(3);
    e->btn_add->click();
    e->btn_defall->click();
    // Back to the page's five default entries; the one just added is gone.
    EXPECT_EQ(e->nameLists[3]->count(), 5);
    EXPECT_EQ(e->edt_loswid->text(), "0.0");
}

// In manual mode a tick in a plan rewrites the report at once, which the operational window does
// not do. The computed width waits for the calculate button in both.
TEST_F(Obstacles, PlanningTickRewritesTheReportInManualMode)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    w->M_Auto->trigger();
    setTicked(e, 0, 7, true);
    EXPECT_EQ(e->edt_loswid->text(), "1.2");
    EXPECT_EQ(w->lab_minwid2->text(), "1.5"); // as computed at creation
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(fileBytes(w->reportPane()->path()), reportOf(*form, w));
    w->btn_com->click();
    EXPECT_EQ(w->lab_minwid2->text(), "2.66");
}

// Changes the lists in several ways before saving: a tick, a deletion, an added entry with its own
// width and name, and a tick on that entry. The opened copy must match in entries, totals and lost
// width.
TEST_F(Obstacles, SaveThenOpenKeepsTheLists)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    setTicked(e, 0, 2, true);
    clickRow(e, 1, 3, true);
    script->messageAnswers.push_back(MsgAnswer::Ok);
    e->btn_delete->click();
    e->page_obs->setCurrentIndex(3);
    e->btn_add->click();
    // The width list is clicked for the first prompt and the name list for the second, so the
    // queued answers reach the prompts they are meant for.
    clickRow(e, 3, 5, true);
    script->inputAnswers.push_back("0.45");
    e->btn_edit->click();
    clickRow(e, 3, 5, false);
    script->inputAnswers.push_back(u("郵筒 旁邊"));
    e->btn_edit->click();
    setTicked(e, 3, 5, true);
    const OperationalCase saved = w->currentCase();
    const QString path = work.filePath("lists.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path));
    // A copy beside the window that saved it (the file itself would come forward in that window).
    const QString copy = work.filePath("lists-copy.PFF");
    ASSERT_TRUE(QFile::copy(path, copy));
    script->openAnswers.push_back(copy);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *opened = qobject_cast<OperationalWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened, w);
    // A blank typed between Chinese characters is stored as a full-width space and reads back as one.
    auto expected = saved.obstacles;
    expected[3][5].name = "郵筒\u3000旁邊";
    const OperationalCase loaded = opened->currentCase();
    EXPECT_EQ(loaded.obstacles, expected);
    EXPECT_EQ(loaded.categoryTotals, saved.categoryTotals);
    EXPECT_EQ(loaded.lostWidth, saved.lostWidth);
    EXPECT_EQ(opened->gbox_obs->nameLists[1]->count(), 12);
    EXPECT_EQ(opened->gbox_obs->nameLists[3]->count(), 6);
    EXPECT_EQ(opened->gbox_obs->nameLists[3]->item(5)->text(), u("郵筒\u3000旁邊"));
    EXPECT_EQ(opened->gbox_obs->nameLists[3]->item(5)->checkState(), Qt::Checked);
    EXPECT_EQ(opened->gbox_obs->totalLabels[3]->text(), "0.45");
    EXPECT_EQ(fileBytes(opened->reportPane()->path()), fileBytes(w->reportPane()->path()));
}

using ObstaclesEnglish = EnglishWindowTest;

// The two windows word the same questions differently in English, down to capital letters, so the
// texts are compared exactly and must not be merged.
TEST_F(ObstaclesEnglish, EachWindowKeepsItsOwnTexts)
{
    struct {
        int kind;
        const char *question, *caption, *notANumber;
    } cases[] = {
        { 0, "Are You sure to DELETE this item?", "CONFIRM", "Enter a value" },
        { 1, "Are you sure to DELETE this item?", "Confirm", "Please Enter Value" },
    };
    for (const auto &c : cases) {
        AnalysisWindow *w = c.kind == 0 ? static_cast<AnalysisWindow *>(newOperational()) : newPlanning();
        ASSERT_NE(w, nullptr);
        ObstacleEditor *e = w->findChild<ObstacleEditor *>("gbox_obs");
        EXPECT_EQ(e->page_obs->currentIndex(), 0);
        EXPECT_EQ(e->btn_delete->toolTip(), "Delete Selected Item");
        clickRow(e, 0, 0, true);
        script->clear();
        script->inputAnswers.push_back("x");
        e->btn_edit->click();
        // Queued after the edit, so that the message about the value cannot use up the Cancel
        // meant for the delete question.
        script->messageAnswers.push_back(MsgAnswer::Cancel);
        e->btn_delete->click();
        ASSERT_EQ(countMessages(), 2);
        EXPECT_EQ(script->messages()[0].text, c.notANumber);
        EXPECT_EQ(script->messages()[1].text, c.question);
        EXPECT_EQ(script->messages()[1].caption, c.caption);
        e->btn_add->click();
        // The Cancel kept all ten entries, so the new one is at index 10.
        EXPECT_EQ(e->nameLists[0]->item(10)->text(), "New Item");
    }
}

} // namespace
} // namespace ped::test
