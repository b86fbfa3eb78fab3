#include "windows/undohistory.h"

#include <QUndoCommand>

namespace ped {

// One accepted change: the states before and after it.
class UndoHistory::Step : public QUndoCommand {
public:
    Step(UndoHistory &history, WindowState before, WindowState after, FollowUp followUp)
        : history_(history)
        , before_(std::move(before))
        , after_(std::move(after))
        , followUp_(followUp)
    {
    }
    void undo() override { history_.apply(before_, followUp_); }
    void redo() override
    {
        // The change itself was made by the window before it was recorded.
        if (first_) {
            first_ = false;
            return;
        }
        history_.apply(after_, followUp_);
    }

private:
    UndoHistory &history_;
    WindowState before_;
    WindowState after_;
    FollowUp followUp_;
    bool first_ = true;
};

UndoHistory::UndoHistory(Window window, QObject *parent)
    : QObject(parent)
    , window_(std::move(window))
{
    connect(&stack_, &QUndoStack::indexChanged, this, &UndoHistory::changed);
    connect(&stack_, &QUndoStack::cleanChanged, this, &UndoHistory::changed);
}

UndoHistory::~UndoHistory()
{
    // The steps go with the window, which is no longer there to follow them.
    stack_.blockSignals(true);
}

void UndoHistory::record(FollowUp followUp)
{
    // Putting a state back runs the window's steps, which are no change of their own.
    if (applying_)
        return;
    WindowState now = window_.capture();
    if (now.project == recorded_.project) {
        // No change of the case (a refused entry, an unchanged value); the marks follow it.
        recorded_ = std::move(now);
        return;
    }
    WindowState before = std::exchange(recorded_, now);
    stack_.push(new Step(*this, std::move(before), std::move(now), followUp));
}

void UndoHistory::reset()
{
    stack_.clear();
    stack_.setClean();
    recorded_ = window_.capture();
    emit changed();
}

void UndoHistory::markSaved()
{
    recorded_ = window_.capture();
    stack_.setClean();
    emit changed();
}

bool UndoHistory::pending() const
{
    return window_.capture().project != recorded_.project;
}

void UndoHistory::undo()
{
    if (pending()) {
        apply(recorded_, FollowUp::Report);
        emit changed();
        return;
    }
    stack_.undo();
}

void UndoHistory::redo()
{
    if (!stack_.canRedo())
        return;
    if (pending())
        apply(recorded_, FollowUp::Report);
    stack_.redo();
}

void UndoHistory::apply(const WindowState &state, FollowUp followUp)
{
    applying_ = true;
    window_.restore(state, followUp);
    applying_ = false;
    // The computation may have given the state new results (the mode changed since).
    recorded_ = window_.capture();
}

} // namespace ped
