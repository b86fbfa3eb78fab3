/*
 * Opens stored projects and checks which results are computed afresh, which stay as stored and
 * which are marked with a warning. Several tests take the bytes of a fixture, swap one piece of
 * text through edited(), and hand them to openProjectBytes with the level tables (or nullptr) and
 * a fixed date. Tests that look inside the project assert ok() first and then take the operational
 * or planning case out of the variant, so a case of the wrong kind throws. The last test needs no
 * file: it checks what a new document starts with.
 */
#include "document/project.h"

#include "document/cp950.h"
#include "test_files.h"

#include <gtest/gtest.h>

using namespace ped;
using pedtest::fixture;
using pedtest::readBytes;

namespace {

const CalendarDate kToday { 2026, 1, 5 };

// EXPECT is used because ASSERT cannot return from a function with a result. Callers keep the
// tables in a local, since opening takes them by pointer.
LevelTables tables()
{
    const LevelTablesLoad load = loadLevelTables(fixture("levels/PFFflowlevel.ini"));
    EXPECT_EQ(load.status, LevelTablesStatus::Ok);
    return load.tables;
}

// Replaces the first match only, so patterns carry the surrounding "\r\n" to pin down a whole
// line. An empty `from` matches at 0 and leaves the bytes as they are, which the unedited planning
// rows rely on.
std::string edited(const std::string &name, const std::string &from, const std::string &to)
{
    std::string bytes = readBytes(fixture("pff/" + name + ".PFF"));
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Replacing at npos would throw; the failed expectation above already reports the missing
    // text.
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

TEST(OpenProject, OperationalResultsAreRecomputedFromTheInputs)
{
    const LevelTables t = tables();
    const ReadResult opened = openProject(fixture("pff/operational_edited.PFF"), &t, kToday);
    ASSERT_TRUE(opened.ok()) << opened.message();
    EXPECT_TRUE(opened.warnings.empty());
    const auto &c = std::get<OperationalCase>(*opened.project);
    // The file says B; 120 people on 3.5 - 1.2 m of a commuter walkway grade C.
    EXPECT_EQ(c.effWidth, "2.3");
    // 120 / 2.3 = 52.17, and with the length of 80 the density is 120 / (80 * 2.3) = 0.652.
    EXPECT_EQ(c.flowPerWidth, "52.17");
    EXPECT_EQ(c.density, "0.652");
    EXPECT_EQ(c.losIndex, 2);
    EXPECT_EQ(c.losDescIndex, 2);
    EXPECT_EQ(c.losLetter, "C");
    EXPECT_EQ(c.losText, gradeDescription(2));
    EXPECT_EQ(c.lostWidth, "1.2") << "inputs stay as stored";
}

TEST(OpenProject, StairsTakeTheStairsDescriptions)
{
    const LevelTables t = tables();
    // Only the second zero changes; its neighbours are in the pattern to tell it from the other
    // zero line.
    const std::string bytes = edited("operational_default", "\r\n0\r\n0\r\n2  2\r\n", "\r\n0\r\n2\r\n2  2\r\n");
    const ReadResult opened = openProjectBytes(bytes, &t, kToday);
    ASSERT_TRUE(opened.ok()) << opened.message();
    const auto &c = std::get<OperationalCase>(*opened.project);
    // 46.67 on stairs (33 < v <= 46 is D, 46 < v <= 56 is E).
    EXPECT_EQ(c.losLetter, "E");
    // E is grade 4 counted from A = 0, so the stairs descriptions start 6 places after the walkway
    // ones.
    EXPECT_EQ(c.losDescIndex, 10);
    EXPECT_EQ(c.losText, gradeDescription(10));
}

TEST(OpenProject, PlanningRecomputesOnlyTheMinimumWidthFromTheStoredStandard)
{
    // The minimum width is flow / standard + 1.2, rounded up to two decimals: 150 / 40 + 1.2 =
    // 4.95, and 300 / 46 + 1.2 = 7.7217 gives 7.73.
    const struct {
        const char *file;
        const char *from;
        const char *to;
        const char *flowStandard;
        const char *minWidth;
    } cases[] = {
        { "planning_new", "", "", "48", "1.5" },
        { "planning_default", "", "", "48", "1.5" },
        { "planning_edited", "\r\n46  4.47\r\n", "\r\n40  4.47\r\n", "40", "4.95" },
        { "planning_edited", "\r\n150  1.2\r\n", "\r\n300  1.2\r\n", "46", "7.73" }, // 7.7217 rounded up
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.to);
        // Planning cases open without level tables and without a warning, because the standard is
        // read from the file.
        const ReadResult opened = openProjectBytes(edited(c.file, c.from, c.to), nullptr, kToday);
        ASSERT_TRUE(opened.ok()) << opened.message();
        EXPECT_TRUE(opened.warnings.empty());
        const auto &p = std::get<PlanningCase>(*opened.project);
        EXPECT_EQ(p.flowStandard, c.flowStandard);
        EXPECT_EQ(p.minWidth, c.minWidth);
    }
}

TEST(OpenProject, ResultsThatCannotBeComputedAreMarkedAndExplained)
{
    const LevelTables t = tables();
    const struct {
        const char *what;
        std::string bytes;
        const LevelTables *tables;
        const char *warning; // empty: no warning
        // The stored numbers equal the correct ones, so the stored letter B, where a recomputation
        // gives C, is what shows that nothing was recomputed. A "-" letter leaves losIndex at the
        // stored 1.
        const char *effWidth, *flowPerWidth, *density, *letter;
        int losIndex;
    } cases[] = {
        // The flow does not parse: nothing is recomputed, the stored results stay.
        { "flow not a number", edited("operational_edited", "\r\n120\r\n", "\r\n12a\r\n"), &t, "12a", "2.3", "52.17",
            "0.652", "B", 1 },
        // A length that does not parse stops the computation the same way, density included.
        { "length not a number", edited("operational_edited", "\r\n80  3.5\r\n", "\r\n8x  3.5\r\n"), &t, "8x", "2.3",
            "52.17", "0.652", "B", 1 },
        { "no effective width", edited("operational_edited", "\r\n80  3.5\r\n", "\r\n80  1.2\r\n"), &t, "有效寬度", "0",
            "-", "-", "-", 1 },
        { "no threshold table", readBytes(fixture("pff/operational_edited.PFF")), nullptr, "PFFflowlevel.ini", "2.3",
            "52.17", "0.652", "-", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult opened = openProjectBytes(c.bytes, c.tables, kToday);
        ASSERT_TRUE(opened.ok()) << opened.message();
        ASSERT_EQ(opened.warnings.size(), 1u);
        EXPECT_NE(opened.warnings[0].find(c.warning), std::string::npos) << opened.warnings[0];
        const auto &p = std::get<OperationalCase>(*opened.project);
        EXPECT_EQ(p.effWidth, c.effWidth);
        EXPECT_EQ(p.flowPerWidth, c.flowPerWidth);
        EXPECT_EQ(p.density, c.density);
        EXPECT_EQ(p.losLetter, c.letter);
        EXPECT_EQ(p.losIndex, c.losIndex);
        if (std::string(c.letter) == "-") {
            EXPECT_EQ(p.losText, opened.warnings[0]) << "the description says why";
        }
        // A case with such marks still saves and reads back.
        EXPECT_TRUE(parseProject(encodeProject(p).bytes, kToday).ok());
    }

    // A standard of 0 cannot be divided by, so the stored width of 4.47 stays and one warning is
    // given.
    const ReadResult zeroStandard
        = openProjectBytes(edited("planning_edited", "\r\n46  4.47\r\n", "\r\n0  4.47\r\n"), nullptr, kToday);
    ASSERT_TRUE(zeroStandard.ok());
    ASSERT_EQ(zeroStandard.warnings.size(), 1u);
    EXPECT_EQ(std::get<PlanningCase>(*zeroStandard.project).minWidth, "4.47");
}

TEST(OpenProject, ReadingFailuresPassThrough)
{
    const LevelTables t = tables();
    EXPECT_EQ(openProject(fixture("pff/none.PFF"), &t, kToday).status, ReadStatus::CannotOpen);
    // A first line of 2 is refused as no project at all, while 0 is accepted as a start and the
    // text then ends too early.
    EXPECT_EQ(openProjectBytes("2\r\n", &t, kToday).status, ReadStatus::NotAProject);
    EXPECT_EQ(openProjectBytes("0\r\ntitle\r\n", &t, kToday).status, ReadStatus::Malformed);
}

TEST(NewCases, DefaultsOfTheNewDocuments)
{
    const OperationalCase op = newOperationalCase(kToday);
    EXPECT_EQ(op.title, "行人設施運轉分析");
    EXPECT_EQ(op.basic.date, kToday);
    EXPECT_TRUE(op.noObstacles);
    EXPECT_EQ(op.obstacles[1].size(), 13u);
    const PlanningCase pl = newPlanningCase(kToday);
    EXPECT_EQ(pl.title, "行人設施規劃設計分析");
    EXPECT_EQ(pl.designLos, 2);
    EXPECT_EQ(pl.losDescIndex, 2) << "the description of grade C for a walkway";
    EXPECT_EQ(pl.minWidth, "");
    // Month and day are written without leading zeros.
    EXPECT_EQ(formatDate({ 2026, 1, 5 }), "2026/1/5");
    EXPECT_EQ(formatDate({ 2025, 12, 31 }), "2025/12/31");
}

} // namespace
