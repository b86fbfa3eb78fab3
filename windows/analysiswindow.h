#pragma once
// What the two analysis windows share: identity (docName, savePath, report file), the
// modification marks and the close protocol, the frame (quick menu, file panel, reference table,
// data area, report pane, status bar, window menus), the basic-data panel, the obstacle group
// and the calculation mode. Each window adds its own groups and computation.

#include "core/levels.h"
#include "core/obstacles.h"
#include "document/cases.h"
#include "document/pff.h"
#include "document/workspace.h"
#include "windows/childwindow.h"

#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <string>

class QAction;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QSplitter;
class QStatusBar;
class QTabWidget;

namespace ped {

class AnalysisWindow;
class BasicDataPanel;
class FieldEdit;
class FilePanel;
class ObstacleEditor;
class ReferenceTable;
class ReportPane;
class StandardsPage;
class ChartPage;

// The main window, as the analysis windows see it.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Save on this window (the close protocol's Yes). True when the document was saved.
    virtual bool saveDocument(AnalysisWindow &window) = 0;
    virtual const Workspace &workspace() const = 0;
    virtual QString applicationTitle() const = 0;
    // Opens a project file in a new window (the file panel's double-click).
    virtual bool loadProject(const QString &path) = 0;
    // The child window that is active in the main window, if any.
    virtual ChildWindow *activeChild() const = 0;
};

enum class CalculationMode { Automatic, Manual };

class AnalysisWindow : public ChildWindow {
    Q_OBJECT
public:
    AnalysisWindow(DocumentHost &host, AnalysisType kind, QWidget *parent = nullptr);
    ~AnalysisWindow() override;
    // A new window of the kind. `forOpening`: a file is about to fill it, so the new-document
    // defaults are not applied.
    static AnalysisWindow *create(DocumentHost &host, AnalysisType kind, bool forOpening);

    // ChildWindow
    AnalysisType kind() const override { return kind_; }
    ReportPane *reportPane() const override { return reportPane_; }
    QList<FieldEdit *> editTargets() const override;
    bool isModified() const override { return dirty_; }
    bool queryClose() override;

    QString docName() const { return docName_; }
    void setDocName(const QString &name) { docName_ = name; }
    QString savePath() const { return savePath_; }
    void setSavePath(const QString &path) { savePath_ = path; }

    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }

    // Field marks (one per text field, by model field name) and change flags.
    void setFieldMark(const std::string &field);
    bool hasFieldMark(const std::string &field) const;
    bool classChanged = false;
    bool obstacleDataChanged = false;
    bool obstaclesCleared = false;
    bool designLevelChanged = false; // planning only
    bool hasChanges() const;
    void clearMarks();

    // Sets dirty and tells the main window to enable Save and Undo.
    void markModified();

    // Runs the entry check of the field being edited, as leaving it would.
    void commitPendingEdit();

    // The case as last synchronised with the view (every report write and save does so).
    virtual Project project() const = 0;
    // Fills the window from a project file's case: the fields, cleared marks, the window's
    // computation and the reference table of the loaded class.
    virtual void setProject(const Project &project) = 0;
    // Writes the case as the view shows it to a project file.
    WriteResult writeProjectFile(const QString &path);

    // The threshold table this window loaded at creation; null when it is missing or incomplete.
    const LevelTablesLoad &levels() const { return levels_; }
    const LevelTables *usableLevels() const { return levels_.usable() ? &levels_.tables : nullptr; }

    // The calculation mode and its switch (either menu entry toggles).
    CalculationMode mode() const { return mode_; }
    bool automatic() const { return mode_ == CalculationMode::Automatic; }
    void M_AutoClick();

    // The window's computation as its "執行計算" runs it, with the report and the mark.
    virtual void recompute() = 0;
    // Rewrites the report file from the case as the window shows it and shows it.
    void writeReport();
    // The texts of the view into the case.
    virtual void syncFromView() = 0;
    virtual ObstacleCatalogue &catalogue() = 0;
    virtual BasicData &basicData() = 0;
    // The operational window's facility width (edt_width); planning windows have none.
    virtual QString facilityWidthText() const { return {}; }
    // Whether the program's replacing a field's text clears its mark (operational) or not
    // (planning, where only saving and loading clear marks).
    virtual bool replacingClearsMark() const = 0;
    // Text table prefix of the window's own texts ("ChiForm", "ChiForm1").
    virtual const char *textPrefix() const = 0;

    // The merged menus the main window shows while this window is active.
    QList<QMenu *> windowMenus() const;

    // Controls, named as the user knows them.
    QComboBox *QuickMenu = nullptr;
    QLabel *panel_title = nullptr;
    BasicDataPanel *panel_basdata = nullptr;
    QPushButton *btn_openfile = nullptr;
    FilePanel *panel_file = nullptr;
    ObstacleEditor *gbox_obs = nullptr;
    QPushButton *btn_com = nullptr;
    QScrollArea *sbox_data = nullptr;
    QTabWidget *page_los = nullptr;
    ReferenceTable *tab_los = nullptr;
    StandardsPage *tab_standards = nullptr; // "各標準比較", updated with the report
    ChartPage *tab_chart = nullptr; // "圖表", redrawn with the report
    // The report view (the web view's widget, or a notice when the web engine is missing).
    QWidget *CppWeb = nullptr;
    QStatusBar *child_SBar = nullptr;
    QLabel *statusPanel0 = nullptr;
    QLabel *statusPanel1 = nullptr;
    QMenu *MMenu = nullptr;
    QMenu *HMenu = nullptr;
    QAction *M_Manual = nullptr, *M_Auto = nullptr;
    QAction *HContent = nullptr, *HIndex = nullptr, *HAbout = nullptr;

    // Quick-menu entries and the elements they scroll to, in menu order (the last entry,
    // "返回主頁", has none).
    void QuickMenuChange(int index);
    // Hide / show the basic-data panel.
    void btn_hideClick();
    void btn_openfileClick();

signals:
    // The Help menu's about item.
    void aboutRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Loads the threshold file and says so when it is missing or unusable.
    void loadLevels();
    // The window's own edit targets after the basic-data fields, in the Edit commands' order.
    virtual QList<FieldEdit *> ownEditTargets() const = 0;

    // The widest the data area's content grows; the groups are placed inside it.
    static constexpr int kDataWidth = 740;
    QWidget *dataArea() const { return dataArea_; }
    struct QuickEntry {
        QString caption;
        QWidget *target;
    };
    // Builds a new window: the shared frame, the window's groups (`buildGroups` adds them to
    // dataArea() and returns the quick-menu entries), the threshold table and the report file.
    void createWindow(
        const QString &caption, const QString &initialStatus, const std::function<QList<QuickEntry>()> &buildGroups);
    // Shows the new window's case, writes its first report and clears the marks.
    void showNewCase();
    // A group of the data area's left column: the gap above it, the height it takes at least,
    // and whether its labels set the column's width.
    struct LeftGroup {
        QWidget *group;
        int gapAbove;
        int minimumHeight;
        bool setsWidth;
    };
    // Names the data area's groups and sizes them: the left column's groups, the result group
    // (the obstacle group and the calculate button are the window's own); restack() places them.
    void setGroupLayout(const QList<LeftGroup> &leftColumn, QWidget *resultGroup);
    // Places the groups below the anchor (the basic-data panel or the button that shows it),
    // in two columns in a wide window and in one in a narrow one.
    void restack();
    // The bottom of whichever of the basic-data panel and btn_openfile is shown.
    int anchorBottom() const;
    // Sizes the data area for content ending at `bottom`, with room below so that every
    // quick-menu element can be scrolled to the top.
    void setContentBottom(int bottom);
    // Rebuilds the six range texts of the reference table for the class.
    void showRangeTexts(FacilityClass facilityClass);
    // Registers a text field for the marks and the save-time check.
    void registerField(const std::string &markName, FieldEdit *edit);
    FieldEdit *field(const std::string &markName) const;
    // Shows the whole case in the view.
    virtual void showCase() = 0;
    // Shows the title at the head of the data area, on as many lines as it needs.
    void showTitle(const QString &title);
    // Fills the basic-data panel from the case and the case from the panel.
    void showBasicData();
    void readBasicData(BasicData &basic) const;
    // Today's date, as new documents and unreadable dates take it.
    static CalendarDate today();
    // Controls of the data area: a named label, an input field's yellow, a result's look.
    static QLabel *makeLabel(const char *name, const QString &text, QWidget *parent);
    static void styleInput(QWidget *input);
    static void styleResult(QLabel *result, int minimumWidth);
    // The geometry group ("gbox_geo") and its facility-class list ("cbo_class").
    QGroupBox *makeGeometryGroup(QComboBox *&classList);
    // A row of a result group: caption, value, unit.
    static void addResultRow(QGridLayout *grid, int row, QLabel *caption, QLabel *value, QLabel *unit);

    DocumentHost &host_;

private:
    void buildFrame(const QString &initialStatus);
    // Passes the edit targets' clicks and selections on, and marks cuts and pastes.
    void watchEditTargets();
    void finishFrame(const QList<QuickEntry> &entries);
    void createMenus();
    void sizeDataArea();
    // The data area's content width: in two columns the viewport's width up to kDataWidth, in
    // one the viewport's width; never less than the groups need.
    int contentWidth() const;
    // Whether the groups stand in two columns: when the data area is wide enough for them.
    bool twoColumns() const;
    // Puts the left column beside the data area (wide) or into it (narrow).
    void setNarrow(bool narrow);
    void fitUpperArea();
    // The input changes by wheel only while it has the focus; otherwise the wheel scrolls the
    // data area.
    void guardWheel(QWidget *input);
    // The status bar's height for the mode text's lines at the panel's width.
    void fitStatusBar();

    AnalysisType kind_;
    QString docName_;
    QString savePath_;
    bool dirty_ = false;
    bool maximizedOnce_ = false;
    CalculationMode mode_ = CalculationMode::Automatic;
    std::map<std::string, FieldEdit *> fields_;
    LevelTablesLoad levels_;
    QWidget *dataArea_ = nullptr;
    QList<QWidget *> quickTargets_;
    QList<LeftGroup> leftColumn_;
    int leftWidth_ = 310;
    int minColumnWidth_ = 0;
    int minTwoColumnWidth_ = 0;
    bool narrow_ = false;
    QWidget *upper_ = nullptr;
    QWidget *quickBar_ = nullptr;
    QScrollArea *leftScroll_ = nullptr;
    QVBoxLayout *leftLayout_ = nullptr;
    QVBoxLayout *dataSide_ = nullptr;
    QWidget *resultGroup_ = nullptr;
    int contentBottom_ = 0;
    ReportPane *reportPane_ = nullptr;
    QSet<QObject *> wheelGuarded_;
    QSplitter *splitter_ = nullptr;
    // The report pane's share of the splitter, as the user last set it in any window.
    static double reportShare_;
};

} // namespace ped
