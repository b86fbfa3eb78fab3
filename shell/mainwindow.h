#pragma once
// MainWindow: the multiple-document main window with its menus, tool bar and status bar, the
// start-up sequence, the document commands and the end of the program.

#include "document/workspace.h"
#include "shell/command.h"
#include "windows/analysiswindow.h"

#include <QMainWindow>
#include <QMdiArea>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class QComboBox;

namespace ped {

class AboutBox;
class AnalysisTypeDialog;

class MainWindow : public QMainWindow, public DocumentHost {
    Q_OBJECT
public:
    struct Options {
        DataFolders folders;
    };
    explicit MainWindow(const Options &options, QWidget *parent = nullptr);
    ~MainWindow() override;

    // False when another instance was running: this one has asked it to come forward and
    // must end without showing anything.
    bool startedAlone() const { return startedAlone_; }

    // Commands.
    void FileNew();
    // Returns the start dialog's open result: 1 when a file was chosen and passed the
    // extension test, else 0.
    int FileOpen();
    // Open's steps after its dialog, for a chosen path: the ".PFF" test, reading, the recent
    // entry. Returns the open result as FileOpen does.
    int openFile(const QString &path);
    void FileSave();
    void FileSaveAs();
    void FileCloseClick();
    void FileExit();
    void ViewToolbarClick();
    void ViewStatusbarClick();

    // Creates an analysis window of `type` as a child window. `forOpening` suppresses the
    // new-document defaults (a file is about to fill it).
    AnalysisWindow *createAnalysisWindow(AnalysisType type, bool forOpening);
    // Puts a new child window into the document area, in the document state, and makes it the
    // active one.
    void addChildWindow(ChildWindow *window);
    // Reads a project file into a new window of its kind. True on success.
    bool loadProject(const QString &path) override;
    // The same, with the message of the place it was asked from (the recent menu, the start
    // dialog) for a file that is not a project.
    bool loadProject(const QString &path, const QString &notAProject, const QString &notAProjectCaption);

    // The active child window, and the same when it is an analysis window.
    ChildWindow *activeChild() const override;
    AnalysisWindow *activeAnalysisWindow() const;
    QList<AnalysisWindow *> analysisWindows() const;
    int childWindowCount() const;
    // The open browser windows.
    int browserCount() const;

    // DocumentHost
    bool saveDocument(AnalysisWindow &window) override;
    const Workspace &workspace() const override { return workspace_; }
    QString applicationTitle() const override { return applicationTitle_; }

    AnalysisTypeDialog *typeDialog() const { return typeDialog_; }
    AboutBox *aboutBox() const { return aboutBox_; }
    // Shows the about box (the Help menu of an analysis window).
    void showAbout();
    QLabel *statusPanel(int index) const;

    int opening = 0;
    int closingCount = 0;
    bool startShown = false;
    QString lastOpenedName; // file name without folder of the last opened file

signals:
    // The main window's first paint has finished (the start dialog follows it).
    void firstPainted();
    // A project file was opened or saved: it joins the recent list.
    void recentFileUsed(const QString &path);
    // Exit, before the main window closes.
    void exitRequested();
    // The program ends: every child window has closed.
    void programEnding();
    // A child window has joined the document area.
    void childWindowAdded(ped::ChildWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createCommands();
    // `preview`: whether Print Preview follows (a window without a report leaves it as it is).
    void setEmptyState(bool preview = true);
    void setDocumentState(bool preview = true);
    void updateActiveState();
    void childModified(ChildWindow *window);
    void childClosed(ChildWindow *window);
    void tile(Qt::Orientation orientation);
    void arrangeMinimized();
    // Cascades the child windows so that every one fits inside the document area.
    void cascade();
    void updateWindowMenu();
    QList<QMdiSubWindow *> openSubWindows() const;
    // The sub-windows that are not minimised (those that tiling and cascading arrange).
    QList<QMdiSubWindow *> shownSubWindows(QMdiArea::WindowOrder order) const;
    // Save As on this window (the close protocol saves the window being closed). True when
    // the document was saved.
    bool saveDocumentAs(AnalysisWindow &window);
    // Writes the window's project to `path`; a failure is reported and leaves it unsaved.
    bool writeDocument(AnalysisWindow &window, const QString &path);
    void askResolution();

    Workspace workspace_;
    QString applicationTitle_;
    bool startedAlone_ = true;
    bool firstPaintDone_ = false;
    AnalysisTypeDialog *typeDialog_ = nullptr;
    AboutBox *aboutBox_ = nullptr;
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

    // The commands: each pairs its menu item with its tool button.
    struct Commands {
        Command newDocument, open, save, saveAs, close, exportFile, preview, print, printSetup, compare, exit;
        Command undo, cut, copy, paste;
        Command toolbar, statusbar, browser;
        Command tileHorizontal, tileVertical, cascade, arrange;
        Command editMenu, windowMenu;
        // The browser strip.
        Command back, forward, stop, refresh, home, search, address;
    } commands;
};

} // namespace ped
