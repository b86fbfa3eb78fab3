#include "windows/analysiswindow.h"

#include "document/recent.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "report/report.h"
#include "texts/texts.h"
#include "windows/planningwindow.h"
#include "windows/operationalwindow.h"
#include "windows/basicdata.h"
#include "windows/dataarealayout.h"
#include "windows/fieldedit.h"
#include "windows/obstacleeditor.h"
#include "windows/referencetable.h"
#include "windows/reportpane.h"
#include "windows/chartexport.h"
#include "windows/chartpage.h"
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

const QColor kHighlight(192, 220, 192);

// F1 in the basic-data fields: one topic in the Chinese build, one per field in the English build.
int basicDataHelpTopic(const char *field)
{
    if (!isEnglish())
        return 10015;
    static const std::map<std::string, int> topics = { { "anaman", 80007 }, { "compan", 80008 }, { "jurisdict", 80009 },
        { "anatime", 80010 }, { "junction", 80011 }, { "FD", 80012 }, { "date", 80013 }, { "anayear", 80014 },
        { "prodescript", 30015 } };
    return topics.at(field);
}

} // namespace

AnalysisWindow::AnalysisWindow(DocumentHost &host, AnalysisType kind, QWidget *parent)
    : ChildWindow(parent)
    , host_(host)
    , kind_(kind)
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

void AnalysisWindow::setFieldMark(const std::string &name)
{
    if (FieldEdit *edit = field(name))
        edit->setMarked(true);
}

bool AnalysisWindow::hasFieldMark(const std::string &name) const
{
    FieldEdit *edit = field(name);
    return edit && edit->marked();
}

FieldEdit *AnalysisWindow::field(const std::string &markName) const
{
    auto it = fields_.find(markName);
    return it == fields_.end() ? nullptr : it->second;
}

void AnalysisWindow::registerField(const std::string &markName, FieldEdit *edit)
{
    fields_[markName] = edit;
}

bool AnalysisWindow::hasChanges() const
{
    return !history_->isClean() || hasMarks();
}

bool AnalysisWindow::hasMarks() const
{
    for (const auto &[name, edit] : fields_)
        if (edit->marked())
            return true;
    return !changes_.empty();
}

void AnalysisWindow::clearMarks()
{
    for (const auto &[name, edit] : fields_)
        edit->setMarked(false);
    changes_.clear();
}

void AnalysisWindow::afterEdit(ReportAfterEdit report)
{
    const bool computed = automatic();
    if (computed)
        recompute();
    if (report == ReportAfterEdit::Always || (report == ReportAfterEdit::UnlessComputed && !computed))
        writeReport();
}

void AnalysisWindow::obstaclesEdited(ObstacleEdit edit)
{
    const bool planning = kind_ == AnalysisType::Planning;
    switch (edit) {
    case ObstacleEdit::LostWidthTyped:
        markModified();
        return;
    case ObstacleEdit::LostWidthEntered:
        // The planning window computes in either mode.
        if (planning || automatic())
            recompute();
        recordStep(FollowUp::Compute);
        return;
    case ObstacleEdit::Cleared:
        setChanged(Change::ObstaclesCleared);
        break;
    default:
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
    const bool computed = edit != ObstacleEdit::Renamed && edit != ObstacleEdit::DeleteCancelled
        && edit != ObstacleEdit::Added;
    recordStep(computed ? FollowUp::Compute : FollowUp::Report);
}

void AnalysisWindow::markModified()
{
    dirty_ = true;
    emit modified(this);
}

void AnalysisWindow::markSaved()
{
    clearMarks();
    history_->markSaved();
    followHistory();
}

// ---- undo history

void AnalysisWindow::recordStep(FollowUp followUp)
{
    history_->record(followUp);
    followHistory();
}

void AnalysisWindow::resetHistory()
{
    history_->reset();
    followHistory();
}

WindowState AnalysisWindow::captureState() const
{
    WindowState state { shownProject(), {}, {} };
    for (const auto &[name, edit] : fields_)
        if (edit->marked())
            state.marks.insert(name);
    for (Change change : changes_)
        state.changes.insert(int(change));
    return state;
}

void AnalysisWindow::restoreState(const WindowState &state, FollowUp followUp)
{
    showProject(state.project);
    for (const auto &[name, edit] : fields_)
        edit->setMarked(state.marks.contains(name));
    changes_.clear();
    for (int change : state.changes)
        changes_.insert(Change(change));
    // The steps that followed the change: the computation in automatic mode, the report.
    if (followUp == FollowUp::Compute)
        afterEdit(ReportAfterEdit::Always);
    else
        writeReport();
}

void AnalysisWindow::followHistory()
{
    dirty_ = !history_->isClean();
    emit modified(this);
    emit historyChanged(this);
}

bool AnalysisWindow::canUndo() const
{
    return history_->canUndo();
}

bool AnalysisWindow::canRedo() const
{
    return history_->canRedo();
}

void AnalysisWindow::undo()
{
    history_->undo();
    afterHistoryMoved();
}

void AnalysisWindow::redo()
{
    history_->redo();
    afterHistoryMoved();
}

void AnalysisWindow::afterHistoryMoved()
{
    // Back at the state last saved or loaded: nothing is left to ask about on closing.
    if (history_->isClean())
        clearMarks();
    followHistory();
}

void AnalysisWindow::commitPendingEdit()
{
    if (auto *edit = qobject_cast<FieldEdit *>(focusWidget()); edit && isAncestorOf(edit))
        edit->commit();
}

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
        connect(target, &QLineEdit::textEdited, this, [this] { emit historyChanged(this); });
        connect(target, &FieldEdit::entered, this, &AnalysisWindow::followHistory);
    }
}

QLabel *AnalysisWindow::makeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void AnalysisWindow::styleInput(QWidget *input)
{
    QPalette p = input->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x80));
    input->setPalette(p);
}

void AnalysisWindow::styleResult(QLabel *result, int minimumWidth)
{
    // Cream with bold dark-blue text.
    result->setAutoFillBackground(true);
    result->setFrameShape(QFrame::Panel);
    result->setFrameShadow(QFrame::Sunken);
    QPalette p = result->palette();
    p.setColor(QPalette::Window, QColor(255, 251, 240));
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    result->setPalette(p);
    QFont f = result->font();
    f.setBold(true);
    result->setFont(f);
    result->setMinimumWidth(minimumWidth);
}

QGroupBox *AnalysisWindow::makeGeometryGroup(QComboBox *&classList)
{
    auto *group = new QGroupBox(tx("Win.gbox_geo"), dataArea_);
    group->setObjectName("gbox_geo");
    classList = new QComboBox(group);
    classList->setObjectName("cbo_class");
    for (int c = 0; c < kClassCount; ++c)
        classList->addItem(tx("Win.cbo_class." + std::to_string(c)));
    return group;
}

void AnalysisWindow::addResultRow(QGridLayout *grid, int row, QLabel *caption, QLabel *value, QLabel *unit)
{
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(unit, row, 2);
}

void AnalysisWindow::createWindow(
    const QString &caption, const QString &initialStatus, const std::function<QList<QuickEntry>()> &buildGroups)
{
    setWindowTitle(caption);
    buildFrame(initialStatus);
    const QList<QuickEntry> entries = buildGroups();
    history_ = new UndoHistory({ [this] { return captureState(); },
                                   [this](const WindowState &state, FollowUp followUp) {
                                       restoreState(state, followUp);
                                   } },
        this);
    connect(history_, &UndoHistory::changed, this, &AnalysisWindow::followHistory);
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

void AnalysisWindow::showNewCase()
{
    showCase();
    writeReport();
    clearMarks();
    resetHistory();
}

// ---- frame

void AnalysisWindow::buildFrame(const QString &initialStatus)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("Splitter1");
    outer->addWidget(splitter, 1);

    auto *upper = new QWidget;
    upper->setObjectName("panel_upper");
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(4, 4, 4, 4);

    // Left column: quick menu, file panel, reference table.
    auto *left = new QWidget(upper);
    left->setObjectName("panel_left");
    // As wide as the user or its pages want it (DataAreaLayout), never narrower than this.
    left->setMinimumWidth(240);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *quickBar = new QWidget(left);
    quickBar->setObjectName("panel_quick");
    auto *quickRow = new QHBoxLayout(quickBar);
    quickRow->setContentsMargins(0, 0, 0, 0);
    auto *lab_fast = new QLabel(tx("Win.lab_fast"), quickBar);
    lab_fast->setObjectName("lab_fast");
    QuickMenu = new QComboBox(quickBar);
    QuickMenu->setObjectName("QuickMenu");
    QuickMenu->setAccessibleName(lab_fast->text());
    QuickMenu->setStyleSheet("QComboBox { color: #800000; background-color: #FFFFE1; }");
    lab_fast->setBuddy(QuickMenu);
    quickRow->addWidget(lab_fast);
    quickRow->addWidget(QuickMenu, 1);
    leftLayout->addWidget(quickBar);
    panel_file = new FilePanel(tx(std::string(textPrefix()) + ".FilterComboBox1.hint"), left);
    leftLayout->addWidget(panel_file, 1);
    page_los = new QTabWidget(left);
    page_los->setObjectName("page_los");
    tab_los = new ReferenceTable;
    page_los->addTab(tab_los, tx("Win.tab_los"));
    const int referenceHeight = page_los->minimumSizeHint().height();
    tab_standards = new StandardsPage(host_.workspace().standards, host_.workspace().flowLevelIni);
    page_los->addTab(tab_standards, tx("Win.tab_standards"));
    tab_chart = new ChartPage(host_.workspace().standards, host_.workspace().flowLevelIni);
    page_los->addTab(tab_chart, tx("Win.tab_chart"));
    // As tall as the reference table needs, F row included, and not less than it was; the
    // other pages scroll or fit within.
    page_los->setFixedHeight(qMax(240, referenceHeight));
    leftLayout->addWidget(page_los);
    // In a short window (tiled) the left column scrolls rather than pushing the report pane
    // and the status bar out of the window.
    auto *leftScroll = new QScrollArea(upper);
    leftScroll->setObjectName("sbox_left");
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setWidgetResizable(true);
    leftScroll->setWidget(left);
    left->setMinimumHeight(left->minimumSizeHint().height());
    // The left column and the data area side by side, the handle between them for the user to
    // widen the column.
    auto *columns = new QSplitter(Qt::Horizontal, upper);
    columns->setObjectName("Splitter2");
    columns->setChildrenCollapsible(false);
    columns->addWidget(leftScroll);
    upperLayout->addWidget(columns);

    // Data area; in a narrow window the quick menu stands above it.
    auto *dataSide = new QVBoxLayout;
    dataSide->setContentsMargins(0, 0, 0, 0);
    sbox_data = new QScrollArea(upper);
    sbox_data->setObjectName("sbox_data");
    sbox_data->setFocusPolicy(Qt::StrongFocus);
    dataArea_ = new QWidget;
    dataArea_->setObjectName("dataArea");
    sbox_data->setWidget(dataArea_);
    dataSide->addWidget(sbox_data, 1);
    auto *dataPane = new QWidget;
    dataPane->setObjectName("panel_data");
    dataPane->setLayout(dataSide);
    columns->addWidget(dataPane);

    panel_title = new QLabel(dataArea_);
    panel_title->setObjectName("panel_title");
    panel_title->setAlignment(Qt::AlignCenter);
    panel_title->setFrameShape(QFrame::Panel);
    panel_title->setFrameShadow(QFrame::Raised);
    QFont titleFont = panel_title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    panel_title->setFont(titleFont);
    // A long title, or a narrow window, wraps the title onto more lines.
    panel_title->setWordWrap(true);

    panel_basdata = new BasicDataPanel(dataArea_);
    btn_openfile = new QPushButton(tx("Win.btn_openfile"), dataArea_);
    btn_openfile->setObjectName("btn_openfile");
    if (!tx("Win.btn_openfile.hint").isEmpty())
        setHint(btn_openfile, tx("Win.btn_openfile.hint"));
    btn_openfile->adjustSize();
    btn_openfile->hide();
    connect(panel_basdata->btn_hide, &QPushButton::clicked, this, &AnalysisWindow::btn_hideClick);
    connect(btn_openfile, &QPushButton::clicked, this, &AnalysisWindow::btn_openfileClick);

    for (const auto &[name, edit] : panel_basdata->textFields()) {
        registerField(name, edit);
        edit->helpTopic = basicDataHelpTopic(name);
        edit->onMarkedKey = [this] { markModified(); };
        edit->onCommit = [this, name = name, edit = edit] { basicTextEntered(name, edit); };
    }
    new HelpKey(panel_basdata->DateTimePicker, basicDataHelpTopic("date"));
    connect(panel_basdata->DateTimePicker, &QDateEdit::dateChanged, this, [this] {
        markModified();
        writeReport();
        recordStep(FollowUp::Report);
    });

    ObstacleSource obstacles { [this]() -> ObstacleCatalogue & { return catalogue(); },
        [this]() -> ObstacleCatalogue & {
            syncFromView();
            return catalogue();
        },
        [this] { return facilityWidthText(); }, kind_ == AnalysisType::Planning, textPrefix(), replacingClearsMark() };
    gbox_obs = new ObstacleEditor(std::move(obstacles), this, dataArea_);
    connect(gbox_obs, &ObstacleEditor::edited, this, &AnalysisWindow::obstaclesEdited);
    registerField("lostWidth", gbox_obs->edt_loswid);

    btn_com = new QPushButton(tx("Win.btn_com"), dataArea_);
    btn_com->setObjectName("btn_com");
    btn_com->setEnabled(false);
    connect(btn_com, &QPushButton::clicked, this, [this] {
        recompute();
        // Putting the results back is the step's own: no computation follows it.
        recordStep(FollowUp::Report);
    });
    layout_ = new DataAreaLayout({ upper, columns, leftScroll, leftLayout, quickBar, dataSide, sbox_data, dataArea_,
                                     panel_title, panel_basdata, btn_openfile, panel_file, page_los, gbox_obs, btn_com },
        this);
    // The column shows the standards' table without scrolling sideways, and the charts with
    // their labels beside the bars, where the window has room; where the user last put the handle
    // is kept per window kind.
    layout_->setColumnWidth([this] { return qMax(tab_standards->contentWidth(), tab_chart->wideWidth()); },
        kind_ == AnalysisType::Planning ? QStringLiteral("planning") : QStringLiteral("operational"));

    connect(panel_file, &FilePanel::fileActivated, this, [this] {
        // FileListBox1DblClick: projects open in a window, any other file in its own program.
        const QString path = panel_file->selectedFile();
        if (path.isEmpty())
            return;
        if (hasProjectExtension(path))
            host_.loadProject(path);
        else
            platform().shell->open(path);
    });

    splitter->addWidget(upper);
    reportPane_ = new ReportPane(splitter);
    reportPane_->extraExport = reportWithChartsExport(*this);
    CppWeb = reportPane_->content();
    splitter->addWidget(reportPane_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter_ = splitter;
    // The report keeps its share of the window through every resize (maximised, tiled,
    // cascaded); where the user drags the splitter becomes the share of the next window too.
    splitter->installEventFilter(this);
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = splitter_->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0)
            reportShare_ = double(sizes.value(1)) / total;
    });

    child_SBar = new QStatusBar(this);
    child_SBar->setObjectName("child_SBar");
    child_SBar->setSizeGripEnabled(false);
    statusPanel0 = new QLabel(tx("Win.status.resolution"), child_SBar);
    statusPanel0->setObjectName("StatusPanel0");
    // At most 600 pixels, and no wider than its text, so that the mode text has room.
    statusPanel0->setFixedWidth(qMin(600, statusPanel0->fontMetrics().horizontalAdvance(statusPanel0->text()) + 16));
    statusPanel1 = new QLabel(initialStatus, child_SBar);
    statusPanel1->setObjectName("StatusPanel1");
    statusPanel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The mode text is read whole: in a narrow window it wraps, and the status bar grows to
    // hold its lines, rather than widening the window or cutting the text.
    statusPanel1->setWordWrap(true);
    statusPanel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusPanel1->setMinimumWidth(0);
    statusPanel1->installEventFilter(this);
    child_SBar->addWidget(statusPanel0);
    child_SBar->addWidget(statusPanel1, 1);
    outer->addWidget(child_SBar);

    createMenus();
}

void AnalysisWindow::finishFrame(const QList<QuickEntry> &entries)
{
    QuickMenu->addItem(tx("Win.QuickMenu.basic"));
    quickTargets_ = { panel_basdata };
    for (const QuickEntry &e : entries) {
        QuickMenu->addItem(e.caption);
        quickTargets_ << e.target;
    }
    QuickMenu->addItem(tx("Win.QuickMenu.top"));
    QuickMenu->setCurrentIndex(QuickMenu->count() - 1);
    for (QWidget *target : quickTargets_)
        target->setAutoFillBackground(true);
    layout_->setQuickTargets(quickTargets_);
    connect(QuickMenu, &QComboBox::activated, this, &AnalysisWindow::QuickMenuChange);
    layout_->restack();
}

void AnalysisWindow::showRangeTexts(FacilityClass facilityClass)
{
    tab_los->showRangeTexts(usableLevels(), facilityClass);
}

void AnalysisWindow::createMenus()
{
    MMenu = new QMenu(tx("Win.MMenu"), this);
    MMenu->setObjectName("MMenu");
    M_Manual = MMenu->addAction(tx("Win.M_Manual"));
    M_Manual->setObjectName("M_Manual");
    M_Manual->setCheckable(true);
    M_Auto = MMenu->addAction(tx("Win.M_Auto"));
    M_Auto->setObjectName("M_Auto");
    M_Auto->setCheckable(true);
    M_Auto->setChecked(true);
    // Either entry toggles: the switch looks only at the current mode.
    connect(M_Manual, &QAction::triggered, this, &AnalysisWindow::M_AutoClick);
    connect(M_Auto, &QAction::triggered, this, &AnalysisWindow::M_AutoClick);

    HMenu = new QMenu(tx("Win.HMenu"), this);
    HMenu->setObjectName("HMenu");
    HContent = HMenu->addAction(tx("Win.HContent"));
    HContent->setObjectName("HContent");
    HContent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    HContent->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(HContent); // the shortcut works while the focus is in this window
    HIndex = HMenu->addAction(tx("Win.HIndex"));
    HIndex->setObjectName("HIndex");
    HMenu->addSeparator();
    HAbout = HMenu->addAction(tx("Win.HAbout"));
    HAbout->setObjectName("HAbout");
    connect(HContent, &QAction::triggered, this, [] { platform().help->contents(); });
    connect(HIndex, &QAction::triggered, this, [] { platform().help->index(); });
    connect(HAbout, &QAction::triggered, this, &AnalysisWindow::aboutRequested);
}

QList<QMenu *> AnalysisWindow::windowMenus() const
{
    if (!MMenu)
        return {};
    return { MMenu, HMenu };
}

void AnalysisWindow::M_AutoClick()
{
    const bool toManual = automatic();
    const char *key = toManual ? "Win.mode.manual" : "Win.mode.automatic";
    message(this, tx(std::string(key) + ".message"), host_.applicationTitle(), MsgIcon::Information);
    statusPanel1->setText(tx(std::string(key) + ".status"));
    fitStatusBar();
    M_Manual->setChecked(toManual);
    M_Auto->setChecked(!toManual);
    btn_com->setEnabled(toManual);
    mode_ = toManual ? CalculationMode::Manual : CalculationMode::Automatic;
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
    QWidget *target = index >= 0 && index < quickTargets_.size() ? quickTargets_[index] : nullptr;
    sbox_data->verticalScrollBar()->setValue(target ? target->y() : 0);
    for (QWidget *w : quickTargets_) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, w == target ? kHighlight : palette.color(QPalette::Button));
        w->setPalette(palette);
    }
}

void AnalysisWindow::showTitle(const QString &title)
{
    panel_title->setText(title);
    layout_->restack();
}

void AnalysisWindow::btn_hideClick()
{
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

double AnalysisWindow::reportShare_ = 0.4;

void AnalysisWindow::fitStatusBar()
{
    const int needed = statusPanel1->heightForWidth(statusPanel1->width());
    const int height = qMax(statusPanel1->fontMetrics().height(), needed) + 6;
    if (child_SBar->minimumHeight() != height)
        child_SBar->setMinimumHeight(height);
}

bool AnalysisWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == statusPanel1 && event->type() == QEvent::Resize)
        fitStatusBar();
    if (watched == splitter_ && event->type() == QEvent::Resize) {
        const int total = splitter_->orientation() == Qt::Vertical ? splitter_->height() - splitter_->handleWidth()
                                                                   : splitter_->width();
        const int report = int(total * reportShare_ + 0.5);
        splitter_->setSizes({ total - report, report });
    }
    return QWidget::eventFilter(watched, event);
}

void AnalysisWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (maximizedOnce_)
        return;
    maximizedOnce_ = true;
    // The window opens maximised inside the main window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
}

// ---- basic data

std::map<std::string, const std::string *> AnalysisWindow::basicTexts(const BasicData &b)
{
    return { { "anaman", &b.anaman }, { "compan", &b.compan }, { "jurisdict", &b.jurisdict },
        { "anatime", &b.anatime }, { "prodescript", &b.prodescript }, { "junction", &b.junction }, { "FD", &b.FD },
        { "anayear", &b.anayear } };
}

void AnalysisWindow::showBasicData()
{
    const BasicData &b = basicData();
    const std::map<std::string, const std::string *> values = basicTexts(b);
    for (const auto &[name, edit] : panel_basdata->textFields())
        edit->setProgramText(qs(*values.at(name)), true);
    const QSignalBlocker blocker(panel_basdata->DateTimePicker);
    panel_basdata->DateTimePicker->setDate(QDate(b.date.year, b.date.month, b.date.day));
}

void AnalysisWindow::basicTextEntered(const std::string &name, FieldEdit *edit)
{
    if (const std::optional<QString> refusal = refusalForFile(edit->text())) {
        // The text entered last comes back; the history knows it.
        showWarning(this, *refusal);
        const BasicData recorded = std::visit([](const auto &c) { return c.basic; }, history_->recorded().project);
        edit->setProgramText(qs(*basicTexts(recorded).at(name)), true);
        followHistory();
        return;
    }
    markModified();
    writeReport();
    recordStep(FollowUp::Report);
}

void AnalysisWindow::readBasicData(BasicData &b) const
{
    b.anaman = ss(panel_basdata->edt_anaman->text());
    b.compan = ss(panel_basdata->edt_compan->text());
    b.jurisdict = ss(panel_basdata->edt_jurisdict->text());
    b.anatime = ss(panel_basdata->edt_anatime->text());
    b.prodescript = ss(panel_basdata->edt_prodescript->text());
    b.junction = ss(panel_basdata->edt_junction->text());
    b.FD = ss(panel_basdata->edt_FD->text());
    b.anayear = ss(panel_basdata->edt_anayear->text());
    const QDate d = panel_basdata->DateTimePicker->date();
    b.date = { d.year(), d.month(), d.day() };
}

// ---- document

bool AnalysisWindow::queryClose()
{
    if (!hasChanges())
        return true;
    beep(BeepKind::Exclamation);
    const QString question
        = isEnglish() ? tx("FormClose.question.1") : tx("FormClose.question.1") + docName_ + tx("FormClose.question.2");
    switch (message(this, question, tx("Msg.savePromptCaption"), MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        // The window stays open when the save did not take place.
        return host_.saveDocument(*this);
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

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

WriteResult AnalysisWindow::writeProjectFile(const QString &path)
{
    syncFromView();
    return writeProject(project(), ss(path));
}

void AnalysisWindow::writeReport()
{
    syncFromView();
    const Workspace &ws = host_.workspace();
    reportPane_->show(projectReport(project(), ss(ws.logoPicture), ss(ws.smallLogoPicture), language()));
    tab_standards->showProject(project(), usableLevels());
    tab_chart->showProject(project(), usableLevels());
}

} // namespace ped
