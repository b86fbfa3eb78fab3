// The Edit menu and its tool buttons: Undo over every field of the active window, Cut, Copy and
// Paste on the focused field through the clipboard, the enabled states the windows keep, the
// keyboard shortcuts, and the texts of both builds.
#include "windowtest.h"

#include "document/pff.h"
#include "windows/basicdata.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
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
    { "EditRedoItem", "sbtn_redo", QKeySequence(Qt::CTRL | Qt::Key_Y), { "重做(&R)", "Redo(&R)" },
        { "重做復原的修改", "Redo" }, { "重做", "Redo" }, { "重做", "Redo" } },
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
    // Undo, Redo, a separator, Cut, Copy, Paste.
    const QList<QAction *> items = child<QMenu>(form, "EditMenu")->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(items[2]->isSeparator());
    const QList<QAction *> expectedOrder
        = { form.commands().undo.item(), form.commands().redo.item(), items[2], form.commands().cut.item(), form.commands().copy.item(), form.commands().paste.item() };
    EXPECT_EQ(items, expectedOrder);
    // Redo answers Ctrl+Shift+Z as well.
    EXPECT_EQ(form.commands().redo.item()->shortcuts(),
        (QList<QKeySequence> { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) }));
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

// ---- undo history

// The report file mentions the text.
bool reportHas(AnalysisWindow *w, const QString &text)
{
    QFile f(w->reportPane()->path());
    return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(text);
}

TEST_F(Edit, UndoAndRedoStepThroughTheChangesOneAtATime)
{
    for (int kind : { 0, 1 }) {
        SCOPED_TRACE(kind);
        AnalysisWindow *w = newWindow(kind);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(enabled(form->commands().undo)); // a new window has no history
        EXPECT_FALSE(enabled(form->commands().redo));
        FieldEdit *analyst = w->panel_basdata->edt_anaman;
        FieldEdit *company = w->panel_basdata->edt_compan;
        FieldEdit *flow = flowOf(w);
        const auto flowUsed = [w] {
            return std::visit([](const auto &c) { return c.flow; }, w->project());
        };
        const QByteArray newReport = fileBytes(w->reportPane()->path());
        enter(analyst, "Alice");
        enter(flow, "120");
        enter(company, "ACME");
        ASSERT_TRUE(enabled(form->commands().undo));
        ASSERT_TRUE(reportHas(w, "ACME"));

        // One change back each time, with the report rewritten from what the window shows.
        clickButton(form->commands().undo.button());
        EXPECT_EQ(company->text(), "");
        EXPECT_EQ(flow->text(), "120");
        EXPECT_EQ(analyst->text(), "Alice");
        EXPECT_FALSE(reportHas(w, "ACME"));
        EXPECT_TRUE(enabled(form->commands().redo));
        form->commands().undo.item()->trigger();
        EXPECT_EQ(flow->text(), "70");
        EXPECT_EQ(flowUsed(), "70"); // computed again from the value shown
        if (auto *op = qobject_cast<OperationalWindow *>(w)) {
            EXPECT_EQ(op->lab_flow->text(), "46.67"); // 70 / 1.5
            EXPECT_EQ(op->Up_flow->position(), 700);
        }
        EXPECT_EQ(analyst->text(), "Alice");
        QTest::keyClick(analyst, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(analyst->text(), "");
        // Back at the new document: nothing to undo, not modified, nothing to ask on closing;
        // never saved, so Save is still offered.
        EXPECT_FALSE(enabled(form->commands().undo));
        EXPECT_FALSE(w->document().isModified());
        EXPECT_TRUE(enabled(form->commands().save));
        EXPECT_FALSE(w->document().closeQuestion());
        EXPECT_EQ(fileBytes(w->reportPane()->path()), newReport);

        // Redo by Ctrl+Y, Ctrl+Shift+Z and the tool button.
        QTest::keyClick(analyst, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(analyst->text(), "Alice");
        EXPECT_TRUE(w->document().isModified());
        QTest::keyClick(analyst, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(flow->text(), "120");
        EXPECT_EQ(flowUsed(), "120");
        if (auto *op = qobject_cast<OperationalWindow *>(w)) {
            EXPECT_EQ(op->lab_flow->text(), "80");
        }
        clickButton(form->commands().redo.button());
        EXPECT_EQ(company->text(), "ACME");
        EXPECT_TRUE(reportHas(w, "ACME"));
        EXPECT_FALSE(enabled(form->commands().redo));

        // A new change after an undo: the undone one cannot be redone.
        form->commands().undo.item()->trigger();
        enter(analyst, "Bob");
        EXPECT_FALSE(enabled(form->commands().redo));
        form->commands().undo.item()->trigger();
        EXPECT_EQ(analyst->text(), "Alice");
        EXPECT_EQ(company->text(), "");
        script->messageAnswers.push_back(MsgAnswer::No);
        form->FileCloseClick();
    }
}

TEST_F(Edit, UndoTakesBackTypedTextBeforeTheEnteredChanges)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_length, "80");
    type(w->edt_flow, "120"); // not yet entered
    ASSERT_TRUE(enabled(form->commands().undo));
    QTest::keyClick(w->edt_flow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(w->edt_length->text(), "80");
    EXPECT_FALSE(w->document().hasFieldMark("flow"));
    // Leaving the field now checks nothing: the length's step is the next to undo.
    w->edt_width->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->syncedCase().flow, "70");
    form->commands().undo.item()->trigger();
    EXPECT_EQ(w->edt_length->text(), "50");
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(Edit, EveryKindOfChangeIsOneStep)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    FieldEdit *year = w->panel_basdata->edt_anayear;
    FieldEdit *route = w->panel_basdata->edt_junction;
    enter(route, "Main St"); // 1
    route->setFocus();
    route->end(false);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(route, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(route, Qt::Key_X, Qt::ControlModifier); // 2: a cut
    ASSERT_EQ(route->text(), "Main");
    script->clipboard = "2030";
    year->setFocus();
    QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier); // 3: a paste
    ASSERT_EQ(year->text(), "2030");
    enter(w->edt_flow, "90"); // 4: an entry
    w->Up_length->upButton()->click(); // 5: an up-down step
    ASSERT_EQ(w->edt_length->text(), "50.1");
    w->cbo_class->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->cbo_class, Qt::Key_Down); // 6: a class
    ASSERT_EQ(w->cbo_class->currentIndex(), 1);
    clickRow(w->gbox_obs, 0, 0, false);
    QTest::keyClick(w->gbox_obs->nameLists[0], Qt::Key_Space); // 7: a tick
    ASSERT_EQ(w->gbox_obs->edt_loswid->text(), "0.76");
    w->panel_basdata->DateTimePicker->setFocus();
    QTest::keyClick(w->panel_basdata->DateTimePicker, Qt::Key_Up); // 8: the date
    const QDate newDate = w->panel_basdata->DateTimePicker->date();

    const auto undo = [this] { form->commands().undo.item()->trigger(); };
    undo();
    EXPECT_NE(w->panel_basdata->DateTimePicker->date(), newDate);
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "0.76");
    undo();
    EXPECT_EQ(w->gbox_obs->nameLists[0]->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->gbox_obs->edt_loswid->text(), "0.0");
    EXPECT_EQ(w->lab_widthe2->text(), "1.5");
    EXPECT_EQ(w->cbo_class->currentIndex(), 1);
    undo();
    EXPECT_EQ(w->cbo_class->currentIndex(), 0);
    EXPECT_EQ(w->tab_los->rangeLabels[0]->text(), u("  0＜V≦22")); // the reference table follows
    EXPECT_EQ(w->edt_length->text(), "50.1");
    undo();
    EXPECT_EQ(w->edt_length->text(), "50");
    EXPECT_EQ(w->Up_length->position(), 500);
    EXPECT_EQ(w->edt_flow->text(), "90");
    undo();
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(year->text(), "2030");
    undo();
    EXPECT_EQ(year->text(), "");
    EXPECT_EQ(route->text(), "Main");
    undo();
    EXPECT_EQ(route->text(), "Main St");
    undo();
    EXPECT_EQ(route->text(), "");
    EXPECT_FALSE(enabled(form->commands().undo));
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(Edit, TheModifiedMarkFollowsTheSavedState)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_flow, "90");
    const QString path = work.filePath("history.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path)) << describe(*script);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_TRUE(enabled(form->commands().undo)); // saving keeps the history
    enter(w->edt_flow, "100");
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(enabled(form->commands().save));
    form->commands().undo.item()->trigger(); // back to the saved state
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(enabled(form->commands().save));
    EXPECT_FALSE(w->document().closeQuestion());
    form->commands().undo.item()->trigger(); // past it
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->document().closeQuestion());
    script->clear();
    script->messageAnswers.push_back(MsgAnswer::Cancel);
    form->FileCloseClick();
    EXPECT_EQ(countMessages(), 1); // asks, and stays open
    form->commands().redo.item()->trigger();
    EXPECT_FALSE(w->document().isModified());
    script->clear();
    form->FileCloseClick();
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    ASSERT_EQ(form->childWindowCount(), 0);

    // A loaded project starts with an empty history, unmodified.
    script->openAnswers.push_back(path);
    ASSERT_TRUE(form->documents().FileOpen());
    auto *opened = qobject_cast<OperationalWindow *>(form->activeAnalysisWindow());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->edt_flow->text(), "90");
    EXPECT_FALSE(enabled(form->commands().undo));
    EXPECT_FALSE(enabled(form->commands().redo));
    EXPECT_FALSE(opened->document().isModified());
    QTest::keyClick(opened->edt_flow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(opened->edt_flow->text(), "90");
}

TEST_F(Edit, EachWindowKeepsItsOwnHistory)
{
    OperationalWindow *first = newOperational();
    ASSERT_NE(first, nullptr);
    enter(first->edt_flow, "90");
    PlanningWindow *second = newPlanning();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(enabled(form->commands().undo));
    enter(second->edt_flow, "80");
    form->commands().undo.item()->trigger();
    EXPECT_EQ(second->edt_flow->text(), "70");
    EXPECT_EQ(first->edt_flow->text(), "90");
    EXPECT_FALSE(enabled(form->commands().undo));
    EXPECT_TRUE(enabled(form->commands().redo));
    form->findChild<QMdiArea *>("mdiArea")->activatePreviousSubWindow();
    ASSERT_EQ(form->activeChild(), first);
    EXPECT_TRUE(enabled(form->commands().undo));
    EXPECT_FALSE(enabled(form->commands().redo));
}

TEST_F(Edit, TheFieldsKeysNeverReachTheLineEditsOwnCommands)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // The keys of the Edit commands never reach the line edit's own undo, redo and clipboard,
    // also when their commands are disabled: the field's own Edit commands answer them, through
    // the program's clipboard.
    FieldEdit *company = w->panel_basdata->edt_compan;
    type(company, "AB");
    ASSERT_EQ(company->text(), "AB");
    script->clipboard = "pasted";
    QGuiApplication::clipboard()->setText("elsewhere");
    for (const Command *c : { &form->commands().undo, &form->commands().redo, &form->commands().cut, &form->commands().paste })
        c->setEnabled(false);
    for (const QKeyCombination keys :
        { QKeyCombination(Qt::ControlModifier, Qt::Key_Z), QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
            QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z),
            QKeyCombination(Qt::ControlModifier, Qt::Key_X) }) {
        QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
        QApplication::sendEvent(company, &press);
        EXPECT_EQ(company->text(), "AB") << keys.toCombined();
    }
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(company, &paste);
    EXPECT_EQ(company->text(), "ABpasted");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "elsewhere");
}

// ---- what a file cannot give back

TEST_F(Edit, ATextTheFileWouldReadBackAsAnotherIsRefusedWithTheReason)
{
    for (int kind : { 0, 1 }) {
        SCOPED_TRACE(kind);
        AnalysisWindow *w = newWindow(kind);
        ASSERT_NE(w, nullptr);
        FieldEdit *analyst = w->panel_basdata->edt_anaman;
        enter(analyst, "Ann");
        script->clear();
        enter(analyst, "???");
        ASSERT_EQ(countMessages(), 1) << describe(*script);
        EXPECT_EQ(script->messages()[0].text, u("專案檔以「???」表示空白欄位，存檔後會讀回空白，請輸入其他內容"));
        EXPECT_EQ(script->messages()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(analyst->text(), "Ann"); // the text entered last
        EXPECT_EQ(std::visit([](const auto &c) { return c.basic.analyst; }, w->project()), "Ann");
        // Within a longer text, and typed blanks, it is kept.
        script->clear();
        enter(analyst, "??? A B");
        EXPECT_TRUE(script->messages().empty()) << describe(*script);
        EXPECT_EQ(analyst->text(), "??? A B");
        // An obstacle name too.
        const QString name = w->gbox_obs->nameLists[0]->item(1)->text();
        script->inputAnswers.push_back(QStringLiteral("???"));
        clickRow(w->gbox_obs, 0, 1, false);
        w->gbox_obs->btn_edit->click();
        EXPECT_EQ(w->gbox_obs->nameLists[0]->item(1)->text(), name);
        ASSERT_EQ(countMessages(), 1) << describe(*script);
        EXPECT_TRUE(script->messages()[0].text.contains("???"));
        script->messageAnswers.push_back(MsgAnswer::No);
        form->FileCloseClick();
    }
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
        EXPECT_FALSE(w->document().isModified());
        FieldEdit *analyst = w->panel_basdata->edt_anaman;
        analyst->setFocus();
        keyText(analyst, "A");
        QTest::keyClick(analyst, Qt::Key_F1);
        EXPECT_TRUE(w->document().isModified()) << kind;
        EXPECT_TRUE(enabled(form->commands().save)) << kind;
        EXPECT_TRUE(enabled(form->commands().undo)) << kind;
    }
}

// A clipboard key acts on the focused field's selection also while its command is disabled (its
// state not caught up with the selection): every kind of field of both windows, every key the
// commands answer to. The field acts as the command does, and the states follow.
TEST_F(Edit, TheClipboardKeysActOnTheFocusedFieldEvenWithTheirCommandsDisabled)
{
    const auto disableCommands = [this] {
        for (const Command *c : { &form->commands().cut, &form->commands().copy, &form->commands().paste })
            c->setEnabled(false);
    };
    // Home, then Shift+End: the whole text selected from the keyboard.
    const auto selectAll = [](FieldEdit *field) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
        ASSERT_EQ(field->selectedText(), field->text());
    };
    const QKeyCombination copyKeys[]
        = { QKeyCombination(Qt::ControlModifier, Qt::Key_C), QKeyCombination(Qt::ControlModifier, Qt::Key_Insert) };
    const QKeyCombination cutKeys[]
        = { QKeyCombination(Qt::ControlModifier, Qt::Key_X), QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete) };
    const QKeyCombination pasteKeys[]
        = { QKeyCombination(Qt::ControlModifier, Qt::Key_V), QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert) };
    const auto press
        = [](QWidget *target, QKeyCombination keys) { QTest::keyClick(target, keys.key(), keys.keyboardModifiers()); };
    for (int kind : { 0, 1 }) {
        SCOPED_TRACE(kind);
        script->clear();
        AnalysisWindow *w = newWindow(kind);
        ASSERT_NE(w, nullptr);
        enter(w->panel_basdata->edt_anaman, "Alice");
        enter(w->panel_basdata->edt_prodescript, "Walkway");
        enter(flowOf(w), "120");
        QList<FieldEdit *> fields
            = { w->panel_basdata->edt_anaman, w->panel_basdata->edt_prodescript, flowOf(w), w->gbox_obs->edt_loswid };
        if (auto *op = qobject_cast<OperationalWindow *>(w))
            fields << op->edt_length << op->edt_width;

        // Copy, in every field.
        for (FieldEdit *field : fields) {
            for (const QKeyCombination keys : copyKeys) {
                SCOPED_TRACE(field->objectName().toStdString() + " " + QKeySequence(keys).toString().toStdString());
                const QString text = field->text();
                ASSERT_FALSE(text.isEmpty());
                script->clipboard = "old";
                selectAll(field);
                disableCommands();
                press(field, keys);
                EXPECT_EQ(script->clipboard, text);
                EXPECT_EQ(field->text(), text);
                EXPECT_TRUE(enabled(form->commands().copy)); // the states caught up
                EXPECT_TRUE(enabled(form->commands().paste));
            }
        }

        // Cut and Paste in a text field and in a numeric one: entered at once, as the commands do.
        FieldEdit *analyst = w->panel_basdata->edt_anaman;
        FieldEdit *flow = flowOf(w);
        const auto flowUsed = [w] { return std::visit([](const auto &c) { return c.flow; }, w->project()); };
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(QKeySequence(cutKeys[i]).toString().toStdString() + " "
                + QKeySequence(pasteKeys[i]).toString().toStdString());
            enter(analyst, "Alice");
            selectAll(analyst);
            disableCommands();
            press(analyst, cutKeys[i]);
            EXPECT_EQ(script->clipboard, "Alice");
            EXPECT_EQ(analyst->text(), "");
            EXPECT_TRUE(w->document().isModified());
            EXPECT_FALSE(enabled(form->commands().copy));
            EXPECT_TRUE(enabled(form->commands().paste));

            script->clipboard = "Bob";
            selectAll(analyst);
            disableCommands();
            analyst->setFocus();
            press(analyst, pasteKeys[i]);
            EXPECT_EQ(analyst->text(), "Bob");
            EXPECT_TRUE(reportHas(w, "Bob"));

            // The flow's last digit cut and another pasted in its place: each one entered.
            enter(flow, "120");
            flow->setFocus();
            QTest::keyClick(flow, Qt::Key_End);
            QTest::keyClick(flow, Qt::Key_Left, Qt::ShiftModifier);
            disableCommands();
            press(flow, cutKeys[i]);
            EXPECT_EQ(script->clipboard, "0");
            EXPECT_EQ(flow->text(), "12");
            EXPECT_EQ(flowUsed(), "12");
            script->clipboard = "5";
            disableCommands();
            press(flow, pasteKeys[i]);
            EXPECT_EQ(flow->text(), "125");
            EXPECT_EQ(flowUsed(), "125");
        }
        EXPECT_TRUE(script->messages().empty()) << describe(*script);
        // Undo and Redo keep to the window's history: with their commands disabled they do nothing.
        const QString before = analyst->text();
        form->commands().undo.setEnabled(false);
        form->commands().redo.setEnabled(false);
        QTest::keyClick(analyst, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(analyst, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(analyst->text(), before);
        script->messageAnswers.push_back(MsgAnswer::No);
        form->FileCloseClick();
    }
}

// The controls that are not edit targets answer the copy key with their own selection, whatever
// the Copy command's state: the date picker, the obstacle names and the report view.
TEST_F(Edit, TheCopyKeyCopiesTheSelectionOfTheDateTheObstacleNamesAndTheReport)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showsReport(w));
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const bool copyEnabled : { false, true }) {
        SCOPED_TRACE(copyEnabled ? "Copy enabled" : "Copy disabled");
        // The date: the whole date selected.
        QDateEdit *date = w->panel_basdata->DateTimePicker;
        date->setFocus();
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        form->commands().copy.setEnabled(copyEnabled);
        clipboard->setText("old");
        QTest::keyClick(date, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), date->text());

        // An obstacle's name: the row clicked.
        clickRow(w->gbox_obs, 0, 1, false);
        QListWidget *names = w->gbox_obs->nameLists[0];
        ASSERT_EQ(QApplication::focusWidget(), names);
        form->commands().copy.setEnabled(copyEnabled);
        clipboard->setText("old");
        QTest::keyClick(names, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), names->item(1)->text());

        // The report, once drawn (as the user sees it): all of it selected with Ctrl+A.
        QWidget *view = w->reportPane()->content();
        ASSERT_NE(w->reportPane()->view(), nullptr);
        QWidget *page = w->reportPane()->view()->engineView();
        ASSERT_TRUE(waitFor(
            [&] {
                const QImage shot = page->grab().toImage();
                int dark = 0;
                for (int y = 0; y < qMin(shot.height(), 60); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        dark += qGray(shot.pixel(x, y)) < 80;
                return dark > 20;
            },
            10000));
        view->setFocus();
        ASSERT_TRUE(waitFor([&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == view || view->isAncestorOf(focus));
        }));
        QWidget *inView = QApplication::focusWidget();
        QObject::connect(form->commands().copy.item(), &QAction::triggered, [] { fprintf(stderr, "COPY COMMAND\n"); });
        QTest::keyClick(inView, Qt::Key_A, Qt::ControlModifier);
        form->commands().copy.setEnabled(copyEnabled);
        clipboard->setText("old");
        QTest::keyClick(inView, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(waitFor([&] { return clipboard->text().contains(u("行人設施運轉分析")); }))
            << clipboard->text().left(200).toStdString();
    }
}

TEST_F(Edit, CutMovesTheSelectionAndMarksTheDocument)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    FieldEdit *route = w->panel_basdata->edt_junction;
    enter(route, "Main St");
    route->end(false);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(route, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(enabled(form->commands().cut));
    QTest::keyClick(route, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(script->clipboard, " St");
    EXPECT_EQ(route->text(), "Main");
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(enabled(form->commands().save));
    EXPECT_TRUE(enabled(form->commands().undo));
    EXPECT_TRUE(enabled(form->commands().paste));
    // The cut is entered at once: the report has it, and Undo takes back the cut alone.
    EXPECT_FALSE(reportHas(w, "Main St"));
    form->commands().undo.item()->trigger();
    EXPECT_EQ(route->text(), "Main St");
    EXPECT_TRUE(reportHas(w, "Main St"));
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
    // Cut to the field's limit of five characters, "12345", then entered: out of range.
    ASSERT_EQ(countMessages(), 1) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, u("平均行人流率範圍:0~300(人/分)"));
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_FALSE(enabled(form->commands().cut));
    EXPECT_FALSE(enabled(form->commands().copy));
    EXPECT_FALSE(enabled(form->commands().undo)); // nothing changed
    // A number in range is entered and computed at once.
    script->clipboard = "120";
    QTest::mouseDClick(w->edt_flow, Qt::LeftButton, {}, QPoint(8, w->edt_flow->height() / 2));
    clickButton(form->commands().paste.button());
    EXPECT_EQ(w->edt_flow->text(), "120");
    EXPECT_EQ(w->lab_flow->text(), "80");
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(enabled(form->commands().undo));
    form->commands().undo.item()->trigger();
    EXPECT_EQ(w->edt_flow->text(), "70");
    EXPECT_EQ(w->lab_flow->text(), "46.67");

    // A text of several lines: the first line, as a one-line field takes it.
    FieldEdit *period = w->panel_basdata->edt_anatime;
    period->setFocus();
    script->clear();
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
    w->document().clearMarks();
    script->clipboard = u("김"); // Hangul: no Big5 code
    QTest::mouseClick(analyst, Qt::LeftButton); // offers Paste
    form->commands().paste.item()->trigger();
    EXPECT_EQ(analyst->text(), u("王"));
    EXPECT_FALSE(w->document().hasFieldMark("anaman"));
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });
    EXPECT_FALSE(enabled(form->commands().cut));

    // Traditional Chinese pastes.
    script->clipboard = u("小明");
    form->commands().paste.item()->trigger();
    EXPECT_EQ(analyst->text(), u("王小明"));
    EXPECT_TRUE(w->document().closeQuestion());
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
    enter(first->panel_basdata->edt_anaman, "Alice");
    ASSERT_TRUE(enabled(form->commands().undo));
    PlanningWindow *second = newPlanning();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(enabled(form->commands().undo)); // a new window
    EXPECT_TRUE(enabled(form->commands().paste));
    form->findChild<QMdiArea *>("mdiArea")->activatePreviousSubWindow();
    ASSERT_EQ(form->activeChild(), first);
    EXPECT_TRUE(enabled(form->commands().undo)); // its history has a step

    script->messageAnswers = { MsgAnswer::No };
    form->FileCloseClick();
    ASSERT_EQ(form->childWindowCount(), 1);
    form->FileCloseClick();
    ASSERT_EQ(form->childWindowCount(), 0);
    EXPECT_FALSE(child<QMenu>(*form, "EditMenu")->menuAction()->isVisible());
    EXPECT_FALSE(child<QMenu>(*form, "EditMenu")->menuAction()->isEnabled());
    for (QAction *a : { form->commands().undo.button(), form->commands().redo.button(), form->commands().cut.button(), form->commands().copy.button(), form->commands().paste.button() })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(Edit, TheFieldsOwnMenuHasNoUndoOfItsOwn)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    FieldEdit *analyst = w->panel_basdata->edt_anaman;
    enter(analyst, "Ann");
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
    EXPECT_TRUE(w->document().isModified());
    form->commands().undo.item()->trigger(); // the paste was a change of its own
    EXPECT_EQ(analyst->text(), "Ann");
}

} // namespace
} // namespace ped::test
