// The recent-file list in the main window: read at start-up, shown in the File menu, extended by
// Open and Save, opened from the menu and stored by Exit and at the end of the program.
#include "guitest.h"
#include "start_support.h"

#include "shell/recentmenu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace ped::test {
namespace {

// Drives a real main window through scripted dialog answers and checks the recent-file list in
// three places: the paths RecentMenu holds, the captions of the visible menu items, and the bytes
// of pedfile.ini. A typical test gives project files known times, writes the list, and only then
// starts the window, because the list is read and sorted at the start. It then opens, saves or
// triggers items and closes the form, which stores the list again. The script object is shared
// with the window and records messages and beeps, so tests clear it before they count.
class RecentMenuTest : public GuiTest {
protected:
    QString path(const QString &name) const { return work.filePath(name); }
    // The list in the working folder. The program uses it only when it exists at the start, so a
    // test that does not write it gets the per-user list instead.
    QString ini() const { return work.filePath("pedfile.ini"); }

    // Project files named `names`, the first oldest, a minute apart.
    void projects(const QStringList &names, int firstMinute = 0)
    {
        // The position in `names` sets the age: with firstMinute 10, the third name gets minute
        // 12. Tests rely on this, since the list is ordered by file time and not by name.
        for (int i = 0; i < names.size(); ++i)
            writeProjectFile(path(names[i]), minute(firstMinute + i));
    }

    QStringList paths(const QStringList &names) const
    {
        QStringList out;
        for (const QString &n : names)
            out << path(n);
        return out;
    }

    // The captions of the visible recent items, in menu order.
    static QStringList captions(const MainWindow &form)
    {
        QStringList out;
        // Hidden items are skipped, so a file that is still in RecentFiles() but has lost its menu
        // item does not appear here.
        for (QAction *item : form.recentItems())
            if (item->isVisible())
                out << item->text();
        return out;
    }

    // Builds captions as the position from 0 followed directly by the full path, so the second
    // name gives "1" and its path. An ampersand is not doubled here, so names that contain one
    // need captions written out by hand.
    QStringList expectedCaptions(const QStringList &names) const
    {
        QStringList out;
        for (int i = 0; i < names.size(); ++i)
            out << QString::number(i) + path(names[i]);
        return out;
    }

    // Opens `name` through the Open command's dialog.
    void open(MainWindow &form, const QString &name)
    {
        // The answer must be in place before FileOpen runs, because the command takes its path
        // from the script instead of a real dialog. The assignment also replaces answers left over
        // from an earlier call.
        script->openAnswers = { path(name) };
        form.documents().FileOpen();
    }
};

TEST_F(RecentMenuTest, StartUpListsTheFileSortedByFileTimeWithDigitCaptions)
{
    // The creation order a, c, b, R&D differs from the alphabet and from the order written to the
    // list below, so only sorting by file time can give the expected result.
    projects({ "a.PFF", "c.PFF", "b.PFF", "R&D.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "gone.PFF", "a.PFF", "b.PFF", "c.PFF", "R&D.PFF" })));
    auto form = startMainWindow();
    RecentMenu *recent = RecentMenu::of(*form);
    ASSERT_NE(recent, nullptr);

    // Newest file first; the missing file is still listed, after the others.
    EXPECT_EQ(recent->RecentFiles(), paths({ "R&D.PFF", "b.PFF", "c.PFF", "a.PFF", "gone.PFF" }));
    // Qt reads a single & in an action's text as a shortcut mark, so the caption must hold && to
    // show one. The stored path keeps its single &.
    const QStringList expected = { "0" + path("R&&D.PFF"), "1" + path("b.PFF"), "2" + path("c.PFF"),
        "3" + path("a.PFF"), "4" + path("gone.PFF") };
    EXPECT_EQ(captions(*form), expected);
    // The menu has ten fixed items. Five paths fill items 0 to 4, and items 5 to 9 must stay
    // hidden.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(form->recentItems()[i]->isVisible(), i < 5) << i;
    EXPECT_TRUE(form->recentSeparator()->isVisible());
    // itemPath counts from 1 while captions and recentItems() count from 0, so itemPath(5) belongs
    // to the item with caption digit 4.
    EXPECT_EQ(recent->itemPath(1), path("R&D.PFF"));
    EXPECT_EQ(recent->itemPath(5), path("gone.PFF"));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(RecentMenuTest, WithoutAWorkingFolderListThePerUserOneIsUsedAndTheWorkingOneNeverCreated)
{
    const QString perUser = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("pedestrian/pedfile.ini");
    QFile::remove(perUser); // a first start
    projects({ "a.PFF" });
    {
        // The inner block destroys the form before the stored list is read below.
        auto form = startMainWindow();
        EXPECT_EQ(form->workspace().pedfileIni, perUser);
        EXPECT_TRUE(QFileInfo(perUser).isFile());
        // The start creates the per-user list as an empty file, and an empty list is valid: it
        // gives no items and no message.
        EXPECT_EQ(readBytes(perUser), QByteArray());
        EXPECT_TRUE(captions(*form).isEmpty());
        open(*form, "a.PFF");
        EXPECT_EQ(captions(*form), expectedCaptions({ "a.PFF" }));
        EXPECT_TRUE(form->close());
    }
    EXPECT_EQ(readBytes(perUser), pedfileBytes(paths({ "a.PFF" })));
    // Neither the start nor the end may create a list in the working folder, because a later start
    // there would then use it instead of the per-user one.
    EXPECT_FALSE(QFileInfo::exists(ini()));
    QFile::remove(perUser);
}

TEST_F(RecentMenuTest, ADeletedFileStaysListedUntilTheNextOpenAndLeavesTheFileAtTheEnd)
{
    projects({ "a.PFF", "b.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "a.PFF", "gone.PFF", "b.PFF" })));
    auto form = startMainWindow();
    EXPECT_EQ(captions(*form), expectedCaptions({ "b.PFF", "a.PFF", "gone.PFF" }));

    // Minute 10 makes c.PFF newer than a.PFF (0) and b.PFF (1), so it must come first.
    projects({ "c.PFF" }, 10);
    open(*form, "c.PFF");
    // After the open, the list and the menu differ: the list keeps all four paths, while the menu
    // shows only the three files that exist.
    EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), paths({ "c.PFF", "b.PFF", "a.PFF", "gone.PFF" }));
    EXPECT_EQ(captions(*form), expectedCaptions({ "c.PFF", "b.PFF", "a.PFF" }));
    EXPECT_FALSE(form->recentItems()[3]->isVisible());
    EXPECT_TRUE(form->recentSeparator()->isVisible());
    // Each item opens the file its caption shows.
    EXPECT_EQ(RecentMenu::of(*form)->itemPath(3), path("a.PFF"));

    EXPECT_TRUE(form->close());
    EXPECT_EQ(readBytes(ini()), pedfileBytes(paths({ "c.PFF", "b.PFF", "a.PFF" })));
}

TEST_F(RecentMenuTest, TheEleventhFileReplacesTheOldestAndAnOlderFileGoesToTheEnd)
{
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QString("f%1.PFF").arg(i);
    // f1 gets minute 5 and f10 minute 14, which leaves room for old.PFF at minute 0 and new.PFF at
    // minute 30 on either side.
    projects(ten, 5); // f1 oldest
    projects({ "old.PFF" }, 0);
    projects({ "new.PFF" }, 30);
    QStringList newestFirst = ten;
    std::reverse(newestFirst.begin(), newestFirst.end());
    writeBytes(ini(), pedfileBytes(paths(ten)));
    auto form = startMainWindow();
    RecentMenu *recent = RecentMenu::of(*form);
    EXPECT_EQ(recent->RecentFiles(), paths(newestFirst));

    open(*form, "new.PFF");
    // The list holds ten paths: new.PFF comes first, f10 to f2 follow, and f1 drops out.
    QStringList expected = QStringList { "new.PFF" } + newestFirst.mid(0, 9);
    EXPECT_EQ(recent->RecentFiles(), paths(expected));
    EXPECT_EQ(captions(*form), expectedCaptions(expected));

    // Older than every listed file: it takes the tenth place, not the first.
    open(*form, "old.PFF");
    // Nine entries stay, new.PFF and f10 to f3. The last one, f2, makes room although its minute 6
    // is newer than old.PFF's 0, so a file just opened is kept even when it is the oldest.
    expected = expected.mid(0, 9) + QStringList { "old.PFF" };
    EXPECT_EQ(recent->RecentFiles(), paths(expected));
    EXPECT_EQ(captions(*form).last(), "9" + path("old.PFF"));

    EXPECT_TRUE(form->close());
    EXPECT_EQ(readBytes(ini()), pedfileBytes(paths(expected)));
}

TEST_F(RecentMenuTest, OpeningAListedFileChangesNothing)
{
    projects({ "a.PFF", "b.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "a.PFF", "gone.PFF", "b.PFF" })));
    auto form = startMainWindow();
    const QStringList before = captions(*form);
    // a.PFF is already listed, so the open neither moves it to the front nor rebuilds the menu.
    // Opening an unlisted file would have hidden the item of gone.PFF.
    open(*form, "a.PFF");
    // Still the start-up form: the missing file keeps its item.
    EXPECT_EQ(captions(*form), before);
    EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), paths({ "b.PFF", "a.PFF", "gone.PFF" }));
}

TEST_F(RecentMenuTest, SavingAddsThePathLikeOpening)
{
    projects({ "a.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "a.PFF" })));
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    // The new document has no file yet, so the name comes from this scripted answer. The check on
    // the file below stops the test early if the save itself failed.
    script->saveAnswers = { path("saved.PFF") };
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo(path("saved.PFF")).isFile()) << describe(*script);
    // The saved file is the newest.
    EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), paths({ "saved.PFF", "a.PFF" }));
    EXPECT_EQ(captions(*form), expectedCaptions({ "saved.PFF", "a.PFF" }));
}

TEST_F(RecentMenuTest, AMenuItemRefusesAnythingButTheExactPffExtension)
{
    struct Case {
        Language language;
        const char *text;
        const char *caption;
    };
    const Case cases[] = {
        { Language::Chinese, "檔案格式錯誤或找不到檔案，無法開啟", "錯誤訊息視窗" },
        { Language::English, "File Error or can't fide it", "ERROR" },
    };
    // The content is a proper project, so the refusal can only come from the lower-case extension.
    writeProjectFile(path("lower.pff"), minute(1));
    writeBytes(ini(), pedfileBytes(paths({ "lower.pff" })));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.language));
        setLanguage(c.language);
        // A new window is started in each round, after the language is set, so that both languages
        // are checked from the start.
        auto form = startMainWindow();
        script->clear();
        form->recentItems()[0]->trigger();
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        EXPECT_EQ(script->messages()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(script->messages()[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(script->messages()[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
        EXPECT_EQ(form->childWindowCount(), 0);
        // A refused item is not removed from the list.
        EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), paths({ "lower.pff" }));
    }
}

TEST_F(RecentMenuTest, AMenuItemOpensItsProjectWithoutChangingTheList)
{
    projects({ "a.PFF", "b.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "a.PFF", "gone.PFF", "b.PFF" })));
    auto form = startMainWindow();
    const QStringList before = captions(*form);

    // The sorted order is b, a, gone, so index 1 is a.PFF and index 2 the missing file.
    form->recentItems()[1]->trigger(); // a.PFF
    EXPECT_EQ(form->childWindowCount(), 1) << describe(*script);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // The missing file: the reader's own message.
    form->recentItems()[2]->trigger();
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    // This text differs from the one for a wrong extension: the name ends in .PFF, so the path
    // gets past the menu's check and the reader reports the missing file.
    EXPECT_EQ(script->messages()[0].text, QString::fromUtf8("檔案不存在，無法開啟"));
    EXPECT_EQ(form->childWindowCount(), 1);

    EXPECT_EQ(captions(*form), before);
    EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), paths({ "b.PFF", "a.PFF", "gone.PFF" }));
}

TEST_F(RecentMenuTest, OnlyAFileThatOpenedJoinsTheList)
{
    projects({ "a.PFF", "b.PFF" });
    writeBytes(path("notes.PFF"), "not a project\r\n");
    // No list is written to the working folder, so the per-user one is used. The assertion on
    // `good` needs it to be empty at this point.
    auto form = startMainWindow();
    open(*form, "a.PFF");
    open(*form, "b.PFF");
    const QStringList good = RecentMenu::of(*form)->RecentFiles();
    ASSERT_EQ(good, paths({ "b.PFF", "a.PFF" }));
    // A missing file and a file that is no project are reported and not listed.
    for (const char *name : { "gone.PFF", "notes.PFF" }) {
        // Clearing in each round makes the count of one message apply to the current file alone.
        script->clear();
        open(*form, name);
        EXPECT_EQ(script->messages().size(), 1u) << name << describe(*script);
        EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), good) << name;
    }
    EXPECT_EQ(captions(*form), expectedCaptions({ "b.PFF", "a.PFF" }));
}

TEST_F(RecentMenuTest, AnItemThatIsNoLongerAProjectShowsTheMenusMessage)
{
    const struct {
        Language language;
        const char *text;
        const char *caption;
    } cases[] = {
        { Language::Chinese, "檔案格式錯誤或找不到檔案，無法開啟", "錯誤訊息視窗" },
        { Language::English, "File Error or can't fide it", "ERROR" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.language));
        setLanguage(c.language);
        // The round before overwrote a.PFF with other text, so the project is written again before
        // each start.
        projects({ "a.PFF" });
        writeBytes(ini(), pedfileBytes(paths({ "a.PFF" })));
        auto form = startMainWindow();
        // The file is spoiled only after the start, so the item was made while a.PFF was still a
        // project and the failure shows up on the trigger.
        writeBytes(path("a.PFF"), "not a project\r\n");
        script->clear();
        form->recentItems()[0]->trigger();
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        EXPECT_EQ(script->messages()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(script->messages()[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(form->childWindowCount(), 0);
    }
}

TEST_F(RecentMenuTest, ExitStoresEveryEntryAndTheEndOnlyExistingFiles)
{
    projects({ "a.PFF", "b.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "a.PFF", "gone.PFF", "b.PFF" })));
    auto form = startMainWindow();
    AnalysisWindow *w = newDocument(*form, 0);
    ASSERT_NE(w, nullptr);
    // The mark leaves the document with a change to save, which makes Exit ask. Without it there
    // would be no prompt to cancel.
    w->document().setFieldMark("flow");
    form->show();

    // The save prompt is cancelled: the program goes on and the exit form stays in the file.
    script->messageAnswers = { MsgAnswer::Cancel };
    form->FileExit();
    EXPECT_TRUE(form->isVisible());
    // Exit stores the list before the prompt is answered, so even a cancelled exit rewrites the
    // file, sorted by time and with gone.PFF still in it.
    EXPECT_EQ(readBytes(ini()), pedfileBytes(paths({ "b.PFF", "a.PFF", "gone.PFF" })));

    script->messageAnswers = { MsgAnswer::No };
    form->FileExit();
    EXPECT_FALSE(form->isVisible());
    // With No the program does end, and the closing store writes the list again without the
    // missing file.
    EXPECT_EQ(readBytes(ini()), pedfileBytes(paths({ "b.PFF", "a.PFF" })));
}

TEST_F(RecentMenuTest, PathsTheFileCannotHoldStayForThisRunAndLongPathsStayWhole)
{
    // Longer than 254 bytes, and a name code page 950 cannot hold.
    const QString longName = QString(200, 'x') + '/' + QString(60, 'y') + ".PFF";
    const QString emojiName = QString::fromUtf8("😀.PFF");
    ASSERT_TRUE(QDir(work.path()).mkdir(QString(200, 'x')));
    ASSERT_GT(path(longName).toUtf8().size(), 254);
    projects({ longName, emojiName });
    // An empty file is enough to make the program use the working folder's list.
    writeBytes(ini(), QByteArray());
    auto form = startMainWindow();
    open(*form, longName);
    open(*form, emojiName);
    EXPECT_EQ(RecentMenu::of(*form)->RecentFiles(), paths({ emojiName, longName }));
    EXPECT_EQ(captions(*form), expectedCaptions({ emojiName, longName }));
    EXPECT_TRUE(form->close());
    // The emoji path was listed during the run but is left out of the file, while the long path is
    // stored uncut.
    EXPECT_EQ(readBytes(ini()), pedfileBytes(paths({ longName })));
}

TEST_F(RecentMenuTest, ALastFileMissingMovesTheFinalMarkAndNoFileLeavesItEmpty)
{
    projects({ "a.PFF", "b.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "a.PFF", "b.PFF" })));
    {
        auto form = startMainWindow();
        QFile::remove(path("a.PFF")); // the oldest, listed last
        EXPECT_TRUE(form->close());
        EXPECT_EQ(readBytes(ini()), pedfileBytes(paths({ "b.PFF" })));
    }
    {
        // The second start reads the list the first one stored, with b.PFF as its only entry. Once
        // that file is gone too, the stored list is zero bytes long.
        auto form = startMainWindow();
        QFile::remove(path("b.PFF"));
        EXPECT_TRUE(form->close());
        EXPECT_EQ(readBytes(ini()), QByteArray());
    }
}

TEST_F(RecentMenuTest, AListThatCannotBeWrittenIsReportedOnce)
{
    projects({ "a.PFF" });
    writeBytes(ini(), pedfileBytes(paths({ "a.PFF" })));
    auto form = startMainWindow();
    // A folder in the file's place: the list cannot be replaced.
    ASSERT_TRUE(QFile::remove(ini()));
    // The folder is put there after the start, so the list was read normally and only storing it
    // fails.
    ASSERT_TRUE(QDir(work.path()).mkdir("pedfile.ini"));
    script->clear();
    form->FileExit();
    // Exit and the end of the program each store the list, so a count of one also shows that a
    // second failure is not reported again.
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_TRUE(script->messages()[0].text.contains(ini())) << describe(*script);
    EXPECT_EQ(script->messages()[0].caption, QString::fromUtf8("錯誤訊息視窗"));
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
}

} // namespace
} // namespace ped::test
