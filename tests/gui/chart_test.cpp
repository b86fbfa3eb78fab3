// The page "圖表" of the analysis windows: redrawn with every entry, saved as PNG or SVG from its
// context menu and its button, shown larger; and Export's "報表與圖表 (PDF)": the report, then
// on a new page the charts and the standards with their citations (read back with pdftotext).

#include "windowtest.h"

#include "core/numbers.h"
#include "windows/chartpage.h"
#include "windows/standardspage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

namespace ped::test {
namespace {

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(R"(Pages:\s+(\d+))").match(runTool("pdfinfo", { pdf }));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Page `page` (from 1) of `pdf` as grey levels at a low resolution (pdftoppm's PGM output).
QImage pdfPageImage(const QString &pdf, int page, const QString &out)
{
    runTool("pdftoppm",
        { "-r", "30", "-gray", "-f", QString::number(page), "-l", QString::number(page), "-singlefile", pdf, out });
    return QImage(out + ".pgm");
}

// The pixels of a page picture darker than the paper.
int inkOn(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 200;
    return ink;
}

// The delivered standards beside the data files, as an installation has them.
void copyStandards(const QTemporaryDir &work)
{
    QDir().mkpath(work.filePath("standards"));
    for (const QFileInfo &f : QDir(QString(PED_DATA_DIR) + "/standards").entryInfoList({ "*.ini" }))
        QFile::copy(f.absoluteFilePath(), work.filePath("standards/" + f.fileName()));
}

// Export's report with charts of each stored project: no page of it is blank, and the charts'
// texts are in a sans-serif face.
void expectNoBlankPage(MainWindow &form, ScriptedPlatform &script, const QTemporaryDir &work)
{
    for (const char *fixture : { "operational_edited.PFF", "operational_default.PFF", "planning_edited.PFF" }) {
        SCOPED_TRACE(fixture);
        ASSERT_TRUE(form.loadProject(QString(PED_FIXTURES_DIR) + "/pff/" + fixture));
        const QString out = work.filePath(QString(fixture) + ".pdf");
        script.clear();
        script.saveAnswers = { out };
        script.saveTypeAnswers = { 4 };
        form.commands().exportFile.item()->trigger();
        ASSERT_TRUE(QFileInfo(out).isFile()) << describe(script);
        const int pages = pdfPages(out);
        EXPECT_GE(pages, 2);
        // The charts' texts are set in the face they were laid out in, not the browser's serif
        // default, which is wider than their room.
        const QString fonts = runTool("pdffonts", { "-f", "2", out });
        EXPECT_FALSE(fonts.contains("Serif")) << fonts.toStdString();
        for (int page = 1; page <= pages; ++page)
            EXPECT_GT(inkOn(pdfPageImage(out, page, out + QString::number(page))), 200) << "page " << page << " of "
                                                                                        << pages << " is blank";
    }
}

class Chart : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        copyStandards(work);
    }
    QString path(const QString &name) const { return work.filePath(name); }
    // Shows the chart page by a click on its tab.
    ChartPage *showChartPage(AnalysisWindow *w)
    {
        QTabBar *tabs = w->page_los->tabBar();
        const int index = w->page_los->indexOf(w->tab_chart);
        EXPECT_GE(index, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        EXPECT_EQ(w->page_los->currentWidget(), w->tab_chart);
        return w->tab_chart;
    }
    static bool isPng(const QString &file)
    {
        const QImage image(file, "PNG");
        if (image.isNull())
            return false;
        // Not blank: many pixels that are not white, of several colours.
        QSet<QRgb> colours;
        int inked = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb px = image.pixel(x, y);
                colours.insert(px);
                inked += qGray(px) < 250;
            }
        return inked > image.width() * image.height() / 40 && colours.size() > 8;
    }
};

TEST_F(Chart, ThePageFollowsEveryEntry)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    // Beside the other pages, named in the build's language.
    EXPECT_EQ(w->page_los->tabText(w->page_los->indexOf(w->tab_chart)), u("圖表"));
    EXPECT_GT(w->page_los->indexOf(w->tab_chart), w->page_los->indexOf(w->tab_standards));
    ChartPage *page = showChartPage(w);
    enter(w->edt_flow, "70");
    ASSERT_TRUE(page->charts().flowPerMetre);
    EXPECT_NEAR(*page->charts().flowPerMetre, 70 / 1.5, 1e-4);
    EXPECT_EQ(page->charts().grade, 2);
    ASSERT_TRUE(page->charts().headroom);
    EXPECT_NEAR(*page->charts().headroom, 48 * 1.5 - 70, 1e-3);
    // The program's table first, then each walkway standard; no stairway table on a walkway.
    ASSERT_GE(page->charts().bands.size(), 5u);
    EXPECT_EQ(page->charts().bands[0].name, "program");
    for (const BandRow &row : page->charts().bands)
        EXPECT_EQ(row.name.find("stairway"), std::string::npos) << row.name;

    enter(w->edt_flow, "30");
    EXPECT_NEAR(*page->charts().flowPerMetre, 20, 1e-4);
    EXPECT_EQ(page->charts().grade, 0);
    // The class list too: stairs bring the stairway standards.
    w->cbo_class->setFocus();
    QTest::keyClick(w->cbo_class, Qt::Key_Down);
    QTest::keyClick(w->cbo_class, Qt::Key_Down);
    ASSERT_EQ(w->cbo_class->currentIndex(), 2);
    bool stairway = false;
    for (const BandRow &row : page->charts().bands)
        stairway |= row.name == "hcm-stairway";
    EXPECT_TRUE(stairway);
    // Drawn at the page's width, as tall as the charts need.
    EXPECT_GE(page->view->height(), page->view->heightForWidth(page->view->width()));
}

TEST_F(Chart, PlanningShowsTheMinimumWidthOfEveryDesignGrade)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    ChartPage *page = showChartPage(w);
    enter(w->edt_flow, "96");
    EXPECT_TRUE(page->charts().planning);
    EXPECT_EQ(page->charts().designGrade, w->cbo_designlev->currentIndex());
    ASSERT_TRUE(page->charts().minimumWidths[std::size_t(page->charts().designGrade)]);
    EXPECT_EQ(qs(formatG(*page->charts().minimumWidths[std::size_t(page->charts().designGrade)], 3)),
        w->lab_minwid2->text());
    w->cbo_designlev->setFocus();
    QTest::keyClick(w->cbo_designlev, Qt::Key_Up);
    EXPECT_EQ(page->charts().designGrade, w->cbo_designlev->currentIndex());
}

TEST_F(Chart, SavedByRightClickAndByTheButton)
{
    ASSERT_TRUE(form->loadProject(QString(PED_FIXTURES_DIR) + "/pff/operational_edited.PFF"));
    AnalysisWindow *w = form->activeAnalysisWindow();
    ASSERT_NE(w, nullptr);
    ChartPage *page = showChartPage(w);

    // Right-click: the menu's one item opens the save dialog; PNG chosen.
    script->saveAnswers = { path("right") };
    script->saveTypeAnswers = { 0 };
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 20), page->view->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(page->view, &rightClick);
    auto *menu = page->view->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QAction *save = menu->findChild<QAction *>("chart-save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), u("儲存圖表…"));
    save->trigger();
    menu->close();
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_EQ(script->events[0].kind, RecordedEvent::SaveDialog);
    EXPECT_EQ(script->events[0].text, "operational_edited.png");
    EXPECT_TRUE(isPng(path("right.png")));

    // The page's button, SVG chosen: the case's value and the standards' names.
    script->clear();
    script->saveAnswers = { path("button.svg") };
    script->saveTypeAnswers = { 1 };
    QTest::mouseClick(page->btn_savechart, Qt::LeftButton);
    const QByteArray svg = fileBytes(path("button.svg"));
    EXPECT_TRUE(svg.startsWith("<?xml")) << svg.left(80).toStdString();
    EXPECT_TRUE(svg.contains(" 52.17 "));
    EXPECT_TRUE(svg.contains(">HCM walkway platoon</text>"));
    EXPECT_TRUE(svg.contains(">Program</text>"));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // A folder where the file would go: the reason is given, nothing is written.
    script->clear();
    ASSERT_TRUE(QDir(work.path()).mkpath("taken.png"));
    script->saveAnswers = { path("taken.png") };
    script->saveTypeAnswers = { 0 };
    QTest::mouseClick(page->btn_savechart, Qt::LeftButton);
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_TRUE(script->messages()[0].text.startsWith(u("無法輸出檔案 ") + path("taken.png")));
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);

    // Shown larger in a window of its own, which follows the entries.
    QTest::mouseClick(page->btn_largechart, Qt::LeftButton);
    ASSERT_NE(page->largerWindow(), nullptr);
    EXPECT_TRUE(page->largerWindow()->isVisible());
    auto *op = qobject_cast<OperationalWindow *>(w);
    enter(op->edt_flow, "60");
    ASSERT_TRUE(page->largerWindow()->view->charts().flowPerMetre);
    EXPECT_NEAR(*page->largerWindow()->view->charts().flowPerMetre, 60 / 2.3, 1e-3);
    page->largerWindow()->close();
}

TEST_F(Chart, ExportReportWithChartsAddsThemOnANewPage)
{
    ASSERT_TRUE(form->loadProject(QString(PED_FIXTURES_DIR) + "/pff/operational_edited.PFF"));
    AnalysisWindow *w = form->activeAnalysisWindow();
    ASSERT_TRUE(w && showsReport(w));
    const QByteArray report = fileBytes(w->reportPane()->path());

    // The plain PDF first, for its page count.
    script->saveAnswers = { path("plain") };
    script->saveTypeAnswers = { 3 };
    form->commands().exportFile.item()->trigger();
    const int reportPages = pdfPages(path("plain.pdf"));
    ASSERT_GT(reportPages, 0);

    script->clear();
    script->saveAnswers = { path("charts") };
    script->saveTypeAnswers = { 4 };
    form->commands().exportFile.item()->trigger();
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_TRUE(script->events[0].caption.contains(u("報表與圖表 (PDF) (*.pdf)|*.pdf")));
    ASSERT_TRUE(QFileInfo(path("charts.pdf")).isFile());
    EXPECT_GT(pdfPages(path("charts.pdf")), reportPages);
    // The report first, then on its own page the standards with their citations.
    const QString firstPages = runTool("pdftotext", { "-layout", "-l", QString::number(reportPages), path("charts.pdf"), "-" });
    const QString rest = runTool("pdftotext", { "-layout", "-f", QString::number(reportPages + 1), path("charts.pdf"), "-" });
    EXPECT_TRUE(firstPages.contains(u("王小明"))) << firstPages.left(400).toStdString();
    EXPECT_FALSE(firstPages.contains(u("服務水準標準與出處")));
    EXPECT_TRUE(rest.contains(u("服務水準標準與出處"))) << rest.toStdString();
    // Citations (the table's columns wrap them: single words are looked for).
    for (const char *word : { "Transportation", "Exhibit", "KHCMinR" })
        EXPECT_TRUE(rest.contains(word)) << word << "\n" << rest.toStdString();
    EXPECT_TRUE(rest.contains("HCM walkway platoon"));
    EXPECT_FALSE(rest.contains("HCM stairway"));
    // The report file of the pane is unchanged; nothing is left in the folder but the outputs.
    EXPECT_EQ(fileBytes(w->reportPane()->path()), report);
    EXPECT_FALSE(QFileInfo::exists(w->reportPane()->path() + "-charts.htm"));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(Chart, TheReportWithChartsHasNoBlankPage)
{
    expectNoBlankPage(*form, *script, work);
}

class EnglishChart : public EnglishWindowTest {
protected:
    void SetUp() override
    {
        EnglishWindowTest::SetUp();
        copyStandards(work);
    }
};

TEST_F(EnglishChart, TheReportWithChartsHasNoBlankPage)
{
    expectNoBlankPage(*form, *script, work);
}

TEST_F(EnglishChart, PageAndExportTypeInEnglish)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->page_los->tabText(w->page_los->indexOf(w->tab_chart)), "Chart");
    EXPECT_EQ(w->tab_chart->btn_savechart->text(), u("Save chart…"));
    script->saveAnswers = {};
    form->commands().exportFile.item()->trigger();
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_TRUE(script->events[0].caption.endsWith("|Report with charts (PDF) (*.pdf)|*.pdf"))
        << script->events[0].caption.toStdString();
}

} // namespace
} // namespace ped::test
