// The start dialog: its controls, the new-project, browse and recent-entry roads, the hint of
// long entries, and its single showing on the main window's first paint.
#include "guitest.h"
#include "start_support.h"

#include "document/recent.h"
#include "platform/tx.h"
#include "shell/analysistypedialog.h"
#include "shell/startdialog.h"
#include "shell/recentmenu.h"
#include "windows/reportpane.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace ped::test {
namespace {

// Fixture for tests that drive a StartDialog directly. The tests write the recent list and project
// files into the work directory first, then build the main window and the dialog on it, and read
// the outcome from the dialog, the main window's child count and the events recorded in script.
class StartDialogTest : public GuiTest {
protected:
    QString path(const QString &name) const { return work.filePath(name); }
    QString ini() const { return work.filePath("pedfile.ini"); }

    // Writes the names as full paths, in the order given, into pedfile.ini. It does not create the
    // files themselves, so a test can list an entry that does not exist. The tests call it before
    // startMainWindow, so that the list is in place when the window and the dialog are built.
    void listFiles(const QStringList &names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << path(n);
        writeBytes(ini(), pedfileBytes(paths));
    }

    // The dialog on screen, as the first paint shows it, but without blocking the test.
    static void showDialog(StartDialog &start)
    {
        start.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&start));
    }

    // Row 0 is the browse item, so recent entry n sits in row n. visualItemRect gives viewport
    // coordinates, which is why the click goes to the viewport and not to the list widget itself.
    static void clickRow(StartDialog &start, int row)
    {
        const QRect r = start.lit_files->visualItemRect(start.lit_files->item(row));
        QTest::mouseClick(start.lit_files->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Uses the same row numbering as clickRow. The leading click is part of the gesture, so a test
    // that counts events after this call also checks that the click and the double click together
    // act once.
    static void doubleClickRow(StartDialog &start, int row)
    {
        const QRect r = start.lit_files->visualItemRect(start.lit_files->item(row));
        // As the system delivers it: a click, then the double click and its release.
        QTest::mouseClick(start.lit_files->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(start.lit_files->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(start.lit_files->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Returns the texts from the top row down, with the browse item first.
    static QStringList listTexts(const StartDialog &start)
    {
        QStringList out;
        for (int i = 0; i < start.lit_files->count(); ++i)
            out << start.lit_files->item(i)->text();
        return out;
    }
};

TEST_F(StartDialogTest, OpensWithItsControlsTextsAndTheStartListInFileOrder)
{
    struct Case {
        Language language;
        const char *caption, *item0, *item1, *browse, *ok, *cancel;
    };
    const Case cases[] = {
        { Language::Chinese, "行人設施分析", "開啟新專案", "開啟舊專案", "瀏覽檔案...", "確定", "放棄" },
        { Language::English, "Pedestrian Facility Analysis", "Creative New Project", "Open Project", "File...", "OK",
            "Cancel" },
    };
    // b.PFF is newer than a.PFF but stands last in the list, so file order and time order give
    // different results. gone.PFF is not written at all and must still be listed.
    writeProjectFile(path("a.PFF"), minute(1));
    writeProjectFile(path("b.PFF"), minute(2));
    listFiles({ "a.PFF", "gone.PFF", "b.PFF" });
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.language));
        setLanguage(c.language);
        // The language is set before the window and the dialog are built, and both are rebuilt in
        // each pass, so that their captions come from that pass's language.
        auto form = startMainWindow();
        StartDialog start(form.get());
        EXPECT_EQ(start.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(start.item0->text(), QString::fromUtf8(c.item0));
        EXPECT_EQ(start.item1->text(), QString::fromUtf8(c.item1));
        EXPECT_EQ(start.bbtn_ok->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(start.bbtn_cancel->text(), QString::fromUtf8(c.cancel));
        EXPECT_TRUE(start.radgro_open->title().isEmpty());
        EXPECT_TRUE(start.item0->isChecked());
        EXPECT_FALSE(start.lit_files->isEnabled());
        EXPECT_EQ(start.startChoice(), StartChoice::newProject());
        EXPECT_TRUE(start.isModal());
        // The Active group is named outright, so the lookup does not depend on the list being
        // disabled at this point.
        EXPECT_EQ(start.lit_files->palette().color(QPalette::Active, QPalette::Text), QColor(0x80, 0, 0));
        // The file's order, not the menu's order by file time.
        EXPECT_EQ(listTexts(start),
            (QStringList { QString::fromUtf8(c.browse), path("a.PFF"), path("gone.PFF"), path("b.PFF") }));
        EXPECT_EQ(RecentMenu::of(*form)->RecentFiles().first(), path("b.PFF"));
    }
}

TEST_F(StartDialogTest, AnEmptyListShowsOnlyTheBrowseItem)
{
    writeBytes(ini(), QByteArray());
    auto form = startMainWindow();
    StartDialog start(form.get());
    EXPECT_EQ(listTexts(start), QStringList { QString::fromUtf8("瀏覽檔案...") });
    // startList holds the recent entries without the browse item: the list widget shows one row
    // here while startList is empty.
    EXPECT_TRUE(start.startList().isEmpty());
}

TEST_F(StartDialogTest, TheRadioGroupAndListClicksSetTheChoice)
{
    // Neither file exists. Choosing a row must not open anything, which the check for no events at
    // the end confirms.
    listFiles({ "a.PFF", "b.PFF" });
    auto form = startMainWindow();
    StartDialog start(form.get());
    showDialog(start);

    start.item1->click();
    EXPECT_TRUE(start.lit_files->isEnabled());
    // Switching to "open" makes the browse row current by itself, so the choice is already valid
    // before a row is clicked.
    EXPECT_EQ(start.lit_files->currentRow(), 0);
    EXPECT_EQ(start.startChoice(), StartChoice::browse());

    // The rows go from an entry to the other entry, back to browse and to an entry again, so each
    // click has to replace the choice left by the one before.
    const std::pair<int, StartChoice> rowsAndChoices[] = { { 2, StartChoice::startEntry(2) },
        { 1, StartChoice::startEntry(1) }, { 0, StartChoice::browse() }, { 2, StartChoice::startEntry(2) } };
    for (const auto &[row, choice] : rowsAndChoices) {
        clickRow(start, row);
        EXPECT_EQ(start.startChoice(), choice) << row;
    }

    // Row 2 was the last one clicked, yet the choice becomes a new project: the radio button
    // outranks the row chosen in the list.
    start.item0->click();
    EXPECT_FALSE(start.lit_files->isEnabled());
    EXPECT_EQ(start.startChoice(), StartChoice::newProject());
    EXPECT_TRUE(script->events.empty()) << describe(*script);
}

TEST_F(StartDialogTest, BrowseThenCancelBringsTheDialogBack)
{
    listFiles({ "a.PFF" });
    auto form = startMainWindow();
    StartDialog start(form.get());
    QSignalSpy finished(&start, &QDialog::finished);
    showDialog(start);
    start.item1->click();

    // A recent entry chosen, then the browse item again, then OK: the file dialog.
    clickRow(start, 1);
    clickRow(start, 0);
    start.bbtn_ok->click();
    // No answer was put in script->openAnswers, so the file dialog counts as cancelled. One event
    // means the dialog was asked for once and no message followed. The assertion also guards the
    // index below.
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_EQ(script->events[0].kind, RecordedEvent::OpenDialog);
    EXPECT_EQ(script->events[0].text, QString("*.PFF"));
    EXPECT_FALSE(start.openResult());
    EXPECT_TRUE(start.isVisible());
    EXPECT_EQ(finished.count(), 0);

    // The same by double-clicking the browse item.
    script->clear();
    // The double click starts with an ordinary click on the same row. One recorded event shows
    // that the pair opens one file dialog, not two.
    doubleClickRow(start, 0);
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_EQ(script->events[0].kind, RecordedEvent::OpenDialog);
    EXPECT_TRUE(start.isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(form->childWindowCount(), 0);
}

TEST_F(StartDialogTest, BrowseClosesTheDialogOnlyWhenAProjectOpened)
{
    writeProjectFile(path("good.PFF"), minute(1));
    // The extension is right and the content is not, so this file gets past the name test and
    // fails when it is read.
    writeBytes(path("broken.PFF"), "not a project\r\n");
    writeBytes(ini(), QByteArray());
    auto form = startMainWindow();
    StartDialog start(form.get());
    QSignalSpy finished(&start, &QDialog::finished);
    showDialog(start);
    start.item1->click();

    // A wrong extension: the Open command's message, and the dialog returns.
    script->openAnswers = { path("good.txt") };
    start.bbtn_ok->click();
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("檔案格式錯誤，無法開啟"));
    // openResult is false here, as after a cancel, because the name was refused before any file
    // was read.
    EXPECT_FALSE(start.openResult());
    EXPECT_TRUE(start.isVisible());

    // A file that passes the extension test but is no project: the reader's message, and back.
    script->clear();
    script->openAnswers = { path("broken.PFF") };
    start.bbtn_ok->click();
    // openResult is true although no window was opened: it reports that the answer passed the
    // extension test, not that a project was loaded. The dialog therefore cannot close on this
    // value alone; it must stay until a window exists.
    EXPECT_TRUE(start.openResult());
    EXPECT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_TRUE(start.isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(form->childWindowCount(), 0);

    script->clear();
    script->openAnswers = { path("good.PFF") };
    start.bbtn_ok->click();
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_FALSE(start.isVisible());
    // OK was clicked three times in this test. A count of one shows that the two failed attempts
    // did not finish the dialog and reopen it.
    EXPECT_EQ(finished.count(), 1);
    // Open enters the path in the recent list.
    EXPECT_TRUE(RecentMenu::of(*form)->RecentFiles().contains(path("good.PFF")));
}

TEST_F(StartDialogTest, NewProjectClosesTheDialogWhetherOrNotADocumentWasCreated)
{
    struct Case {
        const char *name;
        bool chooseOk;
        int windows;
    };
    // Cancelling the analysis choice leaves no window, but the start dialog closes all the same.
    // This differs from the browse road, where a cancel brings the dialog back.
    const Case cases[] = { { "choice cancelled", false, 0 }, { "choice confirmed", true, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = startMainWindow();
        StartDialog start(form.get());
        QSignalSpy finished(&start, &QDialog::finished);
        showDialog(start);
        bool startHiddenDuringChoice = false;
        // The answer is set up before OK is clicked, because that click returns only after the
        // choice dialog has been dealt with. The lambda can hold references to locals for the same
        // reason.
        answerNextDialog([&](QWidget *dialog) {
            auto *choice = qobject_cast<AnalysisTypeDialog *>(dialog);
            ASSERT_NE(choice, nullptr);
            startHiddenDuringChoice = !start.isVisible();
            (c.chooseOk ? choice->btn_ok : choice->btn_cancel)->click();
        });
        start.bbtn_ok->click();
        // The flag starts as false, so this also fails if the choice dialog never appeared and the
        // answer did not run.
        EXPECT_TRUE(startHiddenDuringChoice);
        EXPECT_EQ(form->childWindowCount(), c.windows);
        EXPECT_FALSE(start.isVisible());
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST_F(StartDialogTest, ARecentEntryMustEndInUpperCasePff)
{
    // Both files are real projects that differ only in the case of the extension, so a refusal can
    // come only from the name. The test needs a file system that keeps the two names apart.
    writeProjectFile(path("case.pff"), minute(1));
    writeProjectFile(path("case.PFF"), minute(2));
    listFiles({ "case.pff", "case.PFF" });
    // The refusal stays Chinese in the English build.
    for (Language language : { Language::Chinese, Language::English }) {
        SCOPED_TRACE(int(language));
        setLanguage(language);
        auto form = startMainWindow();
        StartDialog start(form.get());
        QSignalSpy finished(&start, &QDialog::finished);
        showDialog(start);
        start.item1->click();
        // script belongs to the fixture and outlives each pass's window, so without this the
        // second pass would count the messages of the first.
        script->clear();

        clickRow(start, 1);
        start.bbtn_ok->click();
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("檔案格式錯誤或找不到檔案，無法開啟"));
        EXPECT_EQ(script->messages()[0].caption, QString::fromUtf8("錯誤訊息視窗"));
        EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
        EXPECT_TRUE(start.isVisible());
        EXPECT_EQ(finished.count(), 0);

        // Double-clicking the refused entry likewise; the dialog stays.
        doubleClickRow(start, 1);
        // One message from OK and one from the double click; the click that leads the double click
        // adds none.
        EXPECT_EQ(script->messages().size(), 2u) << describe(*script);
        EXPECT_TRUE(start.isVisible());

        doubleClickRow(start, 2);
        // The count is still two, so opening the upper-case entry raised no message of its own.
        EXPECT_EQ(script->messages().size(), 2u) << describe(*script);
        EXPECT_EQ(form->childWindowCount(), 1);
        EXPECT_FALSE(start.isVisible());
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST_F(StartDialogTest, AnEntryThatIsNoProjectShowsTheDialogsOwnMessage)
{
    writeBytes(path("notes.PFF"), "not a project\r\n");
    listFiles({ "notes.PFF" });
    // The dialog's message stays Chinese in the English build.
    for (Language language : { Language::Chinese, Language::English }) {
        SCOPED_TRACE(int(language));
        setLanguage(language);
        auto form = startMainWindow();
        StartDialog start(form.get());
        showDialog(start);
        start.item1->click();
        script->clear();
        clickRow(start, 1);
        start.bbtn_ok->click();
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        // This is the text also shown for an entry with a lower-case extension. The dialog uses
        // one message for a wrong name and for wrong content, while a file that is missing gets a
        // different one.
        EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("檔案格式錯誤或找不到檔案，無法開啟"));
        EXPECT_EQ(script->messages()[0].caption, QString::fromUtf8("錯誤訊息視窗"));
        EXPECT_TRUE(start.isVisible());
        EXPECT_EQ(form->childWindowCount(), 0);
    }
}

TEST_F(StartDialogTest, AMissingEntryShowsTheReadersMessageAndTheDialogStays)
{
    writeProjectFile(path("a.PFF"), minute(1));
    listFiles({ "gone.PFF", "a.PFF" });
    auto form = startMainWindow();
    StartDialog start(form.get());
    QSignalSpy finished(&start, &QDialog::finished);
    showDialog(start);
    start.item1->click();
    // Taken before either entry is tried, for the comparison at the end. Opening through the
    // browse item does add the path to the recent list; opening an entry that is already listed
    // must leave the list as it was.
    const QStringList menuBefore = RecentMenu::of(*form)->RecentFiles();

    clickRow(start, 1);
    EXPECT_EQ(start.startChoice(), StartChoice::startEntry(1));
    start.bbtn_ok->click();
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("檔案不存在，無法開啟"));
    EXPECT_TRUE(start.isVisible());
    EXPECT_EQ(finished.count(), 0);

    // The other entry opens; neither changes the recent list.
    clickRow(start, 2);
    start.bbtn_ok->click();
    EXPECT_EQ(form->childWindowCount(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), menuBefore);
}

TEST_F(StartDialogTest, CancelAndTheCloseBoxCloseTheDialogAndDoNothingElse)
{
    for (bool closeBox : { false, true }) {
        SCOPED_TRACE(closeBox);
        auto form = startMainWindow();
        StartDialog start(form.get());
        QSignalSpy finished(&start, &QDialog::finished);
        showDialog(start);
        // Both ways out must finish the dialog exactly once and record no event, so neither may
        // ask a question or show a message.
        if (closeBox)
            start.close();
        else
            start.bbtn_cancel->click();
        EXPECT_FALSE(start.isVisible());
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(form->childWindowCount(), 0);
        EXPECT_TRUE(script->events.empty()) << describe(*script);
    }
}

TEST_F(StartDialogTest, LongEntriesAreShownInFullInTheHint)
{
    // 45 code page 950 bytes or more: the hint is the text; fewer: no hint.
    const QString dir = "/d/";
    // The entries lie on both sides of the limit and tell ways of counting apart. The third has 18
    // two-byte characters, 36 + 7 = 43 bytes, but would be 61 in UTF-8. The fourth has 19, 38 + 7
    // = 45 bytes, but is only 26 characters long. Counting UTF-8 bytes or characters would fail
    // one of them.
    const QStringList entries = {
        dir + QString(38, 'x') + ".PFF", // 45 bytes
        dir + QString(37, 'x') + ".PFF", // 44 bytes
        dir + QString::fromUtf8("資料夾資料夾資料夾資料夾資料夾資料夾") + ".PFF", // 18 characters, 43 bytes
        dir + QString::fromUtf8("資料夾資料夾資料夾資料夾資料夾資料夾資") + ".PFF", // 45 bytes
    };
    const QString expectedHints[] = { entries[0], QString(), QString(), entries[3] };
    // The program's own encoder is used here because pedfileBytes writes UTF-8 and fits ASCII
    // paths only.
    ASSERT_EQ(writeRecentFile(ini(), encodeRecentForExit(entries)), std::nullopt);
    auto form = startMainWindow();
    StartDialog start(form.get());
    showDialog(start);
    start.item1->click();
    ASSERT_EQ(start.lit_files->count(), 5);
    for (int i = 0; i < 4; ++i) {
        // Row 0 is the browse item, so entry i is in row i + 1.
        start.lit_files->setCurrentRow(i + 1);
        // A leftover hint is planted so that a short entry passes only if the mouse move clears
        // it, not merely if nothing sets one.
        start.lit_files->setToolTip("stale");
        // The position is the same in each pass; the hint expected is that of the row made current
        // above. sendEvent delivers at once, so the event can live on the stack and the hint can
        // be read straight after.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), start.lit_files->viewport()->mapToGlobal(QPointF(5, 5)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(start.lit_files->viewport(), &move);
        EXPECT_EQ(start.lit_files->toolTip(), expectedHints[i]) << i;
    }
}

// While the start dialog is read, the window its New makes is made ahead, hidden; New then shows
// that window, and any other way out of the dialog drops it with its report file.
class WindowMadeAhead : public StartDialogTest {
protected:
    // The analysis windows that are windows of their own (hidden, not in the main window).
    static QList<AnalysisWindow *> windowsApart()
    {
        // topLevelWidgets also returns hidden widgets, which is how the window made ahead is
        // found. A window placed inside the main window is a child there and drops out of this
        // list.
        QList<AnalysisWindow *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<AnalysisWindow *>(w))
                out << a;
        return out;
    }
    // Reads the directory anew at each call and needs form to be set.
    QStringList reportFiles() const
    {
        return QDir(form->workspace().reportDir).entryList(QDir::Files);
    }

    // Shows the start dialog as the first paint does, waits until the window has been made
    // ahead, then runs `answer` on the dialog, which is to close it.
    void readTheDialogThen(const std::function<void(StartDialog &)> &answer)
    {
        // Control runs through nested event loops: showing the form emits firstPainted, whose
        // handler starts the poll timer and then blocks in showStart. The timer fires inside that
        // loop, and once the window is ready it records the state and runs the answer. closed is
        // set after showStart returns.
        form = startMainWindow();
        start = std::make_unique<StartDialog>(form.get());
        QObject::connect(form.get(), &MainWindow::firstPainted, [this, answer] {
            filesBefore = reportFiles();
            auto *poll = new QTimer(start.get());
            QObject::connect(poll, &QTimer::timeout, [this, poll, answer] {
                if (!form->hasPreparedWindow())
                    return;
                // Stopped before the answer runs, because the answer may open the choice dialog
                // with an event loop of its own, in which the timer would fire again and answer
                // twice.
                poll->stop();
                for (AnalysisWindow *w : windowsApart())
                    ahead << w;
                aheadHidden = !ahead.isEmpty() && !ahead[0]->isVisible();
                // Read before the answer, since the answer may remove the file. Taking away the
                // names in filesBefore leaves what was written while the dialog was open.
                aheadFiles = reportFiles();
                for (const QString &earlier : std::as_const(filesBefore))
                    aheadFiles.removeAll(earlier);
                answer(*start);
            });
            poll->start(50);
            start->showStart();
            closed = true;
        });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return closed; }, 10000)) << "the start dialog did not close";
        QApplication::processEvents();
    }
    // Answers the choice dialog with the operational (0) or planning (1) analysis.
    void chooseNext(int type)
    {
        // Must be called before the click that opens the choice dialog. type is captured by value
        // because the lambda runs after this method has returned.
        answerNextDialog([type](QWidget *dialog) {
            if (auto *choice = qobject_cast<AnalysisTypeDialog *>(dialog)) {
                (type == 0 ? choice->item0 : choice->item1)->click();
                choice->btn_ok->click();
            }
        });
    }

    // start is built on form, so it has to be destroyed first. Members are destroyed in reverse
    // order of declaration, which keeps that rule; code that resets them by hand must do the same.
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<StartDialog> start;
    bool closed = false;
    // Null once the window made ahead is gone.
    QList<QPointer<AnalysisWindow>> ahead;
    bool aheadHidden = false;
    // The report files there before the dialog showed, and those made while it was read.
    QStringList filesBefore;
    QStringList aheadFiles;
};

TEST_F(WindowMadeAhead, NewShowsTheWindowMadeWhileTheDialogWasRead)
{
    readTheDialogThen([this](StartDialog &dialog) {
        chooseNext(0);
        dialog.bbtn_ok->click();
    });
    ASSERT_EQ(ahead.size(), 1) << "no window was made ahead";
    EXPECT_TRUE(aheadHidden);
    ASSERT_EQ(aheadFiles.size(), 1);
    ASSERT_EQ(form->childWindowCount(), 1);
    AnalysisWindow *shown = form->activeAnalysisWindow();
    EXPECT_EQ(shown, ahead[0]);
    EXPECT_TRUE(shown->isVisible());
    // The window has moved into the main window, so it no longer counts as a window of its own.
    EXPECT_TRUE(windowsApart().isEmpty());
    EXPECT_EQ(shown->windowKind(), WindowKind::Operational);
    EXPECT_EQ(shown->document().docName(), tx("Document.newName") + "1");
    // Its report is the new case's, in its own file, the same bytes a window made at New writes.
    EXPECT_EQ(QFileInfo(shown->reportPane()->path()).fileName(), aheadFiles[0]);
    // 46.67 is the new case's flow per metre, 70 / 1.5. The second window is made directly at New
    // with the clock unmoved, so its report must match byte for byte.
    const QByteArray report = readBytes(shown->reportPane()->path());
    EXPECT_TRUE(report.contains("46.67")) << report.toStdString();
    AnalysisWindow *second = newDocument(*form, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, shown);
    EXPECT_EQ(readBytes(second->reportPane()->path()), report);
}

TEST_F(WindowMadeAhead, AnyOtherWayOutDropsItWithItsReportFile)
{
    struct Case {
        const char *what;
        std::function<void(StartDialog &)> answer;
        int windows;
        std::optional<WindowKind> kind;
    };
    const Case cases[] = {
        { "cancelled", [](StartDialog &d) { d.bbtn_cancel->click(); }, 0, std::nullopt },
        { "a planning analysis chosen",
            [this](StartDialog &d) {
                chooseNext(1);
                d.bbtn_ok->click();
            },
            1, WindowKind::Planning },
        { "New on the next day",
            [this](StartDialog &d) {
                // The kind chosen is the one made ahead, but the date has changed since. The
                // prepared window is dropped all the same and a fresh one is made with the new
                // day.
                script->now = script->now.addDays(1);
                chooseNext(0);
                d.bbtn_ok->click();
            },
            1, WindowKind::Operational },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // These are fixture members carried from case to case. A closed left at true would end the
        // wait early, and ahead is appended to, so old entries would spoil the count of one.
        closed = false;
        ahead.clear();
        const QDateTime before = script->now;
        // The dialog closes a few seconds after the window was made ahead: another report name.
        readTheDialogThen([&c, this](StartDialog &d) {
            script->now = script->now.addSecs(7);
            c.answer(d);
        });
        ASSERT_EQ(ahead.size(), 1) << "no window was made ahead";
        ASSERT_EQ(aheadFiles.size(), 1) << aheadFiles.join(", ").toStdString();
        // The QPointer turns null when the window is deleted, so this proves more than that it was
        // hidden or taken off the screen.
        EXPECT_TRUE(ahead[0].isNull()) << "the window made ahead is still there";
        EXPECT_TRUE(windowsApart().isEmpty());
        EXPECT_FALSE(reportFiles().contains(aheadFiles[0])) << "its report file stayed";
        ASSERT_EQ(form->childWindowCount(), c.windows);
        if (c.kind) {
            AnalysisWindow *shown = form->activeAnalysisWindow();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->windowKind(), *c.kind);
            EXPECT_TRUE(reportFiles().contains(QFileInfo(shown->reportPane()->path()).fileName()));
        }
        // The name is made a std::string so that the text is compared and not two pointers. The
        // report must carry the moved date; one written by the window made ahead would carry the
        // day before.
        if (std::string(c.what) == "New on the next day") {
            EXPECT_TRUE(readBytes(form->activeAnalysisWindow()->reportPane()->path()).contains("2026/12/15"));
        }
        // The dialog goes before the window it was built on, and the clock is put back so that the
        // next case starts from the same moment.
        start.reset();
        form.reset();
        script->now = before;
    }
}

TEST_F(StartDialogTest, TheFirstPaintShowsTheDialogModallyOnce)
{
    auto form = startMainWindow();
    StartDialog start(form.get());
    int shown = 0;
    bool modalWhileShown = false;
    QObject::connect(form.get(), &MainWindow::firstPainted, [&] {
        ++shown;
        // Queued before showStart, which blocks until the dialog closes. The timer then fires
        // inside the dialog's own event loop, where it can see the dialog as the active modal
        // widget and cancel it.
        QTimer::singleShot(0, [&] {
            modalWhileShown = QApplication::activeModalWidget() == &start && start.isVisible();
            start.bbtn_cancel->click();
        });
        start.showStart();
    });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTRY_COMPARE(shown, 1);
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(start.isVisible());
    // Forces another paint of the main window. The count must stay at one, since firstPainted
    // belongs to the first paint alone.
    form->repaint();
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace ped::test
