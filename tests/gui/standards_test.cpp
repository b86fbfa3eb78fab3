// The page "各標準比較" of both analysis windows: driven by clicks and keys as a user does.

#include "windowtest.h"

#include "windows/chartpage.h"
#include "windows/standardspage.h"
#include "windows/reportpane.h"

#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include <cstdlib>
#include <fstream>

namespace ped::test {
namespace {

// The user's own standard files, in place before the first window reads the standards (they are
// read once per process): one good, one with a bad line.
const bool kUserFiles = [] {
    const char *data = std::getenv("XDG_DATA_HOME");
    if (!data)
        return false;
    const std::string dir = std::string(data) + "/pedestrian/standards";
    QDir().mkpath(QString::fromStdString(dir));
    std::ofstream(dir + "/agency.ini") << "name = agency-walkway\nlabel = Agency walkway\ntitle.zh = 本局步道\n"
                                          "title.en = Our agency's walkways\ncitation = Agency design manual (2020)\n"
                                          "facilities = walkway\nmeasure = flow\nflow = 15 25 35 45 55 p/min/m\n";
    std::ofstream(dir + "/broken.ini") << "name = broken\nlabel = Broken\nflow = 10 20 15 40 50 p/min/m\n";
    return true;
}();

class StandardsPageTest : public WindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kUserFiles);
        WindowTest::SetUp();
        // The delivered standard files beside the data files, as an installation has them.
        QDir(work.path()).mkdir("standards");
        for (const QString &name : QDir(PED_DATA_DIR "/standards").entryList({ "*.ini" }))
            QFile::copy(PED_DATA_DIR "/standards/" + name, work.filePath("standards/" + name));
    }

    // Clicks the page's tab, as a user does.
    static StandardsPage *openPage(AnalysisWindow *w)
    {
        QTabBar *bar = w->page_los->tabBar();
        const int index = w->page_los->indexOf(w->tab_standards);
        EXPECT_GE(index, 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        EXPECT_EQ(w->page_los->currentWidget(), w->tab_standards);
        return w->tab_standards;
    }

    // The row of the standard labelled `label`, or -1.
    static int rowOf(StandardsPage *page, const QString &label)
    {
        for (int r = 0; r < page->grid->rowCount(); ++r)
            if (page->grid->item(r, 0) && page->grid->item(r, 0)->text() == label)
                return r;
        return -1;
    }

    static QString cell(StandardsPage *page, const QString &label, int column)
    {
        const int row = rowOf(page, label);
        if (row < 0 || !page->grid->item(row, column))
            return "<no row " + label + ">";
        return page->grid->item(row, column)->text();
    }

    static void clickRow(StandardsPage *page, const QString &label)
    {
        const int row = rowOf(page, label);
        ASSERT_GE(row, 0) << label.toStdString();
        QTableWidget *grid = page->grid;
        grid->scrollToItem(grid->item(row, 0));
        const QRect rect = grid->visualItemRect(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    void enterFlow(OperationalWindow *w, const QString &flow)
    {
        type(w->edt_flow, flow);
        QTest::keyClick(w->edt_flow, Qt::Key_Return);
    }
};

TEST_F(StandardsPageTest, OperationalWindowGradesTheCaseUnderEachStandard)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr) << describe(*script);
    EXPECT_EQ(w->page_los->tabText(w->page_los->indexOf(w->tab_standards)), u("各標準比較"));
    StandardsPage *page = openPage(w);
    QTableWidget *grid = page->grid;
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), u("標準"));
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), u("餘裕"));
    // The program, seven delivered standards and the user's good file; the bad one skipped.
    EXPECT_EQ(grid->rowCount(), 9);
    EXPECT_EQ(grid->item(0, 0)->text(), "Program");
    EXPECT_EQ(grid->item(8, 0)->text(), "Agency walkway");
    EXPECT_FALSE(page->lab_skipped->isHidden());
    EXPECT_EQ(page->lab_skipped->text(), u("略過 1 個無法使用的標準檔"));
    EXPECT_TRUE(page->lab_skipped->toolTip().contains("broken.ini:3: " + u("流率界限必須由 A 到 E 遞增")))
        << page->lab_skipped->toolTip().toStdString();

    // New window: 70 p/min on 1.5 m, 46.67 p/min/m = 14.22 p/min/ft; 300 ft/min gives 21.1 ft²/p.
    EXPECT_EQ(cell(page, "Program", 1), "C");
    EXPECT_EQ(cell(page, "Program", 2), "46.7 p/min/m");
    EXPECT_EQ(cell(page, "Program", 3), u("+2 人/分")); // 48 x 1.5 - 70
    EXPECT_EQ(cell(page, "HCM walkway", 2), u("21.1 ft²/p"));
    EXPECT_EQ(cell(page, "HCM walkway", 1), "D");
    EXPECT_EQ(cell(page, "HCM walkway platoon", 1), "E");
    EXPECT_EQ(cell(page, "Fruin walkway", 2), "14.2 p/min/ft");
    EXPECT_EQ(cell(page, "Fruin walkway", 1), "C");
    EXPECT_EQ(cell(page, "KHCM walkway", 1), "D");
    EXPECT_EQ(cell(page, "Agency walkway", 1), "E"); // 45 < 46.67 <= 55
    EXPECT_EQ(cell(page, "HCM stairway", 2), u("不適用"));
    EXPECT_EQ(cell(page, "HCM stairway", 1), u("—"));
    EXPECT_EQ(cell(page, "KHCM stairway", 2), u("不適用"));
    // The citation is the row's tool tip.
    const int hcm = rowOf(page, "HCM walkway");
    for (int c = 0; c < grid->columnCount(); ++c)
        EXPECT_TRUE(grid->item(hcm, c)->toolTip().contains("Highway Capacity Manual 2010 (HCM 2010), Exhibit 23-1"));
    EXPECT_TRUE(grid->item(hcm, 0)->toolTip().contains(u("步行速率 300 ft/min")));

    // 30 p/min: exactly 20 p/min/m, on KHCM's A bound.
    enterFlow(w, "30");
    EXPECT_EQ(w->lab_flow->text(), "20");
    EXPECT_EQ(cell(page, "Program", 1), "A");
    EXPECT_EQ(cell(page, "KHCM walkway", 1), "A");
    EXPECT_EQ(cell(page, "KHCM walkway", 3), u("+0 人/分"));
    EXPECT_EQ(cell(page, "Fruin walkway", 1), "A");
    EXPECT_EQ(cell(page, "HCM walkway", 2), u("49.2 ft²/p"));
    EXPECT_EQ(cell(page, "HCM walkway", 1), "B");
    EXPECT_EQ(cell(page, "HCM walkway platoon", 1), "C");

    // Stairs: the walkway tables no longer apply, the stair tables grade.
    w->cbo_class->setFocus();
    QTest::keyClick(w->cbo_class, Qt::Key_End);
    EXPECT_EQ(w->cbo_class->currentIndex(), 2);
    EXPECT_EQ(cell(page, "HCM walkway", 2), u("不適用"));
    EXPECT_EQ(cell(page, "KHCM walkway", 1), u("—"));
    EXPECT_EQ(cell(page, "KHCM stairway", 1), "B"); // 18 < 20 <= 20
    EXPECT_EQ(cell(page, "HCM stairway", 1), "C"); // 6.096 p/min/ft: 6 < v <= 8
    EXPECT_EQ(cell(page, "Fruin stairway", 1), "B");
    EXPECT_EQ(cell(page, "Program", 1), "B"); // stairs 16 < 20 <= 23
}

TEST_F(StandardsPageTest, AClickOnARowOpensTheStandardsFullTable)
{
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr) << describe(*script);
    StandardsPage *page = openPage(w);
    EXPECT_EQ(page->tableDialog(), nullptr);
    clickRow(page, "HCM walkway");
    StandardTableDialog *dialog = page->tableDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u("HCM walkway 服務水準表"));
    QTableWidget *bounds = dialog->grid;
    ASSERT_EQ(bounds->rowCount(), 6);
    ASSERT_EQ(bounds->columnCount(), 5);
    // Space first (it determines the grade), as printed and in metric; then flow.
    EXPECT_EQ(bounds->horizontalHeaderItem(1)->text(), u("空間 (ft²/p)"));
    EXPECT_EQ(bounds->horizontalHeaderItem(2)->text(), u("空間 (m²/p)"));
    EXPECT_EQ(bounds->horizontalHeaderItem(3)->text(), u("流率 (p/min/ft)"));
    EXPECT_EQ(bounds->item(0, 1)->text(), "> 60");
    EXPECT_EQ(bounds->item(0, 2)->text(), "> 5.574");
    EXPECT_EQ(bounds->item(1, 1)->text(), u("> 40–60"));
    EXPECT_EQ(bounds->item(5, 1)->text(), u("≤ 8"));
    EXPECT_EQ(bounds->item(0, 3)->text(), u("≤ 5"));
    EXPECT_EQ(bounds->item(0, 4)->text(), u("≤ 16.4"));
    EXPECT_EQ(bounds->item(5, 3)->text(), "> 23");
    const QString details = child<QLabel>(*dialog, "lab_details")->text();
    EXPECT_TRUE(details.contains("Exhibit 23-1")) << details.toStdString();
    EXPECT_TRUE(details.contains("standards/hcm-walkway.ini")) << details.toStdString();
    EXPECT_TRUE(details.contains("5 %")) << details.toStdString();
    EXPECT_TRUE(child<QLabel>(*dialog, "lab_measure")->text().contains("300 ft/min"));

    // Another row replaces it; Close closes it.
    clickRow(page, "KHCM walkway");
    QApplication::processEvents();
    StandardTableDialog *second = page->tableDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle(), u("KHCM walkway 服務水準表"));
    EXPECT_EQ(second->grid->columnCount(), 2); // flow in p/min/m only
    EXPECT_EQ(second->grid->item(4, 1)->text(), u("> 70–106"));
    QTest::mouseClick(child<QPushButton>(*second, "btn_close"), Qt::LeftButton);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->tableDialog(), nullptr);
}

TEST_F(StandardsPageTest, PlanningWindowShowsTheMinimumWidthEachStandardNeeds)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr) << describe(*script);
    StandardsPage *page = openPage(w);
    QTableWidget *grid = page->grid;
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), u("C 級最小寬度"));
    // 70 p/min for grade C: program 48 p/min/m, KHCM 46, Fruin 15 p/min/ft, HCM more than
    // 24 ft²/p at 300 ft/min (12.5 p/min/ft).
    // Each rounded up, never short of the width the grade needs: 70 / 46 = 1.522 is 1.53.
    EXPECT_EQ(cell(page, "Program", 1), u("1.46 公尺"));
    EXPECT_EQ(cell(page, "KHCM walkway", 1), u("1.53 公尺"));
    EXPECT_EQ(cell(page, "Fruin walkway", 1), u("1.43 公尺"));
    EXPECT_EQ(cell(page, "HCM walkway", 1), u("1.71 公尺"));
    EXPECT_EQ(cell(page, "HCM stairway", 1), u("—"));
    // The new window's own width, computed at creation (1.5 m), grades the demand: C.
    EXPECT_EQ(cell(page, "Program", 2), "C");
    EXPECT_EQ(cell(page, "Program", 3), "46.7 p/min/m");
    // Grade B designed: KHCM 32 p/min/m.
    w->cbo_designlev->setFocus();
    QTest::keyClick(w->cbo_designlev, Qt::Key_Up);
    EXPECT_EQ(w->cbo_designlev->currentText(), "B");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), u("B 級最小寬度"));
    EXPECT_EQ(cell(page, "KHCM walkway", 1), u("2.19 公尺"));
    // Grade D: the program's 59 p/min/m needs 1.19 m, its floor makes it 1.5 m, on which the
    // demand is 46.67 p/min/m: C under the program, D under KHCM.
    QTest::keyClick(w->cbo_designlev, Qt::Key_Down);
    QTest::keyClick(w->cbo_designlev, Qt::Key_Down);
    EXPECT_EQ(w->cbo_designlev->currentText(), "D");
    EXPECT_EQ(w->lab_minwid2->text(), "1.5");
    EXPECT_EQ(cell(page, "Program", 1), u("1.19 公尺"));
    EXPECT_EQ(cell(page, "Program", 2), "C");
    EXPECT_EQ(cell(page, "KHCM walkway", 2), "D");
    EXPECT_EQ(cell(page, "KHCM walkway", 3), "46.7 p/min/m");
}

// Demand 150 p/min on a commercial walkway designed for C (48 p/min/m): 150 / 48 is exactly
// 3.125 m, shown as 3.13 m everywhere, which the page, the chart, the report and the saved file
// all grade C (47.92 p/min/m); 3.12 m would be D (48.08 p/min/m).
TEST_F(StandardsPageTest, TheMinimumWidthShownReachesTheDesignGradeEverywhere)
{
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr) << describe(*script);
    StandardsPage *page = openPage(w);
    enter(w->edt_flow, "150");
    EXPECT_EQ(w->lab_minwid2->text(), "3.13");
    EXPECT_EQ(cell(page, "Program", 1), u("3.13 公尺"));
    EXPECT_EQ(cell(page, "Program", 2), "C");
    EXPECT_EQ(cell(page, "Program", 3), "47.9 p/min/m");
    // The chart's widths per design grade, each as the window would show it.
    const CaseCharts &charts = w->tab_chart->charts();
    ASSERT_TRUE(charts.minimumWidths[2]);
    EXPECT_DOUBLE_EQ(*charts.minimumWidths[2], 3.13);
    ASSERT_TRUE(charts.minimumWidths[0]);
    EXPECT_DOUBLE_EQ(*charts.minimumWidths[0], 6.82); // 150 / 22 = 6.818
    EXPECT_NE(fileBytes(w->reportPane()->path()).indexOf("3.13    "), -1);
    const QString path = work.filePath("plan.PFF");
    script->saveAnswers.push_back(path);
    form->documents().FileSaveAs();
    EXPECT_TRUE(fileBytes(path).endsWith("\r\n48  3.13\r\n")) << describe(*script);
}

using StandardsPageEnglish = StandardsPageTest;

TEST_F(StandardsPageEnglish, CaptionsAreTranslated)
{
    form.reset();
    setLanguage(Language::English);
    start();
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr) << describe(*script);
    EXPECT_EQ(w->page_los->tabText(w->page_los->indexOf(w->tab_standards)), "By standard");
    StandardsPage *page = openPage(w);
    EXPECT_EQ(page->grid->horizontalHeaderItem(2)->text(), "Measure");
    EXPECT_EQ(cell(page, "HCM stairway", 2), "Does not apply");
    EXPECT_EQ(cell(page, "Program", 3), "+2 p/min");
    EXPECT_TRUE(page->grid->item(rowOf(page, "HCM walkway"), 0)->toolTip().startsWith(
        "Highway Capacity Manual: walkways, random flow\n"));
}

} // namespace
} // namespace ped::test
