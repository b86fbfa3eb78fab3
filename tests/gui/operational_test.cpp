// The operational analysis window: creation, entry checks, up-downs, calculation mode, the
// basic-data panel and file panel, the report pane, saving and opening.
#include "windowtest.h"

#include "document/cp950.h"

#include "report/report.h"
#include "shell/commandline.h"
#include "windows/basicdata.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <sys/stat.h>

namespace ped::test {
namespace {

using Operational = WindowTest;

// Creating a window computes its results and writes its report at once, without marking the
// document, so closing it straight away asks nothing.
TEST_F(Operational, NewWindowShowsItsDefaultsAndTheirResults)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr) << describe(*script);
    EXPECT_EQ(w->panel_title->text(), u("行人設施運轉分析"));
    EXPECT_EQ(w->cbo_class->currentText(), u("水平步道(商業區)"));
    EXPECT_EQ(w->edt_length->text(), "50");
    EXPECT_EQ(w->edt_width->text(), "1.5");
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "0.0");
    // The results of the defaults, computed at creation: 70 p/min on 1.5 m is 46.67 p/min/m, C.
    EXPECT_EQ(w->lab_widthe2->text(), "1.5");
    EXPECT_EQ(w->lab_flow->text(), "46.67");
    EXPECT_EQ(w->lab_levs->text(), "C");
    EXPECT_EQ(w->lab_show->text(),
        u("C：選擇自由的步行速率的能力受到限制，穿越時有較高的衝突可能性，略有可能超越前方行人。"));
    // 70 / (50 x 1.5) = 0.933.
    EXPECT_EQ(w->lab_density2->text(), "0.933");
    // The up-downs count in tenths: 50 is position 500, 1.5 is 15 and 70 is 700.
    EXPECT_EQ(w->Up_length->position(), 500);
    EXPECT_EQ(w->Up_width->position(), 15);
    EXPECT_EQ(w->Up_flow->position(), 700);
    EXPECT_EQ(w->statusPanel0->text(), u("適用最佳解析度：1024*768"));
    EXPECT_EQ(w->statusPanel1->text(), u("目前為[自動模式]，欲改為[手動模式]，請執行[模式切換]-->[手動模式]"));
    EXPECT_TRUE(w->automatic());
    EXPECT_TRUE(w->M_Auto->isChecked());
    EXPECT_FALSE(w->M_Manual->isChecked());
    EXPECT_FALSE(w->btn_com->isEnabled());
    EXPECT_EQ(w->QuickMenu->count(), 6);
    EXPECT_EQ(w->QuickMenu->currentText(), u("返回主頁"));
    EXPECT_EQ(w->gbox_obs->page_obs->currentWidget()->objectName(), "tab_public");
    // The blanks around the range texts are part of the labels and are compared too.
    EXPECT_EQ(w->tab_los->rangeLabels[0]->text(), u("  0＜V≦22"));
    EXPECT_EQ(w->tab_los->rangeLabels[5]->text(), u("72＜V        "));
    EXPECT_EQ(w->edt_width->toolTip(), u("設施寬度範圍:0.8~15.0"));
    EXPECT_EQ(w->gbox_obs->edt_loswid->toolTip(), u("預設最大值為1.2(使用者可自行修改)"));
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->document().closeQuestion());
    // The window's menus are in the main window's menu bar while it is active.
    const QList<QAction *> bar = form->menuBar()->actions();
    EXPECT_TRUE(bar.contains(w->MMenu->menuAction()));
    EXPECT_TRUE(bar.contains(w->HMenu->menuAction()));
    EXPECT_EQ(w->MMenu->title(), u("模式切換"));
    EXPECT_EQ(w->HContent->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    // The report exists at once and shows those results; the pane shows that file.
    const QByteArray report = fileBytes(w->reportPane()->path());
    EXPECT_EQ(report,
        bytes(operationalReport(w->currentCase(), ss(form->workspace().logoPicture),
            ss(form->workspace().smallLogoPicture), Language::Chinese)));
    EXPECT_NE(report.indexOf("46.67    "), -1);
    // The report is written in code page 950, so the text is converted first; its UTF-8 bytes
    // would not be found there.
    EXPECT_NE(report.indexOf(bytes(*toCp950("說明：C：選擇自由的步行速率"))), -1);
    EXPECT_TRUE(showsReport(w));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

// One typed entry and its outcome: the text left in the field, the up-down's position, the message
// and the number of beeps.
struct EntryCase {
    const char *field; // edt_flow, edt_length, edt_width
    const char *typed;
    const char *text; // the field afterwards
    int position; // its up-down afterwards
    const char *message; // empty: none
    int beeps;
};

// Sends each entry through a real field and checks text, up-down and warnings together. Accepted
// text stays as typed while the position is rounded to tenths: 70.25 becomes 703 and 0.79 becomes
// 8. The width check takes 0.79 and refuses 0.78, though both round to 8, so it works on the
// number and not on the position.
TEST_F(Operational, EntryChecksGiveTheirMessagesAndResets)
{
    // A refused entry returns to the field's last accepted value: the text put back after each
    // case below ("50" for the length; in a new window its default is "50.0").
    const EntryCase cases[] = {
        { "edt_flow", "12a", "70", 700, "", 1 },
        { "edt_flow", "", "70", 700, "輸入平均行人流率(人/分)", 1 },
        { "edt_flow", "300", "300", 3000, "", 0 },
        { "edt_flow", "300.1", "70", 700, "平均行人流率範圍:0~300(人/分)", 1 },
        { "edt_flow", "70.25", "70.25", 703, "", 0 },
        { "edt_flow", "0", "0", 0, "", 0 },
        { "edt_flow", "1..2", "70", 700, "", 1 },
        { "edt_length", "300.0", "300.0", 3000, "", 0 },
        { "edt_length", "300.1", "50", 500, "設施長度範圍:4.0~300.0", 1 },
        { "edt_length", "3.9", "50", 500, "設施長度範圍:4.0~300.0", 1 },
        { "edt_length", "", "50", 500, "輸入設施長度!", 1 },
        { "edt_length", "4", "4", 40, "", 0 },
        { "edt_width", "0.79", "0.79", 8, "", 0 },
        { "edt_width", "0.78", "1.5", 15, "設施寬度範圍:0.8~15.0", 1 },
        { "edt_width", "15.1", "1.5", 15, "設施寬度輸入範圍:0.8~15.0", 1 },
        { "edt_width", "", "1.5", 15, "輸入設施寬度大小!", 1 },
        { "edt_width", "1,5", "1.5", 15, "", 1 },
        { "edt_width", "15", "15", 150, "", 0 },
    };
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // The cases share one window, so putting the field back at the end matters: without it, the
    // refused 300.1 would return to the 300 accepted before it and not to 70.
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed + "\"");
        auto *edit = w->findChild<FieldEdit *>(c.field);
        // The up-down's name follows from the field's: edt_flow belongs to Up_flow. Renaming one
        // of the pair breaks this lookup.
        auto *upDown = w->findChild<UpDown *>(QString(c.field).replace("edt_", "Up_"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(upDown, nullptr);
        // Also removes whatever was recorded while the previous case put its field back.
        script->clear();
        enter(edit, u(c.typed));
        EXPECT_EQ(edit->text(), u(c.text));
        EXPECT_EQ(upDown->position(), c.position);
        EXPECT_EQ(int(script->beeps().size()), c.beeps) << describe(*script);
        if (c.beeps > 0) {
            // The beep has to come before the message box, so it must be the first event.
            EXPECT_EQ(script->events.front().kind, RecordedEvent::Beep);
            EXPECT_EQ(script->beeps().front(), BeepKind::Warning);
        }
        if (*c.message) {
            // An entry with a malformed number gets a beep alone, while an empty or out-of-range
            // one also gets a message. The table keeps the two apart by an empty message text.
            ASSERT_EQ(countMessages(), 1) << describe(*script);
            const RecordedEvent m = script->messages().front();
            EXPECT_EQ(m.text, u(c.message));
            EXPECT_EQ(m.caption, u("警告訊息視窗"));
            EXPECT_EQ(m.icon, MsgIcon::Warning);
            EXPECT_EQ(m.buttons, MsgButtons::Ok);
        } else {
            EXPECT_EQ(countMessages(), 0) << describe(*script);
        }
        // Put the field back for the next case.
        enter(edit,
            QString::fromLatin1(c.field == std::string("edt_flow") ? "70"
                    : c.field == std::string("edt_length")         ? "50"
                                                                   : "1.5"));
    }
}

// An accepted entry marks the document and recomputes even when its number is the same, as with
// "70.0" for 70. Pressing Enter in an untouched field does neither.
TEST_F(Operational, AcceptedEntriesRecomputeAndEnterOnAnUnchangedFieldDoesNothing)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Enter without a change: no check, no computation, no mark.
    w->edt_flow->setFocus();
    QTest::keyClick(w->edt_flow, Qt::Key_Return);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_EQ(w->lab_flow->text(), "46.67");
    EXPECT_TRUE(script->events.empty()) << describe(*script);

    // Another text of the same flow: a change, with the same results.
    enter(w->edt_flow, "70.0");
    EXPECT_TRUE(w->document().isModified());
    // The mark is kept under the field's short name, separate from the document's modified state.
    EXPECT_TRUE(w->document().hasFieldMark("flow"));
    EXPECT_EQ(w->lab_widthe2->text(), "1.5");
    EXPECT_EQ(w->lab_flow->text(), "46.67");
    EXPECT_EQ(w->lab_levs->text(), "C");
    EXPECT_EQ(w->lab_show->text(),
        u("C：選擇自由的步行速率的能力受到限制，穿越時有較高的衝突可能性，略有可能超越前方行人。"));
    EXPECT_EQ(w->lab_density2->text(), "0.933");
    EXPECT_TRUE(form->commands().save.item()->isEnabled());
    EXPECT_TRUE(form->commands().undo.item()->isEnabled());

    // The width must stay above the lost width.
    enter(w->gbox_obs->edt_loswid, "1.2");
    // 1.5 - 1.2 leaves 0.3 m, and 70 / 0.3 = 233.3, far into grade F.
    EXPECT_EQ(w->lab_widthe2->text(), "0.3");
    EXPECT_EQ(w->lab_flow->text(), "233.3");
    EXPECT_EQ(w->lab_levs->text(), "F");
    script->clear();
    // 1.2 equals the lost width. The rule is strict, so the entry is refused and the field returns
    // to 1.5.
    enter(w->edt_width, "1.2");
    EXPECT_EQ(script->messageTexts(), QStringList { u("設施寬度應大於損失寬度") });
    EXPECT_EQ(w->edt_width->text(), "1.5");
    script->clear();
    // 1.3 is just above the lost width and leaves 0.1 m.
    enter(w->edt_width, "1.3");
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    EXPECT_EQ(w->edt_width->text(), "1.3");
    EXPECT_EQ(w->lab_widthe2->text(), "0.1");
}

// Writing the report must put a new file in place of whatever has its path. Opening the path for
// writing would follow the link and overwrite the file it points to.
TEST_F(Operational, ALinkPutInPlaceOfTheReportFileIsReplacedNotWrittenThrough)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const QString report = w->reportPane()->path();
    ASSERT_TRUE(QFileInfo(report).isFile());
    const QString victim = work.filePath("victim.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // The link takes the report's own path and points to the other file.
    ASSERT_TRUE(QFile::remove(report));
    ASSERT_TRUE(QFile::link(victim, report));

    // Typing the same value again counts as an entry, unlike Enter alone, so the report is written
    // again here.
    enter(w->edt_flow, "70");
    EXPECT_EQ(w->lab_levs->text(), "C");
    EXPECT_EQ(fileBytes(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(report).isSymLink());
    // What the pane holds and what is on disk must agree once the link has been replaced.
    EXPECT_EQ(fileBytes(report), bytes(w->reportPane()->bytes()));
    EXPECT_NE(fileBytes(report).indexOf("46.67"), -1);
}

// The entry check runs when the field loses the focus or on Enter, not while text is being
// entered. It looks at the whole text, so it makes no difference whether that came from keys, an
// input method or the clipboard.
TEST_F(Operational, CheckRunsOnLeavingTheFieldAndOnlyAsciiDigitsCount)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Focus changes reach a widget only in the active window, and the check on leaving depends on
    // them.
    QApplication::setActiveWindow(form.get());
    type(w->edt_flow, "12a");
    // The unchecked text is still in the field, as nothing has triggered the check yet.
    EXPECT_EQ(w->edt_flow->text(), "12a");
    w->edt_length->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });

    // Text from an input method is checked like typed text: full-width digits are no digits.
    script->clear();
    w->edt_flow->setFocus();
    // An input method commits its text in an event of its own, without key presses, so a filter on
    // keys would not see these digits.
    QInputMethodEvent commit;
    commit.setCommitString(u("１２"));
    QApplication::sendEvent(w->edt_flow, &commit);
    // The commit goes in at the cursor, behind the 70 already there. The field is marked as
    // changed at once, before any check has run.
    EXPECT_EQ(w->edt_flow->text(), u("70１２"));
    EXPECT_TRUE(w->document().hasFieldMark("flow"));
    QTest::keyClick(w->edt_flow, Qt::Key_Return);
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });
    EXPECT_TRUE(script->messages().empty());

    // Pasted text is checked the same way.
    script->clear();
    QGuiApplication::clipboard()->setText("250");
    w->edt_length->selectAll();
    w->edt_length->paste();
    // The paste has set the mark; the up-down follows after the Enter below, when the text is
    // accepted.
    EXPECT_TRUE(w->document().hasFieldMark("length"));
    QTest::keyClick(w->edt_length, Qt::Key_Return);
    EXPECT_EQ(w->Up_length->position(), 2500);
    EXPECT_TRUE(script->events.empty()) << describe(*script);
}

// Closing takes the focus from a field with an unfinished entry. The check on leaving must not run
// then, or its warning would appear for a window that is gone.
TEST_F(Operational, ClosingTheWindowIsNotLeavingTheField)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(form.get());
    type(w->edt_flow, "12a");
    // Without the focus in this field, closing could not trigger the check and the test would pass
    // for the wrong reason.
    ASSERT_EQ(QApplication::focusWidget(), w->edt_flow);
    script->clear();
    // No throws the unfinished entry away and lets the window close.
    script->messageAnswers.push_back(MsgAnswer::No);
    form->FileCloseClick();
    EXPECT_EQ(form->childWindowCount(), 0);
    // The prompt and nothing after it: no entry check once the window has gone.
    ASSERT_EQ(script->events.size(), 2u) << describe(*script);
    // The beep comes first and then the prompt, which names the window's title without an
    // extension.
    EXPECT_EQ(script->events[0].beep, BeepKind::Exclamation);
    EXPECT_EQ(script->events[1].text, u("您要將變更儲存到Vareruziduz1嗎？"));
}

TEST_F(Operational, UpDownsStepInTenthsWithThreeSignificantDigits)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    w->Up_length->setPosition(1000);
    w->Up_length->upButton()->click();
    EXPECT_EQ(w->Up_length->position(), 1001);
    EXPECT_EQ(w->edt_length->text(), "100");
    EXPECT_EQ(w->syncedCase().length, "100");
    EXPECT_EQ(w->lab_density2->text(), "0.467"); // 70 / (100 x 1.5)
    // A step of the arrows is recorded under this change and not as a field mark, yet it makes the
    // document modified.
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::ObstacleData));
    EXPECT_FALSE(w->document().hasFieldMark("length"));
    EXPECT_TRUE(w->document().isModified());

    // 505 stands for 50.5, which fits in three digits and is shown in full.
    w->Up_length->setPosition(504);
    w->Up_length->upButton()->click();
    EXPECT_EQ(w->edt_length->text(), "50.5");

    // No wrap at the limits.
    w->Up_flow->setPosition(3000);
    w->Up_flow->upButton()->click();
    EXPECT_EQ(w->Up_flow->position(), 3000);
    EXPECT_EQ(w->edt_flow->text(), "300");
    // The flow stays at its limit: 300 on 1.5 m is 200.
    EXPECT_EQ(w->lab_flow->text(), "200");

    // The width's down arrow can reach the lost width: no grade, a notice instead.
    enter(w->gbox_obs->edt_loswid, "1.2");
    // Three steps take the position from 15 to 12, which is 1.2 m.
    for (int i = 0; i < 3; ++i)
        w->Up_width->downButton()->click();
    EXPECT_EQ(w->edt_width->text(), "1.2");
    // Typing a width equal to the lost width is refused, but the arrows get there without a
    // message. The computation therefore has to cope with an effective width of 0 and must not
    // divide by it: flow and grade become "-".
    EXPECT_EQ(w->lab_widthe2->text(), "0");
    EXPECT_EQ(w->lab_levs->text(), "-");
    EXPECT_EQ(w->lab_flow->text(), "-");
    EXPECT_EQ(w->lab_show->text(), u("有效寬度不大於0，無法評定服務水準"));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

// Manual mode separates the inputs from the results: entries, ticks and class changes are taken
// over, and the results wait for the calculate button. Going back to automatic computes nothing by
// itself; the next change does.
TEST_F(Operational, CalculationModeSwitchesAndGovernsRecomputation)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Either entry toggles: "自動模式" in automatic mode switches to manual.
    w->M_Auto->trigger();
    ASSERT_EQ(countMessages(), 1);
    EXPECT_EQ(script->messages()[0].text, u("本檔案已改為手動模式!"));
    EXPECT_EQ(script->messages()[0].caption, form->applicationTitle());
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(w->statusPanel1->text(), u("[手動模式]：請按[執行計算]鈕進行計算"));
    EXPECT_TRUE(w->M_Manual->isChecked());
    EXPECT_FALSE(w->M_Auto->isChecked());
    EXPECT_TRUE(w->btn_com->isEnabled());
    EXPECT_FALSE(w->automatic());

    // Manual: an accepted flow rewrites the report but leaves the results.
    enter(w->edt_flow, "100");
    // Still 70 / 1.5. The report compared below already has the new flow beside these old results.
    EXPECT_EQ(w->lab_flow->text(), "46.67");
    EXPECT_EQ(fileBytes(w->reportPane()->path()),
        bytes(operationalReport(w->currentCase(), ss(form->workspace().logoPicture),
            ss(form->workspace().smallLogoPicture), Language::Chinese)));
    // A tick changes the category value and the lost width, not the results.
    setTicked(w->gbox_obs, 0, 0, true);
    EXPECT_EQ(w->gbox_obs->totalLabels[0]->text(), "0.76");
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "0.76");
    // The lost width is 0.76 by now, but the effective width is a result and keeps its old value.
    EXPECT_EQ(w->lab_widthe2->text(), "1.5");
    // A class change in manual mode: mark, range texts, report; no computation.
    w->cbo_class->setCurrentIndex(2);
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::Class));
    // The range texts follow the class at once, even in manual mode, so for a while they can stand
    // beside a grade worked out for the former class.
    EXPECT_EQ(w->tab_los->rangeLabels[0]->text(), u("  0＜V≦16"));
    EXPECT_EQ(w->tab_los->rangeLabels[5]->text(), u("56＜V  "));
    EXPECT_EQ(w->lab_levs->text(), "C");
    EXPECT_NE(fileBytes(w->reportPane()->path()).indexOf(QByteArray("\xb6\xa5\xb1\xe8")), -1); // 階梯 in CP950
    // "執行計算" brings the results up to date.
    w->btn_com->click();
    // 1.5 - 0.76 = 0.74 and 100 / 0.74 = 135.1, which is above 56, where F begins for this class.
    EXPECT_EQ(w->lab_widthe2->text(), "0.74");
    EXPECT_EQ(w->lab_flow->text(), "135.1");
    EXPECT_EQ(w->lab_levs->text(), "F");

    // Back to automatic: nothing is recomputed until the next change.
    script->clear();
    // The entry for manual mode is the one that leads back to automatic here, as either entry
    // toggles.
    w->M_Manual->trigger();
    EXPECT_EQ(script->messageTexts(), QStringList { u("本檔案已改為自動模式!") });
    EXPECT_EQ(w->statusPanel1->text(), u("[自動模式]"));
    EXPECT_TRUE(w->M_Auto->isChecked());
    EXPECT_FALSE(w->btn_com->isEnabled());
    // The first change after the switch computes: the lost width is gone, 100 / 1.5 = 66.67, and
    // that is still above 56.
    setTicked(w->gbox_obs, 0, 0, false);
    EXPECT_EQ(w->lab_widthe2->text(), "1.5");
    EXPECT_EQ(w->lab_flow->text(), "66.67");
    EXPECT_EQ(w->lab_levs->text(), "F");
}

// Covers the panel's three duties: its texts reach the case and the report, text the project file
// cannot store is refused while typing, and hiding the panel moves the groups below it.
TEST_F(Operational, BasicDataPanelMarksRewritesAndRestacks)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    BasicDataPanel *panel = w->panel_basdata;
    // The mark is set by typing; the case and the report follow after the Enter.
    type(panel->edt_anaman, u("王小明"));
    EXPECT_TRUE(w->document().hasFieldMark("anaman"));
    QTest::keyClick(panel->edt_anaman, Qt::Key_Return);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->syncedCase().basic.analyst, "王小明");
    const QByteArray report = fileBytes(w->reportPane()->path());
    EXPECT_EQ(report,
        bytes(operationalReport(w->currentCase(), ss(form->workspace().logoPicture),
            ss(form->workspace().smallLogoPicture), Language::Chinese)));
    EXPECT_NE(report.indexOf(QByteArray("\xa4\xfd\xa4\x70\xa9\xfa")), -1); // 王小明 in CP950
    // F1 in a text field, in the flow field and in the date picker asks for the same topic in the
    // Chinese build. The English build uses several topics.
    QTest::keyClick(panel->edt_anaman, Qt::Key_F1);
    QTest::keyClick(w->edt_flow, Qt::Key_F1);
    QTest::keyClick(panel->DateTimePicker, Qt::Key_F1);
    std::vector<int> topics;
    for (const RecordedEvent &e : script->events)
        if (e.kind == RecordedEvent::HelpRequest)
            topics.push_back(e.number);
    EXPECT_EQ(topics, (std::vector<int> { 10015, 10015, 10015 }));

    // A character code page 950 cannot hold is refused as it is typed.
    script->clear();
    type(panel->edt_compan, u("ab"));
    // The refusal comes with the keystroke, so the character does not reach the field and "ab"
    // stays.
    keyText(panel->edt_compan, u("😀"));
    EXPECT_EQ(panel->edt_compan->text(), "ab");
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });
    // So is a value over 255 bytes as stored.
    script->clear();
    // The character 中 takes two bytes in code page 950, so 127 of them make 254 and fit. One more
    // would make 256, above the limit of 255.
    type(panel->edt_anayear, QString(127, QChar(0x4E2D)));
    EXPECT_TRUE(script->beeps().empty());
    keyText(panel->edt_anayear, u("中"));
    EXPECT_EQ(panel->edt_anayear->text().size(), 127);
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });

    // Hide and show: the groups move up under the button and come back.
    const int geoTop = w->gbox_geo->y(), flowTop = w->gbox_flow->y(), resultTop = w->gbox_result->y();
    // bottom() of a Qt rectangle is its last row, top plus height minus 1. The added 1 gives the
    // first free row and the 5 is the gap.
    EXPECT_EQ(geoTop, w->panel_basdata->geometry().bottom() + 1 + 5);
    panel->btn_hide->click();
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents,
    // which isVisible() would mix in.
    EXPECT_TRUE(w->panel_basdata->isHidden());
    EXPECT_FALSE(w->btn_openfile->isHidden());
    // The button takes the panel's place as the element the groups hang from. Each position below
    // is measured from the element above it, so a changed height moves everything beneath it.
    EXPECT_EQ(w->gbox_geo->y(), w->btn_openfile->geometry().bottom() + 1 + 5);
    EXPECT_EQ(w->gbox_obs->y(), w->gbox_geo->y());
    EXPECT_EQ(w->gbox_flow->y(), w->gbox_geo->geometry().bottom() + 1 + 13);
    EXPECT_EQ(w->btn_com->y(), w->gbox_obs->geometry().bottom() + 1 + 5);
    EXPECT_EQ(w->gbox_result->y(), w->btn_com->geometry().bottom() + 1 + 5);
    w->btn_openfile->click();
    // The positions must come back exactly, or repeated hiding and showing would make the groups
    // drift.
    EXPECT_EQ(w->gbox_geo->y(), geoTop);
    EXPECT_EQ(w->gbox_flow->y(), flowTop);
    EXPECT_EQ(w->gbox_result->y(), resultTop);
}

// A new date is a change like any other input: it reaches the case, enables Save and brings up one
// question on closing.
TEST_F(Operational, DateChangeEnablesSaveAndClosingAsksAboutIt)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Set from code and not by keys, so the panel has to react to the picker's change of value.
    w->panel_basdata->DateTimePicker->setDate(QDate(2025, 3, 4));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(form->commands().save.item()->isEnabled());
    EXPECT_EQ(w->syncedCase().basic.date, (CalendarDate { 2025, 3, 4 }));
    // The date is saved with the project: a step of the undo history, asked about on closing.
    script->clear();
    script->messageAnswers.push_back(MsgAnswer::No);
    form->FileCloseClick();
    EXPECT_EQ(countMessages(), 1) << describe(*script);
    EXPECT_EQ(form->childWindowCount(), 0);
}

// Each jump scrolls a group to the top of the data area and moves the highlight to it. The last
// entry returns to the top and removes the highlight.
TEST_F(Operational, QuickMenuScrollsAndHighlights)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const QColor green(192, 220, 192);
    w->QuickMenu->setCurrentIndex(3);
    // The handler is called directly with the entry's index.
    w->QuickMenuChange(3); // "障礙物型態"
    EXPECT_EQ(w->QuickMenu->itemText(3), u("障礙物型態"));
    QScrollBar *bar = w->sbox_data->verticalScrollBar();
    // A scroll value equal to the group's y puts the group at the upper edge of the visible area.
    EXPECT_EQ(bar->value(), w->gbox_obs->y());
    EXPECT_EQ(w->gbox_obs->palette().color(QPalette::Window), green);
    EXPECT_NE(w->gbox_geo->palette().color(QPalette::Window), green);
    w->QuickMenuChange(1); // "幾何設計"
    EXPECT_EQ(w->gbox_geo->palette().color(QPalette::Window), green);
    EXPECT_NE(w->gbox_obs->palette().color(QPalette::Window), green);
    w->QuickMenuChange(4); // "分析結果", the last element, reaches the top as well
    // A scroll bar clamps its value to its maximum, so this holds only while the content goes on
    // for at least the height of the viewport below the top of this group.
    EXPECT_EQ(bar->value(), w->gbox_result->y());
    w->QuickMenuChange(5); // "返回主頁"
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NE(w->gbox_geo->palette().color(QPalette::Window), green);
}

// A click on an empty spot gives the data area the focus, and a wheel notch scrolls it by 120
// pixels.
TEST_F(Operational, DataAreaTakesTheFocusOnAClickAndScrolls120PerNotch)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    QWidget *viewport = w->sbox_data->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(2, 2));
    // The window's own focus widget is asked, which is known even when the window is not the
    // active one.
    EXPECT_EQ(w->window()->focusWidget(), w->sbox_data);
    QScrollBar *bar = w->sbox_data->verticalScrollBar();
    // Starts away from both ends, so that neither turn is cut short by a limit.
    bar->setValue(300);
    const auto turn = [viewport](int delta) {
        // 120 is the angle delta Qt reports for one notch of an ordinary wheel. The pixel delta is
        // left empty, so the scrolling has to be derived from the angle.
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    };
    turn(-120); // backwards: down
    // 300 + 120; the turn after it gives 420 - 240 = 180.
    EXPECT_EQ(bar->value(), 420);
    turn(240); // two notches forwards: up
    EXPECT_EQ(bar->value(), 180);
}

// Saves a case with changes in each part, opens it in a new window and compares inputs, results
// and report. It also follows the modified state: clear after the save, clear after loading, set
// again by an edit.
TEST_F(Operational, SaveThenOpenGivesTheSameInputsAndRecomputedResults)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    w->cbo_class->setCurrentIndex(1);
    enter(w->edt_flow, "100");
    enter(w->edt_length, "80");
    enter(w->edt_width, "3");
    setTicked(w->gbox_obs, 0, 7, true); // 電話亭 1.22
    enter(w->panel_basdata->edt_anaman, u("王 小明"));
    // Taken by value before the save, so it stays usable after the window has closed.
    const OperationalCase saved = w->currentCase();
    const QString path = work.filePath("case1.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path)) << describe(*script);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->document().closeQuestion());
    // After a save the title is the full path. A window that opens the file is titled with the
    // bare file name instead, as checked further down.
    EXPECT_EQ(w->document().title(), path);
    EXPECT_EQ(w->document().docName(), path);
    // The name proposed for a new document is its title with the extension added.
    EXPECT_EQ(script->events.front().text, u("Vareruziduz1.PFF"));

    // Opened again in a window of its own once the first one has closed.
    form->FileCloseClick();
    // No question was asked, since the save left nothing unsaved.
    ASSERT_EQ(form->childWindowCount(), 0);
    script->clear();
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *opened = qobject_cast<OperationalWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_EQ(opened->document().title(), "case1.PFF");
    EXPECT_EQ(opened->document().docName(), path);
    EXPECT_EQ(opened->document().savePath(), path);
    // A blank typed between Chinese characters is stored as a full-width space and reads back as one.
    OperationalCase expected = saved;
    expected.basic.analyst = "王\u3000小明";
    const OperationalCase loaded = opened->currentCase();
    // The whole case is compared, stored results included, so a value lost on the way to the file
    // would show here.
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(opened->edt_flow->text(), "100");
    EXPECT_EQ(opened->Up_width->position(), 30);
    EXPECT_EQ(opened->cbo_class->currentIndex(), 1);
    EXPECT_EQ(opened->tab_los->rangeLabels[0]->text(), u("  0＜V≦23"));
    // The tick of 1.22 is capped at 1.2, so 3 - 1.2 = 1.8 and 100 / 1.8 = 55.56.
    EXPECT_EQ(opened->lab_widthe2->text(), "1.8");
    EXPECT_EQ(opened->lab_flow->text(), "55.56");
    EXPECT_EQ(opened->lab_levs->text(), "D");
    EXPECT_EQ(opened->panel_basdata->edt_anaman->text(), u("王\u3000小明"));
    EXPECT_EQ(opened->gbox_obs->nameLists[0]->item(7)->checkState(), Qt::Checked);
    // Loading recomputed but nothing was edited: the document is as loaded, closing asks nothing.
    // Save is offered all the same: the recomputed results reach the file without an edit.
    EXPECT_FALSE(opened->document().isModified());
    EXPECT_TRUE(form->commands().save.item()->isEnabled());
    EXPECT_FALSE(opened->document().closeQuestion());
    EXPECT_EQ(fileBytes(opened->reportPane()->path()),
        bytes(operationalReport(
            loaded, ss(form->workspace().logoPicture), ss(form->workspace().smallLogoPicture), Language::Chinese)));
    EXPECT_TRUE(showsReport(opened));
    form->FileCloseClick();
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // After an edit the close prompt names the file.
    ASSERT_FALSE(form->documents().FileOpen()); // no answer queued: cancelled
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *again = qobject_cast<OperationalWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(again, nullptr);
    enter(again->edt_length, "90");
    script->clear();
    script->messageAnswers.push_back(MsgAnswer::Cancel);
    form->FileCloseClick();
    ASSERT_EQ(countMessages(), 1);
    // The prompt gives the full path although the opened window's title is the bare file name.
    EXPECT_EQ(script->messages()[0].text, u("您要將變更儲存到") + path + u("嗎？"));
    EXPECT_EQ(script->messages()[0].caption, "Orq PED");
}

// Opening a file that a window already holds brings that window forward and keeps its unsaved
// edit, by whichever way and under whichever name the file is opened.
TEST_F(Operational, AFileOpenAlreadyComesForwardInItsWindow)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const QString path = work.filePath("op1.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path)) << describe(*script);
    enter(w->edt_flow, "90"); // not saved: a second window's save would lose it
    std::filesystem::create_symlink(ss(path), ss(work.filePath("link.PFF")));
    // A hard link has a real path of its own, so comparing resolved paths would not recognise it.
    // The identity of the file itself has to be compared.
    std::filesystem::create_hard_link(ss(path), ss(work.filePath("hard.PFF")));
    // Opens a planning window first, so that the operational window is not the active one and has
    // to be brought forward. It removes the planning window again, which lets the calls follow one
    // another from the same state.
    const auto opensNoSecondWindow = [&](const char *how, const std::function<void()> &open) {
        SCOPED_TRACE(how);
        ASSERT_NE(newPlanning(), nullptr);
        ASSERT_EQ(form->childWindowCount(), 2);
        script->clear();
        open();
        EXPECT_EQ(form->childWindowCount(), 2);
        EXPECT_EQ(form->activeChild(), w);
        EXPECT_TRUE(script->messages().empty()) << describe(*script);
        // The unsaved 90 is still there, so the file was not read again over it.
        EXPECT_EQ(w->edt_flow->text(), "90");
        // The planning window goes again.
        form->findChild<QMdiArea *>("mdiArea")->activateNextSubWindow();
        // Guards the close below, which acts on the active window and would otherwise close the
        // one under test.
        ASSERT_NE(form->activeChild(), w);
        form->FileCloseClick();
    };
    opensNoSecondWindow("File > Open", [&] {
        script->openAnswers.push_back(path);
        EXPECT_TRUE(form->documents().FileOpen());
    });
    opensNoSecondWindow("another spelling, a link, a hard link", [&] {
        for (const QString &name : { QStringLiteral("./op1.PFF"), QStringLiteral("link.PFF"), QStringLiteral("hard.PFF") }) {
            // QDir::filePath does not clean the name, so "./" really stays in the path that is
            // opened.
            script->openAnswers.push_back(QDir(work.path()).filePath(name));
            EXPECT_TRUE(form->documents().FileOpen());
        }
    });
    opensNoSecondWindow("the recent list", [&] {
        ASSERT_TRUE(form->recentItems()[0]->isVisible());
        ASSERT_TRUE(form->recentItems()[0]->text().contains("op1.PFF"));
        // The saved file heads the recent list, so its first item is the one to trigger.
        form->recentItems()[0]->trigger();
    });
    opensNoSecondWindow("a file named to the program", [&] { openFiles(*form, { path }); });
}

// The extension must not be added to a title that already has it, which would propose
// "op1.PFF.PFF". A new window's title lacks it and gets it added.
TEST_F(Operational, SaveAsProposesTheFileNameOnce)
{
    OperationalCase stored = newOperationalCase(CalendarDate { 2026, 1, 5 });
    const QString path = work.filePath("op1.PFF");
    // The project is written without a window, so the first title the test sees comes from opening
    // a file.
    ASSERT_TRUE(writeProject(stored, ss(path)).ok());
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    script->clear();
    const QString copy = work.filePath("op2.PFF");
    script->saveAnswers.push_back(copy);
    form->documents().FileSaveAs();
    ASSERT_FALSE(script->events.empty());
    EXPECT_EQ(script->events.front().text, "op1.PFF");
    // A saved window's title is its path: proposed as it is.
    script->clear();
    // An empty answer cancels the dialog. The proposed name is recorded even so, and that is all
    // this part needs.
    script->saveAnswers.push_back(std::nullopt);
    form->documents().FileSaveAs();
    ASSERT_FALSE(script->events.empty());
    EXPECT_EQ(script->events.front().text, copy);
}

// Save runs the entry check on the field being edited before it writes, so the refused text is
// reset and cannot reach the file.
TEST_F(Operational, SaveChecksThePendingEntryFirst)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const QString path = work.filePath("pending.PFF");
    // A first save gives the document a path, so the FileSave below writes without asking for a
    // name.
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path));
    type(w->edt_flow, "12a"); // not yet checked
    form->documents().FileSave();
    EXPECT_EQ(w->edt_flow->text(), "70");
    // The reset entry does not count as a change left over after the save.
    EXPECT_FALSE(w->document().isModified());
    const QByteArray saved = fileBytes(path);
    EXPECT_EQ(saved.indexOf("12a"), -1);
    // Values stand on lines of their own ended by CR LF. Searching for the whole line avoids a
    // match inside a longer number.
    EXPECT_NE(saved.indexOf("\r\n70\r\n"), -1);
}

// After No the dialog comes up again and does not give up the save, which is why a second answer
// is queued. That one cancels.
TEST_F(Operational, SaveAsOverAnExistingFileAnsweredNoWritesNothing)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const QString path = work.filePath("exists.PFF");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    script->saveAnswers = { path, std::nullopt };
    script->messageAnswers.push_back(MsgAnswer::No);
    form->documents().FileSaveAs();
    ASSERT_EQ(countMessages(), 1);
    EXPECT_EQ(script->messages()[0].text, u("檔案") + path + u("已經存在\n是否覆蓋檔案？"));
    EXPECT_EQ(script->messages()[0].caption, "Orq PED");
    EXPECT_EQ(script->messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(fileBytes(path), "keep");
    // Cancelled: nothing saved, Save still offered.
    EXPECT_TRUE(w->document().canSave());
    EXPECT_TRUE(form->commands().save.item()->isEnabled());
    EXPECT_TRUE(w->document().savePath().isEmpty());
}

// A failed save must not clear the modified state or the field marks, nor take over the path;
// otherwise closing would drop the entry without a question.
TEST_F(Operational, AFailedSaveSaysWhyAndKeepsTheDocumentUnsaved)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_flow, "80");
    // The folder does not exist, so the file cannot be created.
    const QString path = work.filePath("missing-folder/x.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_EQ(countMessages(), 1) << describe(*script);
    // The file is named once, then why.
    const QString shown = script->messages()[0].text;
    EXPECT_TRUE(shown.startsWith(u("無法儲存檔案 ") + path + u("：\n"))) << shown.toStdString();
    // The reason after the heading must not repeat the path.
    EXPECT_EQ(shown.count(path), 1) << shown.toStdString();
    // Longer than the heading alone, so some reason is given; its wording is left open here.
    EXPECT_GT(shown.size(), (u("無法儲存檔案 ") + path + u("：\n")).size());
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->document().hasFieldMark("flow"));
    EXPECT_TRUE(w->document().savePath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A save never replaces a pipe, nor a file whose mode forbids writing (refused as cp refuses it,
// to root too): the message names the file and why, the entry stays as it was and the document
// unsaved, through Save As's dialog and through Save onto the document's own file.
TEST_F(Operational, ASaveOntoAPipeOrAReadOnlyFileIsRefusedAndLeavesTheDocumentUnsaved)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const QString pipe = work.filePath("pipe.PFF");
    // Nobody reads from this pipe, so a save that simply opened it for writing would wait for a
    // reader and hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString locked = work.filePath("locked.PFF");
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Readable by all and writable by none, so the mode forbids writing even to the owner.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    // Looks at type, mode and content. A save that writes a new file and renames it over the old
    // one would turn the pipe into a regular file or change the mode, even if it reported an error
    // afterwards.
    const auto unchanged = [&] {
        struct stat st { };
        EXPECT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
        EXPECT_EQ(fileBytes(locked), "keep");
        EXPECT_EQ(::stat(QFile::encodeName(locked).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
    };
    const QString notRegular = u("不是一般檔案（管道、裝置或通訊端），不取代");
    // The expected reason is the system's own text for a denied access, so it follows the locale
    // and is not spelled out here.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    // The save's message names the file once, then why.
    const auto saveRefused = [](const QString &path, const QString &reason) {
        return u("無法儲存檔案 ") + path + u("：\n") + reason;
    };
    struct Case {
        QString path;
        QString reason;
        bool asked; // an existing regular file: the replace question first, answered Yes
    };
    for (const Case &c : { Case { pipe, notRegular, false }, Case { locked, denied, true } }) {
        SCOPED_TRACE(c.path.toStdString());
        // The two rounds use different flows, so each of them starts with a real change to the
        // document.
        enter(w->edt_flow, c.asked ? "81" : "80");
        script->clear();
        script->saveAnswers.push_back(c.path);
        if (c.asked)
            script->messageAnswers.push_back(MsgAnswer::Yes);
        form->commands().saveAs.item()->trigger();
        const std::vector<RecordedEvent> shown = script->messages();
        // The pipe is refused without the question about replacing it; the read-only file is
        // refused after the question was answered Yes.
        ASSERT_EQ(shown.size(), c.asked ? 2u : 1u) << describe(*script);
        if (c.asked) {
            EXPECT_EQ(shown[0].text, u("檔案") + c.path + u("已經存在\n是否覆蓋檔案？"));
        }
        EXPECT_EQ(shown.back().text.toStdString(), saveRefused(c.path, c.reason).toStdString());
        EXPECT_EQ(shown.back().icon, MsgIcon::Error);
        EXPECT_TRUE(w->document().isModified());
        EXPECT_TRUE(w->document().hasFieldMark("flow"));
        // The refused path is not taken over, so a later Save would not go straight to it.
        EXPECT_TRUE(w->document().savePath().isEmpty());
        EXPECT_TRUE(form->commands().save.item()->isEnabled());
        unchanged();
    }

    // Saved once, then its file became a pipe: Save refuses it and keeps the edit unsaved.
    const QString own = work.filePath("own.PFF");
    script->clear();
    script->saveAnswers.push_back(own);
    form->commands().saveAs.item()->trigger();
    ASSERT_TRUE(script->messages().empty()) << describe(*script);
    ASSERT_FALSE(w->document().isModified());
    enter(w->edt_flow, "82");
    // The file is exchanged behind the program's back, so the check has to be made at the time of
    // saving and cannot rely on what the path was at the first save.
    ASSERT_TRUE(QFile::remove(own));
    ASSERT_EQ(::mkfifo(QFile::encodeName(own).constData(), 0644), 0);
    script->clear();
    // Save has a path already and shows no dialog, so the refusal is the one message.
    form->commands().save.item()->trigger();
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_EQ(script->messages()[0].text.toStdString(), saveRefused(own, notRegular).toStdString());
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->document().hasFieldMark("flow"));
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// No window may be left behind when a file cannot be loaded. The user gets one error message with
// one beep, worded according to how far the reading got.
TEST_F(Operational, OpeningAFileThatCannotBeUsedOpensNoWindow)
{
    const QString notProject = work.filePath("two.PFF");
    const QString broken = work.filePath("broken.PFF");
    // The first file fails at its first line, as 2 is no known kind of project. The second has an
    // accepted first line and ends too early, so it fails later with a more detailed message.
    for (const auto &[path, content] :
        { std::pair { notProject, QByteArray("2\r\n") }, std::pair { broken, QByteArray("0\r\ntitle\r\n") } }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    struct Case {
        QString path;
        QString message;
    } cases[] = {
        { work.filePath("nothing.PFF"), u("檔案不存在，無法開啟") }, { notProject, u("檔案格式錯誤，無法開啟") },
        { broken, QString() }, // names the file and the fault
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        script->clear();
        script->openAnswers.push_back(c.path);
        form->documents().FileOpen();
        EXPECT_EQ(form->childWindowCount(), 0);
        ASSERT_EQ(countMessages(), 1) << describe(*script);
        const RecordedEvent m = script->messages()[0];
        // For the damaged file the exact wording is left open; the message must contain the path
        // and say clearly more than that.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m.text.contains(c.path)) << m.text.toStdString();
            EXPECT_GT(m.text.size(), c.path.size() + 10);
        } else {
            EXPECT_EQ(m.text, c.message);
        }
        EXPECT_EQ(m.icon, MsgIcon::Error);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
    }
    // A wrong extension is refused before reading.
    script->clear();
    // This file does not exist, yet the message is about the format and not about a missing file,
    // so the extension is looked at first.
    script->openAnswers.push_back(work.filePath("case.txt"));
    form->documents().FileOpen();
    EXPECT_EQ(script->messageTexts(), QStringList { u("檔案格式錯誤，無法開啟") });
}

// A double-click opens a name ending in .PFF as a project and hands anything else in the list to
// the desktop. The comparison respects case, so x.pff goes to the desktop although the list shows
// it.
TEST_F(Operational, FilePanelOpensProjectsAndHandsOtherFilesToTheDesktop)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const QString project = work.filePath("panel.PFF");
    script->saveAnswers.push_back(project);
    form->documents().FileSaveAs();
    {
        QFile f(work.filePath("x.pff"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FilePanel *panel = w->panel_file;
    panel->setFolder(work.path());
    QStringList names;
    for (int i = 0; i < panel->FileListBox1->count(); ++i)
        names << panel->FileListBox1->item(i)->text();
    // The threshold file is in the same folder and is not listed, so the list is filtered.
    EXPECT_EQ(names, (QStringList { "panel.PFF", "x.pff" }));
    const auto doubleClick = [panel](const QString &name) {
        QListWidgetItem *item = panel->FileListBox1->findItems(name, Qt::MatchExactly).value(0);
        // An ASSERT inside a lambda leaves the lambda only; the test itself goes on after it.
        ASSERT_NE(item, nullptr);
        // A row scrolled out of view has no area to click on, so the item is brought into view and
        // pending events are handled before its rectangle is read.
        panel->FileListBox1->scrollToItem(item);
        QApplication::processEvents();
        const QRect rect = panel->FileListBox1->visualItemRect(item);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(panel->FileListBox1->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(panel->FileListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    };
    script->clear();
    doubleClick("x.pff");
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_EQ(script->events[0].kind, RecordedEvent::ShellOpen);
    // The resolved folder is expected, since the path of a temporary folder may itself contain a
    // link.
    EXPECT_EQ(script->events[0].text, QDir(work.path()).canonicalPath() + "/x.pff");
    EXPECT_EQ(form->childWindowCount(), 1);
    // The window's own file comes forward in it; another project opens in a new window.
    doubleClick("panel.PFF");
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_EQ(form->activeAnalysisWindow(), w);
    ASSERT_TRUE(QFile::copy(project, work.filePath("other.PFF")));
    // Setting the folder again makes the panel read it anew and list the file just copied.
    panel->setFolder(work.path());
    doubleClick("other.PFF");
    EXPECT_EQ(form->childWindowCount(), 2);
    EXPECT_EQ(form->activeAnalysisWindow()->document().title(), "other.PFF");
}

// A malformed lost width is left in its field with a beep, unlike the other fields, which return
// to their last value. An explicit calculation then stops with an error and keeps the previous
// results.
TEST_F(Operational, ALostWidthThatIsNotANumberStopsTheComputation)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_flow, "80");
    // 80 / 1.5 = 53.33.
    EXPECT_EQ(w->lab_flow->text(), "53.33");
    script->clear();
    enter(w->gbox_obs->edt_loswid, "1.2.");
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "1.2."); // a beep; the text stays as typed
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });
    EXPECT_TRUE(script->messages().empty());
    w->M_Auto->trigger(); // manual mode
    script->clear();
    // In manual mode the button is enabled and starts the computation, which now meets the text
    // that is no number.
    w->btn_com->click();
    ASSERT_EQ(countMessages(), 1) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, "'1.2.' is not a valid floating point value");
    EXPECT_EQ(script->messages()[0].caption, u("錯誤訊息視窗"));
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    // The results are still those of the last computation that worked.
    EXPECT_EQ(w->lab_flow->text(), "53.33");
    EXPECT_EQ(w->lab_levs->text(), "D");
}

// A file can hold text that the entry checks would refuse. It is opened all the same: the failing
// computation gives one error, and the window and its report show the file's own values.
TEST_F(Operational, AFileWhoseComputationStopsStillGetsTheReportOfItsValues)
{
    OperationalCase stored = newOperationalCase(CalendarDate { 2026, 1, 5 });
    stored.basic.analyst = "Lin";
    stored.flow = "66";
    stored.lostWidth = "abc";
    // Differs from what a new document shows, so a report made from defaults would not match.
    stored.effWidth = "1.1";
    const QString path = work.filePath("stops.PFF");
    ASSERT_TRUE(writeProject(stored, ss(path)).ok());
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *opened = qobject_cast<OperationalWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(countMessages(), 1) << describe(*script);
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(opened->edt_flow->text(), "66");
    // The report shows the file's values beside the stored results, not a new document's.
    EXPECT_EQ(fileBytes(opened->reportPane()->path()),
        bytes(operationalReport(opened->currentCase(), ss(form->workspace().logoPicture),
            ss(form->workspace().smallLogoPicture), Language::Chinese)));
}

// The stored width is below the stored lost width, which would give 1.0 - 1.2 = -0.2. Nothing is
// computed then; the stored results stay, and the message says why.
TEST_F(Operational, AFileNarrowerThanItsLostWidthShowsItsValuesAndSaysWhyNothingIsComputed)
{
    OperationalCase stored = newOperationalCase(CalendarDate { 2026, 1, 5 });
    stored.width = "1.0";
    stored.lostWidth = "1.2";
    stored.effWidth = "0.8";
    stored.flowPerWidth = "87.5";
    const QString path = work.filePath("narrow.PFF");
    ASSERT_TRUE(writeProject(stored, ss(path)).ok());
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *opened = qobject_cast<OperationalWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(script->messageTexts(), QStringList { u("設施寬度應大於損失寬度") }) << describe(*script);
    EXPECT_EQ(opened->edt_width->text(), "1.0");
    EXPECT_EQ(opened->gbox_obs->edt_loswid->text(), "1.2");
    EXPECT_EQ(opened->lab_widthe2->text(), "0.8"); // the stored results, no negative width
    EXPECT_EQ(opened->syncedCase().effWidth, "0.8");
    EXPECT_EQ(fileBytes(opened->reportPane()->path()),
        bytes(operationalReport(opened->currentCase(), ss(form->workspace().logoPicture),
            ss(form->workspace().smallLogoPicture), Language::Chinese)));
    // A wider facility computes again.
    script->clear();
    // 2 - 1.2 = 0.8 and 70 / 0.8 = 87.5, now by computation and equal to the stored figures.
    enter(opened->edt_width, "2");
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_EQ(opened->lab_widthe2->text(), "0.8");
    EXPECT_EQ(opened->lab_flow->text(), "87.5");
}

// Two windows open together write to different report files, so neither pane shows the other
// window's report.
TEST_F(Operational, EachWindowsPaneShowsItsOwnReport)
{
    OperationalWindow *first = newOperational();
    PlanningWindow *second = newPlanning();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->reportPane()->view(), nullptr);
    EXPECT_EQ(first->CppWeb, first->reportPane()->view()->widget());
    // The class is tested by name, which needs no web engine header here.
    EXPECT_TRUE(first->reportPane()->view()->engineView()->inherits("QWebEngineView"));
    EXPECT_NE(first->reportPane()->path(), second->reportPane()->path());
    EXPECT_TRUE(showsReport(first));
    EXPECT_TRUE(showsReport(second));
}

TEST_F(Operational, HelpMenuCallsTheHelpInterface)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    w->HContent->trigger();
    w->HIndex->trigger();
    std::vector<int> requests;
    for (const RecordedEvent &e : script->events)
        if (e.kind == RecordedEvent::HelpRequest)
            requests.push_back(e.number);
    // Contents and index are asked for by negative numbers, which sets them apart from the
    // positive topic numbers behind F1.
    EXPECT_EQ(requests, (std::vector<int> { -1, -2 }));
    EXPECT_EQ(w->HMenu->title(), u("說明(&H)"));
    EXPECT_EQ(w->HIndex->text(), u("&內容索引..."));
    EXPECT_EQ(w->HAbout->text(), u("關於(&A)..."));
}

// Starts the program without its threshold file, which the base fixture otherwise leaves in the
// work folder.
class OperationalWithoutTable : public WindowTest {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp, so that the folder is prepared but the program not
        // yet started. The file is then removed in between, and start() finds it missing.
        startDeferred = true;
        WindowTest::SetUp();
        QFile::remove(work.filePath("PFFflowlevel.ini"));
        start();
    }
};

// Without the thresholds the flow per metre is still computed, 90 / 1.5 = 60; the grade is what
// cannot be given.
TEST_F(OperationalWithoutTable, SaysSoAtCreationAndGivesNoGrade)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(countMessages(), 1) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, u("找不到PFFflowlevel.ini檔"));
    EXPECT_EQ(script->messages()[0].caption, u("錯誤訊息視窗"));
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    enter(w->edt_flow, "90");
    EXPECT_EQ(w->lab_flow->text(), "60");
    EXPECT_EQ(w->lab_levs->text(), "-");
    EXPECT_EQ(w->lab_show->text(), u("PFFflowlevel.ini檔不存在或內容不完整，無法評定服務水準"));
    // The range texts are there although the file is missing, so they do not come from it.
    EXPECT_EQ(w->tab_los->rangeLabels[1]->text(), u("22＜V≦29"));
}

// An incomplete table gives an error and no grades, a table out of order gives a warning and still
// grades where it can.
TEST_F(Operational, AThresholdFileThatCannotGradeSaysSoAtCreation)
{
    // The path is recorded at start-up; each window reads the file when it is created.
    const struct {
        // The texts are the file's content, the message and its caption, and the grade expected
        // for 46.67.
        const char *content, *message, *caption, *grade;
        MsgIcon icon;
    } cases[] = {
        { "22 23 16 29 33", "PFFflowlevel.ini檔內容不完整(應有18個數值)，無法判定服務水準", "錯誤訊息視窗", "-",
            MsgIcon::Error },
        { "22 23 16 29 33 23 48 49 33 40 66 43 72 82 56 9999 9999 9999",
            "PFFflowlevel.ini檔的服務水準界限未依序遞增，部分流率可能無法判定服務水準", "警告訊息視窗", "C",
            MsgIcon::Warning },
    };
    // The values come in threes, one per facility class. In the second case the first class reads
    // 22, 29, 48, 40, 72, so 40 after 48 breaks the order. 46.67 lies above 29 and not above 48,
    // which still makes it C.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        QFile file(work.filePath("PFFflowlevel.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing writes the buffered content out, so the window created next reads the complete
        // file.
        file.close();
        script->clear();
        OperationalWindow *w = newOperational();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(countMessages(), 1) << describe(*script);
        EXPECT_EQ(script->messages()[0].text, u(c.message));
        EXPECT_EQ(script->messages()[0].caption, u(c.caption));
        EXPECT_EQ(script->messages()[0].icon, c.icon);
        enter(w->edt_flow, "70");
        EXPECT_EQ(w->lab_flow->text(), "46.67");
        EXPECT_EQ(w->lab_levs->text(), c.grade);
    }
}

using OperationalEnglish = EnglishWindowTest;

// The English build differs in more than its texts: the obstacle editor opens on another page, and
// F1 asks for a topic that depends on the field.
TEST_F(OperationalEnglish, UsesTheEnglishTextsHelpNumbersAndFirstPage)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->panel_title->text(), "Pedestrian Facilities Operational Analysis");
    EXPECT_EQ(w->statusPanel1->text(), "[Automatic Mode]");
    EXPECT_EQ(w->gbox_obs->page_obs->currentWidget()->objectName(), "tab_street");
    EXPECT_EQ(w->gbox_obs->title(), "Obstruction ");
    EXPECT_EQ(w->btn_openfile->text(), "Show ");
    EXPECT_EQ(w->edt_flow->toolTip(), u("Avg. Pedestrian Flow Rate Range：0~300(m)"));
    QTest::keyClick(w->panel_basdata->edt_anaman, Qt::Key_F1);
    QTest::keyClick(w->panel_basdata->edt_prodescript, Qt::Key_F1);
    QTest::keyClick(w->edt_width, Qt::Key_F1);
    QTest::keyClick(w->gbox_obs->edt_loswid, Qt::Key_F1);
    QTest::keyClick(w->cbo_class, Qt::Key_F1);
    std::vector<int> topics;
    for (const RecordedEvent &e : script->events)
        if (e.kind == RecordedEvent::HelpRequest)
            topics.push_back(e.number);
    // The lost width and the facility type too, a declared addition to the English build.
    EXPECT_EQ(topics, (std::vector<int> { 80007, 30015, 80017, 80017, 80017 }));
    // Just above the limit of 300, to bring up the English warning.
    enter(w->edt_flow, "301");
    EXPECT_EQ(script->messageTexts(), QStringList { "Avg. Pedestrian Flow Rate Range:0~300(p/min)" });
    EXPECT_EQ(script->messages()[0].caption, "Warning");
    enter(w->edt_flow, "80");
    script->clear();
    // Cancel keeps the window open; the wording of the prompt is what matters here, and unlike the
    // Chinese one it names no file.
    script->messageAnswers.push_back(MsgAnswer::Cancel);
    form->FileCloseClick();
    EXPECT_EQ(script->messageTexts(), QStringList { u("The file has changed. Save Changes？") });
}

// A refused save in English names the file once, then why.
TEST_F(OperationalEnglish, ARefusedSaveNamesTheFileOnce)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_flow, "80");
    const QString pipe = work.filePath("pipe.PFF");
    // As in the Chinese test, a plain open for writing would wait here for a reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    script->clear();
    script->saveAnswers.push_back(pipe);
    form->commands().saveAs.item()->trigger();
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    const QString reason = "not a regular file (a pipe, a device or a socket); not replaced";
    // Compared as a whole, so a path repeated in the reason would fail the test.
    EXPECT_EQ(script->messages()[0].text.toStdString(), ("Can't save file " + pipe + ":\n" + reason).toStdString());
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(w->document().isModified());
}

// The grade's description is the English build's own, in the window and in its report.
TEST_F(OperationalEnglish, TheGradeDescriptionIsEnglishInTheWindowAndTheReport)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_flow, "70");
    const QString c
        = "C: Choice of walking speed restricted; crossing likely to cause conflicts; passing those ahead only just possible.";
    EXPECT_EQ(w->lab_levs->text(), "C");
    EXPECT_EQ(w->lab_show->text(), c);
    // The description is plain ASCII, so its Latin-1 bytes are the ones the report contains.
    EXPECT_TRUE(fileBytes(w->reportPane()->path()).contains(c.toLatin1())) << fileBytes(w->reportPane()->path()).toStdString();
    // Stairs: the stairs' text of the new grade.
    w->cbo_class->setFocus();
    // The class is changed by keys as a user would do it, two steps down from the first entry to
    // the third.
    QTest::keyClick(w->cbo_class, Qt::Key_Down);
    QTest::keyClick(w->cbo_class, Qt::Key_Down);
    ASSERT_EQ(w->cbo_class->currentIndex(), 2);
    // The grade may change with the class, so the text is checked against the grade shown and not
    // against a fixed letter.
    EXPECT_TRUE(w->lab_show->text().startsWith(w->lab_levs->text() + ": "));
    EXPECT_TRUE(w->lab_show->text().contains("stairs")) << w->lab_show->text().toStdString();
}

// Typed text saved and opened again comes back as typed, in both builds: blanks stay blanks, a
// full-width space between Chinese characters stays one. Also the build's own default title and
// obstacle names.
template <typename Base> class TypedText : public Base {
protected:
    // Types into the panel and two obstacle names, saves, opens a copy and compares case and
    // widgets. It is written once for both builds; members of the base are reached through this->
    // because the base is a template parameter.
    void saveAndReopen()
    {
        OperationalWindow *w = this->newOperational();
        ASSERT_NE(w, nullptr);
        // Covers blanks in front, at the end, doubled, and between Latin and Chinese text. An
        // ordinary blank between two Chinese characters is left out, since that one reads back as
        // a full-width space.
        const QString typed[] = { u("Jane Doe"), u("Wang 王小明"), u("王\u3000小明"), u(" leading blank"),
            u("trailing blank "), u("Main St / 5th Av"), u("2030 a.m."), u("Sidewalk  survey (two blanks)") };
        const auto fields = w->panel_basdata->textFields();
        // The loops below index the typed texts by field, so a ninth field would read past the
        // array.
        ASSERT_EQ(fields.size(), 8);
        for (int i = 0; i < fields.size(); ++i)
            this->enter(fields[i].second, typed[i]);
        ObstacleEditor *e = w->gbox_obs;
        this->clickRow(e, 3, 0, false);
        this->script->inputAnswers.push_back(u("Jane Doe"));
        e->btn_edit->click();
        this->clickRow(e, 3, 1, false);
        this->script->inputAnswers.push_back(u(" news stand "));
        e->btn_edit->click();
        const OperationalCase saved = w->currentCase();
        // Makes sure the edits arrived in the case before saving; if they had not, the comparison
        // after loading would agree on the old names.
        ASSERT_EQ(saved.obstacles[3][0].name, "Jane Doe") << describe(*this->script);
        ASSERT_EQ(saved.basic.analyst, "Jane Doe");

        const QString path = this->work.filePath("typed.PFF");
        this->script->saveAnswers.push_back(path);
        this->form->documents().FileSaveAs();
        ASSERT_TRUE(QFileInfo::exists(path)) << describe(*this->script);
        // A copy beside the window that saved it (the file itself would come forward there).
        const QString copy = this->work.filePath("typed-copy.PFF");
        ASSERT_TRUE(QFile::copy(path, copy));
        this->script->openAnswers.push_back(copy);
        ASSERT_TRUE(this->form->documents().FileOpen());
        auto *opened = qobject_cast<OperationalWindow *>(this->form->activeAnalysisWindow());
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened, w);
        EXPECT_TRUE(this->script->messages().empty()) << describe(*this->script);
        const OperationalCase loaded = opened->currentCase();
        EXPECT_EQ(loaded.title, saved.title);
        EXPECT_EQ(loaded.basic, saved.basic);
        EXPECT_EQ(loaded.obstacles, saved.obstacles);
        const auto reopened = opened->panel_basdata->textFields();
        for (int i = 0; i < reopened.size(); ++i)
            EXPECT_EQ(reopened[i].second->text(), typed[i]) << reopened[i].first;
        EXPECT_EQ(opened->panel_title->text(), w->panel_title->text());
        // Goes through the untouched entries too, so the default names of the build in use are
        // tested along with the typed ones.
        for (int k = 0; k < kCategoryCount; ++k)
            for (int i = 0; i < e->nameLists[k]->count(); ++i)
                EXPECT_EQ(opened->gbox_obs->nameLists[k]->item(i)->text(), e->nameLists[k]->item(i)->text());
        EXPECT_EQ(opened->gbox_obs->nameLists[3]->item(1)->text(), u(" news stand "));
    }
};

using TypedTextChinese = TypedText<WindowTest>;
using TypedTextEnglish = TypedText<EnglishWindowTest>;

// The steps are in the fixture template, so each build needs just a test of its own to run them.
TEST_F(TypedTextChinese, SavedAndReopenedAsTyped)
{
    saveAndReopen();
}

TEST_F(TypedTextEnglish, SavedAndReopenedAsTyped)
{
    saveAndReopen();
}

} // namespace
} // namespace ped::test
