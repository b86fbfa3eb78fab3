#include "shell/editcommands.h"

#include "platform/platform.h"
#include "shell/mainwindow.h"
#include "windows/childwindow.h"
#include "windows/fieldedit.h"

namespace ped {

FieldEdit *focusedEditTarget(const ChildWindow *window)
{
    if (!window)
        return nullptr;
    for (FieldEdit *target : window->editTargets())
        if (target->isVisible() && target->window()->focusWidget() == target)
            return target;
    return nullptr;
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

void EditCommands::watch(ChildWindow *window)
{
    connect(window, &ChildWindow::editTargetTouched, this, &EditCommands::targetTouched);
    connect(window, &ChildWindow::historyChanged, this, [this](ChildWindow *changed) {
        const ChildWindow *active = form_.activeChild();
        if (!active || changed == active)
            followHistory();
    });
}

void EditCommands::followHistory()
{
    const ChildWindow *window = form_.activeChild();
    setStates({ .undo = window && window->canUndo(), .redo = window && window->canRedo() });
}

void EditCommands::targetTouched(ChildWindow *window, FieldEdit *field)
{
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
    if (ChildWindow *window = form_.activeChild())
        window->undo();
    followHistory();
}

void EditCommands::EditRedoClick()
{
    if (ChildWindow *window = form_.activeChild())
        window->redo();
    followHistory();
}

void EditCommands::EditCutClick()
{
    if (FieldEdit *target = focusedEditTarget(form_.activeChild())) {
        target->cutToClipboard();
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
    setStates({ .cutCopy = false });
}

} // namespace ped
