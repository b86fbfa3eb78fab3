#pragma once
// DataAreaLayout: the responsive layout of an analysis window's upper part. It places the data
// area's groups in two columns in a wide window and in one in a narrow one, moves the file panel
// and the reference table between the left column and the end of the data area, sizes the data
// area so that every quick-menu element can be scrolled to the top, and keeps the wheel rule:
// over the data area the wheel scrolls it, and its lists change by wheel only with the focus.

#include <QList>
#include <QObject>
#include <QSet>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace ped {

class FilePanel;

class DataAreaLayout : public QObject {
public:
    // The widest the data area's content grows; the groups are placed inside it.
    static constexpr int kDataWidth = 740;

    // The parts of the window it arranges. `upper` holds the left column (`leftScroll`, whose
    // widget lays out `quickBar`, `files` and `referenceTabs` in `leftLayout`) and `dataSide`,
    // which holds `data` (the scroll area over `dataArea`). `dataArea` holds the title, the
    // basic-data panel, the button that shows it, the obstacle group and the calculate button.
    struct Parts {
        QWidget *upper;
        QScrollArea *leftScroll;
        QVBoxLayout *leftLayout;
        QWidget *quickBar;
        QVBoxLayout *dataSide;
        QScrollArea *data;
        QWidget *dataArea;
        QLabel *title;
        QWidget *basicData;
        QWidget *showBasicData;
        FilePanel *files;
        QWidget *referenceTabs;
        QWidget *obstacles;
        QWidget *calculate;
    };
    // A group of the data area's left column: the gap above it, the height it takes at least,
    // and whether its labels set the column's width.
    struct LeftGroup {
        QWidget *group;
        int gapAbove;
        int minimumHeight;
        bool setsWidth;
    };

    DataAreaLayout(const Parts &parts, QObject *parent);

    // Names the data area's groups and sizes them: the left column's groups, the result group
    // (the obstacle group and the calculate button come with the parts); restack() places them.
    void setGroups(const QList<LeftGroup> &leftColumn, QWidget *resultGroup);
    // The quick menu's elements: the data area is tall enough to scroll each to the top.
    void setQuickTargets(const QList<QWidget *> &targets) { quickTargets_ = targets; }
    // Places the groups below the anchor (the basic-data panel or the button that shows it),
    // in two columns in a wide window and in one in a narrow one.
    void restack();
    // The input changes by wheel only while it has the focus; otherwise the wheel scrolls the
    // data area.
    void guardWheel(QWidget *input);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The bottom of whichever of the basic-data panel and the button that shows it is shown.
    int anchorBottom() const;
    // Sizes the data area for content ending at `bottom`, with room below so that every
    // quick-menu element can be scrolled to the top.
    void setContentBottom(int bottom);
    void sizeDataArea();
    // The data area's content width: in two columns the viewport's width up to kDataWidth, in
    // one the viewport's width; never less than the groups need.
    int contentWidth() const;
    // Whether the groups stand in two columns: when the data area is wide enough for them.
    bool twoColumns() const;
    // Puts the file panel and the reference table beside the data area (wide) or into it
    // (narrow).
    void setNarrow(bool narrow);
    // Wide or narrow by the upper part's width.
    void fitUpperArea();
    // Scrolls the data area by a wheel turn: one notch (120) moves it by 120 pixels, upwards for
    // a forward turn.
    void scrollByWheel(QEvent *event);

    Parts p_;
    QList<QWidget *> quickTargets_;
    QList<LeftGroup> leftColumn_;
    QWidget *resultGroup_ = nullptr;
    int leftWidth_ = 310;
    int minColumnWidth_ = 0;
    int minTwoColumnWidth_ = 0;
    bool narrow_ = false;
    int contentBottom_ = 0;
    QSet<QObject *> wheelGuarded_;
};

} // namespace ped
