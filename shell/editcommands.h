#pragma once
// The Edit commands (Undo, Redo, Cut, Copy, Paste) of the main window: Undo and Redo step through
// the active child window's document history and follow it for their states; Cut, Copy and Paste act
// on its edit targets and follow the targets' clicks and selections.

#include <QObject>

#include <optional>

class QKeyEvent;

namespace ped {

class AnalysisDocument;
class ChildWindow;
class FieldEdit;
class MainWindow;

class EditCommands : public QObject {
    Q_OBJECT
public:
    // Takes over the main window's four Edit commands and the Edit menu, and watches every child
    // window it adds. Starts without a child window.
    explicit EditCommands(MainWindow &form);

    // The Edit group's states; a field left empty keeps its command's state.
    struct States {
        std::optional<bool> document {}; // the Edit menu is shown (a child window is open)
        std::optional<bool> undo {};
        std::optional<bool> redo {};
        std::optional<bool> cutCopy {}; // Cut and Copy together
        std::optional<bool> paste {};
    };
    // The one place the Edit group's states are set. The commands stay shown, enabled or not.
    void setStates(const States &states);
    // A child window was added: Undo, Redo, Cut and Copy disabled, Paste by the clipboard.
    void windowAdded();
    // The last child window closed: the Edit menu hidden and the commands disabled.
    void lastWindowClosed();

    // Undo and Redo as the active document's history allows (the main window calls it when the
    // document says its state changed).
    void followHistory();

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

protected:
    // A clipboard key in a child window's control that answers it itself (see below) goes to
    // that control, not to the command.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(ChildWindow *window);
    // The document of the active child window; null without one (a browser window).
    AnalysisDocument *activeDocument() const;
    // A click or a selection in an edit target: Paste by the clipboard, Cut and Copy by the
    // field's selection.
    void targetTouched(ChildWindow *window, FieldEdit *field);
    // Paste is offered exactly when the clipboard holds text.
    void followClipboard();
    static bool clipboardHasText();

    MainWindow &form_;
};

// The first edit target of `window`, in the order the commands examine them, that has the input
// focus; null when the focus is in none of them.
FieldEdit *focusedEditTarget(const ChildWindow *window);

// Whether the control with the keyboard focus answers the clipboard key `event` with a selection
// of its own that the Edit commands do not reach: a web page (a report or the browser window)
// takes Cut, Copy and Paste, a list or table copies its current entry.
bool focusAnswersClipboardKey(const QKeyEvent *event);

} // namespace ped
