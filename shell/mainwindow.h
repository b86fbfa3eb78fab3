#pragma once
// MainWindow: the multiple-document main window with its menus, tool bar and status bar, the
// start-up sequence, the document area and the end of the program. Its commands are grouped by
// owner: New, Open, Save and Save As in DocumentFiles, the Edit commands in EditCommands, the
// report commands in ReportCommands, the browser strip in BrowserStrip; the window commands
// (Close, the Window menu, the View switches) stay here. Each group sets its own states.

#include "document/workspace.h"
#include "shell/command.h"
#include "windows/analysiswindow.h"

#include <QMainWindow>
#include <QDate>
#include <QMdiArea>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace ped {

class AboutBox;
class AnalysisTypeDialog;
class DocumentFiles;
class EditCommands;
class ReportCommands;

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
    // The first paint has happened (it shows the start dialog or opens the named files).
    bool firstPaintDone() const { return firstPaintDone_; }

    // The commands: each pairs its menu item with its tool button.
    struct Commands {
        Command newDocument, open, save, saveAs, close, exportFile, preview, print, printSetup, compare, exit;
        Command undo, redo, cut, copy, paste;
        Command toolbar, statusbar, browser;
        Command tileHorizontal, tileVertical, cascade, arrange;
        Command editMenu, windowMenu;
        // The browser strip.
        Command back, forward, stop, refresh, home, search, address;
    };
    const Commands &commands() const { return commands_; }
    // New, Open, Save and Save As.
    DocumentFiles &documents() const { return *documents_; }
    // The File menu's ten recent items and the separator below them (the recent list fills them).
    const QList<QAction *> &recentItems() const { return recentItems_; }
    QAction *recentSeparator() const { return recentSeparator_; }
    // The browser strip's address box.
    QComboBox *addressBox() const { return addressBox_; }

    void FileCloseClick();
    void FileExit();
    void ViewToolbarClick();
    void ViewStatusbarClick();

    // Creates an analysis window of `type` as a child window. `forOpening` suppresses the
    // new-document defaults (a file is about to fill it).
    AnalysisWindow *createAnalysisWindow(AnalysisType type, bool forOpening);
    // While the start dialog is read: a new operational window (the choice dialog's default)
    // made ahead, hidden, its report written and loaded, so that New shows it at once; it is
    // then the window createAnalysisWindow gives. Made only while no child window is open.
    void prepareNewWindow();
    // The window made ahead, unless shown by now, goes with its report file: the user never saw it.
    void dropPreparedWindow();
    bool hasPreparedWindow() const { return prepared_ != nullptr; }
    // Puts a new child window into the document area, sets the commands for it and makes it
    // the active one.
    void addChildWindow(ChildWindow *window);
    // Makes an open child window the active one, restored when it was minimised.
    void bringForward(ChildWindow *window);

    // The active child window, and the same when it is an analysis window.
    ChildWindow *activeChild() const override;
    AnalysisWindow *activeAnalysisWindow() const;
    QList<AnalysisWindow *> analysisWindows() const;
    int childWindowCount() const;
    // The open browser windows.
    int browserCount() const;

    // DocumentHost, carried out by DocumentFiles.
    bool loadProject(const QString &path) override;
    bool saveDocument(AnalysisWindow &window) override;
    const Workspace &workspace() const override { return workspace_; }
    QString applicationTitle() const override { return applicationTitle_; }

    // Makes the about box and then the choice dialog, once; each is reused. The program makes
    // them after the main window's first paint, which need not wait for them; they are also made
    // when first asked for.
    void createDialogs();
    AnalysisTypeDialog *typeDialog();
    AboutBox *aboutBox();
    // Shows the about box (the Help menu of an analysis window).
    void showAbout();
    QLabel *statusPanel(int index) const;

signals:
    // The main window's first paint has finished (the other windows and the start dialog follow).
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
    void connectCommands();
    // The window commands: Close, the Window menu and its arrangements, offered while a child
    // window is open.
    void setWindowCommandStates(bool windowsOpen);
    void activeChanged();
    // Save, Undo and Redo as the active child window's document offers them.
    void followActiveDocument();
    // The title's modified mark of the active child window (shown while it is maximised).
    void showActiveMark();
    void childClosed(ChildWindow *window);
    void tile(Qt::Orientation orientation);
    void arrangeMinimized();
    // Cascades the child windows so that every one fits inside the document area.
    void cascade();
    void updateWindowMenu();
    QList<QMdiSubWindow *> openSubWindows() const;
    // The sub-windows that are not minimised (those that tiling and cascading arrange).
    QList<QMdiSubWindow *> shownSubWindows(QMdiArea::WindowOrder order) const;
    void askResolution();
    // The window made ahead when it is what was asked for and was made today; else none (and
    // the one made ahead is dropped).
    AnalysisWindow *takePreparedWindow(AnalysisType type, bool forOpening);

    Workspace workspace_;
    QString applicationTitle_;
    bool startedAlone_ = true;
    bool firstPaintDone_ = false;
    // Child windows still to close before the main window may close.
    int closingCount_ = 0;
    AnalysisTypeDialog *typeDialog_ = nullptr;
    std::unique_ptr<AnalysisWindow> prepared_;
    QDate preparedOn_;
    AboutBox *aboutBox_ = nullptr;
    QMdiArea *mdiArea = nullptr;
    QList<QLabel *> statusPanels_;

    Commands commands_;
    DocumentFiles *documents_ = nullptr;
    EditCommands *editCommands_ = nullptr;
    ReportCommands *reportCommands_ = nullptr;
    QMenu *windowMenu_ = nullptr;
    QMenu *tileMenu_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QList<QAction *> recentItems_;
    QAction *recentSeparator_ = nullptr;
    QComboBox *addressBox_ = nullptr;
};

} // namespace ped
