// The main window: start-up, command states, documents and the close protocol.
#include "guitest.h"

#include "document/workspace.h"
#include "shell/analysistypedialog.h"
#include "windows/reportpane.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

namespace ped::test {
namespace {

using Shell = GuiTest;

// Both flags belong to the QAction, so this works even while the main window has not been shown.
// It checks the two together because a command can be visible yet disabled, as FileSaveItem is for
// a document without changes.
bool shown(QAction *a)
{
    return a->isVisible() && a->isEnabled();
}

TEST_F(Shell, StartsInTheEmptyStateWithItsMenusAndPanels)
{
    // The form is never shown in this test. The checks read action properties, which hold their
    // values without a window on screen, unlike QWidget::isVisible().
    auto form = startMainWindow();
    ASSERT_TRUE(form->startedAlone());
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Vantor—行人設施分析"));
    for (QAction *a : { form->FileSaveItem, form->FileSaveAsItem, form->FileClose, form->FilePreview,
             form->FilePrintItem, form->EditMenu->menuAction(), form->WindowMenu->menuAction() }) {
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    }
    // These buttons are checked for being disabled only, so whether they stay visible in the empty
    // state is left open here.
    for (QAction *a : { form->sbtn_save, form->sbtn_print, form->sbtn_undo, form->sbtn_cut, form->sbtn_copy,
             form->sbtn_paste, form->sbtn_title, form->sbtn_caste, form->sbtn_arrange })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : { form->FileNewItem, form->FileOpenItem, form->FileOutItem, form->FilePrintSetupItem,
             form->Compare, form->FileExitItem, form->sbtn_new, form->sbtn_open, form->sbtn_vbw })
        EXPECT_TRUE(shown(a)) << a->objectName().toStdString();
    for (QAction *a : { form->sbtn_ff, form->sbtn_bb, form->sbtn_stop, form->sbtn_refresh, form->sbtn_uhome,
             form->sbtn_search, form->cbo_url_action }) {
        EXPECT_FALSE(a->isVisible());
        EXPECT_FALSE(a->isEnabled());
    }
    EXPECT_EQ(form->FileNewItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(form->FileExitItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(form->FileNewItem->text(), QString::fromUtf8("開新檔案(&N)"));
    EXPECT_EQ(form->sbtn_save->toolTip(), QString::fromUtf8("存檔"));
    EXPECT_EQ(form->sbtn_save->statusTip(), QString::fromUtf8("儲存分析專案數值與結果"));
    EXPECT_TRUE(form->ViewToolbar->isChecked());
    EXPECT_TRUE(form->ViewStatusbar->isChecked());
    // Panels are counted from zero, so a non-null panel 4 means there are at least five. It is an
    // ASSERT because the lines below dereference panels.
    ASSERT_NE(form->statusPanel(4), nullptr);
    EXPECT_EQ(form->statusPanel(0)->width(), 600);
    EXPECT_EQ(form->statusPanel(1)->width(), 50);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(Shell, FileMenuOrderPutsRecentItemsAndCompareBeforeExit)
{
    auto form = startMainWindow();
    QStringList names;
    // Plain separators are collapsed to "-", while RecentSeparator keeps its object name. The
    // comparison therefore pins that one between Compare and FileExitItem, and a swap with an
    // ordinary separator would fail.
    for (QAction *a : form->FileMenu->actions())
        names << (a->isSeparator() && a != form->RecentSeparator ? "-" : a->objectName());
    const QStringList expected = { "FileNewItem", "FileOpenItem", "FileSaveItem", "FileSaveAsItem", "FileClose", "-",
        "FileOutItem", "FilePreview", "FilePrintItem", "FilePrintSetupItem", "-", "File_history1", "File_history2",
        "File_history3", "File_history4", "File_history5", "File_history6", "File_history7", "File_history8",
        "File_history9", "File_history10", "Compare", "RecentSeparator", "FileExitItem" };
    EXPECT_EQ(names, expected);
}

TEST_F(Shell, EnglishBuildHasNoNewItemNoCompareAndItsOwnTexts)
{
    // The language has to be chosen before startMainWindow(), because the title and menus checked
    // below are already in place when it returns.
    setLanguage(Language::English);
    // A switchable display at 1280x1024 is exactly the combination that raises the question in the
    // Chinese build. The empty message list below therefore shows that the language suppressed it,
    // and not the display settings.
    script->displayCanSwitch = true;
    script->displayMode = QSize(1280, 1024);
    auto form = startMainWindow();
    EXPECT_EQ(form->windowTitle(), QString("Orq-Pedestrian Facilities Analysis"));
    EXPECT_FALSE(form->FileMenu->actions().contains(form->FileNewItem));
    EXPECT_FALSE(form->FileMenu->actions().contains(form->Compare));
    EXPECT_EQ(form->FileMenu->actions().first()->text(), QString("&Open(&O)"));
    EXPECT_EQ(form->sbtn_new->toolTip(), QString("Creative New File"));
    EXPECT_EQ(form->sbtn_new->statusTip(), QString("Creative New File"));
    // No resolution question in the English build.
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // Ctrl+N does nothing; the tool button still starts a new project.
    form->show();
    // The window is shown first so that the key press has a visible window to act on. A count of 0
    // afterwards proves that the shortcut opened neither a document nor the type dialog that leads
    // to one.
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form->childWindowCount(), 0);
    // The answer must be registered before trigger(), since the dialog opens and is finished
    // inside that call. Clicking btn_ok without choosing anything accepts the preselected type.
    answerNextDialog([](QWidget *d) { qobject_cast<AnalysisTypeDialog *>(d)->btn_ok->click(); });
    form->sbtn_new->trigger();
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_EQ(form->activeAnalysisWindow()->docName(), QString("Vareruziduz1"));
}

// One row of the resolution table: the starting mode, whether the display can change mode, and
// whether the question is expected.
struct ResolutionCase {
    QSize mode;
    bool canSwitch;
    bool asked;
};

TEST_F(Shell, AsksAboutTheResolutionOnlyWhenBothSidesDifferAndTheDisplayCanSwitch)
{
    // The fit is judged against 1024x768, and both width and height must differ. 1280x768 differs
    // in width only and 1024x600 in height only, so neither asks. The last row has the right mode
    // for a question but a display that cannot switch.
    const ResolutionCase cases[] = {
        { { 1280, 1024 }, true, true },
        { { 1280, 768 }, true, false },
        { { 1024, 600 }, true, false },
        { { 1024, 768 }, true, false },
        { { 1280, 1024 }, false, false },
    };
    for (const ResolutionCase &c : cases) {
        // Each row installs a fresh platform, so messages, answers and the display mode of the
        // previous row cannot leak in. The fixture's pointer has to be reassigned, because the
        // checks below read through it.
        script = &ScriptedPlatform::install();
        script->displayMode = c.mode;
        script->displayCanSwitch = c.canSwitch;
        script->messageAnswers = { MsgAnswer::Yes };
        {
            // The extra braces limit the lifetime of the window. It is destroyed at the closing
            // brace, and only then can the check after the block see whether the starting mode was
            // restored.
            auto form = startMainWindow();
            const auto messages = script->messages();
            ASSERT_EQ(messages.size(), c.asked ? 1u : 0u) << c.mode.width() << "x" << c.mode.height();
            if (c.asked) {
                EXPECT_EQ(messages[0].text,
                    QString::fromUtf8("本軟體適用螢幕解析度為:1024*768，請問是否修改為適用螢幕解析度?"));
                EXPECT_EQ(messages[0].caption, QString("Warning"));
                EXPECT_EQ(messages[0].buttons, MsgButtons::YesNo);
                EXPECT_EQ(messages[0].icon, MsgIcon::Question);
                // Checked while the window is still alive: after Yes, 1280x1024 has become
                // 1024x768 and stays so until the window is destroyed.
                EXPECT_EQ(script->displayMode, QSize(1024, 768));
            }
        }
        // The original mode comes back when the program ends.
        EXPECT_EQ(script->displayMode, c.mode);
    }
}

TEST_F(Shell, AnsweringNoLeavesTheDisplayAlone)
{
    script->displayCanSwitch = true;
    script->messageAnswers = { MsgAnswer::No };
    auto form = startMainWindow();
    // This test sets no mode of its own, so 1280x1024 is the mode the fixture starts with.
    EXPECT_EQ(script->displayMode, QSize(1280, 1024));
    // The mode alone is not enough, since a switch followed by a switch back would end at the same
    // size. Scanning the events rules out both.
    for (const auto &e : script->events)
        EXPECT_NE(e.kind, RecordedEvent::DisplaySwitch);
}

TEST_F(Shell, SecondInstanceEndsWithoutAskingOrTouchingTheReportFolder)
{
    const QString reports = defaultReportDir();
    QDir().mkpath(reports);
    // An empty file serves as a marker. A normal start removes regular files from this folder, so
    // its survival shows that the second instance skipped that step.
    QFile keep(reports + "/3059.htm");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    script->otherInstanceRunning = true;
    // With a switchable display the resolution question would be due in a normal start, which
    // makes the empty message list below meaningful.
    script->displayCanSwitch = true;
    auto form = startMainWindow();
    EXPECT_FALSE(form->startedAlone());
    // The second instance sends exactly one activation request, and startedAlone() reports false
    // to the caller.
    EXPECT_EQ(script->activationRequestsSent, 1);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_TRUE(QFileInfo::exists(reports + "/3059.htm"));
}

TEST_F(Shell, StartUpEmptiesTheReportFolderOfRegularFilesOnly)
{
    const QString reports = defaultReportDir();
    // The folder exists before start-up here, so the mode check at the end covers an existing
    // folder. The case of a missing folder has its own test.
    QDir().mkpath(reports + "/sub");
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim.txt");
    // Three files are set up: one directly in the folder, one in a subfolder and one outside that
    // is reachable only through a link. Each QFile closes at the end of its loop pass, so the
    // contents are on disk before the window starts.
    for (const QString &path : { reports + "/1111.htm", reports + "/sub/inner.htm", victim }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // On Unix this creates a symbolic link in the report folder pointing at the outside file.
    // Cleaning must neither remove the link nor follow it to its target.
    ASSERT_TRUE(QFile::link(victim, reports + "/link.htm"));
    auto form = startMainWindow();
    EXPECT_FALSE(QFileInfo::exists(reports + "/1111.htm"));
    EXPECT_TRUE(QFileInfo::exists(reports + "/sub/inner.htm"));
    // isSymLink() looks at the link itself, whereas QFileInfo::exists() follows it. The target
    // gets its own check on the next line.
    EXPECT_TRUE(QFileInfo(reports + "/link.htm").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(victim));
    struct stat st { };
    ASSERT_EQ(stat(QFile::encodeName(reports).constData(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read, write and
    // search for the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Shell, ReportFolderIsCreatedOwnerOnlyWhenMissing)
{
    // Removes whatever folder may be there already, so that start-up has to create it.
    QDir(defaultReportDir()).removeRecursively();
    auto form = startMainWindow();
    struct stat st { };
    ASSERT_EQ(stat(QFile::encodeName(defaultReportDir()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Shell, LocatesDataFilesAndRecordsPicturesInTheUserDataFolder)
{
    auto form = startMainWindow();
    const Workspace &w = form->workspace();
    EXPECT_EQ(w.flowLevelIni, QFileInfo(work.filePath("PFFflowlevel.ini")).absoluteFilePath());
    EXPECT_EQ(w.denLosIni, QFileInfo(work.filePath("PFFDenLOS.ini")).absoluteFilePath());
    // The expected picture paths are built from the same environment variable at run time, so the
    // test does not depend on a fixed home folder.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(w.logoPicture, data + "/Varo/Img/Orq.gif");
    EXPECT_EQ(w.smallLogoPicture, data + "/Varo/Img/orq_logo_s.gif");
    EXPECT_TRUE(QFileInfo::exists(w.logoPicture));
    EXPECT_TRUE(QFileInfo::exists(w.smallLogoPicture));
    // No pedfile.ini in the working folder: the per-user one, created empty.
    EXPECT_EQ(w.pedfileIni, qEnvironmentVariable("XDG_CONFIG_HOME") + "/pedestrian/pedfile.ini");
    // Existence is checked as well as the path, because start-up has to create this file and not
    // merely compute its name.
    EXPECT_TRUE(QFileInfo::exists(w.pedfileIni));
}

TEST_F(Shell, WorkingFolderPedfileWins)
{
    // An empty file is enough, because the choice is expected to depend on the file being there
    // and not on its contents. It must exist before startMainWindow(), which settles the path.
    QFile ini(work.filePath("pedfile.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    auto form = startMainWindow();
    EXPECT_EQ(form->workspace().pedfileIni, QFileInfo(work.filePath("pedfile.ini")).absoluteFilePath());
}

TEST_F(Shell, ReportFileNamesAreTimeBasedAndNeverShared)
{
    QTemporaryDir dir;
    // The name joins second, minute and hour without zero padding: 9:05:30 gives 30, 5 and 9,
    // hence "3059".
    const QString first = reportFileName(dir.path(), QTime(9, 5, 30));
    EXPECT_EQ(QFileInfo(first).fileName(), QString("3059.htm"));
    // The file is created before the next name is requested, as a real report would be. For the
    // clash below, this means "1111.htm" is already on disk when the second name is made.
    QFile(first).open(QIODevice::WriteOnly);
    // 1:11:01 and 11:01:01 both read "1111"; the second gets a name of its own.
    const QString a = reportFileName(dir.path(), QTime(1, 11, 1));
    QFile(a).open(QIODevice::WriteOnly);
    // Without padding, 1:11:01 reads 1, 11, 1 and 11:01:01 reads 1, 1, 11, so both give "1111".
    // The later one is told apart by the suffix "_2".
    const QString b = reportFileName(dir.path(), QTime(11, 1, 1));
    EXPECT_EQ(QFileInfo(a).fileName(), QString("1111.htm"));
    EXPECT_EQ(QFileInfo(b).fileName(), QString("1111_2.htm"));
}

TEST_F(Shell, NewDocumentsAreNamedByTheNumberOfOpenWindows)
{
    auto form = startMainWindow();
    // The second argument of newDocument picks the type in the dialog: 0 gives an operational
    // document, 1 a planning one.
    AnalysisWindow *first = newDocument(*form, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind(), AnalysisType::Operational);
    EXPECT_EQ(first->docName(), QString("Vareruziduz1"));
    EXPECT_EQ(first->windowTitle(), QString("Vareruziduz1"));
    AnalysisWindow *second = newDocument(*form, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kind(), AnalysisType::Planning);
    EXPECT_EQ(second->docName(), QString("Vareruziduz2"));
    // Both windows may be made within the same second, so differing report paths depend on the
    // suffix rule for clashing names.
    EXPECT_NE(first->reportPane()->path(), second->reportPane()->path());
    EXPECT_TRUE(QFileInfo::exists(first->reportPane()->path()));

    // Closing the first and creating another gives "Vareruziduz2" again.
    qobject_cast<QMdiSubWindow *>(first->parentWidget())->close();
    QApplication::processEvents();
    // One window is left, so the new number is 1 + 1 = 2. The remaining window already bears that
    // name, so document names are not unique and must not be used as keys.
    AnalysisWindow *third = newDocument(*form, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->docName(), QString("Vareruziduz2"));
}

TEST_F(Shell, ChoiceDialogStartsOnOperationalEveryTimeAndCancelCreatesNothing)
{
    auto form = startMainWindow();
    // Choosing planning first matters: a dialog that remembered the last choice would now open on
    // the second item and fail the check.
    ASSERT_NE(newDocument(*form, 1), nullptr);
    bool firstItemSelected = false;
    // The lambda captures locals by reference. That is sound because FileNew() runs the dialog to
    // its end before returning, while firstItemSelected is still in scope.
    answerNextDialog([&](QWidget *d) {
        auto *choice = qobject_cast<AnalysisTypeDialog *>(d);
        firstItemSelected = choice->item0->isChecked();
        EXPECT_EQ(choice->windowTitle(), QString::fromUtf8("分析型態選擇"));
        choice->btn_cancel->click();
    });
    form->FileNew();
    EXPECT_TRUE(firstItemSelected);
    // The count stays at the one document made before the cancelled dialog.
    EXPECT_EQ(form->childWindowCount(), 1);
}

TEST_F(Shell, DocumentStateFollowsTheWindowsAndDirtyFlag)
{
    // Text on the clipboard is what allows sbtn_paste to be expected enabled below. Cut and copy
    // stay disabled regardless.
    script->clipboard = "text";
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    for (QAction *a : { form->FileSaveAsItem, form->FileClose, form->FilePreview, form->FilePrintItem,
             form->EditMenu->menuAction(), form->WindowMenu->menuAction() })
        EXPECT_TRUE(shown(a)) << a->objectName().toStdString();
    EXPECT_TRUE(form->FileSaveItem->isVisible());
    EXPECT_FALSE(form->FileSaveItem->isEnabled()); // a new document is not dirty
    for (QAction *a : { form->sbtn_print, form->sbtn_title, form->sbtn_caste, form->sbtn_arrange, form->sbtn_paste })
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : { form->sbtn_cut, form->sbtn_copy, form->sbtn_undo })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    // Setting the dirty flag has to refresh the commands at once: no event processing takes place
    // between this call and the checks.
    w->markModified();
    EXPECT_TRUE(form->FileSaveItem->isEnabled());
    EXPECT_TRUE(form->EditUndoItem->isEnabled());
    EXPECT_TRUE(form->sbtn_save->isEnabled());

    // Activating another, clean window disables Save; coming back enables it again.
    AnalysisWindow *other = newDocument(*form, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(form->FileSaveItem->isEnabled());
    // The commands follow the active subwindow. The first window is still dirty, so making it
    // active must bring Save back without any new edit.
    form->findChild<QMdiArea *>("mdiArea")->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    EXPECT_TRUE(form->FileSaveItem->isEnabled());

    // The last window to close returns the empty state.
    form->FileCloseClick();
    form->FileCloseClick();
    QApplication::processEvents();
    EXPECT_EQ(form->childWindowCount(), 0);
    EXPECT_FALSE(form->FileSaveAsItem->isVisible());
    EXPECT_FALSE(form->EditMenu->menuAction()->isVisible());
}

TEST_F(Shell, ViewItemsToggleTheBars)
{
    auto form = startMainWindow();
    // Needed here because QWidget::isVisible() is false for every child of a window that has not
    // been shown, which would make the hidden-bar checks pass for nothing.
    form->show();
    form->ViewToolbar->trigger();
    EXPECT_FALSE(form->ViewToolbar->isChecked());
    EXPECT_FALSE(form->ToolBar->isVisible());
    // The hidden toolbar is disabled too, not merely invisible.
    EXPECT_FALSE(form->ToolBar->isEnabled());
    form->ViewToolbar->trigger();
    EXPECT_TRUE(form->ToolBar->isVisible());
    form->ViewStatusbar->trigger();
    EXPECT_FALSE(form->statusBar()->isVisible());
    EXPECT_FALSE(form->ViewStatusbar->isChecked());
}

TEST_F(Shell, HintsGoToTheFirstStatusPanel)
{
    auto form = startMainWindow();
    // Qt sends this kind of event when the pointer rests on a command with a status tip. Sending
    // it directly tests the routing without moving a mouse.
    QStatusTipEvent tip(QString::fromUtf8("開啟一個新的分析專案"));
    QApplication::sendEvent(form.get(), &tip);
    EXPECT_EQ(form->statusPanel(0)->text(), QString::fromUtf8("開啟一個新的分析專案"));
    EXPECT_TRUE(form->statusPanel(1)->text().isEmpty());
}

TEST_F(Shell, FirstPaintRunsTheStartHookOnce)
{
    auto form = startMainWindow();
    int calls = 0;
    // Connected before show(), otherwise the first paint could pass uncounted.
    QObject::connect(form.get(), &MainWindow::firstPainted, [&] { ++calls; });
    EXPECT_FALSE(form->startShown);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The macro keeps processing events until the count is 1 or time runs out, since the signal
    // may arrive some time after the window is exposed.
    QTRY_COMPARE(calls, 1);
    EXPECT_TRUE(form->startShown);
    // Forces another paint. The count must stay at 1, which shows that startShown stops the hook
    // from running again.
    form->repaint();
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST_F(Shell, ClosingAnUnchangedDocumentAsksNothing)
{
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    w->markModified(); // dirty alone (as after loading) does not make the prompt ask
    // Drops what start-up and document creation recorded, so the message check covers the close
    // alone.
    script->clear();
    form->FileCloseClick();
    QApplication::processEvents();
    EXPECT_EQ(form->childWindowCount(), 0);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(Shell, ClosingAChangedDocumentAsksAndCancelKeepsIt)
{
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    // Unlike markModified(), a field mark counts as a real change and makes closing ask. The tests
    // of the prompt use it for that reason.
    w->setFieldMark("flow");
    script->clear();
    // Set after clear(), so that the queued answer belongs to the close that follows.
    script->messageAnswers = { MsgAnswer::Cancel };
    form->FileCloseClick();
    QApplication::processEvents();
    ASSERT_EQ(script->messages().size(), 1u);
    // Taken by value, so it stays valid while later calls add to the record.
    const RecordedEvent m = script->messages()[0];
    EXPECT_EQ(m.text, QString::fromUtf8("您要將變更儲存到Vareruziduz1嗎？"));
    EXPECT_EQ(m.caption, QString("Orq PED"));
    EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);
    ASSERT_FALSE(script->beeps().empty());
    EXPECT_EQ(script->beeps()[0], BeepKind::Exclamation);
    EXPECT_EQ(form->childWindowCount(), 1);

    // No closes without saving.
    script->messageAnswers = { MsgAnswer::No };
    form->FileCloseClick();
    QApplication::processEvents();
    EXPECT_EQ(form->childWindowCount(), 0);
}

TEST_F(Shell, YesOnANewDocumentProposesItsNameAndCancelledSaveAsKeepsItOpen)
{
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 1);
    ASSERT_NE(w, nullptr);
    w->setFieldMark("flow");
    script->clear();
    // Yes is answered but no saveAnswers entry is queued, so the Save As dialog comes back without
    // a path. That must count as a cancelled close.
    script->messageAnswers = { MsgAnswer::Yes };
    form->FileCloseClick();
    QApplication::processEvents();
    bool sawDialog = false;
    // The dialog is looked up among the recorded events, where its text field holds the proposed
    // file name: the document name plus ".PFF".
    for (const auto &e : script->events)
        if (e.kind == RecordedEvent::SaveDialog) {
            sawDialog = true;
            EXPECT_EQ(e.text, QString("Vareruziduz1.PFF"));
        }
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(form->childWindowCount(), 1);
    // The document must still be dirty after the abandoned save, or a later close could lose the
    // changes.
    EXPECT_TRUE(w->dirty());
}

TEST_F(Shell, YesWhenClosingAWindowThatIsNotActiveSavesThatWindow)
{
    auto form = startMainWindow();
    AnalysisWindow *operational = newDocument(*form, 0);
    AnalysisWindow *planning = newDocument(*form, 1);
    ASSERT_NE(operational, nullptr);
    ASSERT_NE(planning, nullptr);
    // This precondition gives the test its point: the window made last is active, so the one
    // closed below is not. Were it otherwise, saving the active window by mistake would go
    // unnoticed.
    ASSERT_EQ(form->activeAnalysisWindow(), planning);
    operational->setFieldMark("flow");
    const QString path = work.filePath("closed.PFF");
    script->clear();
    script->messageAnswers = { MsgAnswer::Yes };
    script->saveAnswers = { path };
    qobject_cast<QMdiSubWindow *>(operational->parentWidget())->close();
    QApplication::processEvents();
    ASSERT_EQ(form->childWindowCount(), 1);
    EXPECT_EQ(form->analysisWindows().first(), planning);
    // Had the save gone to the active window, the planning document would now carry the path. The
    // first line of the file is then checked to tell which project was written.
    EXPECT_TRUE(planning->savePath().isEmpty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readLine().startsWith("0")); // an operational project
}

// A key missing from a text table shows as "<key>"; no widget or command of either build may
// show one.
TEST_F(Shell, EveryTextShownHasAnEntryInBothTables)
{
    // All three conditions are needed: "<menu.open>" counts as missing, whereas a tag such as
    // "<b>" has no dot and does not.
    const auto missing = [](const QString &t) { return t.startsWith('<') && t.endsWith('>') && t.contains('.'); };
    for (Language lang : { Language::Chinese, Language::English }) {
        setLanguage(lang);
        // A fresh platform per language keeps the events of the Chinese pass out of the check on
        // the English one.
        script = &ScriptedPlatform::install();
        auto form = startMainWindow();
        ASSERT_NE(newDocument(*form, 0), nullptr);
        ASSERT_NE(newDocument(*form, 1), nullptr);
        QStringList bad;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            // Text and title are read as dynamic properties because labels, buttons and group
            // boxes share no base class that offers them. A widget without the property yields an
            // empty string, which never counts as missing.
            for (const QString &t : { w->toolTip(), w->statusTip(), w->accessibleName(), w->accessibleDescription(),
                     w->windowTitle(), w->property("text").toString(), w->property("title").toString() })
                if (missing(t))
                    bad << w->objectName() + ": " + t;
        }
        for (QAction *a : form->findChildren<QAction *>())
            for (const QString &t : { a->text(), a->toolTip(), a->statusTip() })
                if (missing(t))
                    bad << a->objectName() + ": " + t;
        EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
        for (const RecordedEvent &e : script->events)
            EXPECT_FALSE(missing(e.text) || missing(e.caption)) << e.text.toStdString();
        // One answer for each of the two open documents, queued before the form is destroyed at
        // the end of the pass.
        script->messageAnswers = { MsgAnswer::No, MsgAnswer::No };
    }
}

TEST_F(Shell, EnglishClosePromptHasNoDocumentName)
{
    setLanguage(Language::English);
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    w->setFieldMark("anaman");
    script->clear();
    script->messageAnswers = { MsgAnswer::Cancel };
    form->FileCloseClick();
    ASSERT_EQ(script->messages().size(), 1u);
    // The expected text ends in a full-width question mark, so the literal must go through
    // fromUtf8. The Chinese prompt puts the document name in its text; this one does not.
    EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("The file has changed. Save Changes？"));
    EXPECT_EQ(script->messages()[0].caption, QString("Orq PED"));
}

TEST_F(Shell, EndingWithThreeChangedDocumentsAsksForEachAndCancelKeepsTheProgram)
{
    auto form = startMainWindow();
    int storedAtClosing = 0;
    QObject::connect(form.get(), &MainWindow::programEnding, [&] { ++storedAtClosing; });
    for (int i = 0; i < 3; ++i) {
        // The types alternate as 0, 1, 0, so both kinds take part in the close.
        AnalysisWindow *w = newDocument(*form, i % 2);
        ASSERT_NE(w, nullptr);
        w->setFieldMark("anaman");
    }
    // Shown so that isVisible() after the refused close really says that the window stayed open.
    form->show();
    script->clear();
    script->messageAnswers = { MsgAnswer::No, MsgAnswer::Cancel, MsgAnswer::No };
    EXPECT_FALSE(form->close());
    QApplication::processEvents();
    // Cancel does not cut the round short: the third document is still asked about. The two
    // answered No close, and the cancelled one is left, hence a count of 1.
    EXPECT_EQ(script->messages().size(), 3u) << describe(*script);
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_TRUE(form->isVisible());
    // The programEnding signal must not be emitted by a refused close, or whatever is stored at
    // exit would be stored while the program keeps running.
    EXPECT_EQ(storedAtClosing, 0);

    script->messageAnswers = { MsgAnswer::No };
    // Only the document kept by Cancel is left to ask about, so one No is enough to end the
    // program and raise the signal once.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(storedAtClosing, 1);
}

TEST_F(Shell, OpenRefusesAnythingButTheExactPffExtension)
{
    auto form = startMainWindow();
    QStringList added;
    // Listens for files entering the recent list, so the test can show that a refused file never
    // gets there.
    QObject::connect(form.get(), &MainWindow::recentFileUsed, [&](const QString &p) { added << p; });
    // The answers are used in order: the empty optional stands for a cancelled dialog, and the
    // second differs from a valid name only in its lower-case extension.
    script->openAnswers = { std::nullopt, QString(work.filePath("case.pff")) };
    EXPECT_EQ(form->FileOpen(), 0); // cancelled
    EXPECT_TRUE(script->messages().empty());
    EXPECT_EQ(form->FileOpen(), 0);
    ASSERT_EQ(script->messages().size(), 1u);
    EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("檔案格式錯誤，無法開啟"));
    EXPECT_EQ(script->messages()[0].caption, QString::fromUtf8("錯誤訊息視窗"));
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    // Comparing with a whole vector demands exactly one beep of this kind, so the cancelled call
    // before it must have been silent.
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(form->opening, 1);
}

} // namespace
} // namespace ped::test
