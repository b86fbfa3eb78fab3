#pragma once
// AnalysisDocument: one analysis as a document, apart from any window. It holds the case, the
// file identity (save path, the name the close question uses, the title a window shows), the
// field marks and change flags, the undo history, the calculation mode and whether the results
// are fresh, and it decides the Save rules:
//  - Save is offered for a new or just-opened document, and after any change; a successful save
//    withdraws it until the next change. The history's clean state is the state last saved: an
//    undo back to it withdraws Save, a redo away offers it again. A new or opened document has no
//    clean state until it is saved.
//  - isModified: the document differs from the one last saved or as created or loaded, typed
//    text included (a window shows it as the modified mark of its title).
//  - The close question is asked exactly when the user changed something since the last save or
//    since opening: a field mark or a change flag is set, or the document is modified. An undo
//    back to the state saved or opened clears the marks, so closing is quiet again.
// A window is a view: it hands each accepted entry to the document (accept), and shows what the
// document puts back (restored). The document needs QtCore and QtGui only (QUndoStack).

#include "document/pff.h"
#include "document/project.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace ped {

enum class CalculationMode { Automatic, Manual };

// What follows a state put back by Undo or Redo, as it followed the change that made it: the
// report only, or the computation in automatic mode and the report.
enum class FollowUp { Report, Compute };

class AnalysisDocument : public QObject {
    Q_OBJECT
public:
    // The change flags (besides the field marks): what the user changed that has no text field.
    enum class Change {
        Class, // facility class
        ObstacleData, // an obstacle's tick, width or name, a step of an up-down
        ObstaclesCleared,
        DesignLevel, // planning only
        Date, // the analysis date (a new document's is today)
        Recovered, // the case came from an unsaved copy, not from its file
    };

    // The case, its field marks and change flags: one state of the history.
    struct State {
        Project project;
        std::set<std::string> marks;
        std::set<Change> changes;
        bool operator==(const State &) const = default;
    };

    // A new document over `project` (the defaults of its kind); untitled until named.
    explicit AnalysisDocument(Project project, QObject *parent = nullptr);
    ~AnalysisDocument() override;

    AnalysisType kind() const { return analysisType(state_.project); }

    // ---- the case
    // The case as last handed over (accepted, loaded, put back), results included.
    const Project &project() const { return state_.project; }
    // The case for a view to update in place (its texts, new results); no step is recorded.
    Project &editProject() { return state_.project; }
    template <typename Case> const Case &as() const { return std::get<Case>(state_.project); }
    template <typename Case> Case &editAs() { return std::get<Case>(state_.project); }

    // ---- identity
    // The path of the project file; empty for a document never saved or opened.
    QString savePath() const { return savePath_; }
    // The name the close question uses: the new-document name, else the full path.
    QString docName() const { return docName_; }
    // The title a window shows: the new-document name, the file name after opening, the full
    // path after saving.
    QString title() const { return title_; }
    // A new document named `name` ("Vareruziduz1").
    void nameNew(const QString &name);
    // The document was opened from `path`.
    void nameOpened(const QString &path);
    // The document came from an unsaved copy of the project at `saveTarget` (empty: a new
    // document that was never saved, named `name`): it has changes to save and the close
    // question asks about them.
    void nameRecovered(const QString &saveTarget, const QString &name);

    // ---- the view
    // The case the view shows now, typed text not yet entered included. Without a view the
    // document is all there is.
    void setViewCase(std::function<Project()> viewCase) { viewCase_ = std::move(viewCase); }
    // Typed text not yet entered: the case the view shows differs from the last accepted one.
    bool pending() const;
    // The view changed without an accepted change (a key typed): Save, Undo and the modified
    // mark may offer something else now.
    void viewChanged() { notify(); }

    // ---- field marks and change flags
    void setFieldMark(const std::string &field, bool marked = true);
    bool hasFieldMark(const std::string &field) const { return state_.marks.contains(field); }
    const std::set<std::string> &fieldMarks() const { return state_.marks; }
    void setChanged(Change change);
    bool changed(Change change) const { return state_.changes.contains(change); }
    bool hasMarks() const { return !state_.marks.empty() || !state_.changes.empty(); }
    void clearMarks();

    // ---- changes and the history
    // An accepted change: the case as the view shows it now becomes the document's, as one step
    // of the history when it differs from the last one (the marks follow it either way).
    void accept(FollowUp followUp);
    // The same with the case given (no view).
    void accept(const Project &project, FollowUp followUp);
    // A new or loaded case: an empty history with no clean state (Save stays offered).
    void resetHistory();
    const QUndoStack &undoStack() const { return stack_; }
    // The state of the history's current step (what Undo takes typed text back to).
    const State &recorded() const { return recorded_; }
    bool canUndo() const { return pending() || stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    // Undo: typed text not yet entered is taken back first, else the last step.
    void undo();
    // Redo: typed text not yet entered is taken back, then the next step is done again.
    void redo();

    // ---- the Save rules
    bool canSave() const;
    bool isModified() const;
    // Whether closing asks "save the changes to docName?".
    bool closeQuestion() const;

    // ---- saving and loading
    // The bytes the writer would save for the case as the view shows it (or why it cannot).
    WriteResult pffBytes() const;
    // Writes the case as the view shows it to `path` (the save path when empty). On success the
    // path becomes the save path, docName and title, the marks are cleared and the state shown
    // is the history's clean state; on failure nothing changes.
    WriteResult save(const QString &path = {});
    // Reads a project from a file or from its bytes; `today` replaces an unreadable date.
    static ReadResult read(const QString &path, const CalendarDate &today);
    static ReadResult read(std::string_view bytes, const CalendarDate &today);
    // Takes a read case as this document's: marks cleared, history empty (call resetHistory
    // once the view has recomputed it).
    void load(const Project &project);

    // ---- calculation
    CalculationMode mode() const { return mode_; }
    bool automatic() const { return mode_ == CalculationMode::Automatic; }
    void setMode(CalculationMode mode);
    // The results computed from the case's inputs (the operational grade from `tables`; the
    // planning minimum width from the stored flow standard). A stopped computation changes
    // nothing. No step is recorded: the change that led here records it.
    Recomputation recompute(const LevelTables *tables);
    // Whether the results shown were computed from the inputs shown (manual mode leaves them
    // stale until "執行計算").
    bool resultsFresh() const { return resultsFresh_; }
    void setResultsFresh(bool fresh) { resultsFresh_ = fresh; }

signals:
    // An accepted change happened (a step, a mark, a change flag, a load, a save): what a copy
    // of the unsaved state follows.
    void accepted();
    // A state was put back by Undo or Redo: the view shows project() and the marks, then runs
    // the follow-up.
    void restored(ped::FollowUp followUp);
    // The marks changed (cleared by a save, a load, or put back): the view's fields follow.
    void marksChanged();
    // What Save offers, the modified mark, Undo and Redo may have changed.
    void stateChanged();
    void titleChanged(const QString &title);
    // The document was written to `path`.
    void saved(const QString &path);
    void modeChanged(ped::CalculationMode mode);

private:
    class Step;
    State viewState() const;
    void apply(const State &state, FollowUp followUp);
    void afterMove();
    void setIdentity(const QString &savePath, const QString &docName, const QString &title);
    // stateChanged, and the modified mark's edge for the title.
    void notify();

    State state_; // the case as last handed over, with the marks as they are now
    State recorded_; // the state of the history's current index
    QUndoStack stack_;
    // The index of the state as created or loaded while there is no clean state.
    int baseIndex_ = 0;
    bool applying_ = false;
    QString savePath_;
    QString docName_;
    QString title_;
    std::function<Project()> viewCase_;
    CalculationMode mode_ = CalculationMode::Automatic;
    bool resultsFresh_ = true;
};

} // namespace ped
