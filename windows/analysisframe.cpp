// The frame the two analysis windows share: the left column (quick menu, file panel, reference
// table and its neighbour pages), the data area with the basic-data panel and the obstacle group,
// the report pane under a splitter, the status bar and the window's own menus.

#include "windows/analysiswindow.h"

#include "document/recent.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "texts/texts.h"
#include "windows/basicdata.h"
#include "windows/chartexport.h"
#include "windows/chartpage.h"
#include "windows/dataarealayout.h"
#include "windows/fieldedit.h"
#include "windows/obstacleeditor.h"
#include "windows/referencetable.h"
#include "windows/reportpane.h"
#include "windows/standardspage.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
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

namespace ped {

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

    ObstacleSource obstacles { [this]() -> ObstacleCatalogue & { return catalogue(); },
        [this]() -> ObstacleCatalogue & {
            syncFromView();
            return catalogue();
        },
        [this] { return facilityWidthText(); }, kind_ == AnalysisType::Planning, textPrefix(), replacingClearsMark() };
    gbox_obs = new ObstacleEditor(std::move(obstacles), this, dataArea_);

    btn_com = new QPushButton(tx("Win.btn_com"), dataArea_);
    btn_com->setObjectName("btn_com");
    btn_com->setEnabled(false);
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

} // namespace ped
