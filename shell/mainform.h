#pragma once
// TMainForm: the multiple-document main window with its menus, tool bar and status bar, the
// start-up sequence, the document commands and the end of the program.

#include "document/workspace.h"
#include "windows/analysiswindow.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class QComboBox;

namespace ped {

class TAboutBox;
class TChoForm;

class TMainForm : public QMainWindow, public DocumentHost {
    Q_OBJECT
public:
    struct Options {
        DataFolders folders;
    };
    explicit TMainForm(const Options &options, QWidget *parent = nullptr);
    ~TMainForm() override;

    // False when another instance was running: this one has asked it to come forward and
    // must end without showing anything.
    bool startedAlone() const { return startedAlone_; }

    // Commands.
    void FileNew();
    // Returns the start dialog's open result: 1 when a file was chosen and passed the
    // extension test, else 0.
    int FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileCloseClick();
    void FileExit();
    void ViewToolbarClick();
    void ViewStatusbarClick();

    // Creates an analysis window of `type` (0 operational, 1 planning) as a child window.
    // `forOpening` suppresses the new-document defaults (a file is about to fill it).
    AnalysisWindow *createAnalysisWindow(int type, bool forOpening);
    // Reads a project file into a new window of its kind. True on success.
    bool loadProject(const QString &path);

    AnalysisWindow *activeAnalysisWindow() const;
    QList<AnalysisWindow *> analysisWindows() const;
    int childWindowCount() const;

    // DocumentHost
    void saveDocument(AnalysisWindow *window) override;
    void documentClosed(AnalysisWindow *window) override;
    void documentModified(AnalysisWindow *window) override;
    const Workspace &workspace() const override { return workspace_; }
    QString applicationTitle() const override { return applicationTitle_; }

    TChoForm *choForm() const { return choForm_; }
    TAboutBox *aboutBox() const { return aboutBox_; }
    void showAbout() override;
    QLabel *statusPanel(int index) const;

    // Hooks for the start dialog and the recent-file list.
    std::function<void()> onFirstPaint;
    std::function<void(const QString &path)> onRecentAdd;
    std::function<void()> onStoreRecentExit;
    std::function<void()> onStoreRecentClosing;

    int nextType = 0;
    int opening = 0;
    int closingCount = 0;
    bool startShown = false;
    int browserCount = 0;
    QString lastOpenedName; // file name without folder of the last opened file

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void setEmptyState();
    void setDocumentState();
    void updateActiveState();
    void tile(Qt::Orientation orientation);
    void arrangeMinimized();
    void updateWindowMenu();
    QList<QMdiSubWindow *> openSubWindows() const;
    bool writeDocument(AnalysisWindow *window, const QString &path);
    // Save As on this window (the close protocol saves the window being closed).
    void saveDocumentAs(AnalysisWindow *window);
    void askResolution();

    Workspace workspace_;
    QString applicationTitle_;
    bool startedAlone_ = true;
    bool firstPaintDone_ = false;
    TChoForm *choForm_ = nullptr;
    TAboutBox *aboutBox_ = nullptr;
    QMdiArea *mdiArea = nullptr;
    QList<QLabel *> statusPanels_;

public:
    // Menus and actions, named as the commands they carry.
    QMenu *FileMenu = nullptr, *EditMenu = nullptr, *ViewMenu = nullptr, *WindowMenu = nullptr;
    QMenu *WindowTileItem = nullptr;
    QAction *FileNewItem = nullptr, *FileOpenItem = nullptr, *FileSaveItem = nullptr, *FileSaveAsItem = nullptr;
    QAction *FileClose = nullptr, *FileOutItem = nullptr, *FilePreview = nullptr, *FilePrintItem = nullptr;
    QAction *FilePrintSetupItem = nullptr, *Compare = nullptr, *FileExitItem = nullptr;
    QAction *RecentSeparator = nullptr;
    QList<QAction *> File_history;
    QAction *EditUndoItem = nullptr, *EditCutItem = nullptr, *EditCopyItem = nullptr, *EditPasteItem = nullptr;
    QAction *ViewToolbar = nullptr, *ViewStatusbar = nullptr, *ViewBrowser = nullptr;
    QAction *WindowTiltleHor = nullptr, *WindowTitleVer = nullptr, *WindowCascadeItem = nullptr,
            *WindowArrangeItem = nullptr;
    QToolBar *ToolBar = nullptr;
    QAction *sbtn_new = nullptr, *sbtn_open = nullptr, *sbtn_save = nullptr, *sbtn_cut = nullptr, *sbtn_copy = nullptr,
            *sbtn_paste = nullptr, *sbtn_title = nullptr, *sbtn_caste = nullptr, *sbtn_arrange = nullptr,
            *sbtn_print = nullptr, *sbtn_vbw = nullptr, *sbtn_undo = nullptr, *sbtn_ff = nullptr, *sbtn_bb = nullptr,
            *sbtn_stop = nullptr, *sbtn_refresh = nullptr, *sbtn_uhome = nullptr, *sbtn_search = nullptr,
            *cbo_url_action = nullptr;
    QComboBox *cbo_url = nullptr;
};

} // namespace ped
