#include "windows/dataarealayout.h"

#include "platform/platform.h"
#include "windows/basicdata.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ped {

namespace {

// The style's tabs with half its room beside their texts, so that the page tabs fit the column.
class CompactTabs : public QProxyStyle {
public:
    explicit CompactTabs(QObject *owner)
    {
        setParent(owner);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? qMax(10, value / 2) : value;
    }
};

// The handle between the left column and the data area: wide enough to find with the mouse.
constexpr int kHandleWidth = 8;

} // namespace

DataAreaLayout::DataAreaLayout(const Parts &parts, QObject *parent)
    : QObject(parent)
    , p_(parts)
{
    p_.data->viewport()->installEventFilter(this);
    p_.dataArea->installEventFilter(this);
    p_.upper->installEventFilter(this);
    p_.referenceTabs->tabBar()->setStyle(new CompactTabs(p_.referenceTabs->tabBar()));
    p_.columns->setHandleWidth(kHandleWidth);
    p_.columns->setStretchFactor(0, 0);
    p_.columns->setStretchFactor(1, 1);
    connect(p_.columns, &QSplitter::splitterMoved, this, [this] { columnMoved(); });
}

void DataAreaLayout::setColumnWidth(std::function<int()> wanted, const QString &kind)
{
    wantedColumn_ = std::move(wanted);
    columnKey_ = "layout/" + kind + "ColumnWidth";
    userColumn_ = QSettings(settingsPath(), QSettings::IniFormat).value(columnKey_, 0).toInt();
}

int DataAreaLayout::minimumColumnWidth() const
{
    // The column's own 240 pixels, or all the page tabs side by side with the tab widget's frame.
    const int tabs = p_.referenceTabs->tabBar()->sizeHint().width() + 4;
    return qMax(240, tabs) + p_.leftScroll->verticalScrollBar()->sizeHint().width();
}

int DataAreaLayout::dataPaneWidth() const
{
    return minTwoColumnWidth_ + 2 * p_.data->frameWidth() + p_.data->verticalScrollBar()->sizeHint().width();
}

void DataAreaLayout::columnMoved()
{
    const QList<int> sizes = p_.columns->sizes();
    const int room = sizes.value(0) + sizes.value(1);
    // Never so wide that the data area loses its two columns.
    const int widest = qMax(minimumColumnWidth(), room - dataPaneWidth());
    int left = sizes.value(0);
    if (left > widest) {
        left = widest;
        p_.columns->setSizes({ left, room - left });
    }
    userColumn_ = left;
    if (!columnKey_.isEmpty())
        QSettings(settingsPath(), QSettings::IniFormat).setValue(columnKey_, left);
}

void DataAreaLayout::setGroups(const QList<LeftGroup> &leftColumn, QWidget *resultGroup)
{
    leftColumn_ = leftColumn;
    resultGroup_ = resultGroup;
    // A group whose contents come to need another height (a longer text, a larger font) has
    // the data area placed anew.
    for (const LeftGroup &g : leftColumn)
        g.group->installEventFilter(this);
    for (QWidget *w : { p_.basicData, p_.obstacles, resultGroup, static_cast<QWidget *>(p_.referenceTabs) })
        w->installEventFilter(this);
    // The left groups take the width their labels need (the English ones are longer).
    leftWidth_ = 310;
    for (const LeftGroup &g : leftColumn)
        if (g.setsWidth)
            leftWidth_ = qMax(leftWidth_, g.group->sizeHint().width());
    p_.calculate->resize(p_.calculate->sizeHint());
    // The narrowest single column that still shows every group whole.
    minColumnWidth_ = leftWidth_;
    for (const QWidget *w : { p_.basicData, p_.obstacles, resultGroup, static_cast<QWidget *>(p_.files) })
        minColumnWidth_ = qMax(minColumnWidth_, w->minimumSizeHint().width());
    // Two columns need the left groups beside the narrowest obstacle group.
    minTwoColumnWidth_ = qMax(8 + leftWidth_ + 8 + p_.obstacles->minimumSizeHint().width() + 8, minColumnWidth_ + 16);
}

int DataAreaLayout::neededHeight(const QWidget *group, int width, int atLeast)
{
    // What its contents need at that width now (fonts, wrapped texts), never a height fixed once.
    const int wanted = group->hasHeightForWidth() ? group->heightForWidth(width) : group->sizeHint().height();
    return qMax(atLeast, qMax(wanted, group->minimumSizeHint().height()));
}

bool DataAreaLayout::twoColumns() const
{
    return p_.data->viewport()->width() >= minTwoColumnWidth_;
}

int DataAreaLayout::contentWidth() const
{
    const int room = p_.data->viewport()->width();
    if (twoColumns())
        return qBound(minTwoColumnWidth_, room, qMax(minTwoColumnWidth_, kDataWidth));
    return qMax(minColumnWidth_ + 16, room);
}

void DataAreaLayout::restack()
{
    if (leftColumn_.isEmpty())
        return; // the window's groups are not made yet
    // The left column is never shorter than its contents need (it scrolls instead), also after
    // a change of font.
    p_.leftScroll->widget()->setMinimumHeight(p_.leftLayout->minimumSize().height());
    QLabel *title = p_.title;
    QWidget *files = p_.files;
    QWidget *tables = p_.referenceTabs;
    QWidget *obstacles = p_.obstacles;
    QWidget *calculate = p_.calculate;
    const int areaWidth = contentWidth();
    const int column = areaWidth - 16;
    title->setGeometry(8, 8, column, qMax(36, title->heightForWidth(column) + 4));
    const int top = title->geometry().bottom() + 6;
    p_.basicData->setGeometry(8, top, column, neededHeight(p_.basicData, column, 0));
    p_.showBasicData->move(areaWidth - 8 - p_.showBasicData->width(), top);

    // Two columns: the left groups in a column, the obstacle group beside the first of them,
    // the calculate button under it and the result group, full width, under both. One column:
    // all of them in that order. In a narrow window the file panel and the reference table
    // follow, side by side or one under the other.
    const bool two = twoColumns();
    const int rightX = 8 + leftWidth_ + 8;
    int y = anchorBottom();
    int bottom = 0;
    for (const LeftGroup &g : leftColumn_) {
        y += g.gapAbove;
        const int width = two ? leftWidth_ : column;
        g.group->setGeometry(8, y, width, neededHeight(g.group, width, g.minimumHeight));
        y += g.group->height();
        bottom = qMax(bottom, y);
    }
    const int gap = leftColumn_.first().gapAbove;
    const int obstacleWidth = two ? areaWidth - 8 - rightX : column;
    const int obstacleHeight = neededHeight(obstacles, obstacleWidth, 300);
    if (two)
        obstacles->setGeometry(rightX, leftColumn_.first().group->y(), obstacleWidth, obstacleHeight);
    else
        obstacles->setGeometry(8, bottom + gap, column, obstacleHeight);
    calculate->move(obstacles->x(), obstacles->y() + obstacles->height() + 5);
    resultGroup_->setGeometry(
        8, calculate->y() + calculate->height() + 5, column, neededHeight(resultGroup_, column, 0));
    bottom = qMax(bottom, resultGroup_->y() + resultGroup_->height());
    if (narrow_) {
        const int fileHeight = qMax(240, files->minimumSizeHint().height());
        if (two) {
            files->setGeometry(8, bottom + gap, leftWidth_, fileHeight);
            const int width = areaWidth - 8 - rightX;
            tables->setGeometry(rightX, bottom + gap, width, neededHeight(tables, width, 0));
        } else {
            files->setGeometry(8, bottom + gap, column, fileHeight);
            tables->setGeometry(8, files->geometry().bottom() + 1 + gap, column, neededHeight(tables, column, 0));
        }
        bottom = qMax(files->geometry().bottom(), tables->geometry().bottom()) + 1;
    }
    setContentBottom(bottom);
}

void DataAreaLayout::setNarrow(bool narrow)
{
    if (narrow == narrow_)
        return;
    narrow_ = narrow;
    // The file panel and the reference table move between the left column and the end of the
    // data area; the quick menu between the top of either.
    QWidget *left = p_.leftScroll->widget();
    const QList<QWidget *> moving = { p_.quickBar, p_.files, p_.referenceTabs };
    for (QWidget *w : moving)
        p_.leftLayout->removeWidget(w);
    if (narrow) {
        p_.dataSide->insertWidget(0, p_.quickBar);
        p_.files->setParent(p_.dataArea);
        p_.referenceTabs->setParent(p_.dataArea);
        // Inside the data area the file panel's lists change by wheel only with the focus.
        guardWheel(p_.files->DriveComboBox1);
        guardWheel(p_.files->FilterComboBox1);
    } else {
        p_.dataSide->removeWidget(p_.quickBar);
        p_.quickBar->setParent(left);
        p_.files->setParent(left);
        p_.referenceTabs->setParent(left);
        p_.leftLayout->addWidget(p_.quickBar);
        p_.leftLayout->addWidget(p_.files, 1);
        p_.leftLayout->addWidget(p_.referenceTabs);
        wheelGuarded_.remove(p_.files->DriveComboBox1);
        wheelGuarded_.remove(p_.files->FilterComboBox1);
    }
    for (QWidget *w : moving)
        w->show();
    p_.leftScroll->setVisible(!narrow);
    restack();
}

void DataAreaLayout::fitUpperArea()
{
    // Wide when the left column and the data area's two columns fit side by side; otherwise
    // narrow, so that the data area never needs scrolling sideways while a single column fits.
    const QMargins margins = p_.upper->layout()->contentsMargins();
    const int minimum = minimumColumnWidth();
    p_.leftScroll->setMinimumWidth(minimum);
    p_.leftScroll->widget()->setMinimumWidth(minimum - p_.leftScroll->verticalScrollBar()->sizeHint().width());
    const int room = p_.upper->width() - margins.left() - margins.right() - p_.columns->handleWidth();
    setNarrow(room < minimum + dataPaneWidth());
    if (narrow_)
        return;
    // As wide as the user put it, within what the data area's two columns leave; else as its
    // pages want, within what the data area leaves at its full width.
    const int scrollBar = p_.leftScroll->verticalScrollBar()->sizeHint().width();
    const int fullData = qMax(dataPaneWidth(), dataPaneWidth() - minTwoColumnWidth_ + kDataWidth);
    const int left = userColumn_ > 0 ? qBound(minimum, userColumn_, qMax(minimum, room - dataPaneWidth()))
        : wantedColumn_              ? qBound(minimum, wantedColumn_() + 4 + scrollBar, qMax(minimum, room - fullData))
                                     : minimum;
    if (p_.columns->sizes().value(0) != left)
        p_.columns->setSizes({ left, room - left });
}

int DataAreaLayout::anchorBottom() const
{
    const QWidget *anchor = p_.basicData->isHidden() ? p_.showBasicData : p_.basicData;
    return anchor->y() + anchor->height();
}

void DataAreaLayout::setContentBottom(int bottom)
{
    contentBottom_ = bottom;
    sizeDataArea();
}

void DataAreaLayout::sizeDataArea()
{
    int lowestTop = 0;
    for (QWidget *target : quickTargets_)
        lowestTop = qMax(lowestTop, target->y());
    const int room = lowestTop + p_.data->viewport()->height();
    p_.dataArea->resize(contentWidth(), qMax(contentBottom_ + 8, room));
}

void DataAreaLayout::restackSoon()
{
    if (restackPending_)
        return;
    restackPending_ = true;
    QTimer::singleShot(0, this, [this] {
        restackPending_ = false;
        fitUpperArea(); // the page tabs may need another width (a font)
        restack();
    });
}

void DataAreaLayout::guardWheel(QWidget *input)
{
    input->setFocusPolicy(Qt::StrongFocus); // a wheel turn does not give it the focus
    input->installEventFilter(this);
    wheelGuarded_.insert(input);
}

void DataAreaLayout::scrollByWheel(QEvent *event)
{
    QScrollBar *bar = p_.data->verticalScrollBar();
    bar->setValue(bar->value() - static_cast<QWheelEvent *>(event)->angleDelta().y());
}

bool DataAreaLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && wheelGuarded_.contains(watched)
        && !static_cast<QWidget *>(watched)->hasFocus()) {
        scrollByWheel(event);
        return true;
    }
    if (watched == p_.upper && event->type() == QEvent::Resize)
        fitUpperArea();
    // What the groups need may have changed while the window was hidden (a font, a text):
    // placed anew when it is shown again too.
    const QEvent::Type type = event->type();
    if (watched != p_.upper
        && (type == QEvent::LayoutRequest || type == QEvent::Show || type == QEvent::FontChange
            || type == QEvent::StyleChange))
        restackSoon();
    if (watched == p_.data->viewport() && event->type() == QEvent::Resize) {
        if (p_.dataArea->width() != contentWidth())
            restack();
        else
            sizeDataArea();
    }
    if (watched == p_.data->viewport() || watched == p_.dataArea) {
        if (event->type() == QEvent::MouseButtonPress) {
            p_.data->setFocus(Qt::MouseFocusReason);
        } else if (event->type() == QEvent::Wheel && p_.data->window()->focusWidget() == p_.data) {
            scrollByWheel(event);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ped
