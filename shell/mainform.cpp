/*
 * Builds and runs the main window: an MDI area for documents, with menus, a tool bar and a status
 * bar whose states follow the open windows. New and Open both go through createAnalysisWindow;
 * saving goes through saveDocument, which falls back on saveDocumentAs for a window without a
 * path. documentClosed marks a closing window, so that openSubWindows leaves it out at once, and
 * lowers closingCount, from which closeEvent learns whether a window stayed open. The constructor
 * stops early when another instance runs, leaving no MDI area, menus or bars.
 */
#include "shell/mainform.h"

#include "document/pff.h"
#include "platform/platform.h"
#include "platform/tx.h"
#include "shell/Choiceform.h"
#include "shell/aboutbox.h"
#include "shell/recentmenu.h"
#include "shell/toolicons.h"
#include "texts/texts.h"
#include "windows/Child_1form.h"
#include "windows/Childform.h"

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

// The parent, not the menu that lists it, owns the action, so clearing a menu does not delete it;
// updateWindowMenu depends on that. The caption changes with the language, while the object name
// stays the same.
QAction *makeAction(QObject *parent, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(name);
    return a;
}

void setAvailable(QAction *a, bool enabled, bool visible)
{
    a->setEnabled(enabled);
    a->setVisible(visible);
}

} // namespace

TMainForm::TMainForm(const Options &options, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("MainForm");
    // The application title becomes the main window's caption; it also heads plain messages.
    applicationTitle_ = tx("MainForm.caption");
    setWindowTitle(applicationTitle_);

    // Another instance running: bring it forward and end before touching any folder or list.
    // This runs before the resolution question, so a second start never asks or switches.
    SingleInstance &instance = *platform().singleInstance;
    // Set before acquire, so that a request finds a handler as soon as this instance is the
    // running one. Raising alone does not restore a minimized window, hence the showMaximized.
    instance.onActivateRequest = [this] {
        if (isMinimized())
            showMaximized();
        raise();
        activateWindow();
    };
    if (!instance.acquire(applicationTitle_)) {
        // The window stays a bare shell from here on, without MDI area, menus or bars. closeEvent
        // and the destructor test startedAlone_, and activeAnalysisWindow and openSubWindows test
        // mdiArea, to cope with that.
        startedAlone_ = false;
        return;
    }
    askResolution();

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { updateActiveState(); });

    // The order matters: createActions connects to mdiArea, createMenus lists the actions, and
    // setEmptyState touches actions, menus and buttons, so it comes last.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    setEmptyState();

    startShown = false;
    browserCount = 0;

    workspace_ = locateDataFiles(options.folders);
    prepareReportDir(workspace_.reportDir);
    new RecentMenu(*this); // the recent list, read, sorted and put into the File menu

    // Created once, after the main window and before the choice dialog, and reused.
    aboutBox_ = new TAboutBox(this);
    choForm_ = new TChoForm(this);
    resize(1024, 768);
}

void TMainForm::showAbout()
{
    aboutBox_->exec();
}

TMainForm::~TMainForm()
{
    // Closing the children while the main window goes away must not update its menus.
    if (mdiArea)
        disconnect(mdiArea, nullptr, this, nullptr);
    // A second instance never reached askResolution, so it has no screen mode to put back.
    if (startedAlone_)
        platform().display->restore();
}

void TMainForm::askResolution()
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

void TMainForm::createActions()
{
    FileNewItem = makeAction(this, "FileNewItem", tx("FileNewItem.caption"));
    FileNewItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(FileNewItem, &QAction::triggered, this, &TMainForm::FileNew);
    FileOpenItem = makeAction(this, "FileOpenItem", tx("FileOpenItem.caption"));
    FileOpenItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(FileOpenItem, &QAction::triggered, this, [this] { FileOpen(); });
    FileSaveItem = makeAction(this, "FileSaveItem", tx("FileSaveItem.caption"));
    FileSaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(FileSaveItem, &QAction::triggered, this, &TMainForm::FileSave);
    FileSaveAsItem = makeAction(this, "FileSaveAsItem", tx("FileSaveAsItem.caption"));
    connect(FileSaveAsItem, &QAction::triggered, this, &TMainForm::FileSaveAs);
    FileClose = makeAction(this, "FileClose", tx("FileClose.caption"));
    applyHint(FileClose, tx("FileClose.hint"));
    connect(FileClose, &QAction::triggered, this, &TMainForm::FileCloseClick);
    FileOutItem = makeAction(this, "FileOutItem", tx("FileOutItem.caption"));
    FilePreview = makeAction(this, "FilePreview", tx("FilePreview.caption"));
    FilePrintItem = makeAction(this, "FilePrintItem", tx("FilePrintItem.caption"));
    FilePrintItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    applyHint(FilePrintItem, tx("FilePrintItem.hint"));
    FilePrintSetupItem = makeAction(this, "FilePrintSetupItem", tx("FilePrintSetupItem.caption"));
    applyHint(FilePrintSetupItem, tx("FilePrintSetupItem.hint"));
    connect(FilePrintSetupItem, &QAction::triggered, this, [this] { platform().fileDialogs->printerSetup(this); });
    Compare = makeAction(this, "Compare", tx("Compare.caption"));
    FileExitItem = makeAction(this, "FileExitItem", tx("FileExitItem.caption"));
    FileExitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    applyHint(FileExitItem, tx("FileExitItem.hint"));
    connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
    // Makes File_history1 to File_history10, hidden and without text at first. The temporary
    // string lives to the end of the statement, and setObjectName copies the name into a QString,
    // so c_str() stays valid long enough.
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
    // The handlers of both view items hang on triggered, which setChecked does not emit, so
    // correcting the check mark inside them cannot run them again.
    ViewToolbar->setCheckable(true);
    ViewToolbar->setChecked(true);
    connect(ViewToolbar, &QAction::triggered, this, &TMainForm::ViewToolbarClick);
    ViewStatusbar = makeAction(this, "ViewStatusbar", tx("ViewStatusbar.caption"));
    ViewStatusbar->setCheckable(true);
    ViewStatusbar->setChecked(true);
    connect(ViewStatusbar, &QAction::triggered, this, &TMainForm::ViewStatusbarClick);
    ViewBrowser = makeAction(this, "ViewBrowser", tx("ViewBrowser.caption"));
    ViewBrowser->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

    WindowTiltleHor = makeAction(this, "WindowTiltleHor", tx("WindowTiltleHor.caption"));
    connect(WindowTiltleHor, &QAction::triggered, this, [this] { tile(Qt::Horizontal); });
    WindowTitleVer = makeAction(this, "WindowTitleVer", tx("WindowTitleVer.caption"));
    connect(WindowTitleVer, &QAction::triggered, this, [this] { tile(Qt::Vertical); });
    WindowCascadeItem = makeAction(this, "WindowCascadeItem", tx("WindowCascadeItem.caption"));
    applyHint(WindowCascadeItem, tx("WindowCascadeItem.hint"));
    connect(WindowCascadeItem, &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);
    WindowArrangeItem = makeAction(this, "WindowArrangeItem", tx("WindowArrangeItem.caption"));
    applyHint(WindowArrangeItem, tx("WindowArrangeItem.hint"));
    connect(WindowArrangeItem, &QAction::triggered, this, &TMainForm::arrangeMinimized);
}

void TMainForm::createMenus()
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
    // The window list is rebuilt each time the menu opens, so titles and check marks need no
    // upkeep in between. The call below fills it once before the first opening.
    connect(WindowMenu, &QMenu::aboutToShow, this, &TMainForm::updateWindowMenu);
    updateWindowMenu();
}

void TMainForm::updateWindowMenu()
{
    // clear() deletes the entries the menu itself owns, such as the numbered window items of the
    // last call. The tile, cascade and arrange actions belong to the main window and survive to be
    // added again.
    WindowMenu->clear();
    WindowTileItem = WindowMenu->addMenu(tx("WindowTileItem.caption"));
    WindowTileItem->setObjectName("WindowTileItem");
    applyHint(WindowTileItem->menuAction(), tx("WindowTileItem.hint"));
    WindowTileItem->addAction(WindowTiltleHor);
    WindowTileItem->addAction(WindowTitleVer);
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
        // With the sub-window as context, the connection ends when the window is deleted, even if
        // the menu item is still there.
        connect(item, &QAction::triggered, sub, [this, sub] { mdiArea->setActiveSubWindow(sub); });
    }
}

void TMainForm::createToolBar()
{
    ToolBar = addToolBar(QStringLiteral("ToolBar"));
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(20, 20));
    // Each button is stored in the member passed as slot and returned for connecting. Its name
    // doubles as the key of its hint: sbtn_new takes the text sbtn_new.hint.
    auto button = [&](QAction *&slot, const char *name, ToolIcon icon) {
        slot = ToolBar->addAction(toolIcon(icon), QString());
        slot->setObjectName(name);
        applyHint(slot, tx(std::string(name) + ".hint"));
        return slot;
    };
    connect(button(sbtn_new, "sbtn_new", ToolIcon::New), &QAction::triggered, this, &TMainForm::FileNew);
    connect(button(sbtn_open, "sbtn_open", ToolIcon::Open), &QAction::triggered, this, [this] { FileOpen(); });
    connect(button(sbtn_save, "sbtn_save", ToolIcon::Save), &QAction::triggered, this, &TMainForm::FileSave);
    button(sbtn_cut, "sbtn_cut", ToolIcon::Cut);
    button(sbtn_copy, "sbtn_copy", ToolIcon::Copy);
    button(sbtn_paste, "sbtn_paste", ToolIcon::Paste);
    connect(button(sbtn_title, "sbtn_title", ToolIcon::TileVertical), &QAction::triggered, this,
        [this] { tile(Qt::Vertical); });
    connect(button(sbtn_caste, "sbtn_caste", ToolIcon::Cascade), &QAction::triggered, mdiArea,
        &QMdiArea::cascadeSubWindows);
    connect(button(sbtn_arrange, "sbtn_arrange", ToolIcon::Arrange), &QAction::triggered, this,
        &TMainForm::arrangeMinimized);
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
    // A tool bar shows and hides an embedded widget through the action returned here, so the box's
    // visibility is set on that action and not on the box.
    cbo_url_action = ToolBar->addWidget(cbo_url);
    for (QAction *a : { sbtn_ff, sbtn_bb, sbtn_stop, sbtn_refresh, sbtn_uhome, sbtn_search, cbo_url_action })
        setAvailable(a, false, false);
}

void TMainForm::createStatusBar()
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

QLabel *TMainForm::statusPanel(int index) const
{
    // An index outside 0 to 4 gives null, so a caller has to check before using the result.
    return statusPanels_.value(index);
}

bool TMainForm::event(QEvent *e)
{
    // Hints of the control under the mouse go to the first panel only.
    if (e->type() == QEvent::StatusTip) {
        // Leaving a control sends an empty tip, which clears the panel. Before createStatusBar has
        // run the list is empty and the hint is dropped.
        if (!statusPanels_.isEmpty())
            statusPanels_.first()->setText(static_cast<QStatusTipEvent *>(e)->tip());
        // Passing the event on would let QMainWindow show the hint as a temporary message, which
        // covers the panels.
        return true;
    }
    return QMainWindow::event(e);
}

void TMainForm::paintEvent(QPaintEvent *e)
{
    QMainWindow::paintEvent(e);
    if (firstPaintDone_)
        return;
    // Set before the timer is started, so a repaint that comes before it fires does not start a
    // second one.
    firstPaintDone_ = true;
    startShown = true;
    // The start dialog runs after this paint has finished.
    QTimer::singleShot(0, this, [this] {
        if (onFirstPaint)
            onFirstPaint();
    });
}

void TMainForm::setEmptyState()
{
    // Menu items are hidden and the tool buttons only disabled, so the tool bar keeps its layout.
    // New, Open and Exit are not touched and stay usable without a document.
    for (QAction *a : { FileSaveItem, FileSaveAsItem, FileClose, FilePreview, FilePrintItem })
        setAvailable(a, false, false);
    setAvailable(EditMenu->menuAction(), false, false);
    setAvailable(WindowMenu->menuAction(), false, false);
    for (QAction *a :
        { sbtn_save, sbtn_print, sbtn_undo, sbtn_cut, sbtn_copy, sbtn_paste, sbtn_title, sbtn_caste, sbtn_arrange })
        a->setEnabled(false);
}

void TMainForm::setDocumentState()
{
    // createAnalysisWindow runs this for each new window, not just the first, so Cut, Copy and
    // Undo go back to disabled whenever one is added. Save and Undo are then settled by
    // updateActiveState from the window's dirty state.
    for (QAction *a : { FileSaveItem, FileSaveAsItem, FileClose, FilePreview, FilePrintItem })
        setAvailable(a, true, true);
    setAvailable(EditMenu->menuAction(), true, true);
    setAvailable(WindowMenu->menuAction(), true, true);
    for (QAction *a : { sbtn_save, sbtn_print, sbtn_title, sbtn_caste, sbtn_arrange })
        a->setEnabled(true);
    for (QAction *a : { sbtn_cut, sbtn_copy, sbtn_undo, EditCutItem, EditCopyItem, EditUndoItem })
        a->setEnabled(false);
    const bool paste = platform().clipboard->hasText();
    sbtn_paste->setEnabled(paste);
    EditPasteItem->setEnabled(paste);
}

// The active analysis window's own menus ("模式切換", "說明(&H)") follow the main window's menus
// while it is active: a QMainWindow has no menu merging of its own.
static void mergeWindowMenus(QMenuBar *bar, AnalysisWindow *window)
{
    // actions() returns a copy of the list, so entries can be removed while it is walked. The
    // bar's own menus lack the property and stay.
    for (QAction *a : bar->actions())
        if (a->property("mergedFromWindow").toBool())
            bar->removeAction(a);
    if (!window)
        return;
    for (QMenu *menu : window->windowMenus()) {
        // The mark stays on the action, so the next call recognizes and removes it. addMenu does
        // not take ownership of the menu.
        menu->menuAction()->setProperty("mergedFromWindow", true);
        bar->addMenu(menu);
    }
}

void TMainForm::updateActiveState()
{
    AnalysisWindow *w = activeAnalysisWindow();
    mergeWindowMenus(menuBar(), w);
    if (!w)
        return;
    // Save and Undo follow the same flag: a window with unsaved changes enables all four, an
    // unchanged one disables them.
    for (QAction *a : { FileSaveItem, sbtn_save, EditUndoItem, sbtn_undo })
        a->setEnabled(w->dirty());
}

void TMainForm::documentModified(AnalysisWindow *window)
{
    // A change in a background window must not enable Save and Undo for the active one. While no
    // analysis window is active the report is accepted.
    if (window != activeAnalysisWindow() && activeAnalysisWindow())
        return;
    for (QAction *a : { FileSaveItem, sbtn_save, EditUndoItem, sbtn_undo })
        a->setEnabled(true);
}

AnalysisWindow *TMainForm::activeAnalysisWindow() const
{
    QMdiSubWindow *sub = mdiArea ? mdiArea->activeSubWindow() : nullptr;
    // activeSubWindow is null while another window, such as a dialog, has the activation.
    // currentSubWindow still names the document the user was in, so commands and states keep their
    // target.
    if (!sub && mdiArea && !mdiArea->subWindowList().isEmpty())
        sub = mdiArea->currentSubWindow();
    return sub ? qobject_cast<AnalysisWindow *>(sub->widget()) : nullptr;
}

QList<AnalysisWindow *> TMainForm::analysisWindows() const
{
    QList<AnalysisWindow *> out;
    for (QMdiSubWindow *sub : openSubWindows())
        if (auto *w = qobject_cast<AnalysisWindow *>(sub->widget()))
            out << w;
    return out;
}

QList<QMdiSubWindow *> TMainForm::openSubWindows() const
{
    QList<QMdiSubWindow *> out;
    if (!mdiArea)
        return out;
    // A closed sub-window stays in the area's list until it is deleted. The closing property set
    // by documentClosed keeps it out, so counts are right within the same event.
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        if (!sub->widget() || !sub->widget()->property("closing").toBool())
            out << sub;
    return out;
}

int TMainForm::childWindowCount() const
{
    return int(openSubWindows().size());
}

AnalysisWindow *TMainForm::createAnalysisWindow(int type, bool forOpening)
{
    // Type 0 makes a TChiForm, any other value a TChiForm1. loadProject casts the result back on
    // the same rule, so the two have to change together. The casts here give both branches one
    // type.
    AnalysisWindow *w = type == 0 ? static_cast<AnalysisWindow *>(new TChiForm(this, forOpening))
                                  : static_cast<AnalysisWindow *>(new TChiForm1(this, forOpening));
    QMdiSubWindow *sub = mdiArea->addSubWindow(w);
    // Closing deletes the sub-window and the document widget in it, so a pointer to the window
    // must not be kept past its closing.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    setDocumentState();
    sub->show();
    mdiArea->setActiveSubWindow(sub);
    updateActiveState();
    return w;
}

void TMainForm::documentClosed(AnalysisWindow *window)
{
    // closeEvent sets this count before it closes the windows and reads it afterwards, so each
    // closing reported here is one window fewer in the way.
    --closingCount;
    // The sub-window is deleted after this event; until then it no longer counts.
    window->setProperty("closing", true);
    if (childWindowCount() == 0)
        setEmptyState();
}

void TMainForm::FileNew()
{
    opening = 0;
    nextType = 0;
    if (choForm_->execChoice() != QDialog::Accepted)
        return;
    nextType = choForm_->nextType();
    AnalysisWindow *w = createAnalysisWindow(nextType, false);
    // The new window is already counted: the first gets 1, and a window added to two open ones
    // gets 3.
    const QString name = tx("Document.newName") + QString::number(childWindowCount());
    w->setWindowTitle(name);
    w->setDocName(name);
}

int TMainForm::FileOpen()
{
    opening = 1;
    FileDialogRequest request;
    request.filter = tx("ProjectFilter");
    request.initialName = QStringLiteral("*.PFF");
    const std::optional<QString> chosen = platform().fileDialogs->openFile(this, request);
    if (!chosen || chosen->isEmpty())
        return 0;
    const QString name = QFileInfo(*chosen).fileName();
    const int dot = name.lastIndexOf('.');
    // The extension is compared with its case and from the last dot: run.v2.PFF passes, while
    // run.pff and a name without a dot get the format message.
    if (dot >= 0 && name.mid(dot) == QLatin1String(".PFF")) {
        loadProject(*chosen);
        if (onRecentAdd)
            onRecentAdd(*chosen);
        return 1;
    }
    beep(BeepKind::Error);
    message(this, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"), MsgIcon::Error);
    return 0;
}

bool TMainForm::loadProject(const QString &path)
{
    opening = 1;
    const QDate today = platform().clock->now().date();
    const ReadResult read = readProject(ss(path), { today.year(), today.month(), today.day() });
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::CannotOpen:
        beep(BeepKind::Error);
        message(this, tx("Loader.missing"), tx("Loader.missing.caption"), MsgIcon::Error);
        return false;
    case ReadStatus::NotAProject:
        beep(BeepKind::Error);
        message(this, tx("FileOpen.formatError"), tx("FileOpen.formatError.caption"), MsgIcon::Error);
        return false;
    case ReadStatus::Malformed:
        // Nothing is opened from a damaged file; the message names the file and the fault.
        beep(BeepKind::Error);
        message(this, tx("Loader.malformed").arg(path, qs(read.reason.empty() ? read.message() : read.reason)),
            tx("Msg.errorCaption"), MsgIcon::Error);
        return false;
    }
    const bool planning = std::holds_alternative<PlanningCase>(*read.project);
    AnalysisWindow *window = createAnalysisWindow(planning ? 1 : 0, true);
    window->setSavePath(path);
    window->setDocName(path);
    lastOpenedName = QFileInfo(path).fileName();
    window->setWindowTitle(lastOpenedName);
    FileSaveItem->setEnabled(false);
    sbtn_save->setEnabled(false);
    // planning also chose the window's type above, so each static_cast meets the class that was
    // created.
    if (planning)
        static_cast<TChiForm1 *>(window)->loadCase(std::get<PlanningCase>(*read.project));
    else
        static_cast<TChiForm *>(window)->loadCase(std::get<OperationalCase>(*read.project));
    // Warnings come after the case is loaded and do not count as failure: the document stays open
    // and the result is true.
    for (const std::string &warning : read.warnings)
        message(this, qs(warning), applicationTitle_, MsgIcon::Information);
    return true;
}

bool TMainForm::writeDocument(AnalysisWindow *window, const QString &path)
{
    QString error;
    if (window->writeProject(path, &error))
        return true;
    beep(BeepKind::Error);
    message(this, tx("SaveDialog.writeError").arg(path, error), tx("Msg.errorCaption"), MsgIcon::Error);
    return false;
}

void TMainForm::saveDocument(AnalysisWindow *window)
{
    if (!window)
        return;
    window->commitPendingEdit();
    if (window->savePath().isEmpty()) {
        // saveDocumentAs sets a path and calls this method again, which then passes this test and
        // writes.
        saveDocumentAs(window);
        return;
    }
    const QString path = window->savePath();
    // A failed write leaves the document as it was: unsaved, its marks kept.
    if (!writeDocument(window, path)) {
        window->setDirty(true);
        return;
    }
    // Only a finished write gets here. The title, the dirty flag and the marks change together, so
    // the window never shows a save that did not happen.
    window->setWindowTitle(path);
    window->setDocName(path);
    FileSaveItem->setEnabled(false);
    sbtn_save->setEnabled(false);
    window->setDirty(false);
    if (onRecentAdd)
        onRecentAdd(path);
    window->clearMarks();
}

void TMainForm::FileSave()
{
    saveDocument(activeAnalysisWindow());
}

void TMainForm::FileSaveAs() { saveDocumentAs(activeAnalysisWindow()); }

void TMainForm::saveDocumentAs(AnalysisWindow *window)
{
    if (!window)
        return;
    window->commitPendingEdit();
    FileDialogRequest request;
    request.filter = tx("ProjectFilter");
    request.defaultSuffix = QStringLiteral("PFF");
    request.initialName = window->windowTitle() + ".PFF";
    request.confirmExisting = [this](const QString &path) {
        return message(this, tx("SaveDialog.exists.1") + path + tx("SaveDialog.exists.2"), tx("Msg.savePromptCaption"),
                   MsgIcon::Question, MsgButtons::YesNo)
            == MsgAnswer::Yes;
    };
    const std::optional<QString> chosen = platform().fileDialogs->saveFile(this, request);
    if (!chosen) {
        window->setDirty(true);
        return;
    }
    // Kept for the case that the write fails: the window then returns to its old file, or to
    // having none. saveDocument returns nothing, so the dirty flag tells the outcome, cleared on
    // success and set on failure.
    const QString previous = window->savePath();
    window->setSavePath(*chosen);
    saveDocument(window);
    if (window->dirty())
        window->setSavePath(previous);
}

void TMainForm::FileCloseClick()
{
    if (QMdiSubWindow *sub = mdiArea->activeSubWindow())
        sub->close();
}

void TMainForm::FileExit()
{
    if (onStoreRecentExit)
        onStoreRecentExit();
    close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!startedAlone_) {
        event->accept();
        return;
    }
    // Counts the windows that still have to go; documentClosed lowers it for each one that closes.
    // With three open and two of them closing, 1 is left and the main window stays.
    closingCount = childWindowCount();
    // openSubWindows returns its own list, so windows may close during the loop. Each is activated
    // first, so the user sees the document concerned.
    for (QMdiSubWindow *sub : openSubWindows()) {
        mdiArea->setActiveSubWindow(sub);
        sub->close();
    }
    if (closingCount > 0) {
        event->ignore();
        return;
    }
    // Runs only when the closing is certain, unlike the hook in FileExit, which runs before any
    // window has been asked to close.
    if (onStoreRecentClosing)
        onStoreRecentClosing();
    event->accept();
}

void TMainForm::ViewToolbarClick()
{
    // The bar's real visibility decides, not the check mark, which the click has already flipped;
    // setChecked then brings the mark into line.
    const bool show = !ToolBar->isVisible();
    ViewToolbar->setChecked(show);
    ToolBar->setEnabled(show);
    ToolBar->setVisible(show);
}

void TMainForm::ViewStatusbarClick()
{
    const bool show = !statusBar()->isVisible();
    ViewStatusbar->setChecked(show);
    statusBar()->setEnabled(show);
    statusBar()->setVisible(show);
}

// Horizontal stacks full-width windows, Vertical sets full-height ones side by side. Minimized
// windows keep their place and take no share.
void TMainForm::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        if (!sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // A maximized window has to be taken out of that state first, or it would not take its
        // share of the area.
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            // Four windows in a height of 600 get 150 each, at 0, 150, 300 and 450. Division drops
            // the remainder, so 602 leaves two pixels free at the bottom.
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void TMainForm::arrangeMinimized()
{
    const QRect area = mdiArea->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // Lines the minimized windows up from the left along the bottom edge: with an area 600
        // high and windows 160 by 30, the first goes to 0, 570 and the second to 160, 570.
        sub->move(x, area.height() - size.height());
        x += size.width();
    }
}

} // namespace ped
