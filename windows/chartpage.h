#pragma once
// The page "圖表" ("Chart") of an analysis window's page_los: the case's charts (chart/casecharts.h)
// redrawn with the results, at the page's width. A right-click on a chart, or the page's button,
// saves it as PNG or SVG; another button shows it larger in a window of its own.

#include "chart/casecharts.h"
#include "document/pff.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QScrollArea;

namespace ped {

struct StandardFolders;

// The charts drawn at the widget's width; as tall as they need.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);
    void setCharts(const CaseCharts &charts);
    const CaseCharts &charts() const { return charts_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 160, 120 }; }

signals:
    // The context menu's "save" item.
    void saveRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    CaseCharts charts_;
};

// The charts in a window of their own, larger; kept up to date by the page.
class ChartWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChartWindow(QWidget *parent);
    ChartView *view = nullptr;
    QPushButton *btn_save = nullptr;
};

class ChartPage : public QWidget {
    Q_OBJECT
public:
    // `folders` and `levelsPath` (the threshold file in use) outlive the page.
    ChartPage(const StandardFolders &folders, const QString &levelsPath, QWidget *parent = nullptr);

    // Makes the charts of the project under the program's table (`levels`, null when there is
    // none) and every standard that applies, and redraws them where they are shown.
    void showProject(const Project &project, const LevelTables *levels);
    const CaseCharts &charts() const { return view->charts(); }
    // The page's width at which its charts have their labels beside the bars.
    int wideWidth() const;

    // The save dialog (PNG or SVG); asks before replacing a file, reports a failed write.
    void saveChart();
    // Opens (or raises) the larger window.
    void showLarger();
    ChartWindow *largerWindow() const { return larger_; }

    QPushButton *btn_savechart = nullptr;
    QPushButton *btn_largechart = nullptr;
    QScrollArea *sbox_chart = nullptr;
    ChartView *view = nullptr;

private:
    const StandardFolders &folders_;
    QString levelsPath_;
    QPointer<ChartWindow> larger_;
};

// Writes the charts to `path` as SVG (`svg`) or PNG. Nullopt on success, else the reason.
std::optional<QString> writeChartFile(const CaseCharts &charts, const QString &path, bool svg);

} // namespace ped
