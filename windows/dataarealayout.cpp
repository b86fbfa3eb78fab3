#include "windows/dataarealayout.h"

#include "windows/basicdata.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ped {

DataAreaLayout::DataAreaLayout(const Parts &parts, QObject *parent)
    : QObject(parent)
    , p_(parts)
{
    p_.data->viewport()->installEventFilter(this);
    p_.dataArea->installEventFilter(this);
    p_.upper->installEventFilter(this);
}

void DataAreaLayout::setGroups(const QList<LeftGroup> &leftColumn, QWidget *resultGroup)
{
    leftColumn_ = leftColumn;
    resultGroup_ = resultGroup;
    // The left groups take the width their labels need (the English ones are longer).
    leftWidth_ = 310;
    for (const LeftGroup &g : leftColumn)
        if (g.setsWidth)
            leftWidth_ = qMax(leftWidth_, g.group->sizeHint().width());
    for (const LeftGroup &g : leftColumn)
        g.group->resize(leftWidth_, qMax(g.minimumHeight, g.group->sizeHint().height()));
    p_.obstacles->resize(p_.obstacles->width(), qMax(300, p_.obstacles->sizeHint().height()));
    p_.calculate->resize(p_.calculate->sizeHint());
    resultGroup->resize(resultGroup->width(), resultGroup->sizeHint().height());
    // The narrowest single column that still shows every group whole.
    minColumnWidth_ = leftWidth_;
    for (const QWidget *w : { p_.basicData, p_.obstacles, resultGroup, static_cast<QWidget *>(p_.files) })
        minColumnWidth_ = qMax(minColumnWidth_, w->minimumSizeHint().width());
    // Two columns need the left groups beside the narrowest obstacle group.
    minTwoColumnWidth_ = qMax(8 + leftWidth_ + 8 + p_.obstacles->minimumSizeHint().width() + 8, minColumnWidth_ + 16);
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
    QLabel *title = p_.title;
    QWidget *files = p_.files;
    QWidget *tables = p_.referenceTabs;
    QWidget *obstacles = p_.obstacles;
    QWidget *calculate = p_.calculate;
    const int areaWidth = contentWidth();
    const int column = areaWidth - 16;
    title->setGeometry(8, 8, column, qMax(36, title->heightForWidth(column) + 4));
    const int top = title->geometry().bottom() + 6;
    p_.basicData->setGeometry(8, top, column, p_.basicData->sizeHint().height());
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
        g.group->setGeometry(8, y, two ? leftWidth_ : column, g.group->height());
        y += g.group->height();
        bottom = qMax(bottom, y);
    }
    const int gap = leftColumn_.first().gapAbove;
    if (two)
        obstacles->setGeometry(rightX, leftColumn_.first().group->y(), areaWidth - 8 - rightX, obstacles->height());
    else
        obstacles->setGeometry(8, bottom + gap, column, obstacles->height());
    calculate->move(obstacles->x(), obstacles->y() + obstacles->height() + 5);
    resultGroup_->setGeometry(8, calculate->y() + calculate->height() + 5, column, resultGroup_->height());
    bottom = qMax(bottom, resultGroup_->y() + resultGroup_->height());
    if (narrow_) {
        const int fileHeight = 240;
        if (two) {
            files->setGeometry(8, bottom + gap, leftWidth_, fileHeight);
            tables->setGeometry(rightX, bottom + gap, areaWidth - 8 - rightX, tables->height());
        } else {
            files->setGeometry(8, bottom + gap, column, fileHeight);
            tables->setGeometry(8, files->geometry().bottom() + 1 + gap, column, tables->height());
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
    QLayout *upperLayout = p_.upper->layout();
    const QMargins margins = upperLayout->contentsMargins();
    const int wide = margins.left() + margins.right() + p_.leftScroll->width() + upperLayout->spacing()
        + minTwoColumnWidth_ + 2 * p_.data->frameWidth() + p_.data->verticalScrollBar()->sizeHint().width();
    setNarrow(p_.upper->width() < wide);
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
