#pragma once
// UndoHistory: the undo history of one analysis window. Each accepted change is one step that
// holds the window's state before and after it; undoing or redoing a step puts that state back
// and runs what followed the change (the computation in automatic mode, the report). Text typed
// into a field and not yet entered is no step: Undo takes it back first. The history's clean
// index is the state last saved or loaded.

#include "document/pff.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <set>
#include <string>

namespace ped {

// What a window shows and saves: the case with its last results, and the field marks and change
// flags that came with it.
struct WindowState {
    Project project;
    std::set<std::string> marks;
    std::set<int> changes;
};

// What follows a state put back, as it followed the change that made it: the report only, or
// the computation in automatic mode and the report.
enum class FollowUp { Report, Compute };

class UndoHistory : public QObject {
    Q_OBJECT
public:
    struct Window {
        // The state the window shows now (typed text included).
        std::function<WindowState()> capture;
        // Shows a state and runs its follow-up.
        std::function<void(const WindowState &, FollowUp)> restore;
    };
    UndoHistory(Window window, QObject *parent);
    ~UndoHistory() override;

    const QUndoStack &stack() const { return stack_; }

    // After a change was accepted: one step when the case now differs from the last recorded one.
    void record(FollowUp followUp);
    // A new or loaded document: an empty history, clean at the state shown.
    void reset();
    // The document was saved: the state shown is the clean one.
    void markSaved();

    // Typed text not yet entered: the case the view shows differs from the last recorded one.
    bool pending() const;
    // The state last recorded (or put back).
    const WindowState &recorded() const { return recorded_; }
    // Whether the document is the one last saved or loaded, typed text included.
    bool isClean() const { return stack_.isClean() && !pending(); }
    bool canUndo() const { return pending() || stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    // Undo: typed text not yet entered is taken back first, otherwise the last step.
    void undo();
    // Redo: typed text not yet entered is taken back, then the next step is done again.
    void redo();

signals:
    // The index or the clean state moved.
    void changed();

private:
    class Step;
    void apply(const WindowState &state, FollowUp followUp);

    Window window_;
    QUndoStack stack_;
    WindowState recorded_;
    bool applying_ = false;
};

} // namespace ped
