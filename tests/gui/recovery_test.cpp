// Recovery copies of unsaved documents, as the program keeps and offers them: a program killed
// with SIGKILL after an entry (a child process of this test, started as the program starts, on
// the program's own Qt desktop services) and
// the next start that recovers the entry through the question's default button; Discard; a copy
// that cannot be read; two instances; an unwritable folder; Save and closing remove the copy.
#include "windowtest.h"

#include "shell/analysistypedialog.h"
#include "shell/documentrecovery.h"
#include "windows/basicdata.h"
#include "shell/startdialog.h"
#include "shell/startup.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>

#include <cstdio>

namespace ped::test {
namespace {

constexpr const char *kChildTest = "RecoveryChild.DISABLED_TypesAnEntryAndWaits";

QString recoveryFolder()
{
    return defaultRecoveryFolder();
}

// The files in the recovery folder (not the folder of copies moved aside), sorted.
QStringList recoveryFiles()
{
    return QDir(recoveryFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

QStringList copiesIn(const QStringList &files)
{
    QStringList copies;
    for (const QString &f : files)
        if (!f.endsWith(".lock"))
            copies << f;
    return copies;
}

class Recovery : public WindowTest {
protected:
    void SetUp() override
    {
        startDeferred = true;
        WindowTest::SetUp();
        // The parent starts with an empty folder; a child keeps what it finds.
        if (!qEnvironmentVariableIsSet("PED_CHILD_ANALYST")) {
            QFile::remove(recoveryFolder());
            QDir(recoveryFolder()).removeRecursively();
        }
        folders.working = work.path();
        // A start dialog on screen is noted and closed, so that its modal loop never holds a test.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto *start = qobject_cast<StartDialog *>(QApplication::activeModalWidget());
            if (!start || !start->isVisible())
                return;
            startSeen = true;
            start->reject();
        });
        watch.start(10);
    }
    void TearDown() override
    {
        watch.stop();
        windows = {};
        for (QProcess *child : children) {
            child->kill();
            child->waitForFinished(5000);
            delete child;
        }
        WindowTest::TearDown();
    }

    // Starts as the program does, up to the start dialog or what takes its place.
    void startProgram()
    {
        startSeen = false;
        windows = startDesktopWindows(folders, {});
        ASSERT_TRUE(windows.main);
        windows.main->resize(1024, 768);
        windows.main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.main.get()));
        ASSERT_TRUE(waitFor([this] { return windows.main->firstPaintDone(); }));
        QTest::qWait(100);
    }

    // Another instance of the program in a process of its own: it makes a new operational
    // document, enters `analyst` and `flow`, and waits for its copy to be written.
    QProcess *startChild(const QString &analyst, const QString &flow)
    {
        auto *child = new QProcess;
        children << child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PED_CHILD_ANALYST", analyst);
        env.insert("PED_CHILD_FLOW", flow);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", QString("--gtest_filter=") + kChildTest });
        // Its test runner speaks first; the child's own line says its copy is written.
        QByteArray said;
        waitFor(
            [&] {
                while (said != "copied" && child->canReadLine())
                    said = child->readLine().trimmed();
                return said == "copied" || child->state() == QProcess::NotRunning;
            },
            60000);
        EXPECT_EQ(said, "copied") << said.toStdString();
        return child;
    }
    // The same, killed with SIGKILL once its copy is written: its lock and copy stay behind.
    void killedChild(const QString &analyst, const QString &flow)
    {
        QProcess *child = startChild(analyst, flow);
        child->kill(); // SIGKILL
        ASSERT_TRUE(child->waitForFinished(10000));
        EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
    }

    std::vector<RecordedEvent> eventsOf(RecordedEvent::Kind kind) const
    {
        std::vector<RecordedEvent> found;
        for (const RecordedEvent &e : script->events)
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }
    static QString analystOf(AnalysisWindow *w)
    {
        return qs(std::visit([](const auto &c) { return c.basic.analyst; }, w->project()));
    }

    DataFolders folders;
    DesktopWindows windows;
    QTimer watch;
    bool startSeen = false;
    QList<QProcess *> children;
};

class RecoveryChild : public Recovery { };

// The child's part: the program as a user meets it, an entry, then a wait for the kill.
TEST_F(RecoveryChild, DISABLED_TypesAnEntryAndWaits)
{
    // The desktop the program installs, not the scripted one: nothing here asks a question.
    installPlatform(makeQtPlatform());
    startProgram();
    ASSERT_TRUE(startSeen);
    MainWindow &form = *windows.main;
    auto *w = qobject_cast<OperationalWindow *>(newDocument(form, 0));
    ASSERT_NE(w, nullptr);
    enter(w->panel_basdata->edt_anaman, qEnvironmentVariable("PED_CHILD_ANALYST"));
    enter(w->edt_flow, qEnvironmentVariable("PED_CHILD_FLOW"));
    const QString analyst = qEnvironmentVariable("PED_CHILD_ANALYST");
    // Copied once the analyst's text is in a copy of this instance.
    const QString instance = DocumentRecovery::of(form)->store().instanceId();
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString &f : recoveryFiles())
                if (f.startsWith(instance) && f.endsWith(".info")
                    && QFile::exists(recoveryFolder() + '/' + QString(f).replace(".info", ".PFF")))
                    return fileBytes(recoveryFolder() + '/' + QString(f).replace(".info", ".PFF"))
                        .contains(analyst.toUtf8());
            return false;
        },
        10000));
    std::printf("copied\n");
    std::fflush(stdout);
    for (;;)
        QTest::qWait(1000);
}

TEST_F(Recovery, AKilledProgramsEntryComesBackThroughTheDefaultButton)
{
    killedChild("Killed9", "120");
    const QStringList left = recoveryFiles();
    ASSERT_EQ(copiesIn(left).size(), 2) << left.join(' ').toStdString(); // the project and its companion

    startProgram();
    // The question came before the start dialog, which is not shown after a recovery.
    const std::vector<RecordedEvent> questions = eventsOf(RecordedEvent::Recovery);
    ASSERT_EQ(questions.size(), 1u) << describe(*script);
    EXPECT_EQ(questions[0].caption, u("恢復文件"));
    const QStringList row = questions[0].text.split('\t');
    ASSERT_EQ(row.size(), 3) << questions[0].text.toStdString();
    EXPECT_EQ(row[0], "Vareruziduz1");
    EXPECT_EQ(row[1], ""); // a new document: no original file
    EXPECT_FALSE(startSeen);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    MainWindow &form = *windows.main;
    ASSERT_EQ(form.childWindowCount(), 1);
    auto *w = qobject_cast<OperationalWindow *>(form.activeAnalysisWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->document().title(), "Vareruziduz1");
    EXPECT_EQ(w->documentTitle(), "Vareruziduz1");
    EXPECT_EQ(w->panel_basdata->edt_anaman->text(), "Killed9");
    EXPECT_EQ(w->edt_flow->text(), "120");
    EXPECT_EQ(analystOf(w), "Killed9");
    EXPECT_TRUE(w->document().savePath().isEmpty()); // a new document stays unsaved
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(form.commands().save.item()->isEnabled());
    // The report is the recovered case's, computed again: 120 people a minute on 1.5 m is 80
    // per metre, grade F.
    ASSERT_TRUE(waitFor([w] { return fileBytes(w->reportPane()->path()).contains("Killed9"); }));
    EXPECT_EQ(w->lab_levs->text(), "F");
    EXPECT_EQ(w->lab_flow->text(), "80");

    // The killed instance's copy and lock are gone; this instance keeps its own copy.
    DocumentRecovery *recovery = DocumentRecovery::of(form);
    recovery->waitForWrites();
    for (const QString &f : left)
        EXPECT_FALSE(recoveryFiles().contains(f)) << f.toStdString();
    EXPECT_EQ(recovery->store().ownCopies().size(), 1);

    // Closing asks about the recovered changes; No closes it and its copy goes.
    script->messageAnswers = { MsgAnswer::No };
    form.FileCloseClick();
    const std::vector<RecordedEvent> asked = script->messages();
    ASSERT_EQ(asked.size(), 1u) << describe(*script);
    EXPECT_EQ(asked[0].text, u("您要將變更儲存到Vareruziduz1嗎？"));
    ASSERT_TRUE(waitFor([&] { return form.childWindowCount() == 0; }));
    ASSERT_TRUE(waitFor([&] {
        recovery->waitForWrites();
        return recovery->store().ownCopies().isEmpty();
    }));
}

// A recovered copy of a saved project: its save target is the original file, which Save
// writes without asking for a name, and its window is the planning window it came from.
TEST_F(Recovery, ARecoveredProjectIsSavedToItsOriginalFile)
{
    const QString original = work.filePath(u("規劃.PFF"));
    QFile::copy(QString(PED_FIXTURES_DIR) + "/pff/planning_edited.PFF", original);
    const QByteArray before = fileBytes(original);
    {
        RecoveryStore other(recoveryFolder());
        ASSERT_EQ(other.open(), std::nullopt);
        const ReadResult read = readProject(ss(original), { 2027, 1, 4 });
        ASSERT_TRUE(read.ok());
        Project changed = *read.project;
        std::get<PlanningCase>(changed).basic.analyst = "RecoveredAnalyst";
        const QDateTime at(QDate(2027, 1, 3), QTime(23, 59, 0), Qt::UTC);
        ASSERT_EQ(other.write(other.newCopyName(), encodeProject(changed).bytes,
                      { original, AnalysisType::Planning, u("規劃.PFF"), at }),
            std::nullopt);
        // Its instance is gone (the store let go of its lock); its copy stays.
    }
    startProgram();
    const std::vector<RecordedEvent> questions = eventsOf(RecordedEvent::Recovery);
    ASSERT_EQ(questions.size(), 1u) << describe(*script);
    EXPECT_EQ(questions[0].text, u("規劃.PFF\t") + original + u("\t2027-01-03T23:59:00Z"));
    auto *w = qobject_cast<PlanningWindow *>(windows.main->activeAnalysisWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->document().savePath(), original);
    EXPECT_EQ(w->documentTitle(), u("規劃.PFF"));
    EXPECT_EQ(w->panel_basdata->edt_anaman->text(), "RecoveredAnalyst");
    EXPECT_EQ(fileBytes(original), before); // the user's file untouched until Save

    windows.main->documents().FileSave();
    EXPECT_TRUE(eventsOf(RecordedEvent::SaveDialog).empty()) << describe(*script);
    EXPECT_TRUE(fileBytes(original).contains("RecoveredAnalyst"));
    EXPECT_FALSE(w->document().isModified());
    DocumentRecovery *recovery = DocumentRecovery::of(*windows.main);
    ASSERT_TRUE(waitFor([&] {
        recovery->waitForWrites();
        return recovery->store().ownCopies().isEmpty();
    }));
}

// File > New after a recovery never gives a name a recovered document has: the number of open
// windows, passed over while an open window already has that name.
TEST_F(Recovery, ANewDocumentAfterARecoveryTakesANameNoOpenWindowHas)
{
    const ReadResult read = readProject(std::string(PED_FIXTURES_DIR) + "/pff/operational_edited.PFF", { 2027, 1, 4 });
    ASSERT_TRUE(read.ok());
    const std::string bytes = encodeProject(*read.project).bytes;
    struct Case {
        QStringList recovered; // the names of new documents left by a killed instance
        QStringList made; // the names of two new documents made after the recovery
    };
    const Case cases[] = {
        // The killed instance had closed its first window.
        { { "Vareruziduz2" }, { "Vareruziduz3", "Vareruziduz4" } },
        { { "Vareruziduz1" }, { "Vareruziduz2", "Vareruziduz3" } },
        { { "Vareruziduz3", "Vareruziduz2" }, { "Vareruziduz4", "Vareruziduz5" } },
        { { "Vareruziduz4" }, { "Vareruziduz2", "Vareruziduz3" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recovered.join(' ').toStdString());
        QDir(recoveryFolder()).removeRecursively();
        {
            RecoveryStore other(recoveryFolder());
            ASSERT_EQ(other.open(), std::nullopt);
            for (const QString &name : c.recovered)
                ASSERT_EQ(other.write(other.newCopyName(), bytes,
                              { {}, AnalysisType::Operational, name, QDateTime::currentDateTimeUtc() }),
                    std::nullopt);
        }
        script->clear();
        startProgram();
        MainWindow &form = *windows.main;
        ASSERT_EQ(form.childWindowCount(), c.recovered.size()) << describe(*script);
        QStringList names;
        for (AnalysisWindow *w : form.analysisWindows())
            names << w->document().title();
        names.sort();
        QStringList recovered = c.recovered;
        recovered.sort();
        ASSERT_EQ(names, recovered);
        // File > New, as the user chooses it from the menu, twice.
        for (const QString &expected : c.made) {
            answerNextDialog([](QWidget *dialog) {
                if (auto *choice = qobject_cast<AnalysisTypeDialog *>(dialog))
                    choice->btn_ok->click();
            });
            form.commands().newDocument.item()->trigger();
            QApplication::processEvents();
            AnalysisWindow *made = form.activeAnalysisWindow();
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->document().title().toStdString(), expected.toStdString());
            EXPECT_EQ(made->document().docName().toStdString(), expected.toStdString());
            EXPECT_EQ(made->documentTitle().toStdString(), expected.toStdString());
        }
        QStringList all;
        for (AnalysisWindow *w : form.analysisWindows())
            all << w->document().title();
        EXPECT_EQ(all.size(), c.recovered.size() + c.made.size());
        EXPECT_EQ(all.removeDuplicates(), 0) << all.join(' ').toStdString();
        DocumentRecovery::of(form)->waitForWrites();
        windows = {};
    }
}

TEST_F(Recovery, DiscardAsksOnceMoreThenRemovesTheCopies)
{
    struct Case {
        const char *what;
        std::deque<RecoveryAnswer> answers;
        std::deque<MsgAnswer> confirm;
        int windows;
        int questions;
        bool startShown;
        bool copiesLeft;
    };
    const Case cases[] = {
        { "Discard, Yes", { RecoveryAnswer::Discard }, { MsgAnswer::Yes }, 0, 1, true, false },
        { "Discard, No, then Recover", { RecoveryAnswer::Discard, RecoveryAnswer::Recover }, { MsgAnswer::No }, 1, 2,
            false, false },
        { "closed without an answer", { RecoveryAnswer::Later }, {}, 0, 1, true, true },
    };
    for (const Case &c : cases) {
        QDir(recoveryFolder()).removeRecursively();
        killedChild("Gone", "60");
        const QStringList left = copiesIn(recoveryFiles());
        script->clear();
        script->recoveryAnswers = c.answers;
        script->messageAnswers = c.confirm;
        startProgram();
        EXPECT_EQ(eventsOf(RecordedEvent::Recovery).size(), size_t(c.questions)) << c.what << describe(*script);
        // Discard's second question, once per Discard.
        const std::vector<RecordedEvent> messages = script->messages();
        ASSERT_EQ(messages.size(), c.confirm.size()) << c.what << describe(*script);
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].text, tx("Recovery.discardQuestion")) << c.what;
            EXPECT_EQ(messages[0].caption, u("恢復文件")) << c.what;
            EXPECT_EQ(messages[0].icon, MsgIcon::Question) << c.what;
            EXPECT_EQ(messages[0].buttons, MsgButtons::YesNo) << c.what;
        }
        EXPECT_EQ(windows.main->childWindowCount(), c.windows) << c.what;
        EXPECT_EQ(startSeen, c.startShown) << c.what;
        DocumentRecovery::of(*windows.main)->waitForWrites();
        for (const QString &f : left)
            EXPECT_EQ(recoveryFiles().contains(f), c.copiesLeft) << c.what << ' ' << f.toStdString();
        windows = {};
    }
}

TEST_F(Recovery, ACopyThatCannotBeReadIsNamedOnceAndMovedAside)
{
    // A killed instance's copy, and one beside it whose project was cut short.
    killedChild("Readable", "60");
    QDir().mkpath(recoveryFolder());
    const QString broken = "00000000000000aa-1";
    {
        QFile pff(recoveryFolder() + '/' + broken + ".PFF");
        ASSERT_TRUE(pff.open(QIODevice::WriteOnly));
        pff.write("0\r\nhalf a project");
        QFile info(recoveryFolder() + '/' + broken + ".info");
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(encodeRecoveryInfo({ {}, AnalysisType::Operational, "Broken", QDateTime::currentDateTimeUtc() }));
    }
    startProgram();
    const std::vector<RecordedEvent> messages = script->messages();
    ASSERT_EQ(messages.size(), 1u) << describe(*script);
    const QString unreadable = recoveryFolder() + "/unreadable";
    EXPECT_EQ(messages[0].text, u("下列恢復檔無法讀取，已移到 %1：\n%2")
                                    .arg(unreadable, broken + ".PFF\n" + broken + ".info"));
    EXPECT_EQ(messages[0].caption, u("錯誤訊息視窗"));
    EXPECT_EQ(messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
    // Moved, never deleted; the readable one is offered and recovered.
    EXPECT_EQ(QDir(unreadable).entryList(QDir::Files, QDir::Name), QStringList({ broken + ".PFF", broken + ".info" }));
    EXPECT_EQ(eventsOf(RecordedEvent::Recovery).size(), 1u);
    ASSERT_EQ(windows.main->childWindowCount(), 1);
    EXPECT_EQ(analystOf(windows.main->activeAnalysisWindow()), "Readable");

    // Named once: the next start says nothing about it.
    windows = {};
    script->clear();
    startProgram();
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_TRUE(eventsOf(RecordedEvent::Recovery).empty());
    EXPECT_TRUE(startSeen);
}

TEST_F(Recovery, TwoInstancesNeverTakeEachOthersCopies)
{
    QProcess *other = startChild("Alive", "60");
    const QStringList theirs = copiesIn(recoveryFiles());
    ASSERT_EQ(theirs.size(), 2);
    // The running instance's copy is not offered.
    startProgram();
    EXPECT_TRUE(eventsOf(RecordedEvent::Recovery).empty()) << describe(*script);
    EXPECT_TRUE(startSeen);
    // This instance's own copies sit beside the other's.
    auto *w = qobject_cast<OperationalWindow *>(newDocument(*windows.main, 0));
    ASSERT_NE(w, nullptr);
    enter(w->panel_basdata->edt_anaman, "Mine");
    DocumentRecovery *recovery = DocumentRecovery::of(*windows.main);
    ASSERT_TRUE(waitFor([&] { return recovery->store().ownCopies().size() == 1; }));
    for (const QString &f : theirs)
        EXPECT_TRUE(recoveryFiles().contains(f)) << f.toStdString();
    EXPECT_EQ(other->state(), QProcess::Running);

    // Once the other has died, the next start offers its copy, and only that one.
    other->kill();
    ASSERT_TRUE(other->waitForFinished(10000));
    windows = {};
    // The normal end of this instance removed its own copy.
    EXPECT_EQ(copiesIn(recoveryFiles()), theirs);
    script->clear();
    startProgram();
    const std::vector<RecordedEvent> questions = eventsOf(RecordedEvent::Recovery);
    ASSERT_EQ(questions.size(), 1u) << describe(*script);
    EXPECT_TRUE(questions[0].text.startsWith("Vareruziduz1\t")) << questions[0].text.toStdString();
    ASSERT_EQ(windows.main->childWindowCount(), 1);
    EXPECT_EQ(analystOf(windows.main->activeAnalysisWindow()), "Alive");
}

// A start that finds its program running hands over and ends: it takes no lock and no copy.
TEST_F(Recovery, AStartThatHandsOverToTheRunningInstanceTouchesNoCopy)
{
    killedChild("Waiting", "60");
    const QStringList left = recoveryFiles();
    script->otherInstanceRunning = true;
    windows = startDesktopWindows(folders, { work.filePath("a.PFF") });
    EXPECT_FALSE(windows.main);
    EXPECT_EQ(script->activationRequestsSent, 1);
    EXPECT_EQ(recoveryFiles(), left);
    EXPECT_TRUE(eventsOf(RecordedEvent::Recovery).empty());
}

TEST_F(Recovery, AnUnwritableFolderGivesOneWarningAndWorkGoesOn)
{
    // Something else in the folder's place: no copy can be written, whoever runs the test.
    QDir().mkpath(QFileInfo(recoveryFolder()).path());
    {
        QFile inTheWay(recoveryFolder());
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    startProgram();
    EXPECT_TRUE(startSeen);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    MainWindow &form = *windows.main;
    QLabel *panel = form.statusPanel(0);
    auto *w = qobject_cast<OperationalWindow *>(newDocument(form, 0));
    ASSERT_NE(w, nullptr);
    enter(w->panel_basdata->edt_anaman, "First");
    const QString warning = tx("Recovery.cannotWrite").arg(recoveryFolder(), "");
    ASSERT_TRUE(waitFor([&] { return panel->text().startsWith(warning); }, 5000)) << panel->text().toStdString();
    // The entry went through, and no message box interrupted the work.
    EXPECT_EQ(analystOf(w), "First");
    ASSERT_TRUE(waitFor([w] { return fileBytes(w->reportPane()->path()).contains("First"); }));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // Once: a hint replaces it, and the next failed copy does not bring it back.
    QStatusTipEvent hint(u("提示"));
    QApplication::sendEvent(&form, &hint);
    ASSERT_EQ(panel->text(), u("提示"));
    enter(w->panel_basdata->edt_anaman, "Second");
    QTest::qWait(DocumentRecovery::kWriteDelayMs + 500);
    EXPECT_EQ(panel->text(), u("提示"));

    // Saving still works.
    const QString path = work.filePath("saved.PFF");
    script->saveAnswers = { path };
    form.documents().FileSave();
    EXPECT_TRUE(QFileInfo::exists(path)) << describe(*script);
}

TEST_F(Recovery, SaveAndCloseRemoveTheCopy)
{
    startProgram();
    MainWindow &form = *windows.main;
    DocumentRecovery *recovery = DocumentRecovery::of(form);
    auto *w = qobject_cast<OperationalWindow *>(newDocument(form, 0));
    ASSERT_NE(w, nullptr);
    // An untouched new document has nothing to recover.
    QTest::qWait(DocumentRecovery::kWriteDelayMs + 300);
    recovery->waitForWrites();
    EXPECT_TRUE(recovery->store().ownCopies().isEmpty());

    enter(w->panel_basdata->edt_anaman, "Kept");
    // Written off the entry's path, a moment later.
    EXPECT_TRUE(recovery->store().ownCopies().isEmpty());
    ASSERT_TRUE(waitFor([&] { return recovery->store().ownCopies().size() == 1; }));
    // Its first file is there; the writer may still be at the other one.
    recovery->waitForWrites();
    const QString copy = recovery->store().ownCopies().front();
    const std::optional<RecoveryInfo> info
        = parseRecoveryInfo(fileBytes(recoveryFolder() + '/' + copy + ".info").toStdString());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->displayName, "Vareruziduz1");
    EXPECT_EQ(info->originalPath, "");
    EXPECT_EQ(info->kind, AnalysisType::Operational);
    EXPECT_EQ(info->changed, script->now.toUTC());
    EXPECT_EQ(fileBytes(recoveryFolder() + '/' + copy + ".PFF"), bytes(encodeProject(w->document().project()).bytes));

    // Saved: the copy goes.
    const QString path = work.filePath("kept.PFF");
    script->saveAnswers = { path };
    form.documents().FileSave();
    ASSERT_TRUE(QFileInfo::exists(path)) << describe(*script);
    ASSERT_TRUE(waitFor([&] { recovery->waitForWrites(); return recovery->store().ownCopies().isEmpty(); }));

    // Changed again: a copy naming the saved file.
    enter(w->panel_basdata->edt_anaman, "Again");
    ASSERT_TRUE(waitFor([&] { return recovery->store().ownCopies().size() == 1; }));
    const QString second = recovery->store().ownCopies().front();
    recovery->waitForWrites();
    const std::optional<RecoveryInfo> saved
        = parseRecoveryInfo(fileBytes(recoveryFolder() + '/' + second + ".info").toStdString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->originalPath, path);

    // Closed without saving: the copy goes too.
    script->messageAnswers = { MsgAnswer::No };
    form.FileCloseClick();
    ASSERT_TRUE(waitFor([&] { return form.childWindowCount() == 0; })) << describe(*script);
    ASSERT_TRUE(waitFor([&] { recovery->waitForWrites(); return recovery->store().ownCopies().isEmpty(); }));

    // At the normal end the lock goes as well.
    windows = {};
    EXPECT_TRUE(recoveryFiles().isEmpty()) << recoveryFiles().join(' ').toStdString();
}

} // namespace
} // namespace ped::test
