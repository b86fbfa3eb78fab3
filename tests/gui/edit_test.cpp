// The Edit menu and its tool buttons: Undo over every field of the active window, Cut, Copy and
// Paste on the focused field through the clipboard, the enabled states the windows keep, the
// keyboard shortcuts, and the texts of both builds.
#include "windowtest.h"

#include "document/pff.h"
#include "windows/basicdata.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

namespace ped::test {
namespace {

class Edit : public WindowTest {
protected:
    // Clicks a tool button as the user does.
    void clickButton(QAction *button)
    {
        QWidget *widget = child<QToolBar>(*form, "ToolBar")->widgetForAction(button);
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Both faces of a command agree; returns their state.
    static bool enabled(const Command &command)
    {
        EXPECT_EQ(command.item()->isEnabled(), command.button()->isEnabled())
            << command.item()->objectName().toStdString();
        return command.item()->isEnabled();
    }
    static QStringList texts(const ChildWindow *w)
    {
        QStringList out;
        for (const FieldEdit *f : w->editTargets())
            out << f->text();
        return out;
    }
    // A new window of either kind, the main window active again after the choice dialog.
    AnalysisWindow *newWindow(int kind)
    {
        AnalysisWindow *w = newDocument(*form, kind);
        QApplication::setActiveWindow(form.get());
        return w;
    }
    OperationalWindow *newOperational() { return qobject_cast<OperationalWindow *>(newWindow(0)); }
    PlanningWindow *newPlanning() { return qobject_cast<PlanningWindow *>(newWindow(1)); }
    static FieldEdit *flowOf(AnalysisWindow *w)
    {
        if (auto *op = qobject_cast<OperationalWindow *>(w))
            return op->edt_flow;
        return qobject_cast<PlanningWindow *>(w)->edt_flow;
    }
};

using EnglishEdit = EnglishWindowTest;

// ---- texts

struct CommandTexts {
    const char *item;
    const char *button;
    QKeySequence shortcut;
    const char *caption[2]; // Chinese, English
    const char *itemHint[2]; // the menu item's status-bar text
    const char *buttonTip[2]; // the tool button's short hint
    const char *buttonHint[2]; // and its status-bar text
};

const CommandTexts kCommandTexts[] = {
    { "EditUndoItem", "sbtn_undo", QKeySequence(Qt::CTRL | Qt::Key_Z), { "復原(&U)", "Undo(&U)" },
        { "復原修改內容", "Undo" }, { "復原", "Undo" }, { "復原", "Undo" } },
    { "EditCutItem", "sbtn_cut", QKeySequence(Qt::CTRL | Qt::Key_X), { "剪下(&T)", "Cut(&T)" }, { "剪下", "Cut" },
        { "剪下", "Cut" }, { "剪下", "Cut" } },
    { "EditCopyItem", "sbtn_copy", QKeySequence(Qt::CTRL | Qt::Key_C), { "複製(&C)", "Copy(&C)" }, { "複製", "Copy" },
        { "複製", "Copy" }, { "複製", "Copy" } },
    { "EditPasteItem", "sbtn_paste", QKeySequence(Qt::CTRL | Qt::Key_V), { "貼上(&P)", "Paste(&P)" },
        { "貼上", "Paste" }, { "貼上", "Paste" }, { "貼上", "Paste" } },
};

void checkTexts(MainWindow &form, int language)
{
    EXPECT_EQ(child<QMenu>(form, "EditMenu")->title(), u(language == 0 ? "編輯(&E)" : "Edit(&E)"));
    // Undo, a separator, Cut, Copy, Paste.
    const QList<QAction *> items = child<QMenu>(form, "EditMenu")->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[1]->isSeparator());
    const QList<QAction *> expectedOrder = { form.commands().undo.item(), items[1], form.commands().cut.item(),
        form.commands().copy.item(), form.commands().paste.item() };
    EXPECT_EQ(items, expectedOrder);
    for (const CommandTexts &t : kCommandTexts) {
        SCOPED_TRACE(t.item);
        const auto *item = form.findChild<QAction *>(t.item);
        const auto *button = form.findChild<QAction *>(t.button);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(item->text(), u(t.caption[language]));
        EXPECT_EQ(item->shortcut(), t.shortcut);
        EXPECT_EQ(item->statusTip(), u(t.itemHint[language]));
        EXPECT_EQ(button->toolTip(), u(t.buttonTip[language]));
        EXPECT_EQ(button->statusTip(), u(t.buttonHint[language]));
    }
}

TEST_F(Edit, CaptionsShortcutsAndHintsOfTheChineseBuild)
{
    checkTexts(*form, 0);
}

TEST_F(EnglishEdit, CaptionsShortcutsAndHintsOfTheEnglishBuild)
{
    checkTexts(*form, 1);
}

// ---- undo

TEST_F(Edit, UndoRevertsTheLastChangeOfEveryFieldAndChangesNothingElse)
{
    for (int kind : { 0, 1 }) {
        SCOPED_TRACE(kind);
        AnalysisWindow *w = newWindow(kind);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(enabled(form->commands().undo)); // a new window
        FieldEdit *analyst = w->panel_basdata->edt_anaman;
        FieldEdit *company = w->panel_basdata->edt_compan;
        enter(analyst, "Alice");
        type(company, "ACME");
        const QByteArray report = fileBytes(w->reportPane()->path());
        ASSERT_TRUE(enabled(form->commands().undo));

        clickButton(form->commands().undo.button());
        EXPECT_EQ(analyst->text(), "");
        EXPECT_EQ(company->text(), "");
        EXPECT_FALSE(enabled(form->commands().undo));
        // Nothing recomputed or rewritten; marks and the change flag stay.
        EXPECT_EQ(fileBytes(w->reportPane()->path()), report);
        EXPECT_TRUE(w->hasFieldMark("anaman"));
        EXPECT_TRUE(w->hasFieldMark("compan"));
        EXPECT_TRUE(w->dirty());

        // The next change enables Undo again, and Undo then reverts that change only.
        QTest::keyClick(company, Qt::Key_X);
        EXPECT_TRUE(enabled(form->commands().undo));
        form->commands().undo.item()->trigger();
        EXPECT_EQ(company->text(), "");
        EXPECT_EQ(analyst->text(), "");
        EXPECT_FALSE(enabled(form->commands().undo));

        // A change made of several visits: each field keeps the text before its latest one.
        enter(analyst, "Bob");
        analyst->setFocus();
        analyst->end(false);
        keyText(analyst, " Smith");
        EXPECT_EQ(analyst->text(), "Bob Smith");
        form->commands().undo.item()->trigger();
        EXPECT_EQ(analyst->text(), "Bob");
        script->messageAnswers.push_back(MsgAnswer::No);
        form->FileCloseClick();
    }
}

TEST_F(Edit, AFieldTheProgramResetHasNothingToRevert)
{
    for (int kind : { 0, 1 }) {
        SCOPED_TRACE(kind);
        AnalysisWindow *w = newWindow(kind);
        ASSERT_NE(w, nullptr);
        FieldEdit *flow = flowOf(w);
        type(w->panel_basdata->edt_anaman, "Bob");
        enter(flow, "400"); // refused: back to 70
        ASSERT_EQ(flow->text(), "70");
        EXPECT_FALSE(flow->canRevert());
        ASSERT_TRUE(enabled(form->commands().undo));
        form->commands().undo.item()->trigger();
        EXPECT_EQ(w->panel_basdata->edt_anaman->text(), "");
        EXPECT_EQ(flow->text(), "70");
        // Values filled in from a file leave nothing to revert either.
        w->setProject(w->project());
        for (const FieldEdit *f : w->editTargets())
            EXPECT_FALSE(f->canRevert()) << f->objectName().toStdString();
        script->messageAnswers.push_back(MsgAnswer::No);
        form->FileCloseClick();
    }
}

TEST_F(Edit, CtrlZRevertsEveryFieldAsTheMenuDoes)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    type(w->panel_basdata->edt_anaman, "Alice");
    type(w->edt_length, "100");
    ASSERT_TRUE(enabled(form->commands().undo));
    QTest::keyClick(w->edt_length, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->panel_basdata->edt_anaman->text(), "");
    EXPECT_EQ(w->edt_length->text(), "50");
    EXPECT_FALSE(enabled(form->commands().undo));

    // The keys of the Edit commands never reach the line edit's own undo and clipboard, also
    // when their commands are disabled.
    FieldEdit *company = w->panel_basdata->edt_compan;
    type(company, "AB");
    ASSERT_EQ(company->text(), "AB");
    script->clipboard = "pasted";
    for (const Command *c : { &form->commands().undo, &form->commands().cut, &form->commands().paste })
        c->setEnabled(false);
    for (const int key : { Qt::Key_Z, Qt::Key_X, Qt::Key_V }) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(company, &press);
        EXPECT_EQ(company->text(), "AB") << key;
    }
}

TEST_F(Edit, TheModelFollowsTheRevertedFields)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    const std::string initial = encodeProject(w->currentCase()).bytes;
    ASSERT_FALSE(initial.empty());
    type(w->panel_basdata->edt_anaman, "Alice");
    type(w->panel_basdata->edt_prodescript, "A plan");
    form->commands().undo.item()->trigger();
    const QString path = work.filePath("undone.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path)) << describe(*script);
    EXPECT_EQ(fileBytes(path), bytes(initial));

    // A reverted number: the up-down follows it, the results wait for the next computation,
    // which uses it.
    enter(w->edt_flow, "120");
    ASSERT_EQ(w->Up_flow->position(), 1200);
    ASSERT_EQ(w->lab_flow->text(), "80"); // 120 / 1.5
    form->commands().undo.item()->trigger();
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(w->Up_flow->position(), 700);
    EXPECT_EQ(w->lab_flow->text(), "80");
    w->edt_length->setFocus(Qt::TabFocusReason); // leaving the field checks it and computes
    EXPECT_EQ(w->lab_flow->text(), "46.67");
    EXPECT_EQ(w->syncedCase().flow, "70");

    PlanningWindow *p = newPlanning();
    ASSERT_NE(p, nullptr);
    enter(p->edt_flow, "120");
    form->commands().undo.item()->trigger();
    EXPECT_EQ(p->Up_flow->position(), 700);
    p->Up_flow->upButton()->click();
    EXPECT_EQ(p->edt_flow->text(), "70.1");
}

// ---- cut, copy, paste

TEST_F(Edit, CopyIsOfferedAfterAClickOrAKeyThatSelects)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    FieldEdit *analyst = w->panel_basdata->edt_anaman;
    type(analyst, "Alice");
    analyst->deselect();
    EXPECT_FALSE(enabled(form->commands().copy));
    EXPECT_FALSE(enabled(form->commands().cut));

    // A double click selects the word; its mouse-up offers Cut and Copy.
    QTest::mouseDClick(analyst, Qt::LeftButton, {}, QPoint(8, analyst->height() / 2));
    ASSERT_EQ(analyst->selectedText(), "Alice");
    EXPECT_TRUE(enabled(form->commands().copy));
    EXPECT_TRUE(enabled(form->commands().cut));
    clickButton(form->commands().copy.button());
    EXPECT_EQ(script->clipboard, "Alice");
    EXPECT_EQ(analyst->text(), "Alice");

    // A click without a selection withdraws them; Paste follows the clipboard.
    script->clipboard.clear();
    QTest::mouseClick(w->edt_flow, Qt::LeftButton);
    EXPECT_FALSE(enabled(form->commands().copy));
    EXPECT_FALSE(enabled(form->commands().cut));
    EXPECT_FALSE(enabled(form->commands().paste));
    script->clipboard = "1";
    QTest::mouseClick(w->edt_flow, Qt::LeftButton);
    EXPECT_TRUE(enabled(form->commands().paste));

    // Selecting with Shift and the arrows does the same as a click.
    w->edt_flow->end(false);
    QTest::keyClick(w->edt_flow, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(w->edt_flow->selectedText(), "0");
    EXPECT_TRUE(enabled(form->commands().copy));
    QTest::keyClick(w->edt_flow, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(script->clipboard, "0");
    QTest::keyClick(w->edt_flow, Qt::Key_Right);
    EXPECT_FALSE(enabled(form->commands().copy));

    // Opening the menu from the keyboard keeps the selection for Copy.
    QTest::mouseDClick(analyst, Qt::LeftButton, {}, QPoint(8, analyst->height() / 2));
    QFocusEvent toMenuBar(QEvent::FocusOut, Qt::MenuBarFocusReason);
    QApplication::sendEvent(analyst, &toMenuBar);
    EXPECT_EQ(analyst->selectedText(), "Alice");
    form->commands().copy.item()->trigger();
    EXPECT_EQ(script->clipboard, "Alice");
}

// Tab into a field selects its text: Cut and Copy are offered at once, and Ctrl+C copies it.
TEST_F(Edit, TabSelectsAFieldsTextForCtrlC)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    FieldEdit *analyst = w->panel_basdata->edt_anaman;
    type(analyst, "Alice");
    EXPECT_FALSE(enabled(form->commands().copy));
    QTest::keyClick(analyst, Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    ASSERT_NE(next, analyst);
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), analyst);
    ASSERT_EQ(analyst->selectedText(), "Alice");
    EXPECT_TRUE(enabled(form->commands().copy));
    EXPECT_TRUE(enabled(form->commands().cut));
    script->clipboard.clear();
    QTest::keyClick(analyst, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(script->clipboard, "Alice");
    EXPECT_EQ(analyst->text(), "Alice");
}

// F1 right after typing in a field is a key like any other: the document is marked modified.
TEST_F(Edit, F1AfterTypingKeepsTheModifiedMark)
{
    for (int kind : { 0, 1 }) {
        AnalysisWindow *w = newWindow(kind);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isModified());
        FieldEdit *analyst = w->panel_basdata->edt_anaman;
        analyst->setFocus();
        keyText(analyst, "A");
        QTest::keyClick(analyst, Qt::Key_F1);
        EXPECT_TRUE(w->isModified()) << kind;
        EXPECT_TRUE(enabled(form->commands().save)) << kind;
        EXPECT_TRUE(enabled(form->commands().undo)) << kind;
    }
}

TEST_F(Edit, CutMovesTheSelectionAndMarksTheDocument)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    FieldEdit *route = w->panel_basdata->edt_junction;
    enter(route, "Main St");
    w->setDirty(false);
    form->commands().undo.setEnabled(false);
    route->end(false);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(route, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(enabled(form->commands().cut));
    QTest::keyClick(route, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(script->clipboard, " St");
    EXPECT_EQ(route->text(), "Main");
    EXPECT_TRUE(w->dirty());
    EXPECT_TRUE(enabled(form->commands().save));
    EXPECT_TRUE(enabled(form->commands().undo));
    EXPECT_TRUE(enabled(form->commands().paste));
    form->commands().undo.item()->trigger();
    EXPECT_EQ(route->text(), "Main St");
}

TEST_F(Edit, PasteReplacesTheSelectionWithinTheLimitsAndWithdrawsCutAndCopy)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Select the flow with a double click, then paste a longer number over it.
    script->clipboard = "1234567";
    QTest::mouseDClick(w->edt_flow, Qt::LeftButton, {}, QPoint(8, w->edt_flow->height() / 2));
    ASSERT_TRUE(enabled(form->commands().copy));
    ASSERT_TRUE(enabled(form->commands().paste));
    clickButton(form->commands().paste.button());
    EXPECT_EQ(w->edt_flow->text(), "12345"); // the field's limit is five characters
    EXPECT_TRUE(w->hasFieldMark("flow"));
    EXPECT_TRUE(w->dirty());
    EXPECT_FALSE(enabled(form->commands().cut));
    EXPECT_FALSE(enabled(form->commands().copy));
    EXPECT_TRUE(enabled(form->commands().undo));
    form->commands().undo.item()->trigger();
    EXPECT_EQ(w->edt_flow->text(), "70");

    // A text of several lines: the first line, as a one-line field takes it.
    FieldEdit *period = w->panel_basdata->edt_anatime;
    period->setFocus();
    script->clipboard = "7-9\r\nam";
    QTest::keyClick(period, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(period->text(), "7-9");
    EXPECT_TRUE(script->beeps().empty()) << describe(*script);
}

TEST_F(Edit, PasteRefusesACharacterOutsideCodePage950)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    FieldEdit *analyst = w->panel_basdata->edt_anaman;
    enter(analyst, u("王"));
    script->clear();
    w->clearMarks();
    script->clipboard = u("김"); // Hangul: no Big5 code
    QTest::mouseClick(analyst, Qt::LeftButton); // offers Paste
    form->commands().paste.item()->trigger();
    EXPECT_EQ(analyst->text(), u("王"));
    EXPECT_FALSE(w->hasFieldMark("anaman"));
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });
    EXPECT_FALSE(enabled(form->commands().cut));

    // Traditional Chinese pastes.
    script->clipboard = u("小明");
    form->commands().paste.item()->trigger();
    EXPECT_EQ(analyst->text(), u("王小明"));
    EXPECT_TRUE(w->hasFieldMark("anaman"));
}

TEST_F(Edit, WithTheFocusOutsideTheFieldsNothingIsCutCopiedOrPasted)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    type(w->panel_basdata->edt_anaman, "Alice");
    script->clipboard = "pasted";
    QTest::mouseDClick(w->panel_basdata->edt_anaman, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(enabled(form->commands().copy));
    ASSERT_TRUE(enabled(form->commands().paste));
    clickRow(w->gbox_obs, 0, 0, false); // the focus goes to an obstacle list
    ASSERT_EQ(form->focusWidget(), w->gbox_obs->nameLists[0]);
    const QStringList before = texts(w);
    clickButton(form->commands().copy.button());
    clickButton(form->commands().cut.button());
    EXPECT_EQ(script->clipboard, "pasted");
    clickButton(form->commands().paste.button());
    EXPECT_EQ(texts(w), before);
    EXPECT_FALSE(enabled(form->commands().cut));
    EXPECT_FALSE(enabled(form->commands().copy));
}

// A child window without edit targets, as the browser window is.
class PlainChild : public ChildWindow {
public:
    WindowKind windowKind() const override { return WindowKind::Browser; }
};

TEST_F(Edit, AWindowWithoutFieldsIsLeftAlone)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    type(w->panel_basdata->edt_anaman, "Alice");
    QTest::mouseDClick(w->panel_basdata->edt_anaman, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(enabled(form->commands().undo));
    ASSERT_TRUE(enabled(form->commands().copy));
    auto *plain = new PlainChild;
    form->addChildWindow(plain);
    ASSERT_EQ(form->activeChild(), plain);
    const QStringList before = texts(w);
    script->clipboard = "pasted";
    form->commands().undo.setEnabled(true);
    form->commands().paste.setEnabled(true);
    for (QAction *a : { form->commands().undo.item(), form->commands().cut.item(), form->commands().copy.item(),
             form->commands().paste.item() })
        a->trigger();
    EXPECT_EQ(texts(w), before);
    EXPECT_EQ(script->clipboard, "pasted");
    EXPECT_FALSE(enabled(form->commands().undo));
    EXPECT_FALSE(enabled(form->commands().cut));
    EXPECT_FALSE(enabled(form->commands().copy));
}

TEST_F(Edit, TheStatesFollowTheWindowsToTheLastOne)
{
    script->clipboard = "x";
    OperationalWindow *first = newOperational();
    ASSERT_NE(first, nullptr);
    type(first->panel_basdata->edt_anaman, "Alice");
    ASSERT_TRUE(enabled(form->commands().undo));
    PlanningWindow *second = newPlanning();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(enabled(form->commands().undo)); // a new window
    EXPECT_TRUE(enabled(form->commands().paste));
    form->findChild<QMdiArea *>("mdiArea")->activatePreviousSubWindow();
    ASSERT_EQ(form->activeChild(), first);
    EXPECT_TRUE(enabled(form->commands().undo)); // its modified flag is set

    script->messageAnswers = { MsgAnswer::No };
    form->FileCloseClick();
    ASSERT_EQ(form->childWindowCount(), 1);
    form->FileCloseClick();
    ASSERT_EQ(form->childWindowCount(), 0);
    EXPECT_FALSE(child<QMenu>(*form, "EditMenu")->menuAction()->isVisible());
    EXPECT_FALSE(child<QMenu>(*form, "EditMenu")->menuAction()->isEnabled());
    for (QAction *a : { form->commands().undo.button(), form->commands().cut.button(), form->commands().copy.button(),
             form->commands().paste.button() })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(Edit, TheFieldsOwnMenuHasNoUndoOfItsOwn)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    FieldEdit *analyst = w->panel_basdata->edt_anaman;
    type(analyst, "Ann");
    analyst->end(false);
    script->clipboard = "e";
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), analyst->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(analyst, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList names;
    QAction *paste = nullptr;
    for (QAction *a : menu->actions()) {
        names << a->objectName();
        if (a->objectName() == "edit-paste")
            paste = a;
    }
    EXPECT_FALSE(names.contains("edit-undo")) << names.join(',').toStdString();
    EXPECT_FALSE(names.contains("edit-redo"));
    ASSERT_NE(paste, nullptr);
    paste->trigger(); // through the platform's clipboard and the field's checks
    menu->close();
    EXPECT_EQ(analyst->text(), "Anne");
    EXPECT_TRUE(w->dirty());
    form->commands().undo.item()->trigger(); // the paste was a change of its own
    EXPECT_EQ(analyst->text(), "Ann");
}

} // namespace
} // namespace ped::test
