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
    c.cut.onTriggered(this, [this] { EditCutClick(); });
    c.copy.onTriggered(this, [this] { EditCopyClick(); });
    c.paste.onTriggered(this, [this] { EditPasteClick(); });
    connect(&form, &MainWindow::childWindowAdded, this, &EditCommands::watch);
}

void EditCommands::watch(ChildWindow *window)
{
    connect(window, &ChildWindow::editTargetTouched, this, &EditCommands::targetTouched);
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
    if (const ChildWindow *window = form_.activeChild())
        for (FieldEdit *target : window->editTargets())
            target->revertChange();
    form_.commands.undo.setEnabled(false);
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
