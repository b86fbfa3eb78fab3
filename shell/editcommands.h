#pragma once
// The Edit commands (Undo, Redo, Cut, Copy, Paste) of the main window: Undo and Redo step through
// the active child window's undo history and follow it for their states; Cut, Copy and Paste act
// on its edit targets and follow the targets' clicks and selections.

#include <QObject>

namespace ped {

class ChildWindow;
class FieldEdit;
class MainWindow;

class EditCommands : public QObject {
    Q_OBJECT
public:
    // Takes over the main window's four Edit commands and watches every child window it adds.
    explicit EditCommands(MainWindow &form);

    // The active window's last change is undone (typed text not yet entered first), or its
    // last undone change done again, with the steps that followed the change.
    void EditUndoClick();
    void EditRedoClick();
    // The first edit target with the input focus: its selection moves, or is copied, to the
    // clipboard. With the focus elsewhere nothing happens.
    void EditCutClick();
    void EditCopyClick();
    // The first edit target with the input focus takes the clipboard text in place of its
    // selection; then Cut and Copy are disabled, whether or not anything was pasted.
    void EditPasteClick();

private:
    void watch(ChildWindow *window);
    // A click or a selection in an edit target: Paste by the clipboard, Cut and Copy by the
    // field's selection.
    void targetTouched(ChildWindow *window, FieldEdit *field);
    // Paste is offered exactly when the clipboard holds text.
    void followClipboard();

    MainWindow &form_;
};

// Undo and Redo as the active child window's history allows.
void updateHistoryCommands(MainWindow &form);

// The first edit target of `window`, in the order the commands examine them, that has the input
// focus; null when the focus is in none of them.
FieldEdit *focusedEditTarget(const ChildWindow *window);

} // namespace ped
