/*
 * Routes the Edit commands to whichever child window is active at the moment of the click: Undo
 * and Redo go to its document, Cut, Copy and Paste to its focused edit target. The active window
 * is looked up afresh for each command, so no target is remembered between clicks. Command states
 * all pass through setStates, which callers give only the fields they mean to change. Each added
 * child window is watched, so that touches of its edit targets refresh the states and its
 * clipboard shortcuts can be left to the focused control.
 */
#include "shell/editcommands.h"

#include "platform/platform.h"
#include "shell/mainwindow.h"
#include "document/analysisdocument.h"
#include "windows/childwindow.h"
#include "windows/fieldedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace ped {

FieldEdit *focusedEditTarget(const ChildWindow *window)
{
    if (!window)
        return nullptr;
    // Asks the target's top-level window for its focus widget, which Qt remembers even while that
    // window is inactive, unlike QApplication::focusWidget().
    for (FieldEdit *target : window->editTargets())
        if (target->isVisible() && target->window()->focusWidget() == target)
            return target;
    return nullptr;
}

bool focusAnswersClipboardKey(const QKeyEvent *event)
{
    const bool copy = event->matches(QKeySequence::Copy);
    if (!copy && !event->matches(QKeySequence::Cut) && !event->matches(QKeySequence::Paste))
        return false;
    QWidget *focus = QApplication::focusWidget();
    // An edit target's keys are the commands' (the field runs them itself while they are off).
    if (!focus || qobject_cast<FieldEdit *>(focus))
        return false;
    // The web engine's view is known here by its class name: the engine is a module loaded at
    // run time, not linked.
    for (const QWidget *w = focus; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    // Only the focused widget itself is tested here, not its parents, so an editor opened inside a
    // list does not count as the list. Cut and Paste on a list stay with the commands.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(focus))
        return copy && view->currentIndex().isValid();
    return false;
}

EditCommands::EditCommands(MainWindow &form)
    : QObject(&form)
    , form_(form)
{
    const MainWindow::Commands &c = form.commands();
    c.undo.onTriggered(this, [this] { EditUndoClick(); });
    c.redo.onTriggered(this, [this] { EditRedoClick(); });
    c.cut.onTriggered(this, [this] { EditCutClick(); });
    c.copy.onTriggered(this, [this] { EditCopyClick(); });
    c.paste.onTriggered(this, [this] { EditPasteClick(); });
    connect(&form, &MainWindow::childWindowAdded, this, &EditCommands::watch);
    lastWindowClosed();
}

void EditCommands::setStates(const States &states)
{
    const MainWindow::Commands &c = form_.commands();
    const auto state = [](bool on) { return on ? CommandState::On : CommandState::Disabled; };
    // Each test asks whether the field was given, and the dereference reads its value: { .paste =
    // false } disables Paste and leaves the other commands alone.
    if (states.document)
        c.editMenu.set(*states.document ? CommandState::On : CommandState::Off);
    if (states.undo)
        c.undo.set(state(*states.undo));
    if (states.redo)
        c.redo.set(state(*states.redo));
    if (states.cutCopy) {
        c.cut.set(state(*states.cutCopy));
        c.copy.set(state(*states.cutCopy));
    }
    if (states.paste)
        c.paste.set(state(*states.paste));
}

void EditCommands::windowAdded()
{
    setStates({ .document = true, .undo = false, .redo = false, .cutCopy = false, .paste = clipboardHasText() });
}

void EditCommands::lastWindowClosed()
{
    setStates({ .document = false, .undo = false, .redo = false, .cutCopy = false, .paste = false });
}

bool EditCommands::clipboardHasText()
{
    return platform().clipboard->hasText();
}

bool EditCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The key's shortcut override travels up from the focused control to its child window.
    if (event->type() == QEvent::ShortcutOverride && focusAnswersClipboardKey(static_cast<QKeyEvent *>(event))) {
        // Accepting a ShortcutOverride makes Qt deliver the key to the focused control as an
        // ordinary key press instead of triggering the shortcut.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void EditCommands::watch(ChildWindow *window)
{
    window->installEventFilter(this);
    connect(window, &ChildWindow::editTargetTouched, this, &EditCommands::targetTouched);
}

AnalysisDocument *EditCommands::activeDocument() const
{
    const ChildWindow *window = form_.activeChild();
    return window ? window->analysisDocument() : nullptr;
}

void EditCommands::followHistory()
{
    const AnalysisDocument *document = activeDocument();
    // Without a document both values are false, not empty, so the commands are disabled rather
    // than left as the previous window had them.
    setStates({ .undo = document && document->canUndo(), .redo = document && document->canRedo() });
}

void EditCommands::targetTouched(ChildWindow *window, FieldEdit *field)
{
    // Touches in a background window are ignored, as the states describe the active one; with no
    // active window, any touch counts.
    const ChildWindow *active = form_.activeChild();
    if (active && window != active)
        return;
    setStates({ .cutCopy = field->hasSelectedText(), .paste = clipboardHasText() });
}

void EditCommands::followClipboard()
{
    setStates({ .paste = clipboardHasText() });
}

void EditCommands::EditUndoClick()
{
    if (AnalysisDocument *document = activeDocument())
        document->undo();
    followHistory();
}

void EditCommands::EditRedoClick()
{
    if (AnalysisDocument *document = activeDocument())
        document->redo();
    followHistory();
}

void EditCommands::EditCutClick()
{
    if (FieldEdit *target = focusedEditTarget(form_.activeChild())) {
        target->cutToClipboard();
        // The clipboard may have just received text, so Paste is updated at once.
        followClipboard();
    }
}

void EditCommands::EditCopyClick()
{
    if (FieldEdit *target = focusedEditTarget(form_.activeChild())) {
        target->copyToClipboard();
        followClipboard();
    }
}

void EditCommands::EditPasteClick()
{
    if (FieldEdit *target = focusedEditTarget(form_.activeChild()))
        target->pasteFromClipboard();
    // Cut and Copy come back when a later touch reports a selection.
    setStates({ .cutCopy = false });
}

} // namespace ped
