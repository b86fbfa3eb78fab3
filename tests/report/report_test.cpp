/*
 * Checks the single-case reports: whole pages against stored files, then the obstacle rows, and
 * last the helpers that escape text, build picture URLs and encode the page. The golden tests get
 * their cases in two ways, read back from a .PFF file or newly created and computed, and each way
 * has its own stored pages. The remaining tests build small cases in memory and search the page
 * for fragments. The display language is global state, which the test of new documents changes and
 * sets back.
 */
#include "report/report.h"

#include "../document/test_files.h"
#include "document/cp950.h"
#include "document/project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace ped;
using pedtest::fixture;
using pedtest::readBytes;

namespace {

// A fixed day, so that pages compared with stored files do not depend on the day of the run.
const CalendarDate kToday { 2026, 1, 5 };
const char *const kLogo = "/usr/share/pedestrian/Varo/Img/Orq.gif";
// The space and the Chinese character make the golden pages cover the encoding of picture paths
// too.
const char *const kSmallLogo = "/home/王 小明/Varo/Img/orq_logo_s.gif";

struct GoldenReport {
    // tests/fixtures/reports/<name>.PFF holds the case, <name>.htm the report of the case as read
    // back (stored blanks read back as blanks), <name>_window.htm that of a new window.
    const char *name;
    Language language;
    const char *logo;
    const char *smallLogo;
};

// Both document kinds appear in both languages, with no logo, with both logos and with the large
// one alone.
const GoldenReport kReports[] = {
    { "operational_new_zh", Language::Chinese, "", "" },
    { "planning_new_zh", Language::Chinese, "", "" },
    { "operational_obstacles_zh", Language::Chinese, kLogo, kSmallLogo },
    { "planning_obstacles_zh", Language::Chinese, kLogo, kSmallLogo },
    { "operational_other_only_zh", Language::Chinese, kLogo, "" },
    { "planning_other_only_zh", Language::Chinese, kLogo, "" },
    { "operational_new_en", Language::English, "", "" },
    { "planning_new_en", Language::English, "", "" },
    { "operational_obstacles_en", Language::English, kLogo, kSmallLogo },
    { "planning_obstacles_en", Language::English, kLogo, kSmallLogo },
    { "operational_other_only_en", Language::English, kLogo, "" },
    { "planning_other_only_en", Language::English, kLogo, "" },
};

// On a failed read the failure is recorded and an empty Project returned, so the caller's loop can
// go on to the next report.
Project storedCase(const std::string &name)
{
    const ReadResult read = readProject(fixture("reports/" + name + ".PFF"), kToday);
    EXPECT_TRUE(read.ok()) << name << ": " << read.message();
    return read.ok() ? *read.project : Project {};
}

std::string goldenReport(const std::string &name)
{
    return readBytes(fixture("reports/" + name + ".htm"));
}

TEST(ReportGolden, EveryReportMatchesItsFileByteForByte)
{
    for (const GoldenReport &g : kReports) {
        SCOPED_TRACE(g.name);
        const std::string expected = goldenReport(g.name);
        ASSERT_FALSE(expected.empty());
        // The language is passed as an argument; the global setting is left alone in this test.
        const std::string actual = projectReport(storedCase(g.name), g.logo, g.smallLogo, g.language);
        EXPECT_EQ(actual, expected);
        // Every line ends with CR LF, and the character set is declared first.
        EXPECT_EQ(std::count(actual.begin(), actual.end(), '\n'), std::count(actual.begin(), actual.end(), '\r'));
        EXPECT_TRUE(actual.starts_with("<html><meta charset=\"big5\"><style>"));
    }
}

TEST(ReportGolden, NewDocumentsGiveTheNewWindowReports)
{
    // A new window computes its defaults at once: the report shows 70 p/min on 1.5 m as
    // 46.67 p/min/m, grade C with its description, and a minimum width of 1.5 m.
    const LevelTablesLoad levels = loadLevelTables(PED_DATA_DIR "/PFFflowlevel.ini");
    // The operational calculation below takes a pointer to these tables, so the test cannot go on
    // without them.
    ASSERT_TRUE(levels.usable());
    for (Language language : { Language::Chinese, Language::English }) {
        const std::string suffix = language == Language::English ? "_en" : "_zh";
        // Set before the cases are created and computed, so that both steps run in the language of
        // the expected page.
        setLanguage(language);
        OperationalCase op = newOperationalCase(kToday);
        PlanningCase pl = newPlanningCase(kToday);
        EXPECT_FALSE(recomputeOperational(op, &levels.tables).stopped);
        EXPECT_FALSE(recomputePlanning(pl).stopped);
        // Back to Chinese before the reports are written: an English page then matches only if the
        // report goes by its language argument and not by the global setting. It also leaves
        // Chinese set for the tests that follow.
        setLanguage(Language::Chinese);
        EXPECT_EQ(operationalReport(op, "", "", language), goldenReport("operational_new" + suffix + "_window"));
        EXPECT_EQ(planningReport(pl, "", "", language), goldenReport("planning_new" + suffix + "_window"));
    }
}

// A row closes only when its fourth cell is written, so the count is ticked / 4 rounded down: 3
// ticks give 0, 5 give 1, and 8 and 10 both give 2.
TEST(ReportObstacles, RowsCloseAfterEveryFourthCellOfACategory)
{
    const std::string closing = "</tr></tr>\r\n";
    for (int ticked : { 0, 1, 3, 4, 5, 8, 10 }) {
        OperationalCase c = newOperationalCase(kToday);
        for (int i = 0; i < ticked; ++i)
            c.obstacles[0][i].checked = true;
        // While this flag is set the obstacle block is left out, whatever is ticked, and there
        // would be nothing to count.
        c.noObstacles = false;
        const std::string page = operationalReport(c, "", "", Language::Chinese);
        std::size_t count = 0;
        for (std::size_t at = page.find(closing); at != std::string::npos; at = page.find(closing, at + 1))
            ++count;
        EXPECT_EQ(count, static_cast<std::size_t>(ticked / 4)) << ticked;
        std::size_t cells = 0;
        // This width and alignment serve as the mark of an obstacle cell, so no other cell of the
        // page may use the same pair.
        const std::string cell = "<td width=220 align=\"center\">";
        for (std::size_t at = page.find(cell); at != std::string::npos; at = page.find(cell, at + 1))
            ++cells;
        EXPECT_EQ(cells, static_cast<std::size_t>(ticked));
    }
}

TEST(ReportObstacles, NoObstaclesLeavesTheBlockOutEvenWithTicks)
{
    PlanningCase c = newPlanningCase(kToday);
    c.obstacles[0][0].checked = true;
    c.noObstacles = true;
    EXPECT_EQ(planningReport(c, "", "", Language::Chinese).find("(1)"), std::string::npos);
    // The tick is untouched, so the row that now appears shows that the flag alone had hidden it.
    c.noObstacles = false;
    EXPECT_NE(planningReport(c, "", "", Language::Chinese)
                  .find(*toCp950("<td width=220 align=\"center\">路燈(0.76公尺)</td>\r\n")),
        std::string::npos);
}

// Escaping does not look for text that is already escaped, so "&amp;" gets a second "amp;".
// Apostrophes and Chinese characters pass unchanged.
TEST(ReportValues, MarkupCharactersAreEscaped)
{
    const struct {
        const char *value;
        const char *escaped;
    } cases[] = {
        { "a<b", "a&lt;b" },
        { "x>y", "x&gt;y" },
        { "R&D", "R&amp;D" },
        { "say \"hi\"", "say &quot;hi&quot;" },
        { "&amp;", "&amp;amp;" },
        { "it's 路燈", "it's 路燈" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(htmlEscape(c.value), c.escaped);
}

TEST(ReportValues, PicturePathsBecomePercentEncodedFileUrls)
{
    const struct {
        const char *path;
        const char *url;
    } cases[] = {
        { "", "" },
        { "/usr/share/pedestrian/Orq.gif", "file:///usr/share/pedestrian/Orq.gif" },
        { "/home/a b/x&y\"z.gif", "file:///home/a%20b/x%26y%22z.gif" },
        { "/tmp/王/l.gif", "file:///tmp/%E7%8E%8B/l.gif" },
        { "/t/100%.gif", "file:///t/100%25.gif" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileUrl(c.path), c.url);
    // A relative path is made absolute, and the directory in front depends on where the test runs,
    // so only the two ends are checked.
    const std::string relative = fileUrl("pictures/Orq.gif");
    EXPECT_TRUE(relative.starts_with("file:///"));
    EXPECT_TRUE(relative.ends_with("/pictures/Orq.gif"));
}

TEST(ReportValues, CharactersOutsideTheCodePageBecomeCharacterReferences)
{
    // The reference is the decimal code point: é is U+00E9, hence 233. 路 exists in the code page
    // and becomes its two bytes.
    EXPECT_EQ(pageBytes("Café 路"), "Caf&#233; \xB8\xF4");
    // The byte FF is never valid in UTF-8; it turns into the replacement character U+FFFD, which
    // is 65533.
    EXPECT_EQ(pageBytes("a\xFF"), "a&#65533;");
    OperationalCase c = newOperationalCase(kToday);
    c.basic.analyst = "José";
    const std::string page = operationalReport(c, "", "", Language::Chinese);
    EXPECT_NE(page.find("<td width=300>Jos&#233;</td>"), std::string::npos);
}

} // namespace
