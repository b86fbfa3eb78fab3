#include "shell/mainwindow.h"

#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/aboutbox.h"
#include "shell/analysistypedialog.h"
#include "shell/browserstrip.h"
#include "shell/documentfiles.h"
#include "shell/editcommands.h"
#include "shell/recentmenu.h"
#include "shell/reportcommands.h"
#include "shell/toolicons.h"
#include "texts/texts.h"
#include "windows/reportpane.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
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

// A menu item named `name`, with its caption and, when `hinted`, its hint from the texts.
QAction *makeItem(QObject *parent, const char *name, const QKeySequence &shortcut = {}, bool hinted = false)
{
    // The name doubles as the key into the texts and as the object name, so renaming an item here
    // also means renaming its ".caption" and, if hinted, its ".hint" entry.
    auto *a = new QAction(tx(std::string(name) + ".caption"), parent);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    if (hinted)
        applyHint(a, tx(std::string(name) + ".hint"));
    return a;
}

} // namespace

// The order of the steps matters: the menus and tool buttons need the actions, the command groups
// need commands that already carry their buttons, and the recent list needs the File menu's items
// to be there.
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
    // Set before acquire(), so a request from a later instance finds the handler in place. A
    // minimized window comes back maximized; one that is already open keeps its size and is just
    // raised and activated.
    instance.onActivateRequest = [this] {
        if (isMinimized())
            showMaximized();
        raise();
        activateWindow();
    };
    // On failure nothing below is built: there is no child area, no command and no status panel.
    // closeEvent() and the destructor test for this case.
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
    // Connected before the command groups exist. That works because activeChanged() uses them only
    // when there is a child window.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { activeChanged(); });

    createActions();
    createMenus();
    createToolBar();
    connectCommands();
    createStatusBar();

    // The folders come first: the report folder is taken from the workspace found here.
    workspace_ = locateDataFiles(options.folders);
    prepareReportDir(workspace_.reportDir);
    new RecentMenu(*this); // the recent list, read, sorted and put into the File menu
    resize(1024, 768);
}

// Both dialogs are made together, so the test on aboutBox_ covers the pair and repeated calls
// don't make a second one. An instance that did not start alone makes neither.
void MainWindow::createDialogs()
{
    if (aboutBox_ || !startedAlone_)
        return;
    aboutBox_ = new AboutBox(this);
    typeDialog_ = new AnalysisTypeDialog(this);
}

// Makes the dialogs on first use, so a caller need not know whether createDialogs() has already
// run. aboutBox() works the same way.
AnalysisTypeDialog *MainWindow::typeDialog()
{
    createDialogs();
    return typeDialog_;
}

AboutBox *MainWindow::aboutBox()
{
    createDialogs();
    return aboutBox_;
}

void MainWindow::showAbout()
{
    aboutBox()->exec();
}

MainWindow::~MainWindow()
{
    dropPreparedWindow();
    // Closing the children while the main window goes away must not update its menus.
    if (mdiArea)
        disconnect(mdiArea, nullptr, this, nullptr);
    if (startedAlone_)
        platform().display->restore();
}

// Offers to switch the screen to 1024 x 768 before any part of the window is built. It stays
// silent in the English build, when the display can't switch, and when the question was turned
// off.
void MainWindow::askResolution()
{
    if (isEnglish())
        return;
    Display &display = *platform().display;
    if (!display.canSwitch() || !display.questionWanted())
        return;
    const QSize mode = display.currentMode();
    // One matching side is enough to skip the question: 1280 x 768 is not asked about, 1920 x 1080
    // is.
    if (mode.width() == 1024 || mode.height() == 768)
        return;
    bool dontAsk = false;
    const MsgAnswer answer = platform().messages->showWithCheck(this, tx("Resolution.question"),
        tx("Resolution.caption"), MsgIcon::Question, MsgButtons::YesNo, tx("Resolution.dontAsk"), dontAsk);
    // The check box counts whichever button was pressed, so Yes with the box ticked switches now
    // and also turns the question off.
    if (dontAsk)
        display.setQuestionWanted(false);
    // switchTo() runs only after Yes, because && stops at a No. The warning is given the mode read
    // before the attempt, for example 1920 and 1080.
    if (answer == MsgAnswer::Yes && !display.switchTo(QSize(1024, 768)))
        showWarning(this, tx("Resolution.failed").arg(mode.width()).arg(mode.height()));
}

// Each command starts with a null second part, its tool button. Commands that are never given a
// button simply keep it that way.
void MainWindow::createActions()
{
    // The menu items; createToolBar adds the tool buttons of the commands that have one.
    Commands &c = commands_;
    const bool hinted = true;
    c.newDocument = { makeItem(this, "FileNewItem", QKeySequence(Qt::CTRL | Qt::Key_N)), nullptr };
    c.open = { makeItem(this, "FileOpenItem", QKeySequence(Qt::CTRL | Qt::Key_O)), nullptr };
    c.save = { makeItem(this, "FileSaveItem", QKeySequence(Qt::CTRL | Qt::Key_S)), nullptr };
    c.saveAs = { makeItem(this, "FileSaveAsItem"), nullptr };
    c.close = { makeItem(this, "FileClose", {}, hinted), nullptr };
    c.exportFile = { makeItem(this, "FileOutItem"), nullptr };
    c.preview = { makeItem(this, "FilePreview"), nullptr };
    c.print = { makeItem(this, "FilePrintItem", QKeySequence(Qt::CTRL | Qt::Key_P), hinted), nullptr };
    c.printSetup = { makeItem(this, "FilePrintSetupItem", {}, hinted), nullptr };
    c.compare = { makeItem(this, "Compare"), nullptr };
    c.exit = { makeItem(this, "FileExitItem", QKeySequence(Qt::CTRL | Qt::Key_Q), hinted), nullptr };
    // Ten slots, File_history1 to File_history10, are made hidden and put into the menu once;
    // showing a recent file means filling a slot, not adding an action.
    for (int i = 0; i < 10; ++i) {
        auto *item = new QAction(this);
        item->setObjectName(QString("File_history%1").arg(i + 1));
        item->setVisible(false);
        recentItems_ << item;
    }

    c.undo = { makeItem(this, "EditUndoItem", QKeySequence(Qt::CTRL | Qt::Key_Z), hinted), nullptr };
    c.redo = { makeItem(this, "EditRedoItem", QKeySequence(Qt::CTRL | Qt::Key_Y), hinted), nullptr };
    // Replaces the single shortcut makeItem() set. The first in the list stays the primary one, so
    // Ctrl+Y is what the menu shows while Ctrl+Shift+Z works too.
    c.redo.item()->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    c.cut = { makeItem(this, "EditCutItem", QKeySequence(Qt::CTRL | Qt::Key_X), hinted), nullptr };
    c.copy = { makeItem(this, "EditCopyItem", QKeySequence(Qt::CTRL | Qt::Key_C), hinted), nullptr };
    c.paste = { makeItem(this, "EditPasteItem", QKeySequence(Qt::CTRL | Qt::Key_V), hinted), nullptr };

    c.toolbar = { makeItem(this, "ViewToolbar"), nullptr };
    c.statusbar = { makeItem(this, "ViewStatusbar"), nullptr };
    // Both bars start out visible, so both items start checked. The click handlers later set the
    // check from the bar's own visibility.
    for (const Command *shown : { &c.toolbar, &c.statusbar }) {
        shown->item()->setCheckable(true);
        shown->item()->setChecked(true);
    }
    c.browser = { makeItem(this, "ViewBrowser", QKeySequence(Qt::CTRL | Qt::Key_B)), nullptr };

    c.tileHorizontal = { makeItem(this, "WindowTiltleHor"), nullptr };
    c.tileVertical = { makeItem(this, "WindowTitleVer"), nullptr };
    c.cascade = { makeItem(this, "WindowCascadeItem", {}, hinted), nullptr };
    c.arrange = { makeItem(this, "WindowArrangeItem", {}, hinted), nullptr };
}

void MainWindow::createMenus()
{
    const Commands &c = commands_;
    QMenu *fileMenu = menuBar()->addMenu(tx("FileMenu.caption"));
    fileMenu->setObjectName("FileMenu");
    fileMenu->addAction(c.newDocument.item());
    fileMenu->addAction(c.open.item());
    fileMenu->addAction(c.save.item());
    fileMenu->addAction(c.saveAs.item());
    fileMenu->addAction(c.close.item());
    fileMenu->addSeparator();
    fileMenu->addAction(c.exportFile.item());
    fileMenu->addAction(c.preview.item());
    fileMenu->addAction(c.print.item());
    fileMenu->addAction(c.printSetup.item());
    fileMenu->addSeparator();
    for (QAction *item : recentItems_)
        fileMenu->addAction(item);
    if (!isEnglish())
        fileMenu->addAction(c.compare.item());
    recentSeparator_ = fileMenu->addSeparator();
    recentSeparator_->setObjectName("RecentSeparator");
    recentSeparator_->setVisible(false);
    fileMenu->addAction(c.exit.item());

    QMenu *editMenu = menuBar()->addMenu(tx("EditMenu.caption"));
    editMenu->setObjectName("EditMenu");
    editMenu->addAction(c.undo.item());
    editMenu->addAction(c.redo.item());
    editMenu->addSeparator();
    editMenu->addAction(c.cut.item());
    editMenu->addAction(c.copy.item());
    editMenu->addAction(c.paste.item());
    commands_.editMenu = { editMenu->menuAction(), nullptr };

    QMenu *viewMenu = menuBar()->addMenu(tx("ViewMenu.caption"));
    viewMenu->setObjectName("ViewMenu");
    viewMenu->addAction(c.toolbar.item());
    viewMenu->addAction(c.statusbar.item());
    viewMenu->addSeparator();
    viewMenu->addAction(c.browser.item());

    windowMenu_ = menuBar()->addMenu(tx("WindowMenu.caption"));
    windowMenu_->setObjectName("WindowMenu");
    commands_.windowMenu = { windowMenu_->menuAction(), nullptr };
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
    updateWindowMenu();
}

void MainWindow::updateWindowMenu()
{
    // The window items are rebuilt each time; the tile submenu is made once and kept (clear()
    // does not delete a submenu).
    windowMenu_->clear();
    if (!tileMenu_) {
        tileMenu_ = new QMenu(tx("WindowTileItem.caption"), windowMenu_);
        tileMenu_->setObjectName("WindowTileItem");
        applyHint(tileMenu_->menuAction(), tx("WindowTileItem.hint"));
        tileMenu_->addAction(commands_.tileHorizontal.item());
        tileMenu_->addAction(commands_.tileVertical.item());
    }
    windowMenu_->addMenu(tileMenu_);
    windowMenu_->addAction(commands_.cascade.item());
    windowMenu_->addAction(commands_.arrange.item());
    const QList<QMdiSubWindow *> windows = openSubWindows();
    if (!windows.isEmpty())
        windowMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : windows) {
        const ChildWindow *child = ChildWindow::of(sub->widget());
        const QString title = child ? child->documentTitle() : sub->windowTitle();
        QAction *item = windowMenu_->addAction(QString("&%1 %2").arg(++n).arg(title));
        item->setCheckable(true);
        item->setChecked(sub == mdiArea->activeSubWindow());
        connect(item, &QAction::triggered, sub, [this, sub] { mdiArea->setActiveSubWindow(sub); });
    }
}

// The buttons appear in the order of the calls below. Every command passed in is replaced by a new
// one that keeps its menu item and gains the button, so nothing should be connected to a command
// before this has run.
void MainWindow::createToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBar"));
    toolBar_->setObjectName("ToolBar");
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(20, 20));
    // Adds the tool button `name` to `command`, beside its menu item.
    auto button = [this](Command &command, const char *name, ToolIcon icon) {
        QAction *face = toolBar_->addAction(toolIcon(icon), QString());
        face->setObjectName(name);
        applyHint(face, tx(std::string(name) + ".hint"));
        // A button shows only its picture: screen readers read the hint's short part as its name.
        if (QWidget *widget = toolBar_->widgetForAction(face)) {
            widget->setAccessibleName(face->toolTip());
            widget->setAccessibleDescription(face->statusTip());
        }
        // Back, forward, stop, refresh, home and search were given no menu item in
        // createActions(), so the button is all they have.
        command = Command(command.item(), face);
    };
    Commands &c = commands_;
    button(c.newDocument, "sbtn_new", ToolIcon::New);
    button(c.open, "sbtn_open", ToolIcon::Open);
    button(c.save, "sbtn_save", ToolIcon::Save);
    button(c.cut, "sbtn_cut", ToolIcon::Cut);
    button(c.copy, "sbtn_copy", ToolIcon::Copy);
    button(c.paste, "sbtn_paste", ToolIcon::Paste);
    button(c.tileVertical, "sbtn_title", ToolIcon::TileVertical);
    button(c.cascade, "sbtn_caste", ToolIcon::Cascade);
    button(c.arrange, "sbtn_arrange", ToolIcon::Arrange);
    button(c.print, "sbtn_print", ToolIcon::Print);
    button(c.browser, "sbtn_vbw", ToolIcon::Browser);
    button(c.undo, "sbtn_undo", ToolIcon::Undo);
    button(c.redo, "sbtn_redo", ToolIcon::Redo);
    // The browser strip: hidden and disabled until a browser window is active.
    button(c.back, "sbtn_ff", ToolIcon::Back);
    button(c.forward, "sbtn_bb", ToolIcon::Forward);
    button(c.stop, "sbtn_stop", ToolIcon::Stop);
    button(c.refresh, "sbtn_refresh", ToolIcon::Refresh);
    button(c.home, "sbtn_uhome", ToolIcon::Home);
    button(c.search, "sbtn_search", ToolIcon::Search);
    addressBox_ = new QComboBox(toolBar_);
    addressBox_->setObjectName("cbo_url");
    addressBox_->setEditable(true);
    addressBox_->setMinimumWidth(300);
    applyHint(addressBox_, tx("cbo_url.hint"));
    // A widget in a tool bar is shown and hidden through the action addWidget() returns, not
    // through the widget itself. Keeping that action as the command's button lets the address box
    // take states like its neighbours.
    c.address = { nullptr, toolBar_->addWidget(addressBox_) };
}

void MainWindow::connectCommands()
{
    // Each group takes over its commands and sets their first states: no child window yet.
    documents_ = new DocumentFiles(*this);
    editCommands_ = new EditCommands(*this); // Undo, Cut, Copy and Paste on the active window's fields
    reportCommands_ = new ReportCommands(*this);
    new BrowserStrip(*this); // the browser windows and their navigation strip
    documents_->setSaveStates({ .document = false });
    setWindowCommandStates(false);

    // Connected here are the commands this class carries out itself.
    const Commands &c = commands_;
    c.close.onTriggered(this, [this] { FileCloseClick(); });
    c.exit.onTriggered(this, [this] { FileExit(); });
    c.toolbar.onTriggered(this, [this] { ViewToolbarClick(); });
    c.statusbar.onTriggered(this, [this] { ViewStatusbarClick(); });
    c.tileHorizontal.onTriggered(this, [this] { tile(Qt::Horizontal); });
    c.tileVertical.onTriggered(this, [this] { tile(Qt::Vertical); });
    c.cascade.onTriggered(this, [this] { cascade(); });
    c.arrange.onTriggered(this, [this] { arrangeMinimized(); });
}

// Close and the Window menu go Off without windows, while the arranging commands, which have tool
// buttons, become Disabled. Horizontal tiling is not listed because it has no button and is
// reached through the Window menu, whose state is set here.
void MainWindow::setWindowCommandStates(bool windowsOpen)
{
    const Commands &c = commands_;
    const CommandState shown = windowsOpen ? CommandState::On : CommandState::Off;
    const CommandState arranging = windowsOpen ? CommandState::On : CommandState::Disabled;
    setStates({ { c.close, shown }, { c.windowMenu, shown }, { c.tileVertical, arranging }, { c.cascade, arranging },
        { c.arrange, arranging } });
}

// Five fixed panels, numbered from 0 as statusPanel() expects. The wide first one takes the hints
// that event() receives.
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

// An index outside the list gives null, as does any index before the panels are made.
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
    if (e->type() == QEvent::ModifiedChange || e->type() == QEvent::WindowTitleChange)
        showActiveMark();
    return QMainWindow::event(e);
}

// Maximised, the main window's title holds the active window's title with its "[*]", which
// shows the main window's own mark. Qt sets that mark only when the maximised window's mark
// changes, and clears it when a maximised window closes, also after the next one came
// forward; so the mark follows the active window here.
void MainWindow::showActiveMark()
{
    const ChildWindow *active = activeChild();
    const bool mark = active && active->isWindowModified() && windowTitle().contains(QStringLiteral("[*]"));
    if (isWindowModified() != mark)
        setWindowModified(mark);
}

void MainWindow::paintEvent(QPaintEvent *e)
{
    QMainWindow::paintEvent(e);
    if (firstPaintDone_)
        return;
    // Set before the timer is started, so a repaint that comes before firstPainted() runs can't
    // queue it twice.
    firstPaintDone_ = true;
    // The other windows are made, and the start dialog runs, after this paint has finished: the
    // main window is on screen first.
    QTimer::singleShot(0, this, &MainWindow::firstPainted);
}

// The active analysis window's own menus ("模式切換", "說明(&H)") follow the main window's menus
// while it is active: a QMainWindow has no menu merging of its own.
static void mergeWindowMenus(QMenuBar *bar, AnalysisWindow *window)
{
    // The loop walks a copy of the action list, so removing entries does not disturb it. The
    // property tells merged menus from the main window's own; removal takes them off the bar
    // without deleting them, and repeating the call for the same window adds no duplicates.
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

void MainWindow::activeChanged()
{
    mergeWindowMenus(menuBar(), activeAnalysisWindow());
    followActiveDocument();
}

void MainWindow::followActiveDocument()
{
    const ChildWindow *active = activeChild();
    if (!active)
        return;
    showActiveMark();
    // Undo and Redo follow the active document's history (none for a browser window); Save its
    // Save rules (a browser window leaves Save as it was).
    editCommands_->followHistory();
    if (const AnalysisDocument *document = active->analysisDocument())
        documents_->setSaveStates({ .changes = document->canSave() });
}

void MainWindow::bringForward(ChildWindow *window)
{
    // The parent is a QMdiSubWindow only once addChildWindow() has put the window into the area;
    // before that nothing happens.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        mdiArea->setActiveSubWindow(sub);
    }
}

ChildWindow *MainWindow::activeChild() const
{
    QMdiSubWindow *sub = mdiArea ? mdiArea->activeSubWindow() : nullptr;
    // activeSubWindow() is null while a window outside the area, such as a dialog, is active. The
    // current sub window is used then, so commands still find their document.
    if (!sub && mdiArea && !mdiArea->subWindowList().isEmpty())
        sub = mdiArea->currentSubWindow();
    return sub ? ChildWindow::of(sub->widget()) : nullptr;
}

// Null when there is no child window and also when the active one is of another kind, such as a
// browser.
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

// A sub window with WA_DeleteOnClose is deleted some time after it closes and can still be in the
// area's list. Those whose widget is marked "closing" are left out, so counts and menus don't
// include them.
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

void MainWindow::prepareNewWindow()
{
    if (prepared_ || childWindowCount() > 0)
        return;
    preparedOn_ = platform().clock->now().date();
    prepared_.reset(AnalysisWindow::create(*this, AnalysisType::Operational, false));
}

void MainWindow::dropPreparedWindow()
{
    if (!prepared_)
        return;
    const QString report = prepared_->reportPane() ? prepared_->reportPane()->path() : QString();
    prepared_.reset();
    // Made empty or with the new case's report by this window alone: no other window had been
    // made when it was, and any made since took the window's place after it was dropped.
    if (const QFileInfo file(report); !report.isEmpty() && file.isFile() && !file.isSymLink())
        QFile::remove(report);
}

AnalysisWindow *MainWindow::takePreparedWindow(AnalysisType type, bool forOpening)
{
    if (prepared_ && type == AnalysisType::Operational && !forOpening && preparedOn_ == platform().clock->now().date())
        return prepared_.release();
    dropPreparedWindow();
    return nullptr;
}

AnalysisWindow *MainWindow::createAnalysisWindow(AnalysisType type, bool forOpening)
{
    AnalysisWindow *w = takePreparedWindow(type, forOpening);
    if (!w)
        w = AnalysisWindow::create(*this, type, forOpening);
    connect(w, &AnalysisWindow::aboutRequested, this, &MainWindow::showAbout);
    addChildWindow(w);
    activeChanged();
    return w;
}

void MainWindow::addChildWindow(ChildWindow *window)
{
    // Every command group follows the new window: Save offered (whatever the window's kind),
    // the window commands, Print (and Preview for a window with a report), the Edit commands.
    documents_->setSaveStates({ .document = true });
    setWindowCommandStates(true);
    reportCommands_->windowAdded(*window);
    editCommands_->windowAdded();
    if (AnalysisDocument *document = window->analysisDocument())
        connect(document, &AnalysisDocument::stateChanged, this, [this, window] {
            if (!activeChild() || window == activeChild())
                followActiveDocument();
        });
    connect(window, &ChildWindow::closed, this, &MainWindow::childClosed);
    QMdiSubWindow *sub = mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    mdiArea->setActiveSubWindow(sub);
    emit childWindowAdded(window);
}

void MainWindow::childClosed(ChildWindow *)
{
    // Counts down for every closed window, also outside a shutdown. closeEvent() sets the counter
    // afresh before it relies on it, so the value left over in between has no meaning.
    --closingCount_;
    const bool last = childWindowCount() == 0;
    if (last) {
        documents_->setSaveStates({ .document = false });
        setWindowCommandStates(false);
        editCommands_->lastWindowClosed();
    }
    reportCommands_->windowClosed();
}

bool MainWindow::loadProject(const QString &path)
{
    return documents_->loadProject(path, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"));
}

bool MainWindow::saveDocument(AnalysisWindow &window)
{
    return documents_->saveDocument(window);
}

// Closing the sub window asks the child widget to close first; if that refuses, the sub window
// stays open.
void MainWindow::FileCloseClick()
{
    if (QMdiSubWindow *sub = mdiArea->activeSubWindow())
        sub->close();
}

void MainWindow::FileExit()
{
    // Sent before any window is asked to close, so receivers hear it even if the exit is then
    // refused. Closing by the title bar goes straight to closeEvent() and does not send it.
    emit exitRequested();
    close();
}

// Asks every child to close and ends only if all did. With three windows the counter starts at 3
// and childClosed() lowers it for each one that closes; if the second refuses, the third is still
// asked, the counter stops at 1 and the main window stays open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!startedAlone_) {
        event->accept();
        return;
    }
    closingCount_ = childWindowCount();
    for (QMdiSubWindow *sub : openSubWindows()) {
        // Brought to the front first, so a question asked while closing concerns the window the
        // user sees.
        mdiArea->setActiveSubWindow(sub);
        sub->close();
    }
    if (closingCount_ > 0) {
        event->ignore();
        return;
    }
    // Reached only when no child is left open, so receivers can treat the end as settled.
    emit programEnding();
    event->accept();
}

void MainWindow::ViewToolbarClick()
{
    // Qt has already flipped the item's check mark when a click arrives. The new state is
    // therefore taken from the bar itself and written back to the item, which keeps the two in
    // step.
    const bool show = !toolBar_->isVisible();
    commands_.toolbar.item()->setChecked(show);
    toolBar_->setEnabled(show);
    toolBar_->setVisible(show);
}

void MainWindow::ViewStatusbarClick()
{
    const bool show = !statusBar()->isVisible();
    commands_.statusbar.item()->setChecked(show);
    statusBar()->setEnabled(show);
    statusBar()->setVisible(show);
}

// Minimized windows are left out, so tiling and cascading don't open them. The caller picks the
// order: creation order gives tile() steady places, stacking order lets cascade() keep the top
// window on top.
QList<QMdiSubWindow *> MainWindow::shownSubWindows(QMdiArea::WindowOrder order) const
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdiArea->subWindowList(order))
        if (!sub->isMinimized())
            windows << sub;
    return windows;
}

// Qt::Horizontal gives full-width rows one above the other, Qt::Vertical gives full-height
// columns. Three windows in a 1000 x 600 area become rows 200 high at 0, 200 and 400. The division
// drops the remainder, so a height of 700 gives rows of 233 and leaves one pixel free.
void MainWindow::tile(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow *> windows = shownSubWindows(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // A maximized window is returned to its normal state first, so that the geometry set next
        // is the one it shows.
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
    // The total shift is held to half the area's shorter side. In a 1000 x 600 area with a step of
    // 30, four windows shift by 90 in all and measure 910 x 510; 21 windows would need 600, are
    // held to 300, and so move 15 each and measure 700 x 300.
    const int room = qMin(step * (n - 1), qMin(area.width(), area.height()) / 2);
    // A single window has no gaps to share the room, so it gets offset 0 and fills the area; the
    // test also avoids dividing by zero.
    const int offset = n > 1 ? room / (n - 1) : 0;
    const QSize size(area.width() - offset * (n - 1), area.height() - offset * (n - 1));
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(QRect(QPoint(i * offset, i * offset), size));
        windows[i]->raise();
    }
    // The last window in stacking order was on top before and was raised last, so making it active
    // keeps the user's front window in front.
    mdiArea->setActiveSubWindow(windows.last());
}

// Lines up the minimized windows from the left along the bottom edge. Each is placed by its own
// size, so two that are 160 wide start at 0 and 160, and windows of different heights still share
// the same bottom line.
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
