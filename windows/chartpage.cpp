/*
 * Draws a case's charts in a scrollable page and, on request, in a larger dialog, and saves them
 * as PNG or SVG. ChartPage::showProject builds one CaseCharts value from the project and the
 * standards and hands it to the page's ChartView, and to the dialog's view while that dialog
 * exists. Each view keeps its own copy and derives its height from its width. Save requests from
 * the buttons and context menus of both places end in ChartPage::saveChart, which asks for a path
 * and passes the page's charts to writeChartFile.
 */
#include "windows/chartpage.h"

#include "document/savefile.h"
#include "document/workspace.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "windows/childwindow.h"
#include "windows/fieldedit.h"
#include "windows/standardspage.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace ped {

// ---------------------------------------------------------------- view

ChartView::ChartView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("view_chart");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(tx("Win.tab_chart"));
}

void ChartView::setCharts(const CaseCharts &charts)
{
    // Stored before the height is worked out, because heightForWidth() measures charts_.
    charts_ = charts;
    // Never shorter than the charts at this width (the scroll area around it then scrolls).
    setMinimumHeight(heightForWidth(width()));
    update(); // painted when shown
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides the height, so the minimum set in setCharts() is outdated once the width
    // changes. Setting it only when it differs keeps the resize that may follow from starting
    // another round at the same width.
    const int needed = heightForWidth(width());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

int ChartView::heightForWidth(int width) const
{
    // Rounded up so that a fractional height keeps its last row of pixels: 412.3 gives 413.
    return int(std::ceil(caseChartsHeight(charts_, width)));
}

QSize ChartView::sizeHint() const
{
    return { kChartFileWidth, heightForWidth(kChartFileWidth) };
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // White whatever the palette, so a dark desktop theme does not show through behind the charts.
    painter.fillRect(rect(), Qt::white);
    drawCaseCharts(painter, QRectF(rect()), charts_);
}

void ChartView::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the menu must outlive this function; it is made on the heap and
    // deletes itself when it closes.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *save = menu->addAction(tx("Chart.save"));
    save->setObjectName("chart-save");
    connect(save, &QAction::triggered, this, &ChartView::saveRequested);
    menu->popup(event->globalPos());
}

// ---------------------------------------------------------------- larger window

ChartWindow::ChartWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("ChartWindow");
    setWindowTitle(tx("Chart.window.caption"));
    // Closing destroys the dialog. ChartPage holds it in a QPointer, which then turns null, so the
    // next showLarger() builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName("sbox_largechart");
    scroll->setWidgetResizable(true);
    // With the widget resizable, the view takes the viewport's width and only its height can
    // exceed the visible area, so only vertical scrolling is needed.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setBackgroundRole(QPalette::Base);
    view = new ChartView;
    // The scroll area takes ownership of the view, which was created without a parent.
    scroll->setWidget(view);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    btn_save = new QPushButton(tx("Chart.btn_save"), this);
    btn_save->setObjectName("btn_save");
    auto *close = new QPushButton(tx("Chart.btn_close"), this);
    close->setObjectName("btn_close");
    buttons->addStretch(1);
    buttons->addWidget(btn_save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// ---------------------------------------------------------------- page

ChartPage::ChartPage(const StandardFolders &folders, const QString &levelsPath, QWidget *parent)
    : QWidget(parent)
    , folders_(folders)
    , levelsPath_(levelsPath)
{
    setObjectName("tab_chart");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    btn_savechart = new QPushButton(tx("Chart.btn_save"), this);
    btn_savechart->setObjectName("btn_savechart");
    setHint(btn_savechart, tx("Chart.btn_save.hint"));
    btn_largechart = new QPushButton(tx("Chart.btn_large"), this);
    btn_largechart->setObjectName("btn_largechart");
    setHint(btn_largechart, tx("Chart.btn_large.hint"));
    buttons->addWidget(btn_savechart);
    buttons->addWidget(btn_largechart);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    sbox_chart = new QScrollArea(this);
    sbox_chart->setObjectName("sbox_chart");
    sbox_chart->setWidgetResizable(true);
    sbox_chart->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbox_chart->setFrameShape(QFrame::NoFrame);
    view = new ChartView;
    sbox_chart->setWidget(view);
    layout->addWidget(sbox_chart, 1);
    connect(btn_savechart, &QPushButton::clicked, this, &ChartPage::saveChart);
    connect(btn_largechart, &QPushButton::clicked, this, &ChartPage::showLarger);
    connect(view, &ChartView::saveRequested, this, &ChartPage::saveChart);
}

int ChartPage::wideWidth() const
{
    // Adds up everything that takes width beside the view. The scroll bar counts even while
    // hidden, so its appearing does not push the charts below kChartWideWidth. With margins of 2,
    // no frame, a bar of 16 and a chart width of 600.2, the result is 2 + 601 + 0 + 16 + 2 = 621.
    const QMargins margins = layout()->contentsMargins();
    return margins.left() + int(std::ceil(kChartWideWidth)) + 2 * sbox_chart->frameWidth()
        + sbox_chart->verticalScrollBar()->sizeHint().width() + margins.right();
}

void ChartPage::showProject(const Project &project, const LevelTables *levels)
{
    // The program's own table comes first, then the library's standards in their order; without
    // levels the list holds the library's alone.
    std::vector<Standard> standards;
    if (levels)
        standards.push_back(programStandard(*levels, ss(levelsPath_)));
    const StandardLibrary &library = standardLibrary(folders_);
    standards.insert(standards.end(), library.standards.begin(), library.standards.end());
    const CaseCharts charts = makeCaseCharts(project, levels, standards);
    view->setCharts(charts);
    if (larger_)
        larger_->view->setCharts(charts);
}

void ChartPage::showLarger()
{
    if (!larger_) {
        larger_ = new ChartWindow(window());
        // A new dialog starts with the page's present charts; later changes reach it through
        // showProject().
        larger_->view->setCharts(charts());
        connect(larger_->btn_save, &QPushButton::clicked, this, &ChartPage::saveChart);
        connect(larger_->view, &ChartView::saveRequested, this, &ChartPage::saveChart);
        // As wide as the file, and as tall as the charts while the screen has room.
        const QScreen *screen = QGuiApplication::screenAt(window()->geometry().center());
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // Capped by the screen's free area: with the fallback of 1024 by 768 the dialog gets at
        // most 984 by 708.
        larger_->resize(std::min(room.width() - 40, kChartFileWidth + 60),
            std::min(room.height() - 60, larger_->view->heightForWidth(kChartFileWidth) + 70));
    }
    larger_->show();
    larger_->raise();
    larger_->activateWindow();
}

std::optional<QString> writeChartFile(const CaseCharts &charts, const QString &path, bool svg)
{
    // The whole file is built in memory first, so a failed PNG encoding returns before anything is
    // written to the path.
    QByteArray bytes;
    if (svg) {
        bytes = caseChartsSvg(charts);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!caseChartsImage(charts).save(&buffer, "PNG"))
            return tx("Chart.save.noImage");
    }
    // The length is passed explicitly because PNG data contains zero bytes, which would end a
    // plain C string early.
    if (const std::optional<std::string> failed = writeOutputFile(
            QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return qs(*failed);
    return std::nullopt;
}

void ChartPage::saveChart()
{
    // Decided before the file dialog opens and takes the focus: the dialog and any error message
    // belong to the window the user is working in.
    QWidget *parent = larger_ && larger_->isActiveWindow() ? static_cast<QWidget *>(larger_) : this;
    // 1 selects SVG and anything else PNG, unless the name ends with .svg in upper or lower case:
    // "plan.SVG" is written as SVG even when this stays 0.
    int type = 0;
    FileDialogRequest request;
    request.kind = FileKind::Chart;
    request.caption = tx("Chart.save.caption");
    request.filter = tx("Chart.save.filter");
    // Named after the project, as Export names the report.
    QString stem = tx("Chart.save.name");
    // The nearest enclosing ChildWindow gives the name; without one the default stem stays. Only
    // the last suffix is dropped, so "road.v2.abc" suggests "road.v2.png".
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *window = qobject_cast<ChildWindow *>(w)) {
            stem = QFileInfo(window->documentTitle()).completeBaseName();
            break;
        }
    request.initialName = stem + ".png";
    request.defaultSuffix = QStringLiteral("png");
    request.suffixFollowsType = true;
    // Points at the local above, which must stay alive until chooseFileToSave() has returned.
    request.chosenType = &type;
    request.confirmExisting = replaceQuestion(parent, "Export.exists");
    const std::optional<QString> chosen = chooseFileToSave(parent, request);
    if (!chosen)
        return;
    // The type chosen in the dialog, or the one the typed name ends with.
    const bool svg = type == 1 || chosen->endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    if (const std::optional<QString> error = writeChartFile(charts(), *chosen, svg))
        showError(parent, tx("Export.writeError").arg(*chosen, *error));
}

} // namespace ped
