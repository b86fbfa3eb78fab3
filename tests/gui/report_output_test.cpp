// The report commands on the real windows: what Print, Preview and Export write is read back
// with the poppler tools (pdftotext, pdffonts, pdfinfo, pdftoppm).
#include "windowtest.h"

#include "document/cp950.h"
#include "platform/pdfpages.h"
#include "windows/webarchive.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QToolBar>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace ped::test {
namespace {

// A poppler tool's standard output.
QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &pdf)
{
    return runTool("pdftotext", { "-layout", pdf, "-" });
}

// Width and height of the first page, in points.
QSizeF pdfPageSize(const QString &pdf)
{
    const QString info = runTool("pdfinfo", { pdf });
    const QRegularExpressionMatch m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(R"(Pages:\s+(\d+))").match(runTool("pdfinfo", { pdf }));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The first page as grey levels at a low resolution (pdftoppm's PGM output).
QImage pageImage(const QString &pdf, const QString &out)
{
    runTool("pdftoppm", { "-r", "20", "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, out });
    return QImage(out + ".pgm");
}

// Grey levels darker than the paper: ink. A thin line of a page drawn as a picture comes out
// grey, not black, at a low resolution.
constexpr int kInk = 200;

// The lowest row of a page picture that holds ink: where the report ends on the page.
int lowestInk(const QImage &image)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < kInk)
                return y;
    return -1;
}

// Page `page` (from 1) as grey levels at `dpi` dots per inch.
QImage pageAt(const QString &pdf, int page, int dpi, const QString &out)
{
    runTool("pdftoppm",
        { "-r", QString::number(dpi), "-gray", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
            pdf, out });
    return QImage(out + ".pgm");
}

QString pageText(const QString &pdf, int page)
{
    return runTool("pdftotext", { "-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-" })
        .trimmed();
}

bool inked(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < kInk;
}

// Where a page picture holds ink.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The share of the ink of `a` that `b` has in the same place, give or take a pixel.
double inkShared(const QImage &a, const QImage &b)
{
    int ink = 0, shared = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!inked(a, x, y))
                continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = inked(b, x + dx, y + dy);
            shared += near;
        }
    return ink ? double(shared) / ink : 0;
}

class ReportOutput : public WindowTest {
protected:
    // A copy of a stored project with the analyst's name replaced, so that reports tell apart.
    QString projectNamed(const char *fixture, const QString &analyst)
    {
        QFile in(QString(PED_FIXTURES_DIR) + "/pff/" + fixture);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = in.readAll().split('\n');
        lines[2] = analyst.toLatin1() + '\r';
        const QString path = work.filePath(analyst + ".PFF");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines.join('\n'));
        return path;
    }
    AnalysisWindow *open(const char *fixture, const QString &analyst)
    {
        EXPECT_TRUE(form->loadProject(projectNamed(fixture, analyst)));
        AnalysisWindow *w = form->activeAnalysisWindow();
        EXPECT_TRUE(w && showsReport(w));
        return w;
    }
    void activate(AnalysisWindow *w)
    {
        auto *area = form->findChild<QMdiArea *>("mdiArea");
        for (QMdiSubWindow *sub : area->subWindowList())
            if (sub->widget() == w)
                area->setActiveSubWindow(sub);
        ASSERT_EQ(form->activeAnalysisWindow(), w);
    }
    void clickPrintButton()
    {
        QWidget *button = child<QToolBar>(*form, "ToolBar")->widgetForAction(form->commands().print.button());
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString path(const QString &name) const { return work.filePath(name); }
    std::vector<RecordedEvent> eventsOf(RecordedEvent::Kind kind) const
    {
        std::vector<RecordedEvent> out;
        for (const RecordedEvent &e : script->events)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }
};

TEST_F(ReportOutput, PrintPrintsTheActiveWindowsReportAsTextWithTheKaiFaceEmbedded)
{
    AnalysisWindow *first = open("operational_edited.PFF", "FIRSTANALYST");
    open("operational_edited.PFF", "SECONDANALYST");
    activate(first);
    script->printAnswers = { path("printed.pdf") };
    clickPrintButton();

    ASSERT_EQ(eventsOf(RecordedEvent::PrintDialog).size(), 1u);
    const QString text = pdfText(path("printed.pdf"));
    EXPECT_TRUE(text.contains("FIRSTANALYST")) << text.toStdString();
    EXPECT_FALSE(text.contains("SECONDANALYST"));
    // The whole width of the tables is on the page: the right-hand column of every row.
    for (const char *rightmost : { "路線/方向", "起/迄", "設施寬度", "3.5" })
        EXPECT_TRUE(text.contains(u(rightmost))) << rightmost;
    const QSizeF page = pdfPageSize(path("printed.pdf"));
    EXPECT_NEAR(page.width(), 595.3, 1); // A4 portrait
    EXPECT_NEAR(page.height(), 841.9, 1);
    const QString fonts = runTool("pdffonts", { path("printed.pdf") });
    EXPECT_TRUE(fonts.contains("UKai")) << fonts.toStdString();
    for (const QString &line : fonts.split('\n').mid(2, -1)) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.contains(QRegularExpression(R"(\byes\s+yes\s+(yes|no)\s+\d+\s+\d+\s*$)")))
                << "not embedded: " << line.toStdString();
        }
    }
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(ReportOutput, CancelInThePrintDialogPrintsNothing)
{
    open("operational_edited.PFF", "ANALYST");
    clickPrintButton();
    EXPECT_EQ(eventsOf(RecordedEvent::PrintDialog).size(), 1u);
    EXPECT_EQ(QDir(work.path()).entryList({ "*.pdf" }, QDir::Files), QStringList());
    EXPECT_TRUE(script->messages().empty());
}

TEST_F(ReportOutput, ThePageSetupsOrientationReachesThePrintedPage)
{
    open("planning_edited.PFF", "ANALYST");
    script->pageSetupAnswers = { QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter) };
    form->commands().printSetup.item()->trigger();
    ASSERT_EQ(eventsOf(RecordedEvent::PageSetup).size(), 1u);
    script->printAnswers = { path("landscape.pdf") };
    form->commands().print.item()->trigger();
    const QSizeF page = pdfPageSize(path("landscape.pdf"));
    EXPECT_NEAR(page.width(), 841.9, 1);
    EXPECT_NEAR(page.height(), 595.3, 1);

    // Cancelling the setup leaves the printer as it was.
    form->commands().printSetup.item()->trigger();
    script->printAnswers = { path("again.pdf") };
    form->commands().print.item()->trigger();
    EXPECT_GT(pdfPageSize(path("again.pdf")).width(), pdfPageSize(path("again.pdf")).height());
}

TEST_F(ReportOutput, PreviewOfAPlanningDocumentPaintsThePlanningReport)
{
    // An operational document without obstacles: its report is much shorter than the planning one.
    AnalysisWindow *operational = open("operational_default.PFF", "ANALYST");
    // A file of its own: the same file again would come forward in the first window.
    AnalysisWindow *planning = open("planning_edited.PFF", "PLANNER");
    script->previewFile = path("preview.pdf");
    form->commands().preview.item()->trigger();
    ASSERT_TRUE(waitFor([&] { return !eventsOf(RecordedEvent::PrintPreview).empty(); }, 60000));
    ASSERT_GE(pdfPages(path("preview.pdf")), 1);

    // The preview paints pictures of the pages; they end where the printed planning report
    // ends, not where the operational one does.
    script->printAnswers = { path("planning.pdf"), path("operational.pdf") };
    activate(planning);
    form->commands().print.item()->trigger();
    activate(operational);
    form->commands().print.item()->trigger();
    EXPECT_TRUE(pdfText(path("planning.pdf")).contains(u("行人設施規劃設計分析")));
    const int preview = lowestInk(pageImage(path("preview.pdf"), path("preview")));
    const int planningEnd = lowestInk(pageImage(path("planning.pdf"), path("planning")));
    const int operationalEnd = lowestInk(pageImage(path("operational.pdf"), path("operational")));
    ASSERT_GT(preview, 0);
    EXPECT_GT(std::abs(planningEnd - operationalEnd), 10);
    EXPECT_LE(std::abs(preview - planningEnd), 3) << preview << " " << planningEnd << " " << operationalEnd;
}

TEST_F(ReportOutput, ReportCommandsWithoutAnAnalysisWindowDoNothing)
{
    script->saveAnswers = { path("nothing.htm") };
    script->printAnswers = { path("nothing.pdf") };
    form->commands().exportFile.item()->trigger();
    form->commands().print.item()->trigger();
    form->commands().preview.item()->trigger();
    QTest::qWait(50);
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    EXPECT_FALSE(QFileInfo::exists(path("nothing.htm")));
    // Print setup still opens its dialog.
    form->commands().printSetup.item()->trigger();
    EXPECT_EQ(eventsOf(RecordedEvent::PageSetup).size(), 1u);
}

TEST_F(ReportOutput, PreviewAndPrintFollowTheAnalysisWindowsExportAndSetupAlwaysAvailable)
{
    const auto available = [](QAction *a) { return a->isVisible() && a->isEnabled(); };
    EXPECT_FALSE(available(form->commands().preview.item()));
    EXPECT_FALSE(available(form->commands().print.item()));
    EXPECT_FALSE(form->commands().print.button()->isEnabled());
    EXPECT_TRUE(available(form->commands().exportFile.item()));
    EXPECT_TRUE(available(form->commands().printSetup.item()));
    AnalysisWindow *w = newOperational();
    ASSERT_TRUE(w);
    EXPECT_TRUE(available(form->commands().preview.item()));
    EXPECT_TRUE(available(form->commands().print.item()));
    EXPECT_TRUE(form->commands().print.button()->isEnabled());
    form->FileCloseClick();
    EXPECT_FALSE(available(form->commands().preview.item()));
    EXPECT_FALSE(available(form->commands().print.item()));
    EXPECT_FALSE(form->commands().print.button()->isEnabled());
    EXPECT_TRUE(available(form->commands().exportFile.item()));
    EXPECT_TRUE(available(form->commands().printSetup.item()));
}

TEST_F(ReportOutput, ExportWritesEachFileTypeSoThatItOpens)
{
    AnalysisWindow *w = open("operational_edited.PFF", "ANALYST");
    const QByteArray report = fileBytes(w->reportPane()->path());
    ASSERT_FALSE(report.isEmpty());

    // HTML only: the report's bytes. The name typed without a suffix takes the type's.
    script->saveAnswers = { path("only") };
    script->saveTypeAnswers = { 0 };
    form->commands().exportFile.item()->trigger();
    EXPECT_EQ(fileBytes(path("only.htm")), report);

    // Complete: the page and its pictures in a folder beside it.
    script->saveAnswers = { path("complete.htm") };
    script->saveTypeAnswers = { 1 };
    form->commands().exportFile.item()->trigger();
    ASSERT_TRUE(QFileInfo(path("complete.htm")).isFile());
    const QStringList folders = QDir(work.path()).entryList({ "complete*" }, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1) << folders.join(' ').toStdString();
    const QDir pictures(work.filePath(folders.first()));
    EXPECT_EQ(pictures.entryList({ "*.gif" }, QDir::Files).size(), 2) << pictures.entryList().join(' ').toStdString();
    const QByteArray page = fileBytes(path("complete.htm"));
    EXPECT_TRUE(page.contains(folders.first().toUtf8() + "/")) << page.left(600).toStdString();
    EXPECT_FALSE(page.contains("Varo/Img"));

    // Web archive: one MIME file holding the page and the pictures.
    script->saveAnswers = { path("archive") };
    script->saveTypeAnswers = { 2 };
    form->commands().exportFile.item()->trigger();
    const QByteArray archive = fileBytes(path("archive.mht"));
    EXPECT_TRUE(archive.contains("MIME-Version: 1.0"));
    EXPECT_TRUE(archive.contains("Content-Type: image/gif"));

    // PDF: text, with the font embedded.
    script->saveAnswers = { path("document") };
    script->saveTypeAnswers = { 3 };
    form->commands().exportFile.item()->trigger();
    EXPECT_TRUE(pdfText(path("document.pdf")).contains("ANALYST"));
    EXPECT_TRUE(runTool("pdffonts", { path("document.pdf") }).contains(QRegularExpression(R"(\byes\s+yes\b)")));

    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    // Nothing of the scratch work is left beside the files.
    EXPECT_EQ(
        QDir(work.path()).entryList({ ".*" }, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Each exported file is readable as the user's umask allows, as any file the program writes is
// (the engine makes its web archives for their owner alone).
TEST_F(ReportOutput, ExportedFilesTakeTheUsersUmask)
{
    open("operational_edited.PFF", "ANALYST");
    const mode_t saved = ::umask(027);
    const QFileDevice::Permissions expected
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
        | QFileDevice::ReadGroup;
    const struct {
        const char *name;
        int type;
    } cases[] = { { "only.htm", 0 }, { "complete.htm", 1 }, { "archive.mht", 2 }, { "document.pdf", 3 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        script->saveAnswers = { path(c.name) };
        script->saveTypeAnswers = { c.type };
        form->commands().exportFile.item()->trigger();
        ASSERT_TRUE(QFileInfo(path(c.name)).isFile());
        EXPECT_EQ(QFileInfo(path(c.name)).permissions(), expected)
            << std::oct << int(QFileInfo(path(c.name)).permissions());
    }
    ::umask(saved);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(ReportOutput, AnExistingFileIsReplacedOnlyAfterYes)
{
    open("operational_edited.PFF", "ANALYST");
    QFile old(path("old.htm"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // No keeps the dialog open: the next name is taken, the existing file stays as it was.
    script->saveAnswers = { path("old.htm"), path("new.htm") };
    script->messageAnswers = { MsgAnswer::No };
    form->commands().exportFile.item()->trigger();
    ASSERT_EQ(script->messages().size(), 1u);
    const RecordedEvent question = script->messages().front();
    EXPECT_EQ(question.text, u("檔案") + path("old.htm") + u("已經存在\n是否覆蓋檔案？"));
    EXPECT_EQ(question.caption, "Orq PED");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(fileBytes(path("old.htm")), "old");
    EXPECT_TRUE(QFileInfo(path("new.htm")).isFile());

    // No, then Cancel: nothing written.
    script->clear();
    script->saveAnswers = { path("old.htm") };
    script->messageAnswers = { MsgAnswer::No };
    form->commands().exportFile.item()->trigger();
    EXPECT_EQ(fileBytes(path("old.htm")), "old");

    // Yes replaces it.
    script->saveAnswers = { path("old.htm") };
    script->messageAnswers = { MsgAnswer::Yes };
    form->commands().exportFile.item()->trigger();
    EXPECT_TRUE(fileBytes(path("old.htm")).startsWith("<html>"));
}

// A complete page's pictures folder (named after the page) replaces only the folder an earlier
// complete save of that page wrote, once the user has agreed to replace the page; anything else
// at its name (a folder of the user's, a file, a link, a pipe) stays, and the export is refused
// with a message naming it.
TEST_F(ReportOutput, ACompletePageNeverReplacesWhatElseIsAtItsPicturesFoldersName)
{
    AnalysisWindow *w = open("operational_edited.PFF", "ANALYST");
    const bool modified = w->document().isModified();
    const QString page = path("page.htm");
    const QString pictures = path("page_files");
    const QString refused = u("無法輸出檔案 ") + page + u("：\n") + pictures
        + u(" 已經存在，而且不是先前與這個網頁一起輸出的圖片資料夾，不取代；請另選檔名");
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto exportComplete = [&](bool pageExists) {
        script->clear();
        script->saveAnswers = { page };
        script->saveTypeAnswers = { 1 };
        if (pageExists)
            script->messageAnswers = { MsgAnswer::Yes };
        form->commands().exportFile.item()->trigger();
    };
    // An earlier complete save of the page: the folder the engine writes.
    const auto savedBefore = [&] {
        exportComplete(false);
        ASSERT_TRUE(script->messages().empty()) << describe(*script);
        ASSERT_EQ(QDir(pictures).entryList({ "*.gif" }, QDir::Files).size(), 2);
    };
    struct Case {
        const char *what;
        std::function<void()> make; // what is at the pictures folder's name, and maybe the page
        std::function<void()> unchanged; // checks it is as it was
    };
    const QString outside = path("outside");
    const Case cases[] = {
        { "a folder of the user's",
            [&] {
                ASSERT_TRUE(QDir().mkpath(pictures));
                write(pictures + "/notes.txt", "mine");
            },
            [&] { EXPECT_EQ(QDir(pictures).entryList(QDir::Files), QStringList { "notes.txt" }); } },
        { "a folder of the user's beside a page being replaced",
            [&] {
                write(page, "old page");
                // A folder of the name of a picture the engine writes.
                ASSERT_TRUE(QDir().mkpath(pictures + "/Orq.gif"));
                write(pictures + "/Orq.gif/inside", "mine");
                write(pictures + "/orq_logo_s.gif", "mine");
            },
            [&] {
                EXPECT_EQ(fileBytes(page), "old page");
                EXPECT_EQ(fileBytes(pictures + "/orq_logo_s.gif"), "mine");
                EXPECT_EQ(fileBytes(pictures + "/Orq.gif/inside"), "mine");
            } },
        { "a link of a picture's name beside a page being replaced",
            [&] {
                write(page, "old page");
                ASSERT_TRUE(QDir().mkpath(pictures));
                ASSERT_TRUE(QDir().mkpath(outside));
                write(outside + "/keep.gif", "theirs");
                ASSERT_TRUE(QFile::link(outside + "/keep.gif", pictures + "/Orq.gif"));
            },
            [&] {
                EXPECT_EQ(QFileInfo(pictures + "/Orq.gif").symLinkTarget(), outside + "/keep.gif");
                EXPECT_EQ(fileBytes(outside + "/keep.gif"), "theirs");
            } },
        { "a file beside a page being replaced",
            [&] {
                write(page, "old page");
                write(pictures, "a file");
            },
            [&] { EXPECT_EQ(fileBytes(pictures), "a file"); } },
        { "a link to a folder beside a page being replaced",
            [&] {
                write(page, "old page");
                ASSERT_TRUE(QDir().mkpath(outside));
                write(outside + "/Orq.gif", "theirs");
                ASSERT_TRUE(QFile::link(outside, pictures));
            },
            [&] {
                EXPECT_EQ(QFileInfo(pictures).symLinkTarget(), outside);
                EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList { "Orq.gif" });
                EXPECT_EQ(fileBytes(outside + "/Orq.gif"), "theirs");
            } },
        { "a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(pictures).constData(), 0644), 0); },
            [&] {
                struct stat st { };
                ASSERT_EQ(::lstat(QFile::encodeName(pictures).constData(), &st), 0);
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
            } },
        { "an earlier save's folder with a file of the user's added",
            [&] {
                savedBefore();
                write(pictures + "/mine.txt", "mine");
            },
            [&] { EXPECT_EQ(fileBytes(pictures + "/mine.txt"), "mine"); } },
        { "an earlier save's folder whose page is gone",
            [&] {
                savedBefore();
                ASSERT_TRUE(QFile::remove(page));
            },
            [&] { EXPECT_EQ(QDir(pictures).entryList({ "*.gif" }, QDir::Files).size(), 2); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(page);
        QFile::remove(pictures);
        QDir(pictures).removeRecursively();
        QDir(outside).removeRecursively();
        c.make();
        const bool pageExists = QFileInfo::exists(page);
        const QByteArray pageBefore = fileBytes(page);
        exportComplete(pageExists);
        const std::vector<RecordedEvent> shown = script->messages();
        ASSERT_EQ(shown.size(), pageExists ? 2u : 1u) << describe(*script);
        EXPECT_EQ(shown.back().text.toStdString(), refused.toStdString());
        EXPECT_EQ(shown.back().icon, MsgIcon::Error);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
        c.unchanged();
        EXPECT_EQ(QFileInfo::exists(page), pageExists);
        EXPECT_EQ(fileBytes(page), pageBefore);
        EXPECT_EQ(w->document().isModified(), modified);
        // Nothing of the scratch work is left.
        EXPECT_EQ(QDir(work.path()).entryList({ ".*" }, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    // The folder an earlier complete save of the page wrote is replaced with the page, after Yes.
    QFile::remove(page);
    QDir(pictures).removeRecursively();
    savedBefore();
    write(pictures + "/Orq.gif", "stale");
    write(page, "stale page");
    exportComplete(true);
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, u("檔案") + page + u("已經存在\n是否覆蓋檔案？"));
    EXPECT_TRUE(fileBytes(page).contains("page_files/"));
    EXPECT_EQ(QDir(pictures).entryList({ "*.gif" }, QDir::Files).size(), 2);
    EXPECT_NE(fileBytes(pictures + "/Orq.gif"), "stale");
    EXPECT_EQ(
        QDir(work.path()).entryList({ ".*" }, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A typed extension of another type gives way to the chosen type's.
TEST_F(ReportOutput, TheExportedFilesExtensionFollowsTheChosenType)
{
    open("operational_edited.PFF", "ANALYST");
    const struct {
        const char *typed;
        int type;
        const char *written;
    } cases[] = { { "x.htm", 3, "x.pdf" }, { "y.pdf", 2, "y.mht" }, { "z.mht", 0, "z.htm" }, { "w.v2", 3, "w.v2.pdf" },
        { "v.HTML", 1, "v.HTML" } };
    for (const auto &c : cases) {
        script->saveAnswers = { path(c.typed) };
        script->saveTypeAnswers = { c.type };
        form->commands().exportFile.item()->trigger();
        EXPECT_TRUE(QFileInfo(path(c.written)).isFile()) << c.typed << " as " << c.type;
        if (QString(c.typed) != QString(c.written)) {
            EXPECT_FALSE(QFileInfo(path(c.typed)).exists()) << c.typed;
        }
    }
    EXPECT_TRUE(fileBytes(path("x.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(fileBytes(path("y.mht")).contains("MIME-Version: 1.0"));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(ReportOutput, AFailedWriteSaysWhichFileAndWhyAndLeavesWhatWasThere)
{
    open("operational_edited.PFF", "ANALYST");
    // A folder where the file would go: nothing can replace it.
    for (const auto &[type, name] : { std::pair { 0, "taken.htm" }, std::pair { 3, "taken.pdf" } }) {
        ASSERT_TRUE(QDir(work.path()).mkpath(QString(name) + "/inside"));
        script->clear();
        script->saveAnswers = { path(name) };
        script->saveTypeAnswers = { type };
        form->commands().exportFile.item()->trigger();
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        const RecordedEvent error = script->messages().front();
        EXPECT_TRUE(error.text.startsWith(u("無法輸出檔案 ") + path(name) + u("：\n")))
            << error.text.toStdString();
        EXPECT_GT(error.text.size(), (u("無法輸出檔案 ") + path(name) + u("：\n")).size());
        EXPECT_EQ(error.icon, MsgIcon::Error);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
        EXPECT_TRUE(QFileInfo(path(name) + "/inside").isDir());
    }
    // A folder that does not exist.
    script->clear();
    script->saveAnswers = { path("missing/report.htm") };
    form->commands().exportFile.item()->trigger();
    EXPECT_EQ(script->messages().size(), 1u) << describe(*script);
}

// Export never replaces a pipe, nor a file whose mode forbids writing (to root too), in either
// way of writing (a page of its own, a PDF): the message names the file and why, the entry stays.
TEST_F(ReportOutput, ExportOntoAPipeOrAReadOnlyFileIsRefusedAndLeavesItAsItWas)
{
    open("operational_edited.PFF", "ANALYST");
    const QString notRegular = u("不是一般檔案（管道、裝置或通訊端），不取代");
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    struct Case {
        const char *name;
        int type;
        bool pipe; // else a regular file of mode 0444, asked about first and answered Yes
    } cases[] = { { "pipe.htm", 0, true }, { "pipe.pdf", 3, true }, { "locked.htm", 0, false },
        { "locked.pdf", 3, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray entry = QFile::encodeName(path(c.name));
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(entry.constData(), 0644), 0);
        } else {
            QFile f(path(c.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep");
            f.close();
            ASSERT_EQ(::chmod(entry.constData(), 0444), 0);
        }
        script->clear();
        script->saveAnswers = { path(c.name) };
        script->saveTypeAnswers = { c.type };
        if (!c.pipe)
            script->messageAnswers = { MsgAnswer::Yes };
        form->commands().exportFile.item()->trigger();
        const std::vector<RecordedEvent> shown = script->messages();
        ASSERT_EQ(shown.size(), c.pipe ? 1u : 2u) << describe(*script);
        if (!c.pipe) {
            EXPECT_EQ(shown[0].text, u("檔案") + path(c.name) + u("已經存在\n是否覆蓋檔案？"));
        }
        EXPECT_EQ(shown.back().text.toStdString(),
            (u("無法輸出檔案 ") + path(c.name) + u("：\n") + (c.pipe ? notRegular : denied)).toStdString());
        EXPECT_EQ(shown.back().icon, MsgIcon::Error);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
        struct stat st { };
        ASSERT_EQ(::stat(entry.constData(), &st), 0);
        if (c.pipe) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
        } else {
            EXPECT_EQ(fileBytes(path(c.name)), "keep");
            EXPECT_EQ(st.st_mode & 07777, 0444u);
        }
    }
    // Nothing written beside them.
    EXPECT_EQ(QDir(work.path()).entryList({ "*pipe*", "*locked*" }, QDir::AllEntries | QDir::System | QDir::Hidden),
        (QStringList { "locked.htm", "locked.pdf", "pipe.htm", "pipe.pdf" }));
}

// The preview shows the very pages Print produces, in either orientation: as many, as large,
// with the same things in the same places, and the widest table inside the page.
TEST_F(ReportOutput, ThePreviewShowsThePagesPrintProducesInBothOrientations)
{
    open("operational_edited.PFF", "ANALYST");
    for (const QPageLayout::Orientation orientation : { QPageLayout::Portrait, QPageLayout::Landscape }) {
        const QString name = orientation == QPageLayout::Portrait ? "portrait" : "landscape";
        SCOPED_TRACE(name.toStdString());
        script->pageSetupAnswers = { QPageLayout(
            QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter) };
        form->commands().printSetup.item()->trigger();
        script->clear();
        const QString preview = path(name + "-preview.pdf");
        const QString printed = path(name + "-printed.pdf");
        script->previewFile = preview;
        form->commands().preview.item()->trigger();
        ASSERT_TRUE(waitFor([&] { return !eventsOf(RecordedEvent::PrintPreview).empty(); }, 60000));
        script->printAnswers = { printed };
        form->commands().print.item()->trigger();
        ASSERT_TRUE(script->messages().empty()) << describe(*script);

        const int pages = pdfPages(printed);
        ASSERT_GE(pages, 1);
        EXPECT_EQ(pdfPages(preview), pages);
        const QSizeF size = pdfPageSize(printed);
        EXPECT_EQ(size.width() > size.height(), orientation == QPageLayout::Landscape);
        EXPECT_NEAR(pdfPageSize(preview).width(), size.width(), 1);
        EXPECT_NEAR(pdfPageSize(preview).height(), size.height(), 1);
        constexpr int dpi = 30;
        const int halfMargin = qRound(dpi * 5 / 25.4); // 5 mm
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QImage shown = pageAt(preview, page, dpi, path(name + "-shown"));
            const QImage out = pageAt(printed, page, dpi, path(name + "-out"));
            ASSERT_EQ(shown.size(), out.size());
            const QRect shownInk = inkBox(shown), outInk = inkBox(out);
            ASSERT_FALSE(outInk.isEmpty());
            EXPECT_LE((shownInk.topLeft() - outInk.topLeft()).manhattanLength(), 2)
                << shownInk.x() << "," << shownInk.y() << " " << outInk.x() << "," << outInk.y();
            EXPECT_LE((shownInk.bottomRight() - outInk.bottomRight()).manhattanLength(), 2)
                << shownInk.right() << "," << shownInk.bottom() << " " << outInk.right() << "," << outInk.bottom();
            EXPECT_GE(inkShared(shown, out), 0.9);
            EXPECT_GE(inkShared(out, shown), 0.9);
            // Nothing runs into the margin: the tables and the logo are whole on the page.
            for (const QRect &ink : { shownInk, outInk }) {
                EXPECT_GE(ink.left(), halfMargin);
                EXPECT_LE(ink.right(), shown.width() - 1 - halfMargin);
            }
        }
    }
}

// Printing into a PDF file puts out the pages, page order and copies set in the print dialog,
// each page with its text.
TEST_F(ReportOutput, PrintingIntoAPdfFileHonoursThePagesCopiesAndOrderOfTheDialog)
{
    open("planning_edited.PFF", "ANALYST");
    // A small sheet spreads the report over several pages.
    script->pageSetupAnswers = { QPageLayout(
        QPageSize(QPageSize::A7), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter) };
    form->commands().printSetup.item()->trigger();
    script->printAnswers = { path("all.pdf") };
    form->commands().print.item()->trigger();
    const int pages = pdfPages(path("all.pdf"));
    ASSERT_GE(pages, 3);
    QStringList texts;
    for (int page = 1; page <= pages; ++page)
        texts << pageText(path("all.pdf"), page);
    ASSERT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), pages) << "pages that read alike";

    QList<int> backwards, twice;
    for (int page = pages; page >= 1; --page)
        backwards << page;
    for (int copy = 0; copy < 2; ++copy)
        for (int page = 1; page <= pages; ++page)
            twice << page;
    const struct {
        PrintOptions options;
        QList<int> expected;
    } cases[] = {
        { { "2" }, { 2 } },
        { { "1,3" }, { 1, 3 } },
        { { "2-3", 2, true }, { 2, 3, 2, 3 } },
        { { "2-3", 2, false }, { 2, 2, 3, 3 } },
        { { "", 2, true }, twice },
        { { "", 1, true, true }, backwards },
        { { "1-2", 1, true, true }, { 2, 1 } },
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = path(QString("case%1.pdf").arg(++n));
        SCOPED_TRACE(QString("pages \"%1\", %2 copies, collate %3, reverse %4")
                         .arg(c.options.pages)
                         .arg(c.options.copies)
                         .arg(c.options.collate)
                         .arg(c.options.lastPageFirst)
                         .toStdString());
        script->printAnswers = { file };
        script->printOptions = { c.options };
        form->commands().print.item()->trigger();
        ASSERT_EQ(pdfPages(file), c.expected.size());
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(pageText(file, i + 1).toStdString(), texts[c.expected[i] - 1].toStdString()) << "sheet " << i + 1;
        EXPECT_TRUE(runTool("pdffonts", { file }).contains(QRegularExpression(R"(\byes\s+yes\b)")));
    }
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // Pages past the report's end: nothing is printed, and the message says why.
    script->printAnswers = { path("none.pdf") };
    script->printOptions = { { "40-41" } };
    form->commands().print.item()->trigger();
    EXPECT_FALSE(QFileInfo::exists(path("none.pdf")));
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_TRUE(script->messages().front().text.contains("40-41")) << script->messages().front().text.toStdString();

    // What the print chose does not carry into the preview: it shows every page once.
    script->clear();
    script->printAnswers = { path("second.pdf") };
    script->printOptions = { { "2", 3, false } };
    form->commands().print.item()->trigger();
    ASSERT_EQ(pdfPages(path("second.pdf")), 3);
    script->previewFile = path("preview.pdf");
    form->commands().preview.item()->trigger();
    ASSERT_TRUE(waitFor([&] { return !eventsOf(RecordedEvent::PrintPreview).empty(); }, 60000));
    EXPECT_EQ(pdfPages(path("preview.pdf")), pages);
}

// The pages a print job puts out, for a printer that prints into a file and for one that makes
// its copies itself.
TEST(PrintedPages, FollowTheRangesOrderAndCopiesOfThePrintJob)
{
    const struct {
        const char *ranges;
        int copies;
        bool collate;
        bool lastFirst;
        bool withCopies;
        QList<int> expected;
    } cases[] = {
        { "", 1, true, false, true, { 0, 1, 2 } },
        { "", 2, true, false, true, { 0, 1, 2, 0, 1, 2 } },
        { "", 2, false, false, true, { 0, 0, 1, 1, 2, 2 } },
        { "", 2, true, false, false, { 0, 1, 2 } },
        { "2-5", 1, true, false, true, { 1, 2 } },
        { "3,1", 1, true, false, true, { 0, 2 } },
        { "", 1, true, true, true, { 2, 1, 0 } },
        { "1-2", 2, false, true, true, { 1, 1, 0, 0 } },
        { "7", 1, true, false, true, {} },
    };
    for (const auto &c : cases) {
        QPrinter printer;
        printer.setPrintRange(*c.ranges ? QPrinter::PageRange : QPrinter::AllPages);
        printer.setPageRanges(QPageRanges::fromString(c.ranges));
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        printer.setPageOrder(c.lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        EXPECT_EQ(printedPages(3, printer, c.withCopies), c.expected)
            << c.ranges << " " << c.copies << " " << c.collate << " " << c.lastFirst << " " << c.withCopies;
    }
}

// The print dialog proposes a PDF file named after the project, in the folder of the last one.
TEST_F(ReportOutput, ThePrintDialogProposesAFileNamedAfterTheProject)
{
    QFile::copy(QString(PED_FIXTURES_DIR) + "/pff/operational_edited.PFF", path("op1.PFF"));
    ASSERT_TRUE(form->loadProject(path("op1.PFF")));
    ASSERT_TRUE(QDir(work.path()).mkpath("elsewhere"));
    const auto proposed = [this] {
        const std::vector<RecordedEvent> dialogs = eventsOf(RecordedEvent::PrintDialog);
        return dialogs.empty() ? QString("(no print dialog)") : dialogs.back().proposed;
    };
    script->printAnswers = { path("elsewhere/last.pdf") };
    form->commands().print.item()->trigger();
    EXPECT_EQ(QFileInfo(proposed()).fileName().toStdString(), "op1.pdf");
    script->printAnswers = { path("elsewhere/other.pdf") };
    form->commands().print.item()->trigger();
    EXPECT_EQ(proposed().toStdString(), path("elsewhere/op1.pdf").toStdString());
    // A new project: the name its window shows.
    AnalysisWindow *fresh = newOperational();
    ASSERT_TRUE(fresh && showsReport(fresh));
    script->printAnswers = { path("elsewhere/new.pdf") };
    form->commands().print.item()->trigger();
    EXPECT_EQ(proposed().toStdString(), path("elsewhere/" + fresh->document().title() + ".pdf").toStdString());
    EXPECT_TRUE(QFileInfo(path("elsewhere/new.pdf")).isFile());
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

// A web archive names its local pictures by content ids, in their parts and in the page, also
// where the page's quoted-printable lines break inside an address.
TEST(WebArchive, NamesItsLocalPicturesByContentIds)
{
    const QByteArray page = "<html><body><img src=3D\"file:///home/u/Img/Orq.gif\"><img src=3D\"file:///h=\r\n"
                            "ome/u/Img/small.gif\"><img src=3D\"http://example.org/web.gif\">=E4=B8=AD</body></html>";
    const auto archive = [](const QByteArray &htmlBody) {
        return QByteArray("From: <Saved by Blink>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
                          "\ttype=\"text/html\";\r\n\tboundary=\"--B--\"\r\n\r\n\r\n"
                          "----B--\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable\r\n"
                          "Content-Location: file:///tmp/report.htm\r\n\r\n")
            + htmlBody
            + "\r\n----B--\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Location: file:///home/u/Img/Orq.gif\r\n\r\nR0lGODlh\r\n"
              "----B--\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Location: file:///home/u/Img/small.gif\r\n\r\nR0lGODdh\r\n"
              "----B--\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Location: http://example.org/web.gif\r\n\r\nR0lGODlj\r\n"
              "----B----\r\n";
    };
    const std::optional<QByteArray> portable = archiveWithPortablePictures(archive(page));
    ASSERT_TRUE(portable);
    EXPECT_FALSE(portable->contains("Content-Location: file:///home")) << portable->toStdString();
    EXPECT_TRUE(portable->contains("Content-ID: <picture-1@pedestrian.archive>\r\nContent-Location: "
                                   "cid:picture-1@pedestrian.archive\r\n\r\nR0lGODlh\r\n"))
        << portable->toStdString();
    EXPECT_TRUE(portable->contains("Content-Location: cid:picture-2@pedestrian.archive\r\n\r\nR0lGODdh"));
    EXPECT_TRUE(portable->contains("Content-Location: http://example.org/web.gif"));
    // The page, read back from its part, refers to the content ids, its other bytes as they were.
    const qsizetype start = portable->indexOf("\r\n\r\n", portable->indexOf("Content-Type: text/html")) + 4;
    const QByteArray html = QByteArray::fromBase64(portable->mid(start, portable->indexOf("----B--", start) - start));
    EXPECT_EQ(html.toStdString(),
        "<html><body><img src=\"cid:picture-1@pedestrian.archive\"><img src=\"cid:picture-2@pedestrian.archive\">"
        "<img src=\"http://example.org/web.gif\">\xE4\xB8\xAD</body></html>");
    EXPECT_TRUE(portable->endsWith("----B----\r\n"));

    // Nothing local: unchanged. Not an archive, or one cut short: nothing to read.
    const QByteArray remote = archive("<img src=3D\"http://example.org/web.gif\">")
                                  .replace("file:///home/u/Img/Orq.gif", "http://example.org/a.gif")
                                  .replace("file:///home/u/Img/small.gif", "http://example.org/b.gif");
    EXPECT_EQ(archiveWithPortablePictures(remote), remote);
    EXPECT_FALSE(archiveWithPortablePictures("<html></html>"));
    EXPECT_FALSE(archiveWithPortablePictures(archive(page).chopped(12)));
}

using EnglishReportOutput = EnglishWindowTest;

TEST_F(EnglishReportOutput, TheRefusedPicturesFolderInEnglish)
{
    ASSERT_TRUE(newOperational());
    ASSERT_TRUE(showsReport(form->activeAnalysisWindow()));
    const QString page = work.filePath("page.htm");
    const QString pictures = work.filePath("page_files");
    ASSERT_TRUE(QDir().mkpath(pictures + "/kept"));
    script->saveAnswers = { page };
    script->saveTypeAnswers = { 1 };
    form->commands().exportFile.item()->trigger();
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_EQ(script->messages().front().text.toStdString(),
        ("Can't write file " + page + ":\n" + pictures
            + " already exists and is not the pictures folder saved with this page before; it is not replaced. "
              "Choose another file name.")
            .toStdString());
    EXPECT_TRUE(QFileInfo(pictures + "/kept").isDir());
    EXPECT_FALSE(QFileInfo::exists(page));
}

TEST_F(EnglishReportOutput, TheExistingFileQuestionInEnglish)
{
    ASSERT_TRUE(newOperational());
    ASSERT_TRUE(showsReport(form->activeAnalysisWindow()));
    const QString existing = work.filePath("there.htm");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    script->saveAnswers = { existing };
    script->messageAnswers = { MsgAnswer::No };
    form->commands().exportFile.item()->trigger();
    ASSERT_EQ(script->messages().size(), 1u);
    EXPECT_EQ(script->messages().front().text, "File:" + existing + u(" exists.\nDo You want to cover it？"));
    EXPECT_EQ(script->messages().front().caption, "Orq PED");
    EXPECT_EQ(fileBytes(existing), QByteArray());
}

} // namespace
} // namespace ped::test
