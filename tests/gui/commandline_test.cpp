// Project files named on the desktop programs' command line: opened at start instead of the
// start dialog, with Open's test and messages; handed to a running instance by a second start.
#include "guitest.h"

#include "shell/aboutbox.h"
#include "shell/analysistypedialog.h"
#include "shell/startdialog.h"
#include "shell/commandline.h"
#include "shell/recentmenu.h"
#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace ped::test {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(CommandLineFiles, ResolvesEachPathAgainstTheStartFolder)
{
    struct Case {
        QStringList arguments;
        QStringList files;
    };
    // Relative names are joined to the start folder and tidied, so "../c.PFF" from /home/u gives
    // /home/c.PFF. Absolute paths stay as they are, a file URL becomes a plain path with %20
    // decoded, and an empty argument is dropped. The kind of file is not judged at this stage:
    // notes.txt passes through.
    const Case cases[] = {
        { { "a.PFF" }, { "/home/u/a.PFF" } },
        { { "./sub/b.PFF", "../c.PFF" }, { "/home/u/sub/b.PFF", "/home/c.PFF" } },
        { { "/data/d.PFF" }, { "/data/d.PFF" } },
        { { "file:///data/e%20f.PFF" }, { "/data/e f.PFF" } },
        { { "", u("案例 1.PFF") }, { u("/home/u/案例 1.PFF") } },
        { { "notes.txt" }, { "/home/u/notes.txt" } },
        { {}, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandLineFiles(c.arguments, "/home/u"), c.files) << c.arguments.join(' ').toStdString();
}

// Runs the program's start inside the test process, with the temporary work folder as its working
// folder. Tests set closeStart and onStartShown before starting, because the start dialog can
// appear while start() is still waiting.
class CommandLineStart : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        folders.working = work.path();
        // A start dialog on screen is noted and, unless a test wants it to stay, closed, so
        // that its modal loop never holds a test.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            // The timer also fires inside the dialog's own modal loop, which is how the dialog can
            // be closed while the test's code is held up.
            auto *start = qobject_cast<StartDialog *>(QApplication::activeModalWidget());
            if (!start || !start->isVisible())
                return;
            // The flag is set before the callback runs, so later ticks cannot call it again. A
            // test that starts several times resets the flag for each round.
            if (!startSeen) {
                startSeen = true;
                if (onStartShown)
                    onStartShown();
            }
            // Even a dialog that is meant to stay is closed after 20 seconds, so a failed handover
            // ends in a failed test and not in a hang.
            if (closeStart || startTimer.elapsed() > 20000)
                start->reject();
        });
        watch.start(10);
        startTimer.start();
    }
    void TearDown() override
    {
        watch.stop();
        // The windows go while the base fixture is still set up.
        windows = {};
        GuiTest::TearDown();
    }
    QString project(const QString &name)
    {
        const QString path = work.filePath(name);
        // QFile::copy does not overwrite, and tests that loop over languages ask for the same name
        // twice.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QString(PED_FIXTURES_DIR) + "/pff/operational_edited.PFF", path));
        return path;
    }

    // Starts as the program does and lets the first paint happen.
    void start(const QStringList &files)
    {
        windows = startDesktopWindows(folders, files);
        // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
        ASSERT_TRUE(windows.main);
        windows.main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.main.get()));
        QTest::qWait(50);
    }

    template <typename F> static bool waitFor(F done, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QTest::qWait(20);
        // The condition is asked once more after the loop, so a change during the last wait still
        // counts.
        return done();
    }

    DataFolders folders;
    DesktopWindows windows;
    QTimer watch;
    // Counts from SetUp or from a test's restart, not from the moment the dialog appears.
    QElapsedTimer startTimer;
    bool startSeen = false;
    bool closeStart = true;
    // Called once from the watch timer while the dialog is still open, before the choice to close
    // it.
    std::function<void()> onStartShown;
};

TEST_F(CommandLineStart, AProjectFileOpensWithoutTheStartDialog)
{
    const QString path = project(u("案例 1.PFF"));
    start({ path });
    ASSERT_TRUE(waitFor([&] { return windows.main->childWindowCount() == 1; })) << describe(*script);
    // Leaves the 10 ms watch several ticks to notice a dialog that comes late, before its absence
    // is checked.
    QTest::qWait(100);
    EXPECT_FALSE(startSeen);
    AnalysisWindow *w = windows.main->activeAnalysisWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->document().title(), u("案例 1.PFF"));
    EXPECT_EQ(w->document().savePath(), path);
    EXPECT_TRUE(windows.main->documents().opening());
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    ASSERT_NE(RecentMenu::of(*windows.main), nullptr);
    EXPECT_TRUE(RecentMenu::of(*windows.main)->RecentFiles().contains(path));
}

TEST_F(CommandLineStart, EveryFileOpensInTurnAndAFileOfAnotherKindGetsOpensMessage)
{
    struct Case {
        Language language;
        const char *text, *caption;
    };
    const Case cases[] = {
        { Language::Chinese, "檔案格式錯誤，無法開啟", "錯誤訊息視窗" },
        { Language::English, "File Can't Open", "Error" },
    };
    for (const Case &c : cases) {
        // The language is set before start() makes the windows whose messages are compared.
        setLanguage(c.language);
        script->clear();
        startSeen = false;
        QFile notes(work.filePath("notes.txt"));
        // The file exists but is empty, while lower.pff is a full copy of a valid project, so its
        // content is no reason to refuse it.
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.close();
        // Open compares the extension with case: ".pff" is refused as ".txt" is.
        const QStringList files = { work.filePath("notes.txt"), project("a.PFF"), project("lower.pff") };
        start(files);
        // The last of the three files is a refused one, so the second message also shows that
        // a.PFF has had its turn.
        ASSERT_TRUE(waitFor([&] { return script->messages().size() == 2; })) << describe(*script);
        QTest::qWait(100);
        EXPECT_FALSE(startSeen);
        EXPECT_EQ(windows.main->childWindowCount(), 1);
        EXPECT_EQ(windows.main->activeAnalysisWindow()->document().title(), "a.PFF");
        const std::vector<RecordedEvent> messages = script->messages();
        ASSERT_EQ(messages.size(), 2u) << describe(*script);
        for (const RecordedEvent &m : messages) {
            EXPECT_EQ(m.text, u(c.text));
            EXPECT_EQ(m.caption, u(c.caption));
            EXPECT_EQ(m.icon, MsgIcon::Error);
            EXPECT_EQ(m.buttons, MsgButtons::Ok);
        }
        EXPECT_EQ(script->beeps(), (std::vector<BeepKind> { BeepKind::Error, BeepKind::Error }));
        // The refused files are not entered in the recent list; the project is.
        const QStringList recent = RecentMenu::of(*windows.main)->RecentFiles();
        EXPECT_TRUE(recent.contains(files[1]));
        EXPECT_FALSE(recent.contains(files[0]));
        EXPECT_FALSE(recent.contains(files[2]));
        // This round's windows go before the next round changes the language.
        windows = {};
    }
}

// The main window is drawn first; the windows it does not show are made after its first paint,
// in order: the about box, the choice dialog, the start dialog.
TEST_F(CommandLineStart, TheOtherWindowsAreMadeInOrderAfterTheMainWindowsFirstPaint)
{
    // start() is not used here because it shows the window at once, and the state before the first
    // paint has to be checked.
    windows = startDesktopWindows(folders, {});
    ASSERT_TRUE(windows.main);
    const auto made = [this] {
        QStringList names;
        // Qt keeps children in the order they were added, so the list of names also gives the
        // order of making.
        for (QObject *child : windows.main->children())
            if (qobject_cast<AboutBox *>(child) || qobject_cast<AnalysisTypeDialog *>(child)
                || qobject_cast<StartDialog *>(child))
                names << child->metaObject()->className();
        return names;
    };
    EXPECT_TRUE(made().isEmpty()) << made().join(' ').toStdString();
    EXPECT_FALSE(windows.main->firstPaintDone());
    windows.main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.main.get()));
    // The start dialog is the last of the three, so once it is seen the other two must already be
    // there.
    ASSERT_TRUE(waitFor([&] { return startSeen; })) << describe(*script);
    EXPECT_TRUE(windows.main->firstPaintDone());
    EXPECT_EQ(made(), QStringList({ "ped::AboutBox", "ped::AnalysisTypeDialog", "ped::StartDialog" }));
}

TEST_F(CommandLineStart, WithoutFilesTheStartDialogShowsAsBefore)
{
    start({});
    ASSERT_TRUE(waitFor([&] { return startSeen; }));
    EXPECT_EQ(windows.main->childWindowCount(), 0);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(CommandLineStart, ASecondStartHandsItsFilesToTheRunningInstanceAndEnds)
{
    script->otherInstanceRunning = true;
    // Only a.PFF is created; b.txt is just a path. Both are expected to be handed over, so this
    // side checks neither existence nor kind.
    const QStringList files = { project("a.PFF"), work.filePath("b.txt") };
    windows = startDesktopWindows(folders, files);
    EXPECT_FALSE(windows.main);
    // allWidgets also lists hidden widgets, so a dialog that was made but not shown would be
    // found.
    for (QWidget *w : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<StartDialog *>(w), nullptr) << "a start dialog was made";
    EXPECT_EQ(script->activationRequestsSent, 1);
    EXPECT_EQ(script->handedOverFiles, files);
    EXPECT_TRUE(script->events.empty()) << describe(*script);
}

// The running instance is this test's main window on the real single-instance channel; the
// second start is the built program, started in the work folder with a relative path.
TEST_F(CommandLineStart, TheRunningInstanceOpensWhatASecondStartOfTheProgramHandsOver)
{
    struct Case {
        Language language;
        const char *program;
    };
    const Case cases[] = { { Language::Chinese, "pedestrian" }, { Language::English, "pedestrian_en" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        setLanguage(c.language);
        // Puts the real channel in place of the scripted one, so that a separate process can reach
        // this window.
        platform().singleInstance = makeQtPlatform().singleInstance;
        const QString path = project(u("案例 1.PFF"));
        QProcess second;
        second.setWorkingDirectory(work.path());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        // The start dialog is waiting for an answer, the main window is minimised: then the
        // second start runs.
        startSeen = false;
        // The dialog must stay open until the handed-over file closes it.
        closeStart = false;
        startTimer.restart();
        // Set before start({}), which may already run the dialog's loop. It captures this round's
        // local variables by reference.
        onStartShown = [&] {
            windows.main->showMinimized();
            second.start(QString(PED_BINARY_DIR) + '/' + c.program, { u("案例 1.PFF") });
        };
        start({});
        // The 30 seconds outlast the watch's 20-second limit, so a stuck dialog is closed before
        // this wait gives up.
        ASSERT_TRUE(waitFor([&] { return windows.main->childWindowCount() == 1; }, 30000)) << describe(*script);
        // waitForFinished returns false for a process that has already ended, so the state is
        // asked first.
        ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(startSeen);
        // A shorter time tells a dialog closed by the file from one closed by the watch's limit.
        EXPECT_LT(startTimer.elapsed(), 20000) << "the start dialog was not closed by the handed-over file";
        auto *startDialog = windows.main->findChild<StartDialog *>();
        ASSERT_NE(startDialog, nullptr);
        EXPECT_FALSE(startDialog->isVisible());
        EXPECT_FALSE(windows.main->isMinimized());
        AnalysisWindow *w = windows.main->activeAnalysisWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->document().savePath(), path);
        EXPECT_EQ(w->document().title(), u("案例 1.PFF"));
        EXPECT_TRUE(script->messages().empty()) << describe(*script);
        // The callback refers to this round's process and must not outlive it.
        onStartShown = nullptr;
        windows = {};
    }
}

} // namespace
} // namespace ped::test
