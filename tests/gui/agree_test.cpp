// What a user reads agrees with what is computed and saved: obstacle names beside their own
// widths, loaded values kept whole, the wheel not changing inputs behind the user's back,
// refused entries returning to the value the results belong to.
#include "windowtest.h"

#include "document/project.h"
#include "report/report.h"
#include "windows/basicdata.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QWheelEvent>

namespace ped::test {
namespace {

using Agree = WindowTest;
using AgreeEnglish = EnglishWindowTest;

// The vertical positions of each row's name and width, in the editor's coordinates.
void expectRowsSideBySide(ObstacleEditor *e, int category, const char *where)
{
    QListWidget *names = e->nameLists[category];
    QListWidget *widths = e->widthLists[category];
    ASSERT_EQ(names->count(), widths->count());
    for (int r = 0; r < names->count(); ++r) {
        const QRect n = names->visualItemRect(names->item(r));
        const QRect w = widths->visualItemRect(widths->item(r));
        const int nameTop = names->viewport()->mapTo(e, n.topLeft()).y();
        const int widthTop = widths->viewport()->mapTo(e, w.topLeft()).y();
        EXPECT_EQ(nameTop, widthTop) << where << ", page " << category << ", row " << r;
        EXPECT_EQ(n.height(), w.height()) << where << ", page " << category << ", row " << r;
    }
}

void expectEveryPageInStep(MainWindow &form, AnalysisWindow *w)
{
    form.resize(1024, 768);
    QApplication::processEvents();
    ObstacleEditor *e = w->gbox_obs;
    for (int c = 0; c < kCategoryCount; ++c) {
        e->page_obs->setCurrentIndex(c);
        QApplication::processEvents();
        expectRowsSideBySide(e, c, "at the top");
        // The user turns the wheel over the widths to the end, then over the names.
        for (int i = 0; i < 20; ++i)
            wheel(e->widthLists[c]->viewport(), -1);
        QApplication::processEvents();
        expectRowsSideBySide(e, c, "wheel over the widths");
        EXPECT_EQ(e->widthLists[c]->verticalScrollBar()->value(), e->widthLists[c]->verticalScrollBar()->maximum());
        for (int i = 0; i < 20; ++i)
            wheel(e->nameLists[c]->viewport(), -1);
        QApplication::processEvents();
        expectRowsSideBySide(e, c, "wheel over the names");
        e->nameLists[c]->verticalScrollBar()->setValue(e->nameLists[c]->verticalScrollBar()->maximum());
        QApplication::processEvents();
        expectRowsSideBySide(e, c, "name bar at its end");
    }
}

TEST_F(Agree, ObstacleNamesStandBesideTheirWidths)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    expectEveryPageInStep(*form, w);
    PlanningWindow *p = newPlanning();
    ASSERT_NE(p, nullptr);
    expectEveryPageInStep(*form, p);
}

TEST_F(AgreeEnglish, ObstacleNamesStandBesideTheirWidths)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    expectEveryPageInStep(*form, w);
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

// A stored value longer than a field's typing limit opens, computes and saves whole.
TEST_F(Agree, LoadedValuesAreNotCutByTheTypingLimit)
{
    OperationalCase stored = newOperationalCase({ 2024, 5, 1 });
    stored.width = "1.555"; // five characters in a field that takes four when typed
    stored.flow = "100.25";
    stored.length = "123.45";
    const QString path = work.filePath("long.PFF");
    ASSERT_TRUE(writeProject(stored, ss(path)).ok());
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen()) << describe(*script);
    auto *w = qobject_cast<OperationalWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edt_width->text(), "1.555");
    EXPECT_EQ(w->edt_flow->text(), "100.25");
    EXPECT_EQ(w->edt_length->text(), "123.45");
    // The window grades what the batch grader grades.
    const ReadResult batch = openProject(ss(path), w->usableLevels(), { 2024, 5, 1 });
    ASSERT_TRUE(batch.ok());
    const auto &graded = std::get<OperationalCase>(*batch.project);
    EXPECT_EQ(ss(w->lab_widthe2->text()), graded.effWidth);
    EXPECT_EQ(ss(w->lab_flow->text()), graded.flowPerWidth);
    EXPECT_EQ(ss(w->lab_levs->text()), graded.losLetter);
    // Saving writes the values whole.
    const QString copy = work.filePath("copy.PFF");
    script->saveAnswers.push_back(copy);
    form->documents().FileSaveAs();
    const ReadResult again = readProject(ss(copy), { 2024, 5, 1 });
    ASSERT_TRUE(again.ok()) << describe(*script);
    EXPECT_EQ(std::get<OperationalCase>(*again.project).width, "1.555");
    EXPECT_EQ(std::get<OperationalCase>(*again.project).flow, "100.25");
    // Typing still stops at the limit.
    w->edt_width->setFocus();
    w->edt_width->end(false);
    QTest::keyClick(w->edt_width, Qt::Key_5);
    EXPECT_EQ(w->edt_width->text(), "1.555");
    type(w->edt_width, "2.345");
    EXPECT_EQ(w->edt_width->text(), "2.34");
}

TEST_F(Agree, PlanningFlowLoadsWhole)
{
    PlanningCase stored = newPlanningCase({ 2024, 5, 1 });
    stored.flow = "120.75";
    const QString path = work.filePath("plan.PFF");
    ASSERT_TRUE(writeProject(stored, ss(path)).ok());
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen()) << describe(*script);
    auto *p = qobject_cast<PlanningWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->edt_flow->text(), "120.75");
    EXPECT_EQ(p->syncedCase().flow, "120.75");
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

// The wheel over a list or the date picker that the user has not focused scrolls the data area
// and leaves the input alone; once focused, the wheel changes it.
TEST_F(Agree, WheelOverAnUnfocusedListScrollsTheDataArea)
{
    form->resize(1024, 768);
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    QScrollBar *bar = w->sbox_data->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 240);
    w->edt_flow->setFocus();
    bar->setValue(0);
    const QString flowResult = w->lab_flow->text();
    wheel(w->cbo_class, -1); // backwards: towards the next class
    EXPECT_EQ(w->cbo_class->currentIndex(), 0);
    EXPECT_EQ(bar->value(), 120);
    EXPECT_FALSE(w->document().changed(ped::AnalysisDocument::Change::Class));
    QDateEdit *date = w->panel_basdata->DateTimePicker;
    const QDate before = date->date();
    wheel(date, 1);
    EXPECT_EQ(date->date(), before);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(w->document().isModified());

    // Focused (by the Tab key or a click), the list takes the wheel.
    w->cbo_class->setFocus(Qt::TabFocusReason);
    wheel(w->cbo_class, -1);
    EXPECT_EQ(w->cbo_class->currentIndex(), 1);
    EXPECT_TRUE(w->document().changed(ped::AnalysisDocument::Change::Class));

    PlanningWindow *p = newPlanning();
    ASSERT_NE(p, nullptr);
    QApplication::processEvents();
    p->edt_flow->setFocus();
    const int level = p->cbo_designlev->currentIndex();
    wheel(p->cbo_designlev, -1);
    wheel(p->cbo_class, -1);
    EXPECT_EQ(p->cbo_designlev->currentIndex(), level);
    EXPECT_EQ(p->cbo_class->currentIndex(), 0);
    EXPECT_FALSE(p->document().isModified());
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

// The results, the report and the fields belong together: recomputing what the fields show
// gives the results shown, and the report holds both.
void expectResultsMatchFields(MainWindow &form, OperationalWindow *w, const char *where)
{
    const OperationalCase shown = w->currentCase();
    OperationalCase again = shown;
    recomputeOperational(again, w->usableLevels());
    EXPECT_EQ(ss(w->lab_widthe2->text()), again.effWidth) << where;
    EXPECT_EQ(ss(w->lab_flow->text()), again.flowPerWidth) << where;
    EXPECT_EQ(ss(w->lab_levs->text()), again.losLetter) << where;
    const std::string report = operationalReport(
        shown, ss(form.workspace().logoPicture), ss(form.workspace().smallLogoPicture), Language::Chinese);
    QFile file(w->reportPane()->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::fromStdString(report)) << where;
}

TEST_F(Agree, ARefusedEntryReturnsToTheLastAcceptedValue)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // In a new window a refused entry returns to the default.
    enter(w->edt_flow, "12a");
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(w->Up_flow->position(), 700);
    enter(w->edt_length, "x");
    EXPECT_EQ(w->edt_length->text(), "50.0");

    enter(w->edt_flow, "60");
    enter(w->edt_length, "80");
    enter(w->edt_width, "2");
    expectResultsMatchFields(*form, w, "accepted");
    const QString flowPerWidth = w->lab_flow->text();

    const struct {
        FieldEdit *edit;
        const char *typed;
        const char *back;
        int position;
    } refusals[] = {
        { w->edt_flow, "12a", "60", 600 },
        { w->edt_flow, "400", "60", 600 },
        { w->edt_flow, "", "60", 600 },
        { w->edt_length, "2", "80", 800 },
        { w->edt_length, "1.2.3", "80", 800 },
        { w->edt_width, "20", "2", 20 },
        { w->edt_width, "x", "2", 20 },
    };
    for (const auto &r : refusals) {
        enter(r.edit, r.typed);
        EXPECT_EQ(r.edit->text(), r.back) << r.edit->objectName().toStdString() << " " << r.typed;
        expectResultsMatchFields(*form, w, r.typed);
    }
    EXPECT_EQ(w->Up_flow->position(), 600);
    EXPECT_EQ(w->Up_length->position(), 800);
    EXPECT_EQ(w->Up_width->position(), 20);
    EXPECT_EQ(w->lab_flow->text(), flowPerWidth);

    // An up-down step is accepted too.
    QTest::mouseClick(w->Up_flow->upButton(), Qt::LeftButton);
    EXPECT_EQ(w->edt_flow->text(), "60.1");
    enter(w->edt_flow, "301");
    EXPECT_EQ(w->edt_flow->text(), "60.1");
    expectResultsMatchFields(*form, w, "after the up-down");

    // A refused lost width returns to the one the results use.
    setTicked(w->gbox_obs, 0, 0, true); // 路燈 0.76
    enter(w->gbox_obs->edt_loswid, "5");
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "0.76");
    expectResultsMatchFields(*form, w, "lost width");
    enter(w->gbox_obs->edt_loswid, "");
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "0.76");

    // The saved file holds what the screen shows.
    const QString path = work.filePath("refused.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    const ReadResult saved = readProject(ss(path), { 2024, 5, 1 });
    ASSERT_TRUE(saved.ok()) << describe(*script);
    const auto &c = std::get<OperationalCase>(*saved.project);
    EXPECT_EQ(c.flow, "60.1");
    EXPECT_EQ(c.flowPerWidth, ss(w->lab_flow->text()));
}

TEST_F(Agree, ARefusedPlanningFlowReturnsToTheLastAcceptedValue)
{
    PlanningWindow *p = newPlanning();
    ASSERT_NE(p, nullptr);
    enter(p->edt_flow, "abc");
    EXPECT_EQ(p->edt_flow->text(), "70");
    enter(p->edt_flow, "150");
    const QString minWidth = p->lab_minwid2->text();
    for (const char *typed : { "abc", "301", "" }) {
        enter(p->edt_flow, typed);
        EXPECT_EQ(p->edt_flow->text(), "150") << typed;
        EXPECT_EQ(p->Up_flow->position(), 1500) << typed;
    }
    PlanningCase again = p->currentCase();
    recomputePlanning(again);
    EXPECT_EQ(p->lab_minwid2->text(), minWidth);
    EXPECT_EQ(ss(minWidth), again.minWidth);
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

// Clicks the tick box of a row of the name list, as the user does.
void clickTickBox(QListWidget *list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(list->item(row));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list->item(row)->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

TEST_F(Agree, TickingSelectsTheRowAndEnablesEdit)
{
    form->resize(1024, 768);
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ObstacleEditor *e = w->gbox_obs;
    e->page_obs->setCurrentIndex(0);
    QApplication::processEvents();
    QListWidget *names = e->nameLists[0];
    ASSERT_FALSE(e->btn_edit->isEnabled());

    clickTickBox(names, 3);
    EXPECT_EQ(names->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(names->currentRow(), 3);
    EXPECT_EQ(e->widthLists[0]->currentRow(), 3);
    EXPECT_TRUE(names->item(3)->isSelected());
    EXPECT_TRUE(e->btn_edit->isEnabled());
    EXPECT_EQ(e->totalLabels[0]->text(), e->widthLists[0]->item(3)->text());
    // "編輯" edits the ticked row's name.
    script->inputAnswers.push_back(u("新的名稱"));
    QTest::mouseClick(e->btn_edit, Qt::LeftButton);
    EXPECT_EQ(names->item(3)->text(), u("新的名稱"));
    EXPECT_EQ(names->item(3)->checkState(), Qt::Checked);

    // Space on a row reached by the keyboard ticks it and selects it likewise.
    PlanningWindow *p = newPlanning();
    ASSERT_NE(p, nullptr);
    ObstacleEditor *pe = p->gbox_obs;
    pe->page_obs->setCurrentIndex(0);
    QApplication::processEvents();
    QListWidget *pnames = pe->nameLists[0];
    pnames->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pnames, Qt::Key_Down);
    QTest::keyClick(pnames, Qt::Key_Down);
    const int row = pnames->currentRow();
    ASSERT_GE(row, 0);
    QTest::keyClick(pnames, Qt::Key_Space);
    EXPECT_EQ(pnames->item(row)->checkState(), Qt::Checked);
    EXPECT_EQ(pnames->currentRow(), row);
    EXPECT_EQ(pe->widthLists[0]->currentRow(), row);
    EXPECT_TRUE(pe->btn_edit->isEnabled());
}

} // namespace
} // namespace ped::test
