#include "document/analysisdocument.h"

#include <QFileInfo>
#include <QUndoCommand>

namespace ped {

// One accepted change: the states before and after it.
class AnalysisDocument::Step : public QUndoCommand {
public:
    Step(AnalysisDocument &document, State before, State after, FollowUp followUp)
        : document_(document)
        , before_(std::move(before))
        , after_(std::move(after))
        , followUp_(followUp)
    {
    }
    void undo() override { document_.apply(before_, followUp_); }
    void redo() override
    {
        // The change itself was made before it was recorded.
        if (first_) {
            first_ = false;
            return;
        }
        document_.apply(after_, followUp_);
    }

private:
    AnalysisDocument &document_;
    State before_;
    State after_;
    FollowUp followUp_;
    bool first_ = true;
};

AnalysisDocument::AnalysisDocument(Project project, QObject *parent)
    : QObject(parent)
    , state_ { std::move(project), {}, {} }
    , recorded_(state_)
{
    connect(&stack_, &QUndoStack::indexChanged, this, &AnalysisDocument::notify);
    connect(&stack_, &QUndoStack::cleanChanged, this, &AnalysisDocument::notify);
    stack_.resetClean();
}

AnalysisDocument::~AnalysisDocument()
{
    // The steps go with the document; nobody is left to follow them.
    stack_.blockSignals(true);
}

// ---- identity

void AnalysisDocument::setIdentity(const QString &savePath, const QString &docName, const QString &title)
{
    savePath_ = savePath;
    docName_ = docName;
    if (title_ != title) {
        title_ = title;
        emit titleChanged(title_);
    }
}

void AnalysisDocument::nameNew(const QString &name)
{
    setIdentity({}, name, name);
}

void AnalysisDocument::nameOpened(const QString &path)
{
    setIdentity(path, path, QFileInfo(path).fileName());
}

void AnalysisDocument::nameRecovered(const QString &saveTarget, const QString &name)
{
    if (saveTarget.isEmpty())
        nameNew(name);
    else
        nameOpened(saveTarget);
    setChanged(Change::Recovered);
    // The copy's state is where the history starts, flag included.
    recorded_ = viewState();
    notify();
}

// ---- view, marks and flags

bool AnalysisDocument::pending() const
{
    return viewCase_ && viewCase_() != recorded_.project;
}

AnalysisDocument::State AnalysisDocument::viewState() const
{
    return { viewCase_ ? viewCase_() : state_.project, state_.marks, state_.changes };
}

void AnalysisDocument::setFieldMark(const std::string &field, bool marked)
{
    if (marked == hasFieldMark(field))
        return;
    if (marked)
        state_.marks.insert(field);
    else
        state_.marks.erase(field);
    notify();
}

void AnalysisDocument::setChanged(Change change)
{
    if (state_.changes.insert(change).second)
        notify();
}

void AnalysisDocument::clearMarks()
{
    if (!hasMarks())
        return;
    state_.marks.clear();
    state_.changes.clear();
    emit marksChanged();
    notify();
}

// ---- history

void AnalysisDocument::accept(FollowUp followUp)
{
    // Putting a state back runs the view's steps, which are no change of their own.
    if (applying_)
        return;
    State now = viewState();
    state_.project = now.project;
    if (now.project == recorded_.project) {
        // No change of the case (a refused entry, an unchanged value); the marks follow it.
        recorded_ = std::move(now);
    } else {
        State before = std::exchange(recorded_, now);
        stack_.push(new Step(*this, std::move(before), std::move(now), followUp));
    }
    notify();
    emit accepted();
}

void AnalysisDocument::accept(const Project &project, FollowUp followUp)
{
    if (!viewCase_) {
        state_.project = project;
        accept(followUp);
        return;
    }
    // A view answers for the case; the given one only stands in for it.
    const auto view = std::exchange(viewCase_, [&project] { return project; });
    accept(followUp);
    viewCase_ = view;
}

void AnalysisDocument::resetHistory()
{
    stack_.clear();
    stack_.resetClean();
    baseIndex_ = 0;
    recorded_ = viewState();
    state_.project = recorded_.project;
    notify();
}

void AnalysisDocument::undo()
{
    if (pending()) {
        apply(recorded_, FollowUp::Report);
        notify();
        return;
    }
    stack_.undo();
    afterMove();
}

void AnalysisDocument::redo()
{
    if (!stack_.canRedo())
        return;
    if (pending())
        apply(recorded_, FollowUp::Report);
    stack_.redo();
    afterMove();
}

void AnalysisDocument::afterMove()
{
    // Back at the state last saved (the stack's index moves after the step was put back):
    // nothing is left to ask about on closing.
    if (stack_.isClean()) {
        recorded_.marks.clear();
        recorded_.changes.clear();
        clearMarks();
    }
}

void AnalysisDocument::apply(const State &state, FollowUp followUp)
{
    applying_ = true;
    const bool marksMoved = state.marks != state_.marks || state.changes != state_.changes;
    state_ = state;
    if (marksMoved)
        emit marksChanged();
    emit restored(followUp);
    applying_ = false;
    // The follow-up may have given the state new results (the mode changed since).
    recorded_ = viewState();
    state_.project = recorded_.project;
    emit accepted();
}

// ---- Save rules

bool AnalysisDocument::canSave() const
{
    // A new or opened document has no clean state: Save stays offered until it is saved.
    return !stack_.isClean() || pending();
}

bool AnalysisDocument::isModified() const
{
    const int base = stack_.cleanIndex() >= 0 ? stack_.cleanIndex() : baseIndex_;
    return stack_.index() != base || pending() || changed(Change::Recovered);
}

bool AnalysisDocument::closeQuestion() const
{
    // A mark or flag the user set (also one that changed nothing, as a refused entry), or a state
    // away from the one saved or opened (an undo past the save).
    return hasMarks() || isModified();
}

void AnalysisDocument::notify()
{
    emit stateChanged();
}

// ---- saving and loading

WriteResult AnalysisDocument::pffBytes() const
{
    return encodeProject(viewCase_ ? viewCase_() : state_.project);
}

WriteResult AnalysisDocument::save(const QString &path)
{
    const QString target = path.isEmpty() ? savePath_ : path;
    if (target.isEmpty())
        return { WriteStatus::CannotWrite, {}, "no file name", {} };
    if (viewCase_)
        state_.project = viewCase_();
    WriteResult written = writeProject(state_.project, target.toStdString());
    if (!written.ok())
        return written;
    setIdentity(target, target, target);
    state_.marks.clear();
    state_.changes.clear();
    recorded_ = viewState();
    emit marksChanged();
    stack_.setClean();
    notify();
    emit saved(target);
    emit accepted();
    return written;
}

ReadResult AnalysisDocument::read(const QString &path, const CalendarDate &today)
{
    return readProject(path.toStdString(), today);
}

ReadResult AnalysisDocument::read(std::string_view bytes, const CalendarDate &today)
{
    return parseProject(bytes, today);
}

void AnalysisDocument::load(const Project &project)
{
    // The view shows the old case until it has shown this one: the history starts from the
    // case itself.
    state_.project = project;
    clearMarks();
    stack_.clear();
    stack_.resetClean();
    baseIndex_ = 0;
    recorded_ = state_;
    resultsFresh_ = true;
    notify();
    emit accepted();
}

// ---- calculation

Recomputation AnalysisDocument::recompute(const LevelTables *tables)
{
    const Recomputation r = std::visit(
        [tables](auto &c) {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, PlanningCase>)
                return recomputePlanning(c);
            else
                return recomputeOperational(c, tables);
        },
        state_.project);
    if (!r.stopped)
        resultsFresh_ = true;
    return r;
}

void AnalysisDocument::setMode(CalculationMode mode)
{
    if (mode_ == mode)
        return;
    mode_ = mode;
    emit modeChanged(mode_);
}

} // namespace ped
