#pragma once
// AnalysisWindow: what the two analysis windows share. A window is a view over one
// AnalysisDocument (the case, its file identity, marks, undo history, calculation mode and Save
// rules): its fields hand each accepted entry to the document, and it shows what the document
// puts back. It adds the frame (quick menu, file panel, reference table, data area, report pane,
// status bar, window menus; built in analysisframe.cpp), the basic-data panel, the obstacle group
// (ObstacleEditor), the close question and the step after an edit. The data area's placement is
// DataAreaLayout's. Each window adds its own groups and computation.

#include "core/levels.h"
#include "core/obstacles.h"
#include "document/analysisdocument.h"
#include "document/cases.h"
#include "document/pff.h"
#include "document/workspace.h"
#include "windows/childwindow.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class QAction;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;

namespace ped {

class AnalysisWindow;
class BasicDataPanel;
class DataAreaLayout;
class FieldEdit;
class FilePanel;
class ObstacleEditor;
enum class ObstacleEdit;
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

class AnalysisWindow : public ChildWindow {
    Q_OBJECT
public:
    AnalysisWindow(DocumentHost &host, AnalysisType kind, QWidget *parent = nullptr);
    ~AnalysisWindow() override;
    // A new window of the kind. `forOpening`: a file is about to fill it, so the new-document
    // defaults are not applied.
    static AnalysisWindow *create(DocumentHost &host, AnalysisType kind, bool forOpening);

    AnalysisType kind() const { return kind_; }

    // ChildWindow
    WindowKind windowKind() const override
    {
        return kind_ == AnalysisType::Planning ? WindowKind::Planning : WindowKind::Operational;
    }
    ReportPane *reportPane() const override { return reportPane_; }
    QList<FieldEdit *> editTargets() const override;
    AnalysisDocument *analysisDocument() const override { return document_; }
    QString documentTitle() const override
    {
        return document_->title().isEmpty() ? windowTitle() : document_->title();
    }
    bool queryClose() override;

    // The document this window shows.
    AnalysisDocument &document() const { return *document_; }
    using Change = AnalysisDocument::Change;

    // The view changed in a way the document learns of only through its view (typed text): what
    // Save, Undo and the modified mark offer may have changed.
    void markModified();

    // Runs the entry check of the field being edited, as leaving it would.
    void commitPendingEdit();

    // The case as last synchronised with the view (every report write and save does so).
    virtual Project project() const = 0;
    // Fills the window from a project file's case: the fields, cleared marks, the window's
    // computation and the reference table of the loaded class; the undo history starts empty.
    virtual void setProject(const Project &project) = 0;

    // The threshold table this window loaded at creation; null when it is missing or incomplete.
    const LevelTablesLoad &levels() const { return levels_; }
    const LevelTables *usableLevels() const { return levels_.usable() ? &levels_.tables : nullptr; }

    // The calculation mode and its switch (either menu entry toggles).
    bool automatic() const { return document_->automatic(); }
    void M_AutoClick();

    // The window's computation as its "執行計算" runs it, with the report and the mark.
    virtual void recompute() = 0;
    // What follows an edit: the window's computation in automatic mode, then the report:
    // Always also after the computation (which writes it itself when it goes through),
    // UnlessComputed only when no computation ran (manual mode), Never not at all.
    enum class ReportAfterEdit { Always, UnlessComputed, Never };
    void afterEdit(ReportAfterEdit report = ReportAfterEdit::Always);
    // Rewrites the report file from the case as the window shows it and shows it.
    void writeReport();
    // The texts of the view into the case.
    virtual void syncFromView() = 0;
    virtual ObstacleCatalogue &catalogue() = 0;
    virtual BasicData &basicData() = 0;
    // Why a loaded case is not computed (its values are shown as stored); none when it is.
    virtual std::optional<QString> unusableLoaded() const { return std::nullopt; }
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

    QWidget *dataArea() const { return dataArea_; }
    // The data area's responsive layout; the window names its groups (setGroups) once built.
    DataAreaLayout &dataLayout() const { return *layout_; }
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
    // Rebuilds the six range texts of the reference table for the class.
    void showRangeTexts(FacilityClass facilityClass);
    void setChanged(Change change) { document_->setChanged(change); }
    // After an accepted change: one step of the document's history.
    void recordStep(FollowUp followUp) { document_->accept(followUp); }
    // The case the view shows now (typed text included).
    virtual Project shownProject() const = 0;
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
    // The basic-data texts by field name.
    static std::map<std::string, const std::string *> basicTexts(const BasicData &basic);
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
    // The shared data area's entries hand their changes to the document.
    void watchDataArea();
    // Passes the edit targets' clicks and selections on, and marks cuts and pastes.
    void watchEditTargets();
    void finishFrame(const QList<QuickEntry> &entries);
    void createMenus();
    // The obstacle group's edits, followed by the window's steps in order.
    void obstaclesEdited(ObstacleEdit edit);
    // The status bar's height for the mode text's lines at the panel's width.
    void fitStatusBar();
    // A basic-data text entered: refused when the file would read it back as another text.
    void basicTextEntered(const std::string &name, FieldEdit *edit);
    // The document's signals: a state put back, marks, title and modified mark.
    void watchDocument();
    void showRestored(FollowUp followUp);
    void showMarks();

    AnalysisType kind_;
    AnalysisDocument *document_ = nullptr;
    bool maximizedOnce_ = false;
    std::map<std::string, FieldEdit *> fields_;
    LevelTablesLoad levels_;
    QWidget *dataArea_ = nullptr;
    QList<QWidget *> quickTargets_;
    DataAreaLayout *layout_ = nullptr;
    ReportPane *reportPane_ = nullptr;
    QSplitter *splitter_ = nullptr;
    // The report pane's share of the splitter, as the user last set it in any window.
    static double reportShare_;
};

} // namespace ped
