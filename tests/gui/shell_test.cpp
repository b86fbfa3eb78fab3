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

// Hiding a QAction also disables it, but a visible one can still be greyed out, so both flags have
// to hold before a command counts as offered.
bool shown(QAction *a)
{
    return a->isVisible() && a->isEnabled();
}

// The empty state has two forms. Menu items and whole menus that need a document are hidden and
// disabled, while tool buttons that need one are only required to be disabled, so they may keep
// their place on the bar.
TEST_F(Shell, StartsInTheEmptyStateWithItsMenusAndPanels)
{
    auto form = startMainWindow();
    ASSERT_TRUE(form->startedAlone());
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Vantor—行人設施分析"));
    // A QMenu has no visibility in the menu bar of its own. Its menuAction() carries that state,
    // which is why the Edit and Window menus are checked through it together with the plain items.
    for (QAction *a : { form->commands().save.item(), form->commands().saveAs.item(), form->commands().close.item(),
             form->commands().preview.item(), form->commands().print.item(),
             child<QMenu>(*form, "EditMenu")->menuAction(), child<QMenu>(*form, "WindowMenu")->menuAction() }) {
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    }
    for (QAction *a : { form->commands().save.button(), form->commands().print.button(), form->commands().undo.button(),
             form->commands().cut.button(), form->commands().copy.button(), form->commands().paste.button(),
             form->commands().tileVertical.button(), form->commands().cascade.button(),
             form->commands().arrange.button() })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a :
        { form->commands().newDocument.item(), form->commands().open.item(), form->commands().exportFile.item(),
            form->commands().printSetup.item(), form->commands().compare.item(), form->commands().exit.item(),
            form->commands().newDocument.button(), form->commands().open.button(), form->commands().browser.button() })
        EXPECT_TRUE(shown(a)) << a->objectName().toStdString();
    // The navigation buttons are hidden even though the browser button above is offered, so a
    // change that shows them at start-up fails here.
    for (QAction *a : { form->commands().back.button(), form->commands().forward.button(),
             form->commands().stop.button(), form->commands().refresh.button(), form->commands().home.button(),
             form->commands().search.button(), form->commands().address.button() }) {
        EXPECT_FALSE(a->isVisible());
        EXPECT_FALSE(a->isEnabled());
    }
    EXPECT_EQ(form->commands().newDocument.item()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(form->commands().exit.item()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(form->commands().newDocument.item()->text(), QString::fromUtf8("開新檔案(&N)"));
    EXPECT_EQ(form->commands().save.button()->toolTip(), QString::fromUtf8("存檔"));
    EXPECT_EQ(form->commands().save.button()->statusTip(), QString::fromUtf8("儲存分析專案數值與結果"));
    EXPECT_TRUE(form->commands().toolbar.item()->isChecked());
    EXPECT_TRUE(form->commands().statusbar.item()->isChecked());
    // Asserted rather than expected, so the widths are not read when the status bar has too few
    // panels. Index 4 is the highest one asked for.
    ASSERT_NE(form->statusPanel(4), nullptr);
    EXPECT_EQ(form->statusPanel(0)->width(), 600);
    EXPECT_EQ(form->statusPanel(1)->width(), 50);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(Shell, FileMenuOrderPutsRecentItemsAndCompareBeforeExit)
{
    auto form = startMainWindow();
    QStringList names;
    // Plain separators all become "-", but the one next to the recent files keeps its object name,
    // so the expected list can tell where it sits. Without that exception a swap with an ordinary
    // separator would go unnoticed.
    for (QAction *a : child<QMenu>(*form, "FileMenu")->actions())
        names << (a->isSeparator() && a != form->recentSeparator() ? "-" : a->objectName());
    // All ten history entries are listed although no file has been opened, because actions() also
    // returns hidden actions. The order therefore has to hold whatever the number of recent files.
    const QStringList expected = { "FileNewItem", "FileOpenItem", "FileSaveItem", "FileSaveAsItem", "FileClose", "-",
        "FileOutItem", "FilePreview", "FilePrintItem", "FilePrintSetupItem", "-", "File_history1", "File_history2",
        "File_history3", "File_history4", "File_history5", "File_history6", "File_history7", "File_history8",
        "File_history9", "File_history10", "Compare", "RecentSeparator", "FileExitItem" };
    EXPECT_EQ(names, expected);
}

TEST_F(Shell, EnglishBuildHasANewItemNoCompareAndItsOwnTexts)
{
    // The language is chosen before the window is built, so the texts and the menu layout checked
    // below come from the English build.
    setLanguage(Language::English);
    // These two settings would bring up the resolution question in the Chinese build: the display
    // can switch, and 1280x1024 differs from 1024x768 on both sides. With them in place, the empty
    // message list below is due to the language alone.
    script->displayCanSwitch = true;
    script->displayMode = QSize(1280, 1024);
    auto form = startMainWindow();
    EXPECT_EQ(form->windowTitle(), QString("Orq-Pedestrian Facilities Analysis"));
    // File > "New…" with Ctrl+N, an addition to the English build's menu, comes first.
    EXPECT_EQ(child<QMenu>(*form, "FileMenu")->actions().first(), form->commands().newDocument.item());
    EXPECT_EQ(form->commands().newDocument.item()->text(), QString::fromUtf8("New…"));
    EXPECT_EQ(form->commands().newDocument.item()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(child<QMenu>(*form, "FileMenu")->actions().at(1)->text(), QString("&Open(&O)"));
    EXPECT_FALSE(child<QMenu>(*form, "FileMenu")->actions().contains(form->commands().compare.item()));
    EXPECT_EQ(form->commands().newDocument.button()->toolTip(), QString("Creative New File"));
    EXPECT_EQ(form->commands().newDocument.button()->statusTip(), QString("Creative New File"));
    // No resolution question in the English build.
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // Ctrl+N starts a new project, as the tool button does.
    form->show();
    // Qt delivers a window shortcut only when its window is the active one, so the simulated
    // Ctrl+N would be lost without this.
    QApplication::setActiveWindow(form.get());
    // The answer is registered before the key press because the dialog opens while the key is
    // being handled, and the window count is read straight afterwards. Each registration serves
    // one dialog, so the tool button below needs its own.
    answerNextDialog([](QWidget *d) { qobject_cast<AnalysisTypeDialog *>(d)->btn_ok->click(); });
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_EQ(form->activeAnalysisWindow()->document().docName(), QString("Vareruziduz1"));
    answerNextDialog([](QWidget *d) { qobject_cast<AnalysisTypeDialog *>(d)->btn_ok->click(); });
    form->commands().newDocument.button()->trigger();
    EXPECT_EQ(form->childWindowCount(), 2);
}

// One row of the resolution table: the display's mode, whether it can change, and whether the
// question is expected.
struct ResolutionCase {
    QSize mode;
    bool canSwitch;
    bool asked;
};

TEST_F(Shell, AsksAboutTheResolutionOnlyWhenBothSidesDifferAndTheDisplayCanSwitch)
{
    // Only the first row differs from 1024x768 in width and in height. 1280x768 shares the height,
    // 1024x600 shares the width and 1024x768 shares both. The last row repeats the first mode on a
    // display that cannot switch.
    const ResolutionCase cases[] = {
        { { 1280, 1024 }, true, true },
        { { 1280, 768 }, true, false },
        { { 1024, 600 }, true, false },
        { { 1024, 768 }, true, false },
        { { 1280, 1024 }, false, false },
    };
    for (const ResolutionCase &c : cases) {
        // A fresh script for each row keeps the messages and answers of one row from counting in
        // the next. The fixture's pointer has to follow it, since the settings below go through
        // that pointer.
        script = &ScriptedPlatform::install();
        script->displayMode = c.mode;
        script->displayCanSwitch = c.canSwitch;
        // Yes is queued for every row, also where no question is expected. An unwanted question
        // would then be answered and counted instead of passing unseen.
        script->messageAnswers = { MsgAnswer::Yes };
        {
            // The inner block ends the window's life before the display mode is compared again,
            // because the mode is put back when the window is destroyed.
            auto form = startMainWindow();
            const auto messages = script->messages();
            // An assertion, because messages[0] is read next and must exist in the rows that ask.
            ASSERT_EQ(messages.size(), c.asked ? 1u : 0u) << c.mode.width() << "x" << c.mode.height();
            if (c.asked) {
                EXPECT_EQ(messages[0].text,
                    QString::fromUtf8("本軟體適用螢幕解析度為:1024*768，請問是否修改為適用螢幕解析度?"));
                EXPECT_EQ(messages[0].caption, QString("Warning"));
                EXPECT_EQ(messages[0].buttons, MsgButtons::YesNo);
                EXPECT_EQ(messages[0].icon, MsgIcon::Question);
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
    // The mode is not set in this test, so the check relies on the script starting at 1280x1024.
    EXPECT_EQ(script->displayMode, QSize(1280, 1024));
    // The final mode alone would not reveal a switch that was made and then undone, so the
    // recorded events are searched as well.
    for (const auto &e : script->events)
        EXPECT_NE(e.kind, RecordedEvent::DisplaySwitch);
}

// "不再詢問" ticked, whatever the answer, keeps the question away at every later start; unticked,
// the question comes again.
TEST_F(Shell, TheResolutionQuestionCanBeTurnedOffForGood)
{
    const struct {
        MsgAnswer answer;
        bool dontAsk;
        bool askedNextTime;
    } cases[] = {
        { MsgAnswer::No, false, true },
        { MsgAnswer::No, true, false },
        { MsgAnswer::Yes, true, false },
    };
    for (const auto &c : cases) {
        // Puts the answer in the tens and the tick in the units, so a failure message tells the
        // two rows that answer No apart.
        SCOPED_TRACE(int(c.answer) * 10 + c.dontAsk);
        // The tick is remembered in the settings file. If it survived from the second row, the
        // third would never be asked and its first assertion would fail.
        QFile::remove(settingsPath());
        script = &ScriptedPlatform::install();
        script->displayCanSwitch = true;
        script->messageAnswers = { c.answer };
        script->checkAnswers = { c.dontAsk };
        // Building the window and destroying it at once stands for one complete run of the
        // program, including putting the display back after Yes.
        startMainWindow().reset();
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        EXPECT_EQ(script->messages()[0].checkText, QString::fromUtf8("不再詢問"));
        // The file exists exactly when the box was ticked, so a start that leaves it unticked must
        // not write settings at all.
        EXPECT_EQ(QFileInfo::exists(settingsPath()), c.dontAsk);

        // Drops the first run's messages so that the next count covers the second run only. The
        // ability to switch stays set, otherwise the first row could not be asked again.
        script->clear();
        script->messageAnswers = { MsgAnswer::No };
        startMainWindow().reset();
        EXPECT_EQ(script->messages().size(), c.askedNextTime ? 1u : 0u) << describe(*script);
        // Read after both windows are gone, so for the row that answers Yes this covers the return
        // to the old mode. It does not tell whether the second run switched in between.
        EXPECT_EQ(script->displayMode, QSize(1280, 1024));
    }
}

// A display that refuses the switch is said, instead of going on as if it had switched.
TEST_F(Shell, ASwitchTheDisplayRefusesIsSaid)
{
    script->displayCanSwitch = true;
    script->displaySwitchFails = true;
    script->messageAnswers = { MsgAnswer::Yes };
    {
        auto form = startMainWindow();
        // The whole list is compared, so the order counts too: first the question, then the
        // refusal naming the wanted mode and the one that stays.
        EXPECT_EQ(script->messageTexts(),
            (QStringList { QString::fromUtf8("本軟體適用螢幕解析度為:1024*768，請問是否修改為適用螢幕解析度?"),
                QString::fromUtf8("無法將螢幕解析度切換為 1024*768，程式以目前的解析度 1280*1024 繼續執行。") }));
        ASSERT_EQ(script->messages().size(), 2u);
        EXPECT_EQ(script->messages()[1].icon, MsgIcon::Warning);
        EXPECT_EQ(script->displayMode, QSize(1280, 1024));
        // Cleared while the window still exists, so the events examined after the block are only
        // those of its destruction. A switch recorded there would mean the program restored a mode
        // it had never left.
        script->clear();
    }
    // Nothing to put back at the end.
    for (const auto &e : script->events)
        EXPECT_NE(e.kind, RecordedEvent::DisplaySwitch);
    // A display that switches says nothing more.
    script->displaySwitchFails = false;
    // The answer is queued before clear() and still has to be there at the next start, since the
    // display is expected to switch. clear() therefore removes what was recorded, not the answers.
    script->messageAnswers = { MsgAnswer::Yes };
    script->clear();
    auto form = startMainWindow();
    EXPECT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_EQ(script->displayMode, QSize(1024, 768));
}

// A second instance has to stop before the work of a normal start. A file placed in the report
// folder and a display that would prompt the question show whether it went further.
TEST_F(Shell, SecondInstanceEndsWithoutAskingOrTouchingTheReportFolder)
{
    // An ordinary start empties this folder of files. The one created here would vanish if the
    // second instance got that far, taking away reports the first instance may be showing.
    const QString reports = defaultReportDir();
    QDir().mkpath(reports);
    QFile keep(reports + "/3059.htm");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    script->otherInstanceRunning = true;
    // With a display that can switch, a normal start would ask about the resolution, so the empty
    // message list below has a meaning.
    script->displayCanSwitch = true;
    auto form = startMainWindow();
    EXPECT_FALSE(form->startedAlone());
    // The second instance asks the running one to come forward exactly once, and the window object
    // reports through startedAlone() that it must not go on.
    EXPECT_EQ(script->activationRequestsSent, 1);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_TRUE(QFileInfo::exists(reports + "/3059.htm"));
}

TEST_F(Shell, StartUpEmptiesTheReportFolderOfRegularFilesOnly)
{
    const QString reports = defaultReportDir();
    QDir().mkpath(reports + "/sub");
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim.txt");
    // Three files with different fates: one directly in the folder, which goes, one in a subfolder
    // and one outside, which both stay. Each QFile closes at the end of its turn, so the contents
    // are on disk before the start.
    for (const QString &path : { reports + "/1111.htm", reports + "/sub/inner.htm", victim }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The link lies in the report folder but points outside it. Neither the link nor its target
    // may be deleted, so the clean-up must not treat a link as the regular file it leads to.
    ASSERT_TRUE(QFile::link(victim, reports + "/link.htm"));
    auto form = startMainWindow();
    EXPECT_FALSE(QFileInfo::exists(reports + "/1111.htm"));
    EXPECT_TRUE(QFileInfo::exists(reports + "/sub/inner.htm"));
    EXPECT_TRUE(QFileInfo(reports + "/link.htm").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(victim));
    struct stat st { };
    ASSERT_EQ(stat(QFile::encodeName(reports).constData(), &st), 0);
    // The folder already existed with whatever rights mkpath gave it, so start-up has to narrow
    // the rights of an existing folder too. The mask removes the file type bits, leaving only the
    // permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Shell, ReportFolderIsCreatedOwnerOnlyWhenMissing)
{
    // Makes sure the folder is absent, so the permissions checked are those given at creation. The
    // case of a folder that already exists is covered by the test before.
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
    // The two tables come from the working folder, and their paths are held in absolute form, so a
    // later change of the current directory does not affect them.
    EXPECT_EQ(w.flowLevelIni, QFileInfo(work.filePath("PFFflowlevel.ini")).absoluteFilePath());
    EXPECT_EQ(w.denLosIni, QFileInfo(work.filePath("PFFDenLOS.ini")).absoluteFilePath());
    // Taken from the environment, as the program's per-user locations are, so the test does not
    // depend on a real home folder. The pictures must also exist on disk after the start, not just
    // have a path.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(w.logoPicture, data + "/Varo/Img/Orq.gif");
    EXPECT_EQ(w.smallLogoPicture, data + "/Varo/Img/orq_logo_s.gif");
    EXPECT_TRUE(QFileInfo::exists(w.logoPicture));
    EXPECT_TRUE(QFileInfo::exists(w.smallLogoPicture));
    // No pedfile.ini in the working folder: the per-user one, created empty.
    EXPECT_EQ(w.pedfileIni, qEnvironmentVariable("XDG_CONFIG_HOME") + "/pedestrian/pedfile.ini");
    EXPECT_TRUE(QFileInfo::exists(w.pedfileIni));
}

TEST_F(Shell, WorkingFolderPedfileWins)
{
    // An empty file is enough: its presence in the working folder decides, not its contents. It
    // has to be there before the window is built, because the workspace is filled in during
    // start-up.
    QFile ini(work.filePath("pedfile.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    auto form = startMainWindow();
    EXPECT_EQ(form->workspace().pedfileIni, QFileInfo(work.filePath("pedfile.ini")).absoluteFilePath());
}

TEST_F(Shell, ReportFileNamesAreTimeBasedAndNeverShared)
{
    QTemporaryDir dir;
    // The name is built from second, minute and hour without leading zeros: 9:05:30 gives "30",
    // "5" and "9", so "3059". Without the padding, different times can give the same digits.
    const QString first = reportFileName(dir.path(), QTime(9, 5, 30));
    EXPECT_EQ(QFileInfo(first).fileName(), QString("3059.htm"));
    QFile(first).open(QIODevice::WriteOnly);
    // 1:11:01 and 11:01:01 both read "1111"; the second gets a name of its own.
    const QString a = reportFileName(dir.path(), QTime(1, 11, 1));
    // Opening the temporary QFile for writing creates the file, so the name is taken in the folder
    // when the second time asks for it. With 1:11:01 the parts are 1, 11 and 1, with 11:01:01 they
    // are 1, 1 and 11.
    QFile(a).open(QIODevice::WriteOnly);
    const QString b = reportFileName(dir.path(), QTime(11, 1, 1));
    EXPECT_EQ(QFileInfo(a).fileName(), QString("1111.htm"));
    EXPECT_EQ(QFileInfo(b).fileName(), QString("1111_2.htm"));
}

TEST_F(Shell, NewDocumentsAreNamedByTheNumberOfOpenWindows)
{
    auto form = startMainWindow();
    // The number passed picks the entry in the type dialog: 0 gives an operational project, 1 a
    // planning one.
    AnalysisWindow *first = newDocument(*form, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind(), AnalysisType::Operational);
    EXPECT_EQ(first->document().docName(), QString("Vareruziduz1"));
    EXPECT_EQ(first->document().title(), QString("Vareruziduz1"));
    AnalysisWindow *second = newDocument(*form, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kind(), AnalysisType::Planning);
    EXPECT_EQ(second->document().docName(), QString("Vareruziduz2"));
    // Each window needs a report file of its own, or calculating in one would replace the report
    // shown in the other.
    EXPECT_NE(first->reportPane()->path(), second->reportPane()->path());
    EXPECT_TRUE(QFileInfo::exists(first->reportPane()->path()));

    // Closing the first and creating another: two open windows, but "Vareruziduz2" is the
    // second's name, so the new one takes the next number.
    qobject_cast<QMdiSubWindow *>(first->parentWidget())->close();
    // Lets the closing finish, so that the closed window no longer counts when the next document
    // is named.
    QApplication::processEvents();
    AnalysisWindow *third = newDocument(*form, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->document().docName(), QString("Vareruziduz3"));
    EXPECT_EQ(second->document().docName(), QString("Vareruziduz2"));
    // Both closed: the count's number again.
    qobject_cast<QMdiSubWindow *>(second->parentWidget())->close();
    qobject_cast<QMdiSubWindow *>(third->parentWidget())->close();
    QApplication::processEvents();
    // With no window open the numbering starts at 1 again. Names are unique among open windows,
    // not over the whole session.
    AnalysisWindow *fourth = newDocument(*form, 0);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->document().docName(), QString("Vareruziduz1"));
}

TEST_F(Shell, ChoiceDialogStartsOnOperationalEveryTimeAndCancelCreatesNothing)
{
    auto form = startMainWindow();
    // A planning document is created first so that a remembered choice would show: the dialog must
    // come up on the first entry even though the second was used last.
    ASSERT_NE(newDocument(*form, 1), nullptr);
    // Starts as false, so the test also fails if the dialog never opens and the handler never
    // runs.
    bool firstItemSelected = false;
    answerNextDialog([&](QWidget *d) {
        auto *choice = qobject_cast<AnalysisTypeDialog *>(d);
        firstItemSelected = choice->item0->isChecked();
        EXPECT_EQ(choice->windowTitle(), QString::fromUtf8("分析型態選擇"));
        choice->btn_cancel->click();
    });
    form->documents().FileNew();
    EXPECT_TRUE(firstItemSelected);
    EXPECT_EQ(form->childWindowCount(), 1);
}

// The fixed size holds the whole caption in either build, not only the contents.
TEST_F(Shell, ChoiceDialogIsWideEnoughForItsCaption)
{
    for (Language language : { Language::English, Language::Chinese }) {
        setLanguage(language);
        auto form = startMainWindow();
        form->show();
        // Size and title are copied while the dialog is open, because it is gone by the time the
        // click returns.
        QSize shownSize;
        QString title;
        answerNextDialog([&](QWidget *d) {
            shownSize = d->size();
            title = d->windowTitle();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The action itself is not a widget, so the click goes to the button the tool bar made for
        // it. This takes the path of a real user rather than calling the command.
        QTest::mouseClick(
            child<QToolBar>(*form, "ToolBar")->widgetForAction(form->commands().newDocument.button()), Qt::LeftButton);
        ASSERT_FALSE(title.isEmpty());
        // A title bar (openbox's, for one) shows the caption in bold beside an icon and three
        // buttons, each about a line high, with some room around each.
        QFont bold = form->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The caption's bold width plus five squares of a line height and 8 pixels: four for the
        // icon and the three buttons, one to spare. With a line height of 16 that is 5 * 24, or
        // 120 pixels more than the text.
        EXPECT_GE(shownSize.width(), metrics.horizontalAdvance(title) + 5 * (metrics.height() + 8))
            << title.toStdString();
        EXPECT_EQ(form->childWindowCount(), 0);
    }
}

TEST_F(Shell, DocumentStateFollowsTheWindowsAndDirtyFlag)
{
    // Paste depends on the clipboard, so text is put there before the window is made. Cut and Copy
    // stay disabled below, since they need a selection, not a clipboard.
    script->clipboard = "text";
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    for (QAction *a : { form->commands().saveAs.item(), form->commands().close.item(), form->commands().preview.item(),
             form->commands().print.item(), child<QMenu>(*form, "EditMenu")->menuAction(),
             child<QMenu>(*form, "WindowMenu")->menuAction() })
        EXPECT_TRUE(shown(a)) << a->objectName().toStdString();
    EXPECT_TRUE(form->commands().save.item()->isVisible());
    EXPECT_TRUE(form->commands().save.item()->isEnabled()); // a new document can be saved (Save As)
    for (QAction *a : { form->commands().print.button(), form->commands().tileVertical.button(),
             form->commands().cascade.button(), form->commands().arrange.button(), form->commands().paste.button() })
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : { form->commands().cut.button(), form->commands().copy.button(), form->commands().undo.button() })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    EXPECT_FALSE(form->commands().undo.item()->isEnabled()); // Undo follows the undo history: no step yet
    EXPECT_TRUE(form->commands().save.button()->isEnabled());

    // Saved, Save is withdrawn; another, new window offers it; coming back withdraws it again.
    script->saveAnswers.push_back(QDir::current().absoluteFilePath("state.PFF"));
    form->commands().save.item()->trigger();
    EXPECT_FALSE(form->commands().save.item()->isEnabled());
    EXPECT_FALSE(form->commands().save.button()->isEnabled());
    AnalysisWindow *other = newDocument(*form, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(form->commands().save.item()->isEnabled());
    // No document changes here, only which one is active. Save must be worked out again on each
    // change of window, or the saved document would keep the state of the new one.
    form->findChild<QMdiArea *>("mdiArea")->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    EXPECT_FALSE(form->commands().save.item()->isEnabled());

    // The last window to close returns the empty state.
    form->FileCloseClick();
    form->FileCloseClick();
    QApplication::processEvents();
    EXPECT_EQ(form->childWindowCount(), 0);
    EXPECT_FALSE(form->commands().saveAs.item()->isVisible());
    EXPECT_FALSE(child<QMenu>(*form, "EditMenu")->menuAction()->isVisible());
}

TEST_F(Shell, ViewItemsToggleTheBars)
{
    auto form = startMainWindow();
    // A child widget reports itself visible only while its window is shown, so without this the
    // checks for a visible bar could not succeed.
    form->show();
    form->commands().toolbar.item()->trigger();
    EXPECT_FALSE(form->commands().toolbar.item()->isChecked());
    EXPECT_FALSE(child<QToolBar>(*form, "ToolBar")->isVisible());
    EXPECT_FALSE(child<QToolBar>(*form, "ToolBar")->isEnabled());
    form->commands().toolbar.item()->trigger();
    EXPECT_TRUE(child<QToolBar>(*form, "ToolBar")->isVisible());
    form->commands().statusbar.item()->trigger();
    EXPECT_FALSE(form->statusBar()->isVisible());
    EXPECT_FALSE(form->commands().statusbar.item()->isChecked());
}

TEST_F(Shell, HintsGoToTheFirstStatusPanel)
{
    auto form = startMainWindow();
    // Sends the event Qt uses when the pointer rests on a command, so the test needs no real menu
    // movement. Only the first panel may take the hint.
    QStatusTipEvent tip(QString::fromUtf8("開啟一個新的分析專案"));
    QApplication::sendEvent(form.get(), &tip);
    EXPECT_EQ(form->statusPanel(0)->text(), QString::fromUtf8("開啟一個新的分析專案"));
    EXPECT_TRUE(form->statusPanel(1)->text().isEmpty());
}

TEST_F(Shell, FirstPaintRunsTheStartHookOnce)
{
    auto form = startMainWindow();
    int calls = 0;
    // Connected before the window is shown, since the signal comes with the first paint and would
    // otherwise be missed.
    QObject::connect(form.get(), &MainWindow::firstPainted, [&] { ++calls; });
    EXPECT_FALSE(form->firstPaintDone());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Exposure does not guarantee that painting is over, so the count is polled until it reaches
    // 1. The forced repaint below then shows that later paints do not raise it.
    QTRY_COMPARE(calls, 1);
    EXPECT_TRUE(form->firstPaintDone());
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
    // The field mark, not the modified flag, is what makes closing ask. Compare the test before,
    // where markModified() alone brings no prompt.
    w->document().setFieldMark("flow");
    script->clear();
    script->messageAnswers = { MsgAnswer::Cancel };
    form->FileCloseClick();
    QApplication::processEvents();
    ASSERT_EQ(script->messages().size(), 1u);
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
    w->document().setFieldMark("flow");
    script->clear();
    // No save answer is queued, so the file dialog ends as cancelled. Yes must then not close the
    // window, or the changes would be lost.
    script->messageAnswers = { MsgAnswer::Yes };
    form->FileCloseClick();
    QApplication::processEvents();
    // A loop over events without a save dialog would check nothing, so the flag proves that the
    // dialog appeared.
    bool sawDialog = false;
    for (const auto &e : script->events)
        if (e.kind == RecordedEvent::SaveDialog) {
            sawDialog = true;
            EXPECT_EQ(e.text, QString("Vareruziduz1.PFF"));
        }
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_TRUE(w->document().closeQuestion()); // the mark is kept
    EXPECT_TRUE(w->document().canSave());
}

TEST_F(Shell, YesWhenClosingAWindowThatIsNotActiveSavesThatWindow)
{
    auto form = startMainWindow();
    AnalysisWindow *operational = newDocument(*form, 0);
    AnalysisWindow *planning = newDocument(*form, 1);
    ASSERT_NE(operational, nullptr);
    ASSERT_NE(planning, nullptr);
    // The test only means something if the window being closed is not the active one. Otherwise
    // saving the active document by mistake would look correct.
    ASSERT_EQ(form->activeAnalysisWindow(), planning);
    operational->document().setFieldMark("flow");
    const QString path = work.filePath("closed.PFF");
    script->clear();
    script->messageAnswers = { MsgAnswer::Yes };
    script->saveAnswers = { path };
    qobject_cast<QMdiSubWindow *>(operational->parentWidget())->close();
    QApplication::processEvents();
    ASSERT_EQ(form->childWindowCount(), 1);
    EXPECT_EQ(form->analysisWindows().first(), planning);
    // The active document must not have picked up the path chosen for the other one.
    EXPECT_TRUE(planning->document().savePath().isEmpty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readLine().startsWith("0")); // an operational project
}

// A key missing from a text table shows as "<key>"; no widget or command of either build may
// show one.
TEST_F(Shell, EveryTextShownHasAnEntryInBothTables)
{
    // The dot is required as well as the brackets, so "<a.b>" counts as a missing key while
    // ordinary markup such as "<b>" does not.
    const auto missing = [](const QString &t) { return t.startsWith('<') && t.endsWith('>') && t.contains('.'); };
    for (Language lang : { Language::Chinese, Language::English }) {
        setLanguage(lang);
        script = &ScriptedPlatform::install();
        auto form = startMainWindow();
        // Both kinds of document are opened, so the widgets of each are among the children
        // searched below.
        ASSERT_NE(newDocument(*form, 0), nullptr);
        ASSERT_NE(newDocument(*form, 1), nullptr);
        QStringList bad;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            // Labels, buttons and group boxes have different classes, so their text is read as a
            // property. A widget without that property gives an empty string, which never counts
            // as missing.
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
        // Two answers, one for each open document, queued before the window is destroyed at the
        // end of the turn.
        script->messageAnswers = { MsgAnswer::No, MsgAnswer::No };
    }
}

TEST_F(Shell, EnglishClosePromptHasNoDocumentName)
{
    setLanguage(Language::English);
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    w->document().setFieldMark("anaman");
    script->clear();
    script->messageAnswers = { MsgAnswer::Cancel };
    form->FileCloseClick();
    ASSERT_EQ(script->messages().size(), 1u);
    // The English prompt leaves the document's name out and ends in a full-width question mark, so
    // the expected text has to be read as UTF-8.
    EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("The file has changed. Save Changes？"));
    EXPECT_EQ(script->messages()[0].caption, QString("Orq PED"));
}

TEST_F(Shell, EndingWithThreeChangedDocumentsAsksForEachAndCancelKeepsTheProgram)
{
    auto form = startMainWindow();
    int storedAtClosing = 0;
    // Counts the signal sent when the program really ends. It must not come while a Cancel holds
    // the program open.
    QObject::connect(form.get(), &MainWindow::programEnding, [&] { ++storedAtClosing; });
    for (int i = 0; i < 3; ++i) {
        AnalysisWindow *w = newDocument(*form, i % 2);
        ASSERT_NE(w, nullptr);
        w->document().setFieldMark("anaman");
    }
    form->show();
    script->clear();
    // Cancel on the second document does not stop the round: the third is still asked and closes.
    // Three questions and one remaining window are the result, and close() returns false.
    script->messageAnswers = { MsgAnswer::No, MsgAnswer::Cancel, MsgAnswer::No };
    EXPECT_FALSE(form->close());
    QApplication::processEvents();
    EXPECT_EQ(script->messages().size(), 3u) << describe(*script);
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(storedAtClosing, 0);

    // Only the document kept by Cancel is left, so one answer is enough. This time the window
    // closes and the ending signal is sent once.
    script->messageAnswers = { MsgAnswer::No };
    EXPECT_TRUE(form->close());
    EXPECT_EQ(storedAtClosing, 1);
}

TEST_F(Shell, OpenRefusesAnythingButTheExactPffExtension)
{
    auto form = startMainWindow();
    QStringList added;
    QObject::connect(form.get(), &MainWindow::recentFileUsed, [&](const QString &p) { added << p; });
    // The first answer stands for a cancelled dialog, the second for a path with a lower-case
    // extension. That file is never created here, so the refusal rests on the name alone.
    script->openAnswers = { std::nullopt, QString(work.filePath("case.pff")) };
    EXPECT_FALSE(form->documents().FileOpen()); // cancelled
    EXPECT_TRUE(script->messages().empty());
    EXPECT_FALSE(form->documents().FileOpen());
    ASSERT_EQ(script->messages().size(), 1u);
    EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("檔案格式錯誤，無法開啟"));
    EXPECT_EQ(script->messages()[0].caption, QString::fromUtf8("錯誤訊息視窗"));
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    // The complete list is compared, so the cancelled attempt before must not have made a sound
    // either.
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
    // A refused file must not enter the list of recent files.
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(form->documents().opening());
}

} // namespace
} // namespace ped::test
