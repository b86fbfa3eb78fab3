#pragma once
// What the two analysis windows share: identity (docName, savePath, report file), the
// modification marks and the close protocol, the frame (quick menu, file panel, reference table,
// data area, report pane, status bar, window menus), the basic-data panel, the obstacle group
// and the calculation mode. Each window adds its own groups and computation.

#include "core/levels.h"
#include "core/obstacles.h"
#include "document/cases.h"
#include "document/workspace.h"

#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <string>

class QAction;
class QComboBox;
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
class FieldEdit;
class FilePanel;
class ObstacleEditor;
class WebView;

// The main window, as the analysis windows see it.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Save on this (active) window; afterwards its dirty flag tells whether it took place.
    virtual void saveDocument(AnalysisWindow *window) = 0;
    // The document changed: the main window enables Save and Undo.
    virtual void documentModified(AnalysisWindow *window) = 0;
    // The window closed (its close protocol let it go).
    virtual void documentClosed(AnalysisWindow *window) = 0;
    virtual const Workspace &workspace() const = 0;
    virtual QString applicationTitle() const = 0;
    // Opens a project file in a new window (the file panel's double-click).
    virtual bool loadProject(const QString &path) = 0;
    // The analysis window that is active in the main window, if any.
    virtual AnalysisWindow *activeAnalysisWindow() const = 0;
    // The about box (the help menu's last item).
    virtual void showAbout() { }
};

enum class CalculationMode { Automatic, Manual };

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    AnalysisWindow(DocumentHost *host, int kind, QWidget *parent = nullptr);
    ~AnalysisWindow() override;

    // 0 operational, 1 planning (the analysis type stored first in a project file).
    int kind() const { return kind_; }

    QString docName() const { return docName_; }
    void setDocName(const QString &name) { docName_ = name; }
    QString savePath() const { return savePath_; }
    void setSavePath(const QString &path) { savePath_ = path; }
    QString reportPath() const { return reportPath_; }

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
    // Writes the case as a project file. False with a reason when nothing could be written.
    virtual bool writeProject(const QString &path, QString *error) = 0;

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
    virtual void writeReport() = 0;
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
    std::array<QLabel *, kGradeCount> rangeLabels {};
    // The report pane (the web view's widget, or a notice when the web engine is missing).
    QWidget *CppWeb = nullptr;
    WebView *reportView() const { return reportView_; }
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

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeProtocol(QCloseEvent *event);
    // Loads the threshold file and says so when it is missing or unusable.
    void loadLevels();
    // Takes the report file name for this window and creates the file empty.
    void createReportFile();
    // Writes report bytes into the report file and shows it in the pane. A failed write is
    // silent: the pane then shows what the file holds.
    void writeReportBytes(const std::string &bytes);

    // Width of the data area's content; the groups are placed inside it.
    static constexpr int kDataWidth = 740;
    // Builds the shared frame; the window then adds its groups to dataArea() and calls
    // finishFrame() with the quick-menu entries.
    void buildFrame(const QString &initialStatus);
    QWidget *dataArea() const { return dataArea_; }
    struct QuickEntry {
        QString caption;
        QWidget *target;
    };
    void finishFrame(const QList<QuickEntry> &entries);
    // Places the groups below the anchor (the basic-data panel or the button that shows it).
    virtual void restack() = 0;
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
    // A warning: beep, then the message with the warning caption.
    void warn(const QString &text);
    // Fills the basic-data panel from the case and the case from the panel.
    void showBasicData();
    void readBasicData(BasicData &basic) const;

    DocumentHost *host_;

private:
    void createMenus();
    void sizeDataArea();
    void buildReferenceTable(QWidget *page);

    int kind_;
    QString docName_;
    QString savePath_;
    QString reportPath_;
    bool dirty_ = false;
    bool maximizedOnce_ = false;
    CalculationMode mode_ = CalculationMode::Automatic;
    std::map<std::string, FieldEdit *> fields_;
    LevelTablesLoad levels_;
    QWidget *dataArea_ = nullptr;
    QList<QWidget *> quickTargets_;
    int contentBottom_ = 0;
    WebView *reportView_ = nullptr;
};

} // namespace ped
