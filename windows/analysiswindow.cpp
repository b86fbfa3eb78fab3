/*
 * Holds the behaviour the two kinds of analysis window share: wiring the fields, reacting to
 * edits, showing restored states, closing and writing the report. createWindow builds the frame
 * and the window's own groups, then connects them to an AnalysisDocument that holds marks, mode
 * and history. An edit typically marks the document modified, recomputes or declares the results
 * stale according to the mode, rewrites the report and records a history step. When the document
 * restores a step, the same path runs from the document back to the view. Every report write first
 * reads the view into the case, so the widgets must show a case before a report is written from
 * it.
 */
#include "windows/analysiswindow.h"

#include "document/recent.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "report/report.h"
#include "texts/texts.h"
#include "windows/basicdata.h"
#include "windows/chartexport.h"
#include "windows/chartpage.h"
#include "windows/dataarealayout.h"
#include "windows/fieldedit.h"
#include "windows/helptopics.h"
#include "windows/obstacleeditor.h"
#include "windows/operationalwindow.h"
#include "windows/planningwindow.h"
#include "windows/referencetable.h"
#include "windows/reportpane.h"
#include "windows/standardspage.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ped {

namespace {

// Background of the data area group last chosen in the quick menu.
const QColor kHighlight(192, 220, 192);

// F1 in the basic-data fields: one topic in the Chinese build, one per field in the English build.
int basicDataHelpTopic(const char *field)
{
    if (!isEnglish())
        return help_topic::kFields;
    using namespace help_topic;
    static const std::map<std::string, int> topics = { { "anaman", kAnalyst }, { "compan", kAgency },
        { "jurisdict", kOwner }, { "anatime", kPeriod }, { "junction", kRoute }, { "FD", kRouteEnds },
        { "date", kDate }, { "anayear", kYear }, { "prodescript", kDescription } };
    // at() throws for a name not in the map, so a new basic-data text field needs an entry here as
    // well as in basicTexts.
    return topics.at(field);
}

} // namespace

// Makes only the document, with an empty case of the right kind. The frame waits for createWindow,
// because buildFrame calls virtual functions such as textPrefix(), which would not reach the
// derived class from this constructor.
AnalysisWindow::AnalysisWindow(DocumentHost &host, AnalysisType kind, QWidget *parent)
    : ChildWindow(parent)
    , host_(host)
    , kind_(kind)
    , document_(new AnalysisDocument(
          kind == AnalysisType::Planning ? Project(PlanningCase {}) : Project(OperationalCase {}), this))
{
    setAttribute(Qt::WA_DeleteOnClose, false); // the sub-window owns and deletes us
}

AnalysisWindow::~AnalysisWindow() = default;

AnalysisWindow *AnalysisWindow::create(DocumentHost &host, AnalysisType kind, bool forOpening)
{
    if (kind == AnalysisType::Planning)
        return new PlanningWindow(host, forOpening);
    return new OperationalWindow(host, forOpening);
}

// Looks the name up with find, so an unknown mark name gives nullptr and adds no empty entry that
// showMarks would later dereference.
FieldEdit *AnalysisWindow::field(const std::string &markName) const
{
    auto it = fields_.find(markName);
    return it == fields_.end() ? nullptr : it->second;
}

// Ties a field to its mark name in both directions: the map lets showMarks reach the field, and
// the connection sends a mark change to the document. The lambda copies the name because it
// outlives the argument.
void AnalysisWindow::registerField(const std::string &markName, FieldEdit *edit)
{
    fields_[markName] = edit;
    // The field's mark is the document's.
    connect(edit, &FieldEdit::markChanged, document_,
        [this, markName](bool marked) { document_->setFieldMark(markName, marked); });
}

// Common tail of an edit. In manual mode nothing is computed and the results are declared stale
// instead. With UnlessComputed, automatic mode therefore only recomputes, while manual mode writes
// the report with the stale results; Always writes it in both.
void AnalysisWindow::afterEdit(ReportAfterEdit report)
{
    const bool computed = automatic();
    if (computed)
        recompute();
    else
        document_->setResultsFresh(false);
    if (report == ReportAfterEdit::Always || (report == ReportAfterEdit::UnlessComputed && !computed))
        writeReport();
}

// Runs in two passes: the first settles the lost width and sets the change flag, the second does
// the work for each kind of edit. What gets past both is recorded as one history step at the end.
void AnalysisWindow::obstaclesEdited(ObstacleEdit edit)
{
    const bool planning = kind_ == AnalysisType::Planning;
    switch (edit) {
    case ObstacleEdit::LostWidthTyped:
        // Typing is not yet an entry: no computation and no history step until LostWidthEntered
        // arrives.
        markModified();
        return;
    case ObstacleEdit::LostWidthEntered:
        // The planning window computes in either mode.
        if (planning || automatic())
            recompute();
        // The step is recorded even when manual mode skipped the computation; showRestored looks
        // at the mode again when the step is restored.
        recordStep(FollowUp::Compute);
        return;
    case ObstacleEdit::Cleared:
        setChanged(Change::ObstaclesCleared);
        break;
    default:
        // EditStarted comes through here too, so it sets the flag before the second switch returns
        // without a step.
        setChanged(Change::ObstacleData);
        break;
    }
    switch (edit) {
    case ObstacleEdit::Ticked:
        // The operational window's computation writes the report; the planning window's report
        // shows the new totals in either mode.
        afterEdit(planning ? ReportAfterEdit::Always : ReportAfterEdit::Never);
        markModified();
        break;
    case ObstacleEdit::WidthChanged:
    case ObstacleEdit::Deleted:
    case ObstacleEdit::Cleared:
        afterEdit();
        markModified();
        break;
    case ObstacleEdit::DefaultsRestored:
        afterEdit(ReportAfterEdit::Never);
        markModified();
        break;
    case ObstacleEdit::Renamed:
    case ObstacleEdit::DeleteCancelled:
        markModified();
        writeReport();
        break;
    case ObstacleEdit::Added:
        markModified();
        break;
    default: // EditStarted: the flag only
        return;
    }
    // Decides what a restore must repeat. Ticked, WidthChanged, Deleted, Cleared and
    // DefaultsRestored ask for the computation; a rename, a cancelled deletion or an added
    // obstacle only needs the report again.
    const bool computed = edit != ObstacleEdit::Renamed && edit != ObstacleEdit::DeleteCancelled
        && edit != ObstacleEdit::Added;
    recordStep(computed ? FollowUp::Compute : FollowUp::Report);
}

void AnalysisWindow::markModified()
{
    document_->viewChanged();
}

// ---- the document's view

void AnalysisWindow::watchDocument()
{
    // The document asks for the case through this callback, so it gets what the view shows at that
    // moment rather than a copy stored earlier.
    document_->setViewCase([this] { return shownProject(); });
    connect(document_, &AnalysisDocument::restored, this, &AnalysisWindow::showRestored);
    connect(document_, &AnalysisDocument::marksChanged, this, &AnalysisWindow::showMarks);
    // The title carries Qt's modified mark while the document has unsaved changes.
    connect(document_, &AnalysisDocument::titleChanged, this,
        [this](const QString &title) { setWindowTitle(title + QStringLiteral("[*]")); });
    // Qt shows the modified state only where the title contains the [*] placeholder, so each title
    // set on this window has to keep it.
    connect(document_, &AnalysisDocument::stateChanged, this,
        [this] { setWindowModified(document_->isModified()); });
}

void AnalysisWindow::showRestored(FollowUp followUp)
{
    // The view is filled first because the report written below calls syncFromView, which would
    // otherwise read the replaced texts back into the case.
    showCase();
    showRangeTexts(std::visit([](const auto &c) { return c.facilityClass; }, document_->project()));
    // The steps that followed the change: the computation in automatic mode, the report.
    if (followUp == FollowUp::Compute)
        afterEdit(ReportAfterEdit::Always);
    else
        writeReport();
}

void AnalysisWindow::showMarks()
{
    // Goes through every registered field, so one without a mark in the document is also unmarked.
    for (const auto &[name, edit] : fields_)
        edit->setMarked(document_->hasFieldMark(name));
}

// Enters a text that was typed but not yet confirmed. focusWidget() names the child of this window
// that last had the focus, even if the focus is elsewhere now; if that is no FieldEdit, nothing
// happens.
void AnalysisWindow::commitPendingEdit()
{
    if (auto *edit = qobject_cast<FieldEdit *>(focusWidget()); edit && isAncestorOf(edit))
        edit->commit();
}

// Basic-data fields come first, then the window's own. The date picker is absent because it is not
// a FieldEdit.
QList<FieldEdit *> AnalysisWindow::editTargets() const
{
    QList<FieldEdit *> targets = { panel_basdata->edt_anaman, panel_basdata->edt_compan, panel_basdata->edt_anatime,
        panel_basdata->edt_FD, panel_basdata->edt_junction, panel_basdata->edt_jurisdict, panel_basdata->edt_anayear,
        panel_basdata->edt_prodescript };
    return targets + ownEditTargets();
}

void AnalysisWindow::watchEditTargets()
{
    for (FieldEdit *target : editTargets()) {
        connect(target, &FieldEdit::selectionTouched, this,
            [this](FieldEdit *field) { emit editTargetTouched(this, field); });
        // A cut or a paste changes the document as typing does.
        connect(target, &FieldEdit::clipboardEdited, this, &AnalysisWindow::markModified);
        // Typed text can be taken back by Undo before it is entered; once it is entered, or
        // refused and put back, the history says what Undo and Redo can do.
        connect(target, &QLineEdit::textEdited, this, &AnalysisWindow::markModified);
        connect(target, &FieldEdit::entered, this, &AnalysisWindow::markModified);
    }
}

// The order matters: buildFrame creates the basic-data panel, obstacle group and buttons that
// watchDataArea connects, and buildGroups creates the fields that watchEditTargets asks for. The
// wheel guards come after both, since findChildren sees only inputs that already exist.
void AnalysisWindow::createWindow(
    const QString &caption, const QString &initialStatus, const std::function<QList<QuickEntry>()> &buildGroups)
{
    setWindowTitle(caption);
    buildFrame(initialStatus);
    watchDataArea();
    const QList<QuickEntry> entries = buildGroups();
    watchDocument();
    watchEditTargets();
    loadLevels();
    finishFrame(entries);
    // Lists and the date picker of the data area change by wheel only while they have the
    // focus; otherwise the wheel scrolls the data area, as it does everywhere else there.
    for (QWidget *input : dataArea_->findChildren<QComboBox *>())
        layout_->guardWheel(input);
    for (QWidget *input : dataArea_->findChildren<QAbstractSpinBox *>())
        layout_->guardWheel(input);
    reportPane_->createFile(host_.workspace());
}

// Marks and history are reset last, so that filling the fields and writing the first report leave
// neither a mark nor a step to undo.
void AnalysisWindow::showNewCase()
{
    showCase();
    writeReport();
    document_->clearMarks();
    document_->resetHistory();
}

void AnalysisWindow::watchDataArea()
{
    for (const auto &[name, edit] : panel_basdata->textFields()) {
        registerField(name, edit);
        edit->helpTopic = basicDataHelpTopic(name);
        edit->onMarkedKey = [this] { markModified(); };
        // The init-captures copy the structured bindings, which C++17 does not let a lambda
        // capture by plain name.
        edit->onCommit = [this, name = name, edit = edit] { basicTextEntered(name, edit); };
    }
    new HelpKey(panel_basdata->DateTimePicker, basicDataHelpTopic("date"));
    // dateChanged also fires when the program sets the date, which is why showBasicData blocks the
    // picker's signals.
    connect(panel_basdata->DateTimePicker, &QDateEdit::dateChanged, this, [this] {
        setChanged(Change::Date);
        markModified();
        writeReport();
        recordStep(FollowUp::Report);
    });

    connect(gbox_obs, &ObstacleEditor::edited, this, &AnalysisWindow::obstaclesEdited);
    // The lost width belongs to the obstacle group but is registered like the other fields, so its
    // mark is kept and restored with theirs.
    registerField("lostWidth", gbox_obs->edt_loswid);
    // The button is enabled only in manual mode, see M_AutoClick.
    connect(btn_com, &QPushButton::clicked, this, [this] {
        recompute();
        // Putting the results back is the step's own: no computation follows it.
        recordStep(FollowUp::Report);
    });
}

void AnalysisWindow::M_AutoClick()
{
    // Read once before anything changes, since every later line depends on the mode being left.
    const bool toManual = automatic();
    const char *key = toManual ? "Win.mode.manual" : "Win.mode.automatic";
    message(this, tx(std::string(key) + ".message"), host_.applicationTitle(), MsgIcon::Information);
    statusPanel1->setText(tx(std::string(key) + ".status"));
    // The event filter refits the bar only on a resize, and a new text may wrap onto a different
    // number of lines at the same width.
    fitStatusBar();
    // Clicking a checkable action has already flipped its own tick, so both are set outright.
    // setChecked does not emit triggered, so this handler is not called again.
    M_Manual->setChecked(toManual);
    M_Auto->setChecked(!toManual);
    btn_com->setEnabled(toManual);
    document_->setMode(toManual ? CalculationMode::Manual : CalculationMode::Automatic);
}

// ---- data area

void AnalysisWindow::QuickMenuChange(int index)
{
    // The planning window's quick menu acts only while a planning window or a browser window
    // is the active one.
    if (kind_ == AnalysisType::Planning) {
        const ChildWindow *active = host_.activeChild();
        if (!active || active->windowKind() == WindowKind::Operational)
            return;
    }
    // The last entry, "top", has no target: with four targets it is index 4, which gives nullptr,
    // scrolls to 0 and takes the highlight off all four.
    QWidget *target = index >= 0 && index < quickTargets_.size() ? quickTargets_[index] : nullptr;
    sbox_data->verticalScrollBar()->setValue(target ? target->y() : 0);
    for (QWidget *w : quickTargets_) {
        QPalette palette = w->palette();
        // The colour shows only because finishFrame turned on autoFillBackground for these
        // widgets.
        palette.setColor(QPalette::Window, w == target ? kHighlight : palette.color(QPalette::Button));
        w->setPalette(palette);
    }
}

void AnalysisWindow::showTitle(const QString &title)
{
    panel_title->setText(title);
    // The title wraps, so a new text can change its height and move everything below it.
    layout_->restack();
}

void AnalysisWindow::btn_hideClick()
{
    // The panel and the button that brings it back take turns. Hidden fields keep their texts, and
    // readBasicData still reads them.
    panel_basdata->hide();
    btn_openfile->show();
    layout_->restack();
}

void AnalysisWindow::btn_openfileClick()
{
    panel_basdata->show();
    btn_openfile->hide();
    layout_->restack();
}

// ---- basic data

std::map<std::string, const std::string *> AnalysisWindow::basicTexts(const BasicData &b)
{
    // The map holds pointers into b, so b must outlive it; never pass a temporary whose texts are
    // used later. The keys must match the names given by textFields().
    return { { "anaman", &b.analyst }, { "compan", &b.agency }, { "jurisdict", &b.owner }, { "anatime", &b.period },
        { "prodescript", &b.description }, { "junction", &b.route }, { "FD", &b.routeEnds }, { "anayear", &b.year } };
}

void AnalysisWindow::showBasicData()
{
    const BasicData &b = basicData();
    const std::map<std::string, const std::string *> values = basicTexts(b);
    for (const auto &[name, edit] : panel_basdata->textFields())
        edit->setProgramText(qs(*values.at(name)), true);
    // Without the blocker, showing a case would count as a date edit: modified, reported and
    // recorded as a step.
    const QSignalBlocker blocker(panel_basdata->DateTimePicker);
    panel_basdata->DateTimePicker->setDate(QDate(b.date.year, b.date.month, b.date.day));
}

void AnalysisWindow::basicTextEntered(const std::string &name, FieldEdit *edit)
{
    if (const std::optional<QString> refusal = refusalForFile(edit->text())) {
        // The text entered last comes back; the history knows it.
        showWarning(this, *refusal);
        // A named copy, because basicTexts points into it on the next line. The refused text
        // leaves no report and no history step.
        const BasicData recorded = std::visit([](const auto &c) { return c.basic; }, document_->recorded().project);
        edit->setProgramText(qs(*basicTexts(recorded).at(name)), true);
        markModified();
        return;
    }
    markModified();
    writeReport();
    recordStep(FollowUp::Report);
}

// The counterpart of showBasicData. The pairs must agree with basicTexts, for example junction
// with route and FD with routeEnds, or texts would change places between showing and reading.
void AnalysisWindow::readBasicData(BasicData &b) const
{
    b.analyst = ss(panel_basdata->edt_anaman->text());
    b.agency = ss(panel_basdata->edt_compan->text());
    b.owner = ss(panel_basdata->edt_jurisdict->text());
    b.period = ss(panel_basdata->edt_anatime->text());
    b.description = ss(panel_basdata->edt_prodescript->text());
    b.route = ss(panel_basdata->edt_junction->text());
    b.routeEnds = ss(panel_basdata->edt_FD->text());
    b.year = ss(panel_basdata->edt_anayear->text());
    const QDate d = panel_basdata->DateTimePicker->date();
    b.date = { d.year(), d.month(), d.day() };
}

// ---- document

bool AnalysisWindow::queryClose()
{
    if (!document_->closeQuestion())
        return true;
    beep(BeepKind::Exclamation);
    // The English question is one complete sentence; otherwise the document name is placed between
    // two parts.
    const QString question
        = isEnglish() ? tx("FormClose.question.1") : tx("FormClose.question.1") + document_->docName() + tx("FormClose.question.2");
    switch (message(this, question, tx("Msg.savePromptCaption"), MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        // The window stays open when the save did not take place.
        return host_.saveDocument(*this);
    case MsgAnswer::No:
        return true;
    // Cancel, or dismissing the box, keeps the window open.
    default:
        return false;
    }
}

// No outcome stops the window from opening: missing or incomplete tables give an error message,
// levels out of order only a warning.
void AnalysisWindow::loadLevels()
{
    levels_ = loadLevelTables(ss(host_.workspace().flowLevelIni));
    switch (levels_.status) {
    case LevelTablesStatus::Ok:
        break;
    case LevelTablesStatus::Missing:
        showError(this, tx("Levels.missing"), tx("Levels.missing.caption"));
        break;
    case LevelTablesStatus::Incomplete:
        showError(this, tx("Levels.incomplete"), tx("Levels.missing.caption"));
        break;
    case LevelTablesStatus::NotIncreasing:
        showWarning(this, tx("Levels.notIncreasing"));
        break;
    }
}

void AnalysisWindow::writeReport()
{
    // Must come first, since project() is then passed to the report, the standards page and the
    // chart. All three are refreshed only together here, so an edit that skips writeReport leaves
    // them as they were.
    syncFromView();
    const Workspace &ws = host_.workspace();
    reportPane_->show(projectReport(project(), ss(ws.logoPicture), ss(ws.smallLogoPicture), language()));
    tab_standards->showProject(project(), usableLevels());
    tab_chart->showProject(project(), usableLevels());
}

} // namespace ped
