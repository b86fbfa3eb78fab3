#include "shell/mainwindow.h"

#include "document/pff.h"
#include "document/recent.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/analysistypedialog.h"
#include "shell/aboutbox.h"
#include "shell/browserstrip.h"
#include "shell/editcommands.h"
#include "shell/recentmenu.h"
#include "shell/reportcommands.h"
#include "shell/toolicons.h"
#include "texts/texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace ped {

namespace {

QAction *makeAction(QObject *parent, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(name);
    return a;
}

} // namespace

MainWindow::MainWindow(const Options &options, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("MainForm");
    // The application title becomes the main window's caption; it also heads plain messages.
    applicationTitle_ = tx("MainForm.caption");
    setWindowTitle(applicationTitle_);

    // Another instance running: bring it forward and end before touching any folder or list.
    // This runs before the resolution question, so a second start never asks or switches.
    SingleInstance &instance = *platform().singleInstance;
    instance.onActivateRequest = [this] {
        if (isMinimized())
            showMaximized();
        raise();
        activateWindow();
    };
    if (!instance.acquire(applicationTitle_)) {
        startedAlone_ = false;
        return;
    }
    askResolution();

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    // No popup of Qt's own on the menu and tool bars: "&工具列" in the View menu shows and
    // hides the tool bar, and a second, English switch would leave it out of step.
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { updateActiveState(); });

    createActions();
    createMenus();
    createToolBar();
    createCommands();
    new EditCommands(*this); // Undo, Cut, Copy and Paste on the active window's fields
    createStatusBar();
    setEmptyState();

    startShown = false;

    workspace_ = locateDataFiles(options.folders);
    prepareReportDir(workspace_.reportDir);
    new RecentMenu(*this); // the recent list, read, sorted and put into the File menu

    // Created once, after the main window and before the choice dialog, and reused.
    aboutBox_ = new AboutBox(this);
    new BrowserStrip(*this); // the browser windows and their navigation strip
    typeDialog_ = new AnalysisTypeDialog(this);
    resize(1024, 768);
}

void MainWindow::showAbout()
{
    aboutBox_->exec();
}

MainWindow::~MainWindow()
{
    // Closing the children while the main window goes away must not update its menus.
    if (mdiArea)
        disconnect(mdiArea, nullptr, this, nullptr);
    if (startedAlone_)
        platform().display->restore();
}

void MainWindow::askResolution()
{
    if (isEnglish())
        return;
    Display &display = *platform().display;
    if (!display.canSwitch())
        return;
    const QSize mode = display.currentMode();
    if (mode.width() == 1024 || mode.height() == 768)
        return;
    if (message(this, tx("Resolution.question"), tx("Resolution.caption"), MsgIcon::Question, MsgButtons::YesNo)
        == MsgAnswer::Yes)
        display.switchTo(QSize(1024, 768));
}

void MainWindow::createActions()
{
    FileNewItem = makeAction(this, "FileNewItem", tx("FileNewItem.caption"));
    FileNewItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpenItem = makeAction(this, "FileOpenItem", tx("FileOpenItem.caption"));
    FileOpenItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSaveItem = makeAction(this, "FileSaveItem", tx("FileSaveItem.caption"));
    FileSaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAsItem = makeAction(this, "FileSaveAsItem", tx("FileSaveAsItem.caption"));
    FileClose = makeAction(this, "FileClose", tx("FileClose.caption"));
    applyHint(FileClose, tx("FileClose.hint"));
    FileOutItem = makeAction(this, "FileOutItem", tx("FileOutItem.caption"));
    FilePreview = makeAction(this, "FilePreview", tx("FilePreview.caption"));
    FilePrintItem = makeAction(this, "FilePrintItem", tx("FilePrintItem.caption"));
    FilePrintItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    applyHint(FilePrintItem, tx("FilePrintItem.hint"));
    FilePrintSetupItem = makeAction(this, "FilePrintSetupItem", tx("FilePrintSetupItem.caption"));
    applyHint(FilePrintSetupItem, tx("FilePrintSetupItem.hint"));
    Compare = makeAction(this, "Compare", tx("Compare.caption"));
    FileExitItem = makeAction(this, "FileExitItem", tx("FileExitItem.caption"));
    FileExitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    applyHint(FileExitItem, tx("FileExitItem.hint"));
    for (int i = 0; i < 10; ++i) {
        QAction *item = makeAction(this, ("File_history" + std::to_string(i + 1)).c_str(), QString());
        item->setVisible(false);
        File_history << item;
    }

    EditUndoItem = makeAction(this, "EditUndoItem", tx("EditUndoItem.caption"));
    EditUndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    applyHint(EditUndoItem, tx("EditUndoItem.hint"));
    EditCutItem = makeAction(this, "EditCutItem", tx("EditCutItem.caption"));
    EditCutItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    applyHint(EditCutItem, tx("EditCutItem.hint"));
    EditCopyItem = makeAction(this, "EditCopyItem", tx("EditCopyItem.caption"));
    EditCopyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    applyHint(EditCopyItem, tx("EditCopyItem.hint"));
    EditPasteItem = makeAction(this, "EditPasteItem", tx("EditPasteItem.caption"));
    EditPasteItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    applyHint(EditPasteItem, tx("EditPasteItem.hint"));

    ViewToolbar = makeAction(this, "ViewToolbar", tx("ViewToolbar.caption"));
    ViewToolbar->setCheckable(true);
    ViewToolbar->setChecked(true);
    ViewStatusbar = makeAction(this, "ViewStatusbar", tx("ViewStatusbar.caption"));
    ViewStatusbar->setCheckable(true);
    ViewStatusbar->setChecked(true);
    ViewBrowser = makeAction(this, "ViewBrowser", tx("ViewBrowser.caption"));
    ViewBrowser->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

    WindowTiltleHor = makeAction(this, "WindowTiltleHor", tx("WindowTiltleHor.caption"));
    WindowTitleVer = makeAction(this, "WindowTitleVer", tx("WindowTitleVer.caption"));
    WindowCascadeItem = makeAction(this, "WindowCascadeItem", tx("WindowCascadeItem.caption"));
    applyHint(WindowCascadeItem, tx("WindowCascadeItem.hint"));
    WindowArrangeItem = makeAction(this, "WindowArrangeItem", tx("WindowArrangeItem.caption"));
    applyHint(WindowArrangeItem, tx("WindowArrangeItem.hint"));
}

void MainWindow::createMenus()
{
    FileMenu = menuBar()->addMenu(tx("FileMenu.caption"));
    FileMenu->setObjectName("FileMenu");
    // The English build has no New item (and so no Ctrl+N); its tool button still works.
    if (!isEnglish())
        FileMenu->addAction(FileNewItem);
    FileMenu->addAction(FileOpenItem);
    FileMenu->addAction(FileSaveItem);
    FileMenu->addAction(FileSaveAsItem);
    FileMenu->addAction(FileClose);
    FileMenu->addSeparator();
    FileMenu->addAction(FileOutItem);
    FileMenu->addAction(FilePreview);
    FileMenu->addAction(FilePrintItem);
    FileMenu->addAction(FilePrintSetupItem);
    FileMenu->addSeparator();
    for (QAction *item : File_history)
        FileMenu->addAction(item);
    if (!isEnglish())
        FileMenu->addAction(Compare);
    RecentSeparator = FileMenu->addSeparator();
    RecentSeparator->setObjectName("RecentSeparator");
    RecentSeparator->setVisible(false);
    FileMenu->addAction(FileExitItem);

    EditMenu = menuBar()->addMenu(tx("EditMenu.caption"));
    EditMenu->setObjectName("EditMenu");
    EditMenu->addAction(EditUndoItem);
    EditMenu->addSeparator();
    EditMenu->addAction(EditCutItem);
    EditMenu->addAction(EditCopyItem);
    EditMenu->addAction(EditPasteItem);

    ViewMenu = menuBar()->addMenu(tx("ViewMenu.caption"));
    ViewMenu->setObjectName("ViewMenu");
    ViewMenu->addAction(ViewToolbar);
    ViewMenu->addAction(ViewStatusbar);
    ViewMenu->addSeparator();
    ViewMenu->addAction(ViewBrowser);

    WindowMenu = menuBar()->addMenu(tx("WindowMenu.caption"));
    WindowMenu->setObjectName("WindowMenu");
    connect(WindowMenu, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
    updateWindowMenu();
}

void MainWindow::updateWindowMenu()
{
    // The window items are rebuilt each time; the tile submenu is made once and kept (clear()
    // does not delete a submenu).
    WindowMenu->clear();
    if (!WindowTileItem) {
        WindowTileItem = new QMenu(tx("WindowTileItem.caption"), WindowMenu);
        WindowTileItem->setObjectName("WindowTileItem");
        applyHint(WindowTileItem->menuAction(), tx("WindowTileItem.hint"));
        WindowTileItem->addAction(WindowTiltleHor);
        WindowTileItem->addAction(WindowTitleVer);
    }
    WindowMenu->addMenu(WindowTileItem);
    WindowMenu->addAction(WindowCascadeItem);
    WindowMenu->addAction(WindowArrangeItem);
    const QList<QMdiSubWindow *> windows = openSubWindows();
    if (!windows.isEmpty())
        WindowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : windows) {
        QAction *item = WindowMenu->addAction(QString("&%1 %2").arg(++n).arg(sub->windowTitle()));
        item->setCheckable(true);
        item->setChecked(sub == mdiArea->activeSubWindow());
        connect(item, &QAction::triggered, sub, [this, sub] { mdiArea->setActiveSubWindow(sub); });
    }
}

void MainWindow::createToolBar()
{
    ToolBar = addToolBar(QStringLiteral("ToolBar"));
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(20, 20));
    auto button = [&](QAction *&slot, const char *name, ToolIcon icon) {
        slot = ToolBar->addAction(toolIcon(icon), QString());
        slot->setObjectName(name);
        const QString hint = tx(std::string(name) + ".hint");
        applyHint(slot, hint);
        // A button shows only its picture: screen readers read the hint's short part as its name.
        if (QWidget *face = ToolBar->widgetForAction(slot)) {
            face->setAccessibleName(slot->toolTip());
            face->setAccessibleDescription(slot->statusTip());
        }
    };
    button(sbtn_new, "sbtn_new", ToolIcon::New);
    button(sbtn_open, "sbtn_open", ToolIcon::Open);
    button(sbtn_save, "sbtn_save", ToolIcon::Save);
    button(sbtn_cut, "sbtn_cut", ToolIcon::Cut);
    button(sbtn_copy, "sbtn_copy", ToolIcon::Copy);
    button(sbtn_paste, "sbtn_paste", ToolIcon::Paste);
    button(sbtn_title, "sbtn_title", ToolIcon::TileVertical);
    button(sbtn_caste, "sbtn_caste", ToolIcon::Cascade);
    button(sbtn_arrange, "sbtn_arrange", ToolIcon::Arrange);
    button(sbtn_print, "sbtn_print", ToolIcon::Print);
    button(sbtn_vbw, "sbtn_vbw", ToolIcon::Browser);
    button(sbtn_undo, "sbtn_undo", ToolIcon::Undo);
    // The browser strip: hidden and disabled until a browser window is active.
    button(sbtn_ff, "sbtn_ff", ToolIcon::Back);
    button(sbtn_bb, "sbtn_bb", ToolIcon::Forward);
    button(sbtn_stop, "sbtn_stop", ToolIcon::Stop);
    button(sbtn_refresh, "sbtn_refresh", ToolIcon::Refresh);
    button(sbtn_uhome, "sbtn_uhome", ToolIcon::Home);
    button(sbtn_search, "sbtn_search", ToolIcon::Search);
    cbo_url = new QComboBox(ToolBar);
    cbo_url->setObjectName("cbo_url");
    cbo_url->setEditable(true);
    cbo_url->setMinimumWidth(300);
    applyHint(cbo_url, tx("cbo_url.hint"));
    cbo_url_action = ToolBar->addWidget(cbo_url);
}

void MainWindow::createCommands()
{
    Commands &c = commands;
    c.newDocument = { FileNewItem, sbtn_new };
    c.open = { FileOpenItem, sbtn_open };
    c.save = { FileSaveItem, sbtn_save };
    c.saveAs = { FileSaveAsItem, nullptr };
    c.close = { FileClose, nullptr };
    c.exportFile = { FileOutItem, nullptr };
    c.preview = { FilePreview, nullptr };
    c.print = { FilePrintItem, sbtn_print };
    c.printSetup = { FilePrintSetupItem, nullptr };
    c.compare = { Compare, nullptr };
    c.exit = { FileExitItem, nullptr };
    c.undo = { EditUndoItem, sbtn_undo };
    c.cut = { EditCutItem, sbtn_cut };
    c.copy = { EditCopyItem, sbtn_copy };
    c.paste = { EditPasteItem, sbtn_paste };
    c.toolbar = { ViewToolbar, nullptr };
    c.statusbar = { ViewStatusbar, nullptr };
    c.browser = { ViewBrowser, sbtn_vbw };
    c.tileHorizontal = { WindowTiltleHor, nullptr };
    c.tileVertical = { WindowTitleVer, sbtn_title };
    c.cascade = { WindowCascadeItem, sbtn_caste };
    c.arrange = { WindowArrangeItem, sbtn_arrange };
    c.editMenu = { EditMenu->menuAction(), nullptr };
    c.windowMenu = { WindowMenu->menuAction(), nullptr };
    c.back = { nullptr, sbtn_ff };
    c.forward = { nullptr, sbtn_bb };
    c.stop = { nullptr, sbtn_stop };
    c.refresh = { nullptr, sbtn_refresh };
    c.home = { nullptr, sbtn_uhome };
    c.search = { nullptr, sbtn_search };
    c.address = { nullptr, cbo_url_action };

    c.newDocument.onTriggered(this, [this] { FileNew(); });
    c.open.onTriggered(this, [this] { FileOpen(); });
    c.save.onTriggered(this, [this] { FileSave(); });
    c.saveAs.onTriggered(this, [this] { FileSaveAs(); });
    c.close.onTriggered(this, [this] { FileCloseClick(); });
    connectReportCommands(*this);
    c.exit.onTriggered(this, [this] { FileExit(); });
    c.toolbar.onTriggered(this, [this] { ViewToolbarClick(); });
    c.statusbar.onTriggered(this, [this] { ViewStatusbarClick(); });
    c.tileHorizontal.onTriggered(this, [this] { tile(Qt::Horizontal); });
    c.tileVertical.onTriggered(this, [this] { tile(Qt::Vertical); });
    c.cascade.onTriggered(this, [this] { cascade(); });
    c.arrange.onTriggered(this, [this] { arrangeMinimized(); });

    setStates({ { c.back, CommandState::Hidden }, { c.forward, CommandState::Hidden }, { c.stop, CommandState::Hidden },
        { c.refresh, CommandState::Hidden }, { c.home, CommandState::Hidden }, { c.search, CommandState::Hidden },
        { c.address, CommandState::Hidden } });
}

void MainWindow::createStatusBar()
{
    const int widths[] = { 600, 50, 50, 50, 50 };
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(statusBar());
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel);
        statusPanels_ << panel;
    }
}

QLabel *MainWindow::statusPanel(int index) const
{
    return statusPanels_.value(index);
}

bool MainWindow::event(QEvent *e)
{
    // Hints of the control under the mouse go to the first panel only.
    if (e->type() == QEvent::StatusTip) {
        if (!statusPanels_.isEmpty())
            statusPanels_.first()->setText(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void MainWindow::paintEvent(QPaintEvent *e)
{
    QMainWindow::paintEvent(e);
    if (firstPaintDone_)
        return;
    firstPaintDone_ = true;
    startShown = true;
    // The start dialog runs after this paint has finished.
    QTimer::singleShot(0, this, &MainWindow::firstPainted);
}

void MainWindow::setEmptyState(bool preview)
{
    const Commands &c = commands;
    setStates({ { c.save, CommandState::Off }, { c.saveAs, CommandState::Off }, { c.close, CommandState::Off },
        { c.print, CommandState::Off }, { c.editMenu, CommandState::Off }, { c.windowMenu, CommandState::Off },
        { c.undo, CommandState::Disabled }, { c.cut, CommandState::Disabled }, { c.copy, CommandState::Disabled },
        { c.paste, CommandState::Disabled }, { c.tileVertical, CommandState::Disabled },
        { c.cascade, CommandState::Disabled }, { c.arrange, CommandState::Disabled } });
    if (preview)
        c.preview.set(CommandState::Off);
}

void MainWindow::setDocumentState(bool preview)
{
    const Commands &c = commands;
    setStates({ { c.save, CommandState::On }, { c.saveAs, CommandState::On }, { c.close, CommandState::On },
        { c.print, CommandState::On }, { c.editMenu, CommandState::On }, { c.windowMenu, CommandState::On },
        { c.tileVertical, CommandState::On }, { c.cascade, CommandState::On }, { c.arrange, CommandState::On },
        { c.undo, CommandState::Disabled }, { c.cut, CommandState::Disabled }, { c.copy, CommandState::Disabled },
        { c.paste, platform().clipboard->hasText() ? CommandState::On : CommandState::Disabled } });
    if (preview)
        c.preview.set(CommandState::On);
}

// The active analysis window's own menus ("模式切換", "說明(&H)") follow the main window's menus
// while it is active: a QMainWindow has no menu merging of its own.
static void mergeWindowMenus(QMenuBar *bar, AnalysisWindow *window)
{
    for (QAction *a : bar->actions())
        if (a->property("mergedFromWindow").toBool())
            bar->removeAction(a);
    if (!window)
        return;
    for (QMenu *menu : window->windowMenus()) {
        menu->menuAction()->setProperty("mergedFromWindow", true);
        bar->addMenu(menu);
    }
}

void MainWindow::updateActiveState()
{
    AnalysisWindow *w = activeAnalysisWindow();
    mergeWindowMenus(menuBar(), w);
    if (!w)
        return;
    commands.save.setEnabled(w->isModified());
    commands.undo.setEnabled(w->isModified());
}

void MainWindow::childModified(ChildWindow *window)
{
    if (window != activeChild() && activeChild())
        return;
    commands.save.setEnabled(true);
    commands.undo.setEnabled(true);
}

ChildWindow *MainWindow::activeChild() const
{
    QMdiSubWindow *sub = mdiArea ? mdiArea->activeSubWindow() : nullptr;
    if (!sub && mdiArea && !mdiArea->subWindowList().isEmpty())
        sub = mdiArea->currentSubWindow();
    return sub ? ChildWindow::of(sub->widget()) : nullptr;
}

AnalysisWindow *MainWindow::activeAnalysisWindow() const
{
    return qobject_cast<AnalysisWindow *>(activeChild());
}

QList<AnalysisWindow *> MainWindow::analysisWindows() const
{
    QList<AnalysisWindow *> out;
    for (QMdiSubWindow *sub : openSubWindows())
        if (auto *w = qobject_cast<AnalysisWindow *>(sub->widget()))
            out << w;
    return out;
}

QList<QMdiSubWindow *> MainWindow::openSubWindows() const
{
    QList<QMdiSubWindow *> out;
    if (!mdiArea)
        return out;
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        if (!sub->widget() || !sub->widget()->property("closing").toBool())
            out << sub;
    return out;
}

int MainWindow::childWindowCount() const
{
    return int(openSubWindows().size());
}

int MainWindow::browserCount() const
{
    int count = 0;
    for (QMdiSubWindow *sub : openSubWindows())
        if (ChildWindow *w = ChildWindow::of(sub->widget()); w && w->windowKind() == WindowKind::Browser)
            ++count;
    return count;
}

AnalysisWindow *MainWindow::createAnalysisWindow(AnalysisType type, bool forOpening)
{
    AnalysisWindow *w = AnalysisWindow::create(*this, type, forOpening);
    connect(w, &AnalysisWindow::aboutRequested, this, &MainWindow::showAbout);
    addChildWindow(w);
    updateActiveState();
    return w;
}

void MainWindow::addChildWindow(ChildWindow *window)
{
    setDocumentState(window->reportPane() != nullptr);
    connect(window, &ChildWindow::modified, this, &MainWindow::childModified);
    connect(window, &ChildWindow::closed, this, &MainWindow::childClosed);
    QMdiSubWindow *sub = mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    mdiArea->setActiveSubWindow(sub);
    emit childWindowAdded(window);
}

void MainWindow::childClosed(ChildWindow *window)
{
    --closingCount;
    if (childWindowCount() == 0)
        setEmptyState(window->reportPane() != nullptr);
    updateReportCommandStates(*this);
}

void MainWindow::FileNew()
{
    opening = 0;
    const std::optional<AnalysisType> type = typeDialog_->execChoice();
    if (!type)
        return;
    AnalysisWindow *w = createAnalysisWindow(*type, false);
    const QString name = tx("Document.newName") + QString::number(childWindowCount());
    w->setWindowTitle(name);
    w->setDocName(name);
}

int MainWindow::FileOpen()
{
    opening = 1;
    FileDialogRequest request;
    request.caption = tx("OpenDialog.caption");
    request.filter = tx("ProjectFilter");
    request.initialName = QStringLiteral("*.PFF");
    const std::optional<QString> chosen = platform().fileDialogs->openFile(this, request);
    if (!chosen || chosen->isEmpty())
        return 0;
    return openFile(*chosen);
}

int MainWindow::openFile(const QString &path)
{
    opening = 1;
    if (hasProjectExtension(path)) {
        // Only a file that opened joins the recent list: a missing or damaged one would push
        // good entries out.
        if (loadProject(path))
            emit recentFileUsed(path);
        return 1;
    }
    showError(this, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"));
    return 0;
}

bool MainWindow::loadProject(const QString &path)
{
    return loadProject(path, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"));
}

bool MainWindow::loadProject(const QString &path, const QString &notAProject, const QString &notAProjectCaption)
{
    opening = 1;
    const QDate today = platform().clock->now().date();
    const ReadResult read = readProject(ss(path), { today.year(), today.month(), today.day() });
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::CannotOpen:
        showError(this, tx("Loader.missing"), tx("Loader.missing.caption"));
        return false;
    case ReadStatus::NotAProject:
        showError(this, notAProject, notAProjectCaption);
        return false;
    case ReadStatus::Malformed:
        // Nothing is opened from a damaged file; the message names the file and the fault.
        showError(this, tx("Loader.malformed").arg(path, qs(read.reason.empty() ? read.message() : read.reason)));
        return false;
    }
    AnalysisWindow *window = createAnalysisWindow(analysisType(*read.project), true);
    window->setSavePath(path);
    window->setDocName(path);
    lastOpenedName = QFileInfo(path).fileName();
    window->setWindowTitle(lastOpenedName);
    commands.save.setEnabled(false);
    window->setProject(*read.project);
    for (const std::string &warning : read.warnings)
        message(this, qs(warning), applicationTitle_, MsgIcon::Information);
    return true;
}

bool MainWindow::writeDocument(AnalysisWindow &window, const QString &path)
{
    const WriteResult written = window.writeProjectFile(path);
    if (written.ok())
        return true;
    showError(this, tx("SaveDialog.writeError").arg(path, qs(written.message())));
    // A failed write leaves the document as it was: unsaved, its marks kept.
    window.setDirty(true);
    return false;
}

bool MainWindow::saveDocument(AnalysisWindow &window)
{
    window.commitPendingEdit();
    if (window.savePath().isEmpty())
        return saveDocumentAs(window);
    const QString path = window.savePath();
    if (!writeDocument(window, path))
        return false;
    window.setWindowTitle(path);
    window.setDocName(path);
    commands.save.setEnabled(false);
    window.setDirty(false);
    emit recentFileUsed(path);
    window.clearMarks();
    return true;
}

void MainWindow::FileSave()
{
    if (AnalysisWindow *w = activeAnalysisWindow())
        saveDocument(*w);
}

void MainWindow::FileSaveAs()
{
    if (AnalysisWindow *w = activeAnalysisWindow())
        saveDocumentAs(*w);
}

bool MainWindow::saveDocumentAs(AnalysisWindow &window)
{
    window.commitPendingEdit();
    FileDialogRequest request;
    request.caption = tx("SaveDialog.caption");
    request.filter = tx("ProjectFilter");
    request.defaultSuffix = QStringLiteral("PFF");
    request.initialName = window.windowTitle() + ".PFF";
    request.confirmExisting = [this](const QString &path) {
        return message(this, tx("SaveDialog.exists.1") + path + tx("SaveDialog.exists.2"), tx("Msg.savePromptCaption"),
                   MsgIcon::Question, MsgButtons::YesNo)
            == MsgAnswer::Yes;
    };
    const std::optional<QString> chosen = platform().fileDialogs->saveFile(this, request);
    if (!chosen) {
        window.setDirty(true);
        return false;
    }
    const QString previous = window.savePath();
    window.setSavePath(*chosen);
    if (saveDocument(window))
        return true;
    window.setSavePath(previous);
    return false;
}

void MainWindow::FileCloseClick()
{
    if (QMdiSubWindow *sub = mdiArea->activeSubWindow())
        sub->close();
}

void MainWindow::FileExit()
{
    emit exitRequested();
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!startedAlone_) {
        event->accept();
        return;
    }
    closingCount = childWindowCount();
    for (QMdiSubWindow *sub : openSubWindows()) {
        mdiArea->setActiveSubWindow(sub);
        sub->close();
    }
    if (closingCount > 0) {
        event->ignore();
        return;
    }
    emit programEnding();
    event->accept();
}

void MainWindow::ViewToolbarClick()
{
    const bool show = !ToolBar->isVisible();
    ViewToolbar->setChecked(show);
    ToolBar->setEnabled(show);
    ToolBar->setVisible(show);
}

void MainWindow::ViewStatusbarClick()
{
    const bool show = !statusBar()->isVisible();
    ViewStatusbar->setChecked(show);
    statusBar()->setEnabled(show);
    statusBar()->setVisible(show);
}

QList<QMdiSubWindow *> MainWindow::shownSubWindows(QMdiArea::WindowOrder order) const
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdiArea->subWindowList(order))
        if (!sub->isMinimized())
            windows << sub;
    return windows;
}

void MainWindow::tile(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow *> windows = shownSubWindows(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void MainWindow::cascade()
{
    // Each window one title bar lower and to the right of the one before, all of the same size,
    // the last one reaching the area's bottom right corner: every window fits inside the area.
    const QList<QMdiSubWindow *> windows = shownSubWindows(QMdiArea::StackingOrder);
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(windows.size());
    const int step
        = qMax(16, windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()));
    const int room = qMin(step * (n - 1), qMin(area.width(), area.height()) / 2);
    const int offset = n > 1 ? room / (n - 1) : 0;
    const QSize size(area.width() - offset * (n - 1), area.height() - offset * (n - 1));
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(QRect(QPoint(i * offset, i * offset), size));
        windows[i]->raise();
    }
    mdiArea->setActiveSubWindow(windows.last());
}

void MainWindow::arrangeMinimized()
{
    const QRect area = mdiArea->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        sub->move(x, area.height() - size.height());
        x += size.width();
    }
}

} // namespace ped
