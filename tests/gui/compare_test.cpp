// The case comparison window: browsing the three slots, the parameter groups, the warnings and
// the report it shows.
#include "windowtest.h"

#include "compare/comparisonwindow.h"
#include "document/cp950.h"
#include "document/workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace ped::test {
namespace {

// Drives the comparison window as a user would, with mouse clicks, typed keys and scripted answers
// to its dialogs, and checks the widgets, the recorded messages and the bytes of the report on
// disk. The fixture installs the window on the main form that WindowTest provides. `script` is
// shared both ways: tests queue dialog answers in it before clicking and read back the events the
// click caused. A typical test fills slots by browsing, clears the script so that the setup leaves
// no events behind, acts, and then counts what was recorded. Expected pages come from calling
// comparisonReport directly, so they follow the writer rather than a stored copy.
QString fixturePff(const char *name)
{
    return QString(PED_FIXTURES_DIR) + "/pff/" + name;
}

// Tests read these files in place. A test that needs altered bytes or another name writes its own
// copy under `work`, so the fixtures stay the same for the other tests.
const QString kOperational = fixturePff("operational_edited.PFF"); // class 1
const QString kOperational2 = fixturePff("operational_default.PFF"); // class 0
const QString kPlanning = fixturePff("planning_edited.PFF"); // class 2, design level 3
const QString kPlanningNew = fixturePff("planning_new.PFF"); // never calculated

class Compare : public WindowTest {
protected:
    void SetUp() override
    {
        // The base must run first, because the next statement uses the `form` it prepares.
        WindowTest::SetUp();
        cmp = installComparisonWindow(form.get(), form->commands().compare.item(), form->workspace());
        // Shown without a modal loop, so a test can click straight away. isVisible() on the groups
        // is also false for as long as the window itself is hidden.
        cmp->show();
    }

    // Clicks "瀏覽" of slot n (0-based) with the open dialog answering `answer`.
    void browse(int n, std::optional<QString> answer)
    {
        // The answer has to be queued before the click, because the dialog is answered while the
        // click is still being handled. std::nullopt stands for cancelling the dialog.
        script->openAnswers.push_back(answer);
        QTest::mouseClick(cmp->browseButtons[n], Qt::LeftButton);
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A click on the box's square.
    static void toggle(QCheckBox *check)
    {
        // A check box reacts only over its square and caption, so a click at the centre of a box
        // much wider than its text could miss. The point 8 pixels in, at half height, lands on the
        // square.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    }

    QStringList reportFiles() const
    {
        // Sorted by name, so that two listings can be compared with == to show that no report was
        // added.
        return QDir(form->workspace().reportDir).entryList({ "*.htm" }, QDir::Files, QDir::Name);
    }
    // Counts only messages whose text, caption and icon all match. Anything else goes uncounted,
    // which is why callers often check messages().size() as well.
    int warnings(const char *text) const
    {
        int n = 0;
        for (const RecordedEvent &e : script->messages())
            if (e.text == u(text) && e.caption == u("警告訊息視窗") && e.icon == MsgIcon::Warning)
                ++n;
        return n;
    }
    bool operationalGroupShown() const
    {
        // Both halves are needed: a switch that showed one group without hiding the other would
        // fail here.
        return cmp->gbox_select_parameter->isVisible() && !cmp->gbox_select_parameter1->isVisible();
    }

    // Not deleted here: the window is a child of the main form, where the modal test finds it with
    // findChildren, so it is destroyed along with the form.
    ComparisonWindow *cmp = nullptr;
};

TEST_F(Compare, StartsEmptyWithTheOperationalGroupUnderTheFiles)
{
    EXPECT_EQ(cmp->windowTitle(), QString("CompareForm"));
    EXPECT_EQ(cmp->size(), QSize(690, 630));
    EXPECT_EQ(cmp->gbox_select_file->title(), u("STEP 1：選擇檔案"));
    EXPECT_EQ(cmp->gbox_select_parameter->title(), u("STEP2：選擇顯示參數"));
    EXPECT_EQ(cmp->gbox_select_parameter1->title(), u("STEP2：選擇顯示參數"));
    EXPECT_EQ(cmp->gbox_result->title(), u("STEP3：比較結果"));
    EXPECT_TRUE(operationalGroupShown());
    // The two parameter groups share one place. The planning group is expected at the same y of
    // 104 when it takes over, and the result frame stays at 280.
    EXPECT_EQ(cmp->gbox_select_parameter->y(), 104);
    EXPECT_EQ(cmp->gbox_result->y(), 280);
    const char *const captions[] = { "案例一", "案例二", "案例三" };
    const QColor colours[] = { QColor(128, 0, 0), QColor(0, 128, 192), QColor(0, 128, 0) };
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(cmp->labels[n]->text(), u(captions[n]));
        EXPECT_EQ(cmp->labels[n]->palette().color(QPalette::WindowText), colours[n]);
        EXPECT_TRUE(cmp->labels[n]->font().bold());
        EXPECT_TRUE(cmp->fileEdits[n]->text().isEmpty());
        EXPECT_EQ(cmp->browseButtons[n]->text(), u("瀏覽"));
    }
    // The rows of a kind stand in the order of ticked(), which later tests index by number: "levs"
    // is 7 among the operational boxes, and "flow1" is 1 and "reg" is 4 among the planning ones.
    const struct {
        ComparisonKind kind;
        const char *name;
        const char *caption;
    } boxes[] = {
        { ComparisonKind::Operational, "class", "設施種類" },
        { ComparisonKind::Operational, "length", "設施長度" },
        { ComparisonKind::Operational, "width", "設施寬度" },
        { ComparisonKind::Operational, "flow", "平均行人實際流率" },
        { ComparisonKind::Operational, "loswid", "估計損失寬度" },
        { ComparisonKind::Operational, "widthe", "有效寬度" },
        { ComparisonKind::Operational, "widtheflow", "有效寬度平均流率" },
        { ComparisonKind::Operational, "levs", "服務水準" },
        { ComparisonKind::Operational, "density", "行人密度" },
        { ComparisonKind::Planning, "class1", "設施種類" },
        { ComparisonKind::Planning, "flow1", "實際需求流率" },
        { ComparisonKind::Planning, "designlev", "設計水準" },
        { ComparisonKind::Planning, "loswid1", "估計損失寬度" },
        { ComparisonKind::Planning, "reg", "流率標準(上限)" },
        { ComparisonKind::Planning, "minwid", "最小設計寬度" },
    };
    for (const auto &b : boxes) {
        QCheckBox *check = cmp->findChild<QCheckBox *>(QString("chk_") + b.name);
        ASSERT_NE(check, nullptr) << b.name;
        // The lookup by kind and short name must give the very widget that carries the object
        // name, since other tests reach the boxes through box() alone.
        EXPECT_EQ(check, cmp->box(b.kind, b.name));
        EXPECT_EQ(check->text(), u(b.caption)) << b.name;
        EXPECT_FALSE(check->isChecked()) << b.name;
    }
    for (QPushButton *b : { cmp->btn_selectall, cmp->btn_selectall1 })
        EXPECT_EQ(b->text(), u("全選"));
    for (QPushButton *b : { cmp->btn_selectnone, cmp->btn_selectnone1 })
        EXPECT_EQ(b->text(), u("全不選"));
    for (QPushButton *b : { cmp->btn_compare, cmp->btn_compare1 })
        EXPECT_EQ(b->text(), u("進行比較"));
    for (QPushButton *b : { cmp->btn_Print, cmp->btn_Print1 })
        EXPECT_EQ(b->text(), u("列印"));
    ASSERT_NE(cmp->CppWeb, nullptr);
    EXPECT_EQ(cmp->CppWeb->objectName(), QString("CppWeb"));
    // Every text comes from the table (a missing key would show as "<key>").
    for (QWidget *w : cmp->findChildren<QWidget *>())
        for (const QString &t :
            { w->property("text").toString(), w->property("title").toString(), w->accessibleName() })
            EXPECT_FALSE(t.startsWith('<') && t.endsWith('>')) << w->objectName().toStdString();
    // Opening the window must not raise a message, a beep or a dialog.
    EXPECT_TRUE(script->events.empty()) << describe(*script);
}

// The group follows the type of the file in case 1, in both directions: planning brings up the
// second group and operational brings back the first.
TEST_F(Compare, Case1DecidesTheParameterGroup)
{
    browse(0, kPlanning);
    EXPECT_FALSE(cmp->gbox_select_parameter->isVisible());
    EXPECT_TRUE(cmp->gbox_select_parameter1->isVisible());
    EXPECT_EQ(cmp->gbox_select_parameter1->y(), 104);
    EXPECT_EQ(cmp->gbox_result->y(), 280);
    EXPECT_EQ(cmp->fileEdits[0]->text(), kPlanning);

    browse(0, kOperational);
    EXPECT_TRUE(operationalGroupShown());
    EXPECT_EQ(cmp->gbox_select_parameter->y(), 104);

    // Case 2 never switches, even while case 1 is empty.
    cmp->fileEdits[0]->clear();
    // Emptying the edit is enough to take case 1 out of the comparison, although its values were
    // read earlier. The pair (1, 2) is therefore not mixed, and the check for no messages at the
    // end holds.
    browse(1, kPlanning);
    EXPECT_TRUE(operationalGroupShown());
    EXPECT_EQ(cmp->currentSlots()[1].analysisType, AnalysisType::Planning);
    EXPECT_EQ(cmp->currentSlots()[1].designLevel, "3");
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

// Only pairs that include the slot just browsed are expected to warn. With operational files in
// cases 1 and 3, reading a planning file into case 2 makes the pairs (1, 2) and (2, 3) mixed,
// hence two warnings.
TEST_F(Compare, ABrowseWarnsOncePerPairOfDifferentTypes)
{
    const struct {
        const char *name;
        std::optional<QString> before[3]; // files read first, in slot order
        // Counted from 0, while the row names count cases from 1, so slot 1 is case 2.
        int slot;
        int expectedWarnings;
    } cases[] = {
        { "case 1 operational", { kOperational, {}, {} }, 1, 1 },
        { "case 1 empty, case 3 operational: pair (2, 3)", { {}, {}, kOperational }, 1, 1 },
        { "cases 1 and 3 operational: both pairs", { kOperational, {}, kOperational2 }, 1, 2 },
        { "case 1 planning too", { kPlanningNew, {}, {} }, 1, 0 },
        { "alone", { {}, {}, {} }, 1, 0 },
        { "case 3 planning against case 1 operational", { kOperational, {}, {} }, 2, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all the rows, so the names left by the row before must go, or they
        // would form pairs of their own.
        for (QLineEdit *edit : cmp->fileEdits)
            edit->clear();
        for (int n = 0; n < 3; ++n)
            if (c.before[n])
                browse(n, c.before[n]);
        // Drops the dialog events of the setup, so that the counts below belong to the one browse
        // under test.
        script->clear();
        browse(c.slot, kPlanning);
        EXPECT_EQ(warnings("請選擇相同分析型態"), c.expectedWarnings) << describe(*script);
        EXPECT_EQ(int(script->messages().size()), c.expectedWarnings);
        // One warning beep for each message, and no other beep.
        EXPECT_EQ(script->beeps(), std::vector<BeepKind>(std::size_t(c.expectedWarnings), BeepKind::Warning));
        // The file stays in its slot all the same.
        EXPECT_EQ(cmp->fileEdits[c.slot]->text(), kPlanning);
    }
}

// A cancelled dialog leaves the name and values alone, but the steps that follow a read still run:
// case 1 picks the group by the type it already holds, and the mixed pair is warned about again.
TEST_F(Compare, CancellingTheDialogForCase1StillSwitchesAndChecks)
{
    browse(0, kPlanning);
    browse(1, kOperational);
    // Makes sure the pair is really mixed before the cancel; otherwise the count after it would
    // prove nothing.
    ASSERT_EQ(warnings("請選擇相同分析型態"), 1);
    // Shows the other group, so that the switch can be seen happening again.
    cmp->gbox_select_parameter1->hide();
    cmp->gbox_select_parameter->show();
    script->clear();

    browse(0, std::nullopt);
    EXPECT_EQ(cmp->fileEdits[0]->text(), kPlanning);
    EXPECT_TRUE(cmp->gbox_select_parameter1->isVisible());
    EXPECT_FALSE(cmp->gbox_select_parameter->isVisible());
    EXPECT_EQ(warnings("請選擇相同分析型態"), 1) << describe(*script);

    // Cancelling for case 2 checks its pairs but leaves the groups alone.
    cmp->gbox_select_parameter1->hide();
    cmp->gbox_select_parameter->show();
    script->clear();
    browse(1, std::nullopt);
    EXPECT_TRUE(operationalGroupShown());
    EXPECT_EQ(warnings("請選擇相同分析型態"), 1) << describe(*script);
}

TEST_F(Compare, TheOpenDialogHasTheFilterAndStartsInTheLastFolder)
{
    // A folder of its own, so that the starting folder of the next dialog can be told apart from
    // the one that holds the fixtures.
    QDir(work.path()).mkdir("cases");
    const QString copy = work.filePath("cases/copy.PFF");
    ASSERT_TRUE(QFile::copy(kOperational, copy));
    browse(2, copy);
    // Cancelled on purpose: this dialog is opened only to record the folder it starts in.
    browse(0, std::nullopt);
    std::vector<RecordedEvent> dialogs;
    for (const RecordedEvent &e : script->events)
        if (e.kind == RecordedEvent::OpenDialog)
            dialogs.push_back(e);
    ASSERT_EQ(dialogs.size(), 2u);
    for (const RecordedEvent &e : dialogs) {
        // For an open dialog the recorded caption holds the filter string, and the title is kept
        // separately.
        EXPECT_EQ(
            e.caption, QString("Pedestrian Facility Files (*.PFF)|*.PFF|Text Files (*.TXT)|*.txt|All Files (*.*)|*.*"));
        EXPECT_EQ(e.title, u("開啟舊檔"));
    }
    // The file was opened for case 3 and this dialog is for case 1, so the last folder is shared
    // by the slots.
    EXPECT_EQ(dialogs[1].folder, work.filePath("cases"));
}

TEST_F(Compare, SelectButtonsTouchOnlyTheirOwnGroup)
{
    // Browsing case 1 is how the test brings a group into view before clicking in it. The ticks
    // must survive these switches.
    browse(0, kPlanning);
    toggle(cmp->box(ComparisonKind::Planning, "reg"));
    browse(0, kOperational);
    click(cmp->btn_selectall);
    EXPECT_EQ(cmp->ticked(ComparisonKind::Operational), std::vector<bool>(9, true));
    // The one tick is "reg" at index 4, set before the group was hidden. Select all in the other
    // group must neither add to it nor clear it.
    EXPECT_EQ(cmp->ticked(ComparisonKind::Planning), (std::vector<bool> { false, false, false, false, true, false }));
    click(cmp->btn_selectnone);
    EXPECT_EQ(cmp->ticked(ComparisonKind::Operational), std::vector<bool>(9, false));
    EXPECT_TRUE(cmp->box(ComparisonKind::Planning, "reg")->isChecked());

    click(cmp->btn_selectall);
    toggle(cmp->box(ComparisonKind::Operational, "levs"));
    browse(0, kPlanning);
    click(cmp->btn_selectall1);
    EXPECT_EQ(cmp->ticked(ComparisonKind::Planning), std::vector<bool>(6, true));
    std::vector<bool> operational(9, true);
    // Index 7 is "levs", which the toggle switched off again after select all.
    operational[7] = false;
    EXPECT_EQ(cmp->ticked(ComparisonKind::Operational), operational);
    click(cmp->btn_selectnone1);
    EXPECT_EQ(cmp->ticked(ComparisonKind::Planning), std::vector<bool>(6, false));
    EXPECT_EQ(cmp->ticked(ComparisonKind::Operational), operational);
}

TEST_F(Compare, TheChecksRefuseTheReportAndWriteNothing)
{
    // Taken before any click and compared at the end, so that a file written by any of the refused
    // attempts shows up.
    const QStringList before = reportFiles();
    click(cmp->btn_compare);
    EXPECT_EQ(warnings("請選擇檔案"), 1);
    EXPECT_EQ(script->messages().size(), 1u);
    EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Warning });

    // Cases 1 and 3 of different types, case 2 empty: refused once, by either report.
    const struct {
        QString first, third;
        QPushButton *button;
    } mixed[] = {
        { kOperational, kPlanning, cmp->btn_compare },
        { kPlanning, kOperational, cmp->btn_compare1 },
    };
    // In the second round case 3 still holds the planning file of the first. Whatever the two
    // browses report is cleared before the button is clicked.
    for (const auto &m : mixed) {
        browse(0, m.first);
        browse(2, m.third); // warns for the pair (1, 3)
        script->clear();
        // The type of case 1 decides which button shows, so this confirms that the row pairs the
        // right button with its files.
        ASSERT_TRUE(m.button->isVisible());
        click(m.button);
        EXPECT_EQ(warnings("請選擇相同分析型態"), 1) << describe(*script);
        EXPECT_EQ(script->messages().size(), 1u);
        script->clear();
        // A point near the corner hits the frame itself and not a child widget. This click starts
        // a comparison too and must meet the same refusal.
        QTest::mouseClick(cmp->gbox_result, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(warnings("請選擇相同分析型態"), 1) << describe(*script);
        EXPECT_EQ(script->messages().size(), 1u);
    }
    EXPECT_EQ(reportFiles(), before);
    EXPECT_TRUE(cmp->reportPath().isEmpty());
}

TEST_F(Compare, AFailedBrowseKeepsTheEarlierNameAndValues)
{
    browse(0, kOperational);
    // A copy made before the failures, so that the whole set of slots can be compared afterwards
    // and not just the name.
    const ComparisonSlots read = cmp->currentSlots();
    ASSERT_EQ(read[0].length, "80");

    const QString lower = work.filePath("lower.pff");
    // The content is a valid planning file that other tests read without trouble, so the refusal
    // expected below comes from the lower-case extension.
    QFile::copy(kPlanning, lower);
    const QString notProject = work.filePath("other.PFF");
    const QString truncated = work.filePath("short.PFF");
    {
        // The inner block closes the files before they are browsed, so their bytes are on disk by
        // then.
        QFile f(notProject);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("7\r\nhello\r\n");
        QFile t(truncated);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        QFile source(kPlanning);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        // The first 40 bytes of a good file: it begins correctly and then breaks off in the middle
        // of reading.
        t.write(source.readAll().left(40));
    }
    // An empty text means that the exact wording is not fixed; the message must then contain the
    // path.
    const struct {
        QString path;
        QString text;
        QString caption;
    } cases[] = {
        { work.filePath("missing.PFF"), u("檔案不存在，無法開啟"), u("錯誤訊息視窗") },
        { lower, u("檔案格式錯誤，無法開啟"), u("錯誤訊息視窗") },
        { notProject, u("檔案格式錯誤，無法開啟"), u("錯誤訊息視窗") },
        { truncated, QString(), u("錯誤訊息視窗") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        script->clear();
        browse(0, c.path);
        // Must stop here if the count is wrong, because the next line takes the first message.
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        const RecordedEvent &m = script->messages()[0];
        if (c.text.isEmpty())
            EXPECT_TRUE(m.text.contains(c.path)) << m.text.toStdString(); // names the file and the fault
        else
            EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.caption, c.caption);
        EXPECT_EQ(m.icon, MsgIcon::Error);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
        EXPECT_EQ(cmp->fileEdits[0]->text(), kOperational);
        EXPECT_EQ(cmp->currentSlots(), read);
        // Two of the bad files are made from a planning file, so a read that took effect halfway
        // could show as a switch to the other group.
        EXPECT_TRUE(operationalGroupShown());
    }
}

TEST_F(Compare, ANameTypedByHandCountsWithTheValuesLastRead)
{
    browse(1, kOperational);
    cmp->fileEdits[1]->clear();
    QTest::keyClicks(cmp->fileEdits[1], "typed.PFF");
    EXPECT_TRUE(script->messages().empty());
    const ComparisonSlots cases = cmp->currentSlots();
    // Presence follows the text in the edit, while the values stay those of the last successful
    // read. No file named "typed.PFF" is opened, and the length is still 80.
    EXPECT_TRUE(cases[1].present);
    EXPECT_FALSE(cases[0].present);
    EXPECT_EQ(cases[1].length, "80");
    cmp->fileEdits[1]->clear();
    // With the only name gone the slot no longer counts, so the comparison is refused as if
    // nothing had ever been chosen.
    click(cmp->btn_compare);
    EXPECT_EQ(warnings("請選擇檔案"), 1);
}

TEST_F(Compare, TheShownReportIsTheWritersPage)
{
    browse(0, kPlanning);
    // Case 2 is left out, so the page must also cope with a gap between the filled slots.
    browse(2, kPlanningNew);
    click(cmp->btn_selectall1);
    // Switches one box off after select all, so the page depends on the ticks. It is index 1,
    // which the expected ticks clear as well.
    toggle(cmp->box(ComparisonKind::Planning, "flow1"));
    script->clear();
    click(cmp->btn_compare1);
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    const QString path = cmp->reportPath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(form->workspace().reportDir).absoluteFilePath());

    // The page from the same files, read and written without the window.
    ComparisonSlots expectedSlots;
    for (const auto &[n, file] : { std::pair { 0, kPlanning }, std::pair { 2, kPlanningNew } }) {
        const ReadResult r = readProject(ss(file), { 2026, 12, 14 });
        ASSERT_TRUE(r.ok());
        readIntoSlot(expectedSlots[n], *r.project);
        // The window takes this from the text of the edit; without the window it has to be set by
        // hand.
        expectedSlots[n].present = true;
    }
    std::vector<bool> ticks(6, true);
    ticks[1] = false;
    const std::string expected = comparisonReport(ComparisonKind::Planning, expectedSlots, ticks,
        ss(form->workspace().logoPicture), ss(form->workspace().smallLogoPicture));
    // Compared byte for byte, so a change of encoding or line ends fails as well as a change of
    // text.
    EXPECT_EQ(fileBytes(path), bytes(expected));
    EXPECT_TRUE(fileBytes(path).contains("<html><meta charset=\"big5\">"));
    ASSERT_NE(cmp->reportView(), nullptr);
    // The view loads the page asynchronously, so its address has to be waited for.
    EXPECT_TRUE(waitFor([&] { return cmp->reportView()->url() == QUrl::fromLocalFile(path); }));
}

// The design level is compared as the file writes it: "03" and "+3" read as grade D in an
// analysis window, but the comparison's rule matches the text "3" only, so they show F.
TEST_F(Compare, TheDesignLevelIsComparedAsStored)
{
    QFile source(kPlanning);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    // A replace that finds nothing leaves the file as it was. Without this check all three files
    // could silently hold the plain "3".
    ASSERT_TRUE(original.contains("\r\n2  3  9\r\n"));
    const struct {
        const char *stored;
        char letter;
    } cases[] = { { "03", 'F' }, { "+3", 'F' }, { "3", 'D' } };
    for (int n = 0; n < 3; ++n) {
        QByteArray bytesOfFile = original;
        bytesOfFile.replace("\r\n2  3  9\r\n", QByteArray("\r\n2  ") + cases[n].stored + "  9\r\n");
        const QString path = work.filePath(QString("level%1.PFF").arg(n));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesOfFile);
        f.close();
        browse(n, path);
    }
    // Clearing the group first leaves the design level as the only ticked row, so the letters
    // gathered below can come from that row alone.
    click(cmp->btn_selectnone1);
    toggle(cmp->box(ComparisonKind::Planning, "designlev"));
    script->clear();
    click(cmp->btn_compare1);
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    ASSERT_FALSE(cmp->reportPath().isEmpty());
    const QByteArray page = fileBytes(cmp->reportPath());
    QByteArray letters;
    // Looks for the run of spaces with 級 in the page's own encoding and takes the byte just before
    // each match, which is the grade letter. The condition `at > 0` ends the loop when indexOf
    // gives -1 and also keeps `at - 1` inside the page.
    for (qsizetype at = page.indexOf(bytes(*toCp950("          級"))); at > 0;
         at = page.indexOf(bytes(*toCp950("          級")), at + 1))
        letters += page.at(at - 1);
    // One letter per case in slot order: "03" gives F, "+3" gives F and "3" gives D.
    EXPECT_EQ(letters, QByteArray("FFD"));
    // The slots keep the text exactly as stored, without turning it into a number.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(cmp->currentSlots()[n].designLevel, cases[n].stored);
}

TEST_F(Compare, AClickOnTheResultFrameRunsTheOperationalComparison)
{
    browse(0, kOperational);
    browse(1, kOperational2);
    // Ticks a single box, so that the page has a caption to look for below.
    toggle(cmp->box(ComparisonKind::Operational, "length"));
    script->clear();
    QTest::mouseClick(cmp->gbox_result, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_FALSE(cmp->reportPath().isEmpty()) << describe(*script);
    const std::string expected
        = comparisonReport(ComparisonKind::Operational, cmp->currentSlots(), cmp->ticked(ComparisonKind::Operational),
            ss(form->workspace().logoPicture), ss(form->workspace().smallLogoPicture));
    EXPECT_EQ(fileBytes(cmp->reportPath()), bytes(expected));
    // Guards against two pages that match only because both lack the ticked row.
    EXPECT_TRUE(fileBytes(cmp->reportPath()).contains(bytes(*toCp950("設施長度"))));

    // Also while the planning group shows, and for planning cases: the page is the operational one.
    browse(0, kPlanning);
    // Both cases are planning files now, so the type check passes and the click is not refused.
    // The warning from the moment when only case 1 had changed is cleared next.
    browse(1, kPlanningNew);
    script->clear();
    const QString before = cmp->reportPath();
    QTest::mouseClick(cmp->gbox_result, Qt::LeftButton, {}, QPoint(3, 3));
    // A new path proves that a second page was written; otherwise the check below would read the
    // earlier operational page and pass.
    EXPECT_NE(cmp->reportPath(), before);
    EXPECT_FALSE(fileBytes(cmp->reportPath()).contains(bytes(*toCp950("設計水準"))));
    EXPECT_TRUE(script->events.empty()) << describe(*script);
}

TEST_F(Compare, AReportNeverReplacesAnotherWindowsReport)
{
    // An analysis window's report written in the same second.
    const QString taken = reportFileName(form->workspace().reportDir, script->now.time());
    {
        // Takes the name that a report would get at the script's present time. The test does not
        // move that clock, so the comparisons below compete for the same name.
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("analysis");
    }
    browse(0, kOperational);
    // One filled slot with no box ticked is enough for a report to be written.
    click(cmp->btn_compare);
    ASSERT_FALSE(cmp->reportPath().isEmpty());
    EXPECT_NE(cmp->reportPath(), taken);
    EXPECT_EQ(fileBytes(taken), QByteArray("analysis"));
    // The second comparison in the same second has its own file too.
    const QString first = cmp->reportPath();
    click(cmp->btn_compare);
    EXPECT_NE(cmp->reportPath(), first);
}

TEST_F(Compare, PrintWithNothingShownDoesNothing)
{
    click(cmp->btn_Print);
    // Brings the planning group into view, so that its own print button can be tried too. A file
    // in a slot does not count as a report to print.
    browse(0, kPlanning);
    script->clear();
    click(cmp->btn_Print1);
    EXPECT_TRUE(script->events.empty()) << describe(*script);
}

TEST_F(Compare, PrintPrintsTheShownComparison)
{
    browse(0, kOperational);
    click(cmp->btn_compare);
    const QString path = cmp->reportPath();
    ASSERT_FALSE(path.isEmpty());
    // Printing works on the shown page, so the view must have reached this report before the
    // button is clicked.
    ASSERT_TRUE(waitFor([&] { return cmp->reportView()->url() == QUrl::fromLocalFile(path); }));
    const QString pdf = QDir(work.path()).filePath("comparison.pdf");
    script->printAnswers.push_back(pdf);
    click(cmp->btn_Print);
    ASSERT_TRUE(QFileInfo(pdf).size() > 0) << describe(*script);
    QProcess text;
    // Needs the pdftotext program on the path. The "-" sends the text to standard output, where
    // the test reads it.
    text.start("pdftotext", { "-layout", pdf, "-" });
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(u("行人設施案例比較分析")));
}

TEST_F(Compare, TheCompareCommandShowsTheWindowModallyAndItKeepsItsState)
{
    // SetUp showed the window without a modal loop; it has to be hidden so that the command can
    // open it modally.
    cmp->hide();
    bool wasModal = false;
    // The steps are registered beforehand because trigger() returns only after the dialog has
    // closed. They run inside that call, so capturing the locals by reference is sound.
    answerNextDialog([&](QWidget *dialog) {
        wasModal = dialog == cmp && cmp->isModal();
        script->openAnswers.push_back(kOperational);
        QTest::mouseClick(cmp->browseButtons[1], Qt::LeftButton);
        toggle(cmp->box(ComparisonKind::Operational, "levs"));
        click(cmp->btn_compare);
        // Ends the modal loop; without it the trigger() below would not return.
        cmp->close();
    });
    form->commands().compare.item()->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(cmp->isVisible());
    const QString report = cmp->reportPath();
    ASSERT_FALSE(report.isEmpty());

    ComparisonSlots seen;
    std::vector<bool> ticks;
    QString name;
    // The second opening only reads the state and closes, so whatever is seen was left by the
    // first one.
    answerNextDialog([&](QWidget *) {
        seen = cmp->currentSlots();
        ticks = cmp->ticked(ComparisonKind::Operational);
        name = cmp->fileEdits[1]->text();
        cmp->close();
    });
    form->commands().compare.item()->trigger();
    EXPECT_EQ(name, kOperational);
    EXPECT_TRUE(seen[1].present);
    EXPECT_EQ(seen[1].los, "B");
    // Index 7 is "levs", ticked during the first opening.
    EXPECT_TRUE(ticks[7]);
    EXPECT_EQ(cmp->reportPath(), report);
    // The command reuses the one installed window instead of making another, which is why the
    // slots, ticks and report are still there.
    EXPECT_EQ(form->findChildren<ComparisonWindow *>().size(), 1);
}

TEST_F(Compare, OnlyTheChineseMenuHasTheCompareItem)
{
    EXPECT_TRUE(child<QMenu>(*form, "FileMenu")->actions().contains(form->commands().compare.item()));
    EXPECT_EQ(form->commands().compare.item()->text(), u("案例比較"));
    // Set before the second main window starts, since that window's menu is the one checked for
    // English.
    setLanguage(Language::English);
    auto english = startMainWindow();
    EXPECT_FALSE(child<QMenu>(*english, "FileMenu")->actions().contains(english->commands().compare.item()));
    // Looks by object name as well, in case the menu holds a different action for the same
    // command.
    for (QAction *a : child<QMenu>(*english, "FileMenu")->actions())
        EXPECT_NE(a->objectName(), QString("Compare"));
}

} // namespace
} // namespace ped::test
