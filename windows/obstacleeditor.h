#pragma once
// ObstacleEditor: the obstacle group of both analysis windows: the four category pages with
// their name and width lists, the totals, the estimated lost width and the buttons that edit the
// catalogue. It edits the window's catalogue and says what it edited (`edited`); the window
// follows with its own steps (change flags, computation, report, modification mark). The windows
// differ only in the rules for widths and in their texts, which come with the window's source.

#include <QGroupBox>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ped {

class FieldEdit;
struct ObstacleCatalogue;

// An edit of the obstacle group, as its window follows it.
enum class ObstacleEdit {
    LostWidthTyped, // a key in the marked lost-width field
    LostWidthEntered, // a lost width passed its check
    Ticked, // an obstacle was ticked or unticked: its category's total and the lost width are new
    EditStarted, // Edit on a selected row, before its name or width is asked for
    Renamed, // an obstacle took a new name
    WidthChanged, // an obstacle took a new width (after its Ticked)
    Deleted, // an obstacle was deleted (after its Ticked)
    DeleteCancelled, // Delete was asked about and cancelled
    Added, // a new obstacle row
    DefaultsRestored, // a page's or all pages' defaults came back
    Cleared, // every obstacle was unticked
};

// What the obstacle group needs of its window.
struct ObstacleSource {
    // The window's catalogue as shown, and the same after the view's texts were read into the
    // case (before an edit changes it).
    std::function<ObstacleCatalogue &()> catalogue;
    std::function<ObstacleCatalogue &()> catalogueToEdit;
    // The operational window's facility width; obstacle widths stay below it.
    std::function<QString()> facilityWidth;
    // The planning window's limits and texts rather than the operational window's.
    bool planning;
    // Text table prefix of the window's own texts ("ChiForm", "ChiForm1").
    const char *textPrefix;
    // Whether the program's replacing the lost width clears its mark.
    bool replacingClearsMark;
};

class ObstacleEditor : public QGroupBox {
    Q_OBJECT
public:
    // Messages and questions are shown over `window`.
    ObstacleEditor(ObstacleSource source, QWidget *window, QWidget *parent);

    QTabWidget *page_obs;
    // The page tabs, on two lines.
    QWidget *tabRows;
    std::array<QToolButton *, 4> tabButtons {};
    std::array<QListWidget *, 4> nameLists {};
    std::array<QListWidget *, 4> widthLists {};
    std::array<QLabel *, 4> totalLabels {};
    QPushButton *btn_edit, *btn_delete, *btn_add, *btn_clear, *btn_default, *btn_defall;
    FieldEdit *edt_loswid;

    int currentCategory() const;
    // Shows the whole catalogue: lists, totals and the estimated lost width.
    void showCatalogue();

    // Handlers.
    void btn_editClick();
    void btn_deleteClick();
    void btn_addClick();
    void btn_defaultClick();
    void btn_defallClick();
    void btn_clearClick();
    void edt_loswidCheck();

signals:
    void edited(ped::ObstacleEdit edit);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives row r of the name list and of the width list the same height.
    void equaliseRows(int category);
    enum class ListSide { Names, Widths };
    void showCategory(int category, bool keepSelection);
    void showTotalsAndLostWidth();
    void listClicked(int category, ListSide side, int row);
    void checkToggled(int category, QListWidgetItem *item);
    // toggleObstacle with its messages; true when it went through.
    bool toggle(int category);
    int selectedRow(int category) const;
    QString windowText(const char *key) const;
    void editName(int category, int row);
    void editWidth(int category, int row);

    ObstacleSource source_;
    QWidget *window_;
    ListSide lastClicked_ = ListSide::Names;
    bool showing_ = false;
    QString acceptedLostWidth_ = QStringLiteral("0.0");
};

} // namespace ped
