#pragma once
// The obstacle group of both analysis windows: the four category pages with their name and
// width lists, the totals, the estimated lost width and the buttons that edit the catalogue.
// The windows differ only in the rules for widths and in their texts, which come from the
// window (textPrefix) and its kind.

#include <QGroupBox>

#include <array>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ped {

class AnalysisWindow;
class FieldEdit;

class ObstacleEditor : public QGroupBox {
    Q_OBJECT
public:
    ObstacleEditor(AnalysisWindow *window, QWidget *parent);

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
    bool planning() const;
    QString windowText(const char *key) const;
    void editName(int category, int row);
    void editWidth(int category, int row);

    AnalysisWindow *window_;
    ListSide lastClicked_ = ListSide::Names;
    bool showing_ = false;
    QString acceptedLostWidth_ = QStringLiteral("0.0");
};

} // namespace ped
