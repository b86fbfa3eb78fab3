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
    const MainWindow::Commands &c = form.commands;
    c.undo.onTriggered(this, [this] { EditUndoClick(); });
    c.redo.onTriggered(this, [this] { EditRedoClick(); });
    c.cut.onTriggered(this, [this] { EditCutClick(); });
    c.copy.onTriggered(this, [this] { EditCopyClick(); });
    c.paste.onTriggered(this, [this] { EditPasteClick(); });
    connect(&form, &MainWindow::childWindowAdded, this, &EditCommands::watch);
}

void EditCommands::watch(ChildWindow *window)
{
    connect(window, &ChildWindow::editTargetTouched, this, &EditCommands::targetTouched);
    connect(window, &ChildWindow::historyChanged, this, [this](ChildWindow *changed) {
        const ChildWindow *active = form_.activeChild();
        if (!active || changed == active)
            updateHistoryCommands(form_);
    });
}

void updateHistoryCommands(MainWindow &form)
{
    const ChildWindow *window = form.activeChild();
    form.commands.undo.setEnabled(window && window->canUndo());
    form.commands.redo.setEnabled(window && window->canRedo());
}

void EditCommands::targetTouched(ChildWindow *window, FieldEdit *field)
{
    const ChildWindow *active = form_.activeChild();
    if (active && window != active)
        return;
    followClipboard();
    const bool selected = field->hasSelectedText();
    form_.commands.cut.setEnabled(selected);
    form_.commands.copy.setEnabled(selected);
}

void EditCommands::followClipboard()
{
    form_.commands.paste.setEnabled(platform().clipboard->hasText());
}

void EditCommands::EditUndoClick()
{
    if (ChildWindow *window = form_.activeChild())
        window->undo();
    updateHistoryCommands(form_);
}

void EditCommands::EditRedoClick()
{
    if (ChildWindow *window = form_.activeChild())
        window->redo();
    updateHistoryCommands(form_);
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
    form_.commands.cut.setEnabled(false);
    form_.commands.copy.setEnabled(false);
}

} // namespace ped
