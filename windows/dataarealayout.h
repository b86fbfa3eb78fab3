#pragma once
// DataAreaLayout: the responsive layout of an analysis window's upper part. It places the data
// area's groups in two columns in a wide window and in one in a narrow one, moves the file panel
// and the reference table between the left column and the end of the data area, sizes the data
// area so that every quick-menu element can be scrolled to the top, sizes the left column (every
// page tab whole, as wide as its pages want where there is room, or where the user put the
// handle beside it), and keeps the wheel rule: over the data area the wheel scrolls it, and its
// lists change by wheel only with the focus.

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QLabel;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace ped {

class FilePanel;

class DataAreaLayout : public QObject {
public:
    // The widest the data area's content grows; the groups are placed inside it.
    static constexpr int kDataWidth = 740;

    // The parts of the window it arranges. `upper` holds `columns`, a splitter between the left
    // column (`leftScroll`, whose widget lays out `quickBar`, `files` and `referenceTabs` in
    // `leftLayout`) and the pane laid out by `dataSide`, which holds `data` (the scroll area over
    // `dataArea`). `dataArea` holds the title, the
    // basic-data panel, the button that shows it, the obstacle group and the calculate button.
    struct Parts {
        QWidget *upper;
        QSplitter *columns;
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
        QTabWidget *referenceTabs;
        QWidget *obstacles;
        QWidget *calculate;
    };
    // A group of the data area's left column: the gap above it, the height it takes at least
    // (more when its contents need more), and whether its labels set the column's width.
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
    // The left column's width: `wanted` (what its pages need to show whole) where the window has
    // room for it beside the data area's two columns, or where the user last dragged the handle in
    // a window of this kind, `kind` naming the kind in the user's settings.
    void setColumnWidth(std::function<int()> wanted, const QString &kind);
    // Places the groups below the anchor (the basic-data panel or the button that shows it),
    // in two columns in a wide window and in one in a narrow one.
    void restack();
    // The input changes by wheel only while it has the focus; otherwise the wheel scrolls the
    // data area.
    void guardWheel(QWidget *input);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The height `group` needs at `width`, at least `atLeast`.
    static int neededHeight(const QWidget *group, int width, int atLeast);
    // The bottom of whichever of the basic-data panel and the button that shows it is shown.
    int anchorBottom() const;
    // Sizes the data area for content ending at `bottom`, with room below so that every
    // quick-menu element can be scrolled to the top.
    void setContentBottom(int bottom);
    void sizeDataArea();
    // restack() once the events at hand have been handled: several groups asking at once are
    // placed once.
    void restackSoon();
    // The data area's content width: in two columns the viewport's width up to kDataWidth, in
    // one the viewport's width; never less than the groups need.
    int contentWidth() const;
    // Whether the groups stand in two columns: when the data area is wide enough for them.
    bool twoColumns() const;
    // Puts the file panel and the reference table beside the data area (wide) or into it
    // (narrow).
    void setNarrow(bool narrow);
    // Wide or narrow by the upper part's width; in a wide one, the left column's width.
    void fitUpperArea();
    // The narrowest the left column may be: every page tab whole.
    int minimumColumnWidth() const;
    // The width the data area's two columns need beside the left column.
    int dataPaneWidth() const;
    // The handle was dragged: kept within the room, remembered for the window kind.
    void columnMoved();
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
    bool restackPending_ = false;
    QSet<QObject *> wheelGuarded_;
    std::function<int()> wantedColumn_;
    QString columnKey_; // the settings key of the kind's column width
    int userColumn_ = 0; // where the user put the handle; 0 before that
};

} // namespace ped
