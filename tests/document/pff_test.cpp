/*
 * Checks the reader and the writer of PFF project files, mostly byte for byte against golden
 * files. expectedCase rebuilds in code the case each golden file holds, so reading is compared
 * with the case and writing with the bytes. The reader tests mostly replace a few bytes of a
 * golden file and look at the status, line, message or warning that follows; the writer tests edit
 * a new case and look at the field that is refused. File bytes are code page 950, hence the hex
 * escapes, while case values and messages are UTF-8. The messages are compared in Chinese, so the
 * text language has to be Chinese when they run.
 */
#include "document/pff.h"

#include "document/cp950.h"
#include "test_files.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace ped;
using pedtest::fixture;
using pedtest::readBytes;

namespace {

// Also the date stored in the golden files, except operational_empty_basic with its 2025/12/31.
// Changing it breaks the comparisons and the tests that search the bytes for 2026/1/5.
const CalendarDate kToday { 2026, 1, 5 };
// Each name is both a fixture file and a key of expectedCase, so a new golden file needs an entry
// here and a branch there.
const char *const kGoldenFiles[] = {
    "operational_default",
    "planning_default",
    "operational_edited",
    "planning_edited",
    "operational_empty_basic",
    "operational_blanks",
    "planning_new",
};

std::string golden(const std::string &name)
{
    return readBytes(fixture("pff/" + name + ".PFF"));
}

BasicData filledBasicData()
{
    // Goes into the four default and edited cases. The analyst is also searched for by its bytes
    // in tests below, so a change here has to be made in the golden files and in those tests too.
    BasicData b;
    b.analyst = "王小明";
    b.agency = "交通部運輸研究所";
    b.date = kToday;
    b.period = "上午尖峰";
    b.routeEnds = "忠孝東路/復興南路";
    b.route = "忠孝東路/往東";
    b.owner = "臺北市政府";
    b.year = "115";
    b.description = "人行道服務水準評估";
    return b;
}

// The results of flow 70 on 1.5 m with nothing lost, class 0: grade C.
void setGradeC(OperationalCase &c)
{
    // 70 / 1.5 = 46.67 people a minute per metre, between the class 0 limits 29 and 48, hence C.
    // The density is 70 / (1.5 x 50) = 0.933, with a length of 50.
    c.losIndex = GradeC;
    c.losDescIndex = 2;
    c.effWidth = "1.5";
    c.density = "0.933";
    c.flowPerWidth = "46.67";
    c.losLetter = "C";
    c.losText = gradeDescription(2);
}

// Two street entries deleted, seven entries added to the fourth category, eight ticks.
void editObstacles(ObstacleCatalogue &c)
{
    auto &street = c.obstacles[0];
    // Erases the entries with index 7 and 8, as the end of the range is not included: 10 entries
    // become 8. The fourth category grows from 5 to 12 below. The line counts of the edited files
    // rest on these numbers.
    street.erase(street.begin() + 7, street.begin() + 9);
    auto &other = c.obstacles[3];
    other[0] = { true, "攤販", "0.9" };
    other[1] = { false, "機車停放", "1.1" };
    for (int i = 0; i < 7; ++i)
        other.push_back({ false, "新增項目", "0.0" });
    // The first pair is spelled out so that the element type of the list can be deduced; bare
    // braces alone give none. The eight ticks fall in the first three categories, and 攤販 in the
    // fourth was ticked above.
    for (auto [k, e] : { std::pair { 0, 0 }, { 0, 3 }, { 1, 0 }, { 1, 5 }, { 1, 6 }, { 1, 7 }, { 1, 8 }, { 2, 3 } })
        c.obstacles[k][e].checked = true;
    // Totals and lost width are set as text and not worked out from the ticks, because the file
    // stores them as values of their own.
    c.categoryTotals = { "0.76", "3.05", "0.61", "0.9" };
    c.lostWidth = "1.2";
    c.noObstacles = false;
}

// The case each golden file holds, built from the new-document defaults.
Project expectedCase(const std::string &name)
{
    // Each branch starts from a new case and sets only what differs, so a change of the
    // new-document defaults shows up as a mismatch with the golden files.
    if (name == "operational_default") {
        OperationalCase c = newOperationalCase(kToday);
        c.basic = filledBasicData();
        setGradeC(c);
        return c;
    }
    if (name == "planning_default") {
        PlanningCase c = newPlanningCase(kToday);
        c.basic = filledBasicData();
        c.minWidth = "1.5";
        return c;
    }
    if (name == "operational_edited") {
        OperationalCase c = newOperationalCase(kToday);
        c.basic = filledBasicData();
        editObstacles(c);
        // The results belong together: 3.5 m less 1.2 m lost leaves 2.3 m, 120 / 2.3 = 52.17, and
        // 120 / (2.3 x 80) = 0.652.
        c.facilityClass = CommuterWalkway;
        c.flow = "120";
        c.length = "80";
        c.width = "3.5";
        c.losIndex = GradeB;
        c.losDescIndex = 1;
        c.effWidth = "2.3";
        c.density = "0.652";
        c.flowPerWidth = "52.17";
        c.losLetter = "B";
        c.losText = gradeDescription(1);
        return c;
    }
    if (name == "planning_edited") {
        PlanningCase c = newPlanningCase(kToday);
        c.basic = filledBasicData();
        editObstacles(c);
        c.facilityClass = Stairs;
        c.designLos = GradeD;
        // The number of the description is not the grade: 9 goes with grade D on stairs here,
        // while B, C and F of the walkway cases have 1, 2 and 5.
        c.losDescIndex = 9;
        c.flow = "150";
        c.flowStandard = "46";
        c.minWidth = "4.47";
        return c;
    }
    if (name == "operational_empty_basic") {
        OperationalCase c = newOperationalCase({ 2025, 12, 31 });
        setGradeC(c);
        return c;
    }
    if (name == "operational_blanks") {
        // The case is created while the language is English, and Chinese is set again at once. The
        // description of the grade further down is thus fetched in Chinese, and later tests that
        // compare Chinese messages are not disturbed.
        setLanguage(Language::English);
        OperationalCase c = newOperationalCase(kToday);
        setLanguage(Language::Chinese);
        c.basic.analyst = "John Smith";
        c.basic.agency = "City Traffic Office";
        c.basic.period = "7:30 - 8:30";
        c.basic.routeEnds = "Main St / 5th Av";
        c.basic.route = "Main St eastbound";
        c.basic.owner = "City of Springfield";
        c.basic.year = "2030";
        c.basic.description = "Sidewalk survey  (two blanks)";
        c.obstacles[0][0].checked = true;
        c.categoryTotals[0] = "0.76";
        c.lostWidth = "0.76";
        c.noObstacles = false;
        c.losIndex = GradeF;
        c.losDescIndex = 5;
        // 1.5 m less 0.76 m leaves 0.74 m; 70 / 0.74 = 94.59 is above 72, the last class 0 limit,
        // hence F. The density is 70 / (0.74 x 50) = 1.89.
        c.effWidth = "0.74";
        c.density = "1.89";
        c.flowPerWidth = "94.59";
        c.losLetter = "F";
        c.losText = gradeDescription(5);
        return c;
    }
    // A name without a branch fails here instead of passing unnoticed as a new planning case.
    EXPECT_EQ(name, "planning_new");
    return newPlanningCase(kToday);
}

int lineCount(const std::string &bytes)
{
    // Counts line ends, so a last line without one would not be counted.
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// ---------------------------------------------------------------- golden files

TEST(PffGolden, EachFileReadsIntoItsCaseAndTheCaseWritesTheFile)
{
    for (const char *name : kGoldenFiles) {
        SCOPED_TRACE(name);
        const std::string bytes = golden(name);
        // The date passed in is the one used when the file's own cannot be read. 1999/9/9 occurs
        // in no golden file, so falling back to it would break the comparison with the case.
        const ReadResult read = parseProject(bytes, { 1999, 9, 9 });
        ASSERT_EQ(read.status, ReadStatus::Ok) << read.message();
        EXPECT_TRUE(read.warnings.empty());
        const Project expected = expectedCase(name);
        // Every text value as it was typed, blanks included.
        EXPECT_TRUE(*read.project == expected);

        // Encodes the case built in code and not the one just read; otherwise a mistake of the
        // reader could be cancelled by the same mistake in the writer.
        const WriteResult written = encodeProject(expected);
        ASSERT_TRUE(written.ok()) << written.message();
        EXPECT_EQ(written.bytes, bytes);
        // Reading and writing again gives the same bytes.
        EXPECT_EQ(encodeProject(*read.project).bytes, bytes);
    }
}

TEST(PffGolden, LineCountsFollowTheObstacleCounts)
{
    // Apart from the obstacle entries an operational file has 21 lines and a planning file 17. The
    // default lists hold 10 + 13 + 5 + 5 = 33 entries, one a line, which gives 54 and 50.
    EXPECT_EQ(lineCount(golden("operational_default")), 54);
    EXPECT_EQ(lineCount(golden("planning_default")), 50);
    EXPECT_EQ(lineCount(golden("operational_edited")), 21 + 8 + 13 + 5 + 12);
    EXPECT_EQ(lineCount(golden("planning_edited")), 17 + 8 + 13 + 5 + 12);
    for (const char *name : kGoldenFiles) {
        const std::string bytes = golden(name);
        EXPECT_EQ(lineCount(bytes), static_cast<int>(std::count(bytes.begin(), bytes.end(), '\r'))) << name;
        EXPECT_TRUE(bytes.ends_with("\r\n")) << name;
    }
}

TEST(PffGolden, PlaceholdersOfTheFourthCategorySurviveARoundTrip)
{
    const OperationalCase fresh = newOperationalCase(kToday);
    const WriteResult written = encodeProject(fresh);
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_NE(written.bytes.find("\xC2\x49\xBF\xEF\xBD\x73\xBF\xE8\xA5\x48\xBD\x73\xBF\xE8\xC4\xE6\xA6\xEC ???\r\n"),
        std::string::npos)
        << "an empty width is stored as ???";
    const ReadResult read = parseProject(written.bytes, kToday);
    ASSERT_TRUE(read.ok()) << read.message();
    const auto &back = std::get<OperationalCase>(*read.project);
    EXPECT_EQ(back.obstacles, fresh.obstacles);
    ASSERT_EQ(back.obstacles[3].size(), 5u);
    EXPECT_EQ(back.obstacles[3][4].lostWidth, "");
}

TEST(PffGolden, NewPlanningProjectEndsWithTheStandardAndTwoBlanks)
{
    // The last line holds the flow standard 48, two blanks as separator, and then the minimum
    // width, still empty in a new case. The last value of a file may be missing, so no marker is
    // written and it reads back as empty.
    EXPECT_TRUE(golden("planning_new").ends_with("\r\n48  \r\n"));
    const ReadResult read = parseProject(golden("planning_new"), kToday);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(std::get<PlanningCase>(*read.project).minWidth, "");
}

TEST(PffGolden, WriteProjectStoresTheSameBytesOnDisk)
{
    const auto dir = pedtest::scratchDir("write_golden");
    for (const char *name : kGoldenFiles) {
        // One file per case, so no write can hide behind the result of an earlier one.
        const std::string path = (dir / (std::string(name) + ".PFF")).string();
        const WriteResult result = writeProject(expectedCase(name), path);
        ASSERT_TRUE(result.ok()) << result.message();
        EXPECT_EQ(readBytes(path), golden(name)) << name;
    }
}

// ---------------------------------------------------------------- values with blanks and markers

TEST(PffValues, BlanksTabsAndLineBreaksAreStoredAsFullWidthSpacesAndReadBackAsBlanks)
{
    OperationalCase c = newOperationalCase(kToday);
    // Every blank character becomes one full-width space: the tab one, the CR and the LF one each.
    // The text thus comes back as "a b c  d" with two blanks before the d, and the line structure
    // of the file is not broken.
    c.basic.analyst = "a b\tc\r\nd";
    c.obstacles[1][0].name = " lead and trail ";
    const WriteResult written = encodeProject(c);
    ASSERT_TRUE(written.ok()) << written.message();
    // The literal is split before b, c and d because a hex escape takes in all hex digits that
    // follow: \x40b would be read as one number.
    EXPECT_NE(written.bytes.find("\r\na\xA1\x40"
                                 "b\xA1\x40"
                                 "c\xA1\x40\xA1\x40"
                                 "d\r\n"),
        std::string::npos);
    const ReadResult read = parseProject(written.bytes, kToday);
    ASSERT_TRUE(read.ok()) << read.message();
    const auto &back = std::get<OperationalCase>(*read.project);
    EXPECT_EQ(back.basic.analyst, "a b c  d");
    EXPECT_EQ(back.obstacles[1][0].name, " lead and trail ");
    EXPECT_EQ(encodeProject(back).bytes, written.bytes);
}

// Typed text saved and reopened: blanks come back as blanks; a full-width space stays one only
// between two non-ASCII characters, where Chinese text has it.
TEST(PffValues, TypedTextSurvivesSaveAndReopen)
{
    struct Case {
        const char *typed;
        const char *reopened;
    };
    const Case cases[] = {
        { "Jane Doe", "Jane Doe" },
        { "Wang 王小明", "Wang 王小明" },
        { "王小明 Wang", "王小明 Wang" },
        { "王\u3000小明", "王\u3000小明" },
        { "王\u3000\u3000小明", "王\u3000\u3000小明" },
        { "王 小明", "王\u3000小明" }, // the file cannot tell this blank from a full-width space
        { " leading", " leading" },
        { "trailing ", "trailing " },
        { "\u3000王", " 王" },
        { "王\u3000", "王 " },
        { "  two  blanks  ", "  two  blanks  " },
        { "a\u3000b", "a b" },
        { "王\u3000b", "王 b" },
        { "1 + 1", "1 + 1" },
        { " ", " " },
        { "\u3000", " " },
        { "Main St / 5th Av 王\u3000明", "Main St / 5th Av 王\u3000明" },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed);
        OperationalCase c = newOperationalCase(kToday);
        // The same text goes into six places: values with a line to themselves, a name and a width
        // that share a line with other values, and the last value of the file. The width is kept
        // as text and need not be a number.
        c.title = k.typed;
        c.basic.analyst = k.typed;
        c.basic.description = k.typed;
        c.obstacles[3][0].name = k.typed;
        c.obstacles[3][0].lostWidth = k.typed;
        c.losText = k.typed;
        const WriteResult written = encodeProject(c);
        ASSERT_TRUE(written.ok()) << written.message();
        const ReadResult read = parseProject(written.bytes, kToday);
        ASSERT_TRUE(read.ok()) << read.message();
        const auto &back = std::get<OperationalCase>(*read.project);
        for (const std::string *value : { &back.title, &back.basic.analyst, &back.basic.description,
                 &back.obstacles[3][0].name, &back.obstacles[3][0].lostWidth, &back.losText })
            EXPECT_EQ(*value, k.reopened);
        // Saving again writes the same bytes, and reading them gives the same text.
        const WriteResult again = encodeProject(back);
        // Reopening may change the typed text once, as with "王 小明", but from then on saving and
        // reading must not change it further.
        EXPECT_EQ(again.bytes, written.bytes);
        const ReadResult reread = parseProject(again.bytes, kToday);
        ASSERT_TRUE(reread.ok());
        EXPECT_TRUE(*reread.project == *read.project);
    }
}

TEST(PffValues, FullWidthSpaceBetweenChineseCharactersSurvivesSaveAndReopen)
{
    std::string bytes = golden("operational_default");
    // The line ends on both sides make the search match the whole value. The new bytes put a
    // full-width space, A1 40, after the first character.
    const std::string from = "\r\n\xA4\xFD\xA4\x70\xA9\xFA\r\n"; // 王小明
    const std::string to = "\r\n\xA4\xFD\xA1\x40\xA4\x70\xA9\xFA\r\n";
    ASSERT_NE(bytes.find(from), std::string::npos);
    bytes.replace(bytes.find(from), from.size(), to);
    const ReadResult read = parseProject(bytes, kToday);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(std::get<OperationalCase>(*read.project).basic.analyst, "王\u3000小明");
    EXPECT_EQ(encodeProject(*read.project).bytes, bytes);
    const ReadResult reopened = parseProject(encodeProject(*read.project).bytes, kToday);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(std::get<OperationalCase>(*reopened.project).basic.analyst, "王\u3000小明");
}

TEST(PffValues, UserDefinedCharactersReadAndWriteUnchanged)
{
    std::string bytes = golden("operational_default");
    const std::string from = "\r\n\xA4\xFD\xA4\x70\xA9\xFA\r\n";
    // Four double-byte codes that map to the Unicode private use area. Their order there is not
    // the order of the bytes: FA 40 gives U+E000, while 81 40 gives U+EEB8.
    const std::string to = "\r\n\xFA\x40\x81\x40\x8E\x40\xC6\xA1\r\n";
    bytes.replace(bytes.find(from), from.size(), to);
    const ReadResult read = parseProject(bytes, kToday);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(std::get<OperationalCase>(*read.project).basic.analyst, "\uE000\uEEB8\uE311\uF6B1");
    EXPECT_EQ(encodeProject(*read.project).bytes, bytes);
}

TEST(PffValues, MarkerReadsAsEmptyOnlyWhereItIsWritten)
{
    OperationalCase c = newOperationalCase(kToday);
    c.basic.agency = "???";
    c.obstacles[0][0].name = "???";
    c.title = "???";
    c.losText = "???";
    const ReadResult read = parseProject(encodeProject(c).bytes, kToday);
    ASSERT_TRUE(read.ok());
    const auto &back = std::get<OperationalCase>(*read.project);
    EXPECT_EQ(back.basic.agency, "");
    EXPECT_EQ(back.obstacles[0][0].name, "");
    EXPECT_EQ(back.title, "???");
    EXPECT_EQ(back.losText, "???");
}

TEST(PffValues, DatesReadInBothFormsAndOthersGiveTodayWithAWarning)
{
    // With slashes the month and day may have one or two digits; with hyphens 2026-01-05 is read
    // but 2026-1-5 is not. The day is checked against the calendar: 29 February passes in 2024 and
    // fails in 2023.
    const struct {
        const char *token;
        CalendarDate date;
        bool warned;
    } cases[] = {
        { "2026/1/5", { 2026, 1, 5 }, false },
        { "2026/01/05", { 2026, 1, 5 }, false },
        { "2026-01-05", { 2026, 1, 5 }, false },
        { "2024/2/29", { 2024, 2, 29 }, false },
        { "2023/2/29", { 1999, 9, 9 }, true },
        { "2026/13/1", { 1999, 9, 9 }, true },
        { "5.1.2026", { 1999, 9, 9 }, true },
        { "2026/1/5/7", { 1999, 9, 9 }, true },
        { "2026-1-5", { 1999, 9, 9 }, true },
        { "昨天", { 1999, 9, 9 }, true },
    };
    const std::string bytes = golden("planning_default");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        std::string edited = bytes;
        // 8 is the length of 2026/1/5. The token goes through toCp950 because the file is not
        // UTF-8, which matters for 昨天.
        edited.replace(edited.find("2026/1/5"), 8, toCp950(c.token).value());
        const ReadResult read = parseProject(edited, { 1999, 9, 9 });
        ASSERT_TRUE(read.ok()) << read.message();
        EXPECT_EQ(std::get<PlanningCase>(*read.project).basic.date, c.date);
        // ASSERT, because warnings[0] is read next and must exist. An unreadable date does not
        // fail the file; the warning has to name both the rejected text and the date put in its
        // place.
        ASSERT_EQ(read.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(read.warnings[0].find(c.token), std::string::npos) << read.warnings[0];
            EXPECT_NE(read.warnings[0].find("1999/9/9"), std::string::npos) << read.warnings[0];
        }
    }
}

TEST(PffValues, AnUnreadableDateIsQuotedCutShort)
{
    std::string bytes = golden("planning_default");
    // A value of 1,048,576 digits must not flood the message: the warning quotes 60 of them
    // followed by an ellipsis and stays under 300 bytes.
    bytes.replace(bytes.find("2026/1/5"), 8, std::string(1 << 20, '7'));
    const ReadResult read = parseProject(bytes, { 1999, 9, 9 });
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_LT(read.warnings[0].size(), 300u);
    EXPECT_NE(read.warnings[0].find(std::string(60, '7') + "…"), std::string::npos) << read.warnings[0];
    EXPECT_NE(read.warnings[0].find("1999/9/9"), std::string::npos) << read.warnings[0];
}

TEST(PffValues, FlagAndStateDigitsFollowTheirRules)
{
    std::string bytes = golden("operational_default");
    // Obstacle flag 7 clears noObstacles; state 2 leaves the entry unticked, 1 ticks it.
    bytes.replace(bytes.find("\r\n0\r\n0\r\n2  2\r\n"), 14, "\r\n7\r\n0\r\n2  2\r\n");
    // The search text is the line end before the entry, its state, its name and its width, so only
    // the state digit changes. This is the first street entry; the hydrant below is the fourth,
    // index 3.
    const std::string lamp = "\r\n0 \xB8\xF4\xBF\x4F 0.76";
    bytes.replace(bytes.find(lamp), lamp.size(), "\r\n2 \xB8\xF4\xBF\x4F 0.76");
    const std::string hydrant = "\r\n0 \xAE\xF8\xA8\xBE\xAE\xEA 0.76";
    ASSERT_NE(bytes.find(hydrant), std::string::npos);
    bytes.replace(bytes.find(hydrant), hydrant.size(), "\r\n1 \xAE\xF8\xA8\xBE\xAE\xEA 0.76");
    const ReadResult read = parseProject(bytes, kToday);
    ASSERT_TRUE(read.ok()) << read.message();
    const auto &c = std::get<OperationalCase>(*read.project);
    EXPECT_FALSE(c.noObstacles);
    EXPECT_FALSE(c.obstacles[0][0].checked);
    EXPECT_TRUE(c.obstacles[0][3].checked);
}

// ---------------------------------------------------------------- reader failures

TEST(PffReader, FirstValueOtherThanZeroOrOneIsNotAProject)
{
    // The first value decides whether the file is a project at all; faults after it are Malformed
    // instead. It has to be exactly 0 or 1, so -1, 0x0 and 1.0 are refused, as are an empty input
    // and one of blanks only.
    for (const char *bytes : { "2\r\n", "2\r\ntitle\r\n", "-1", "abc", "", "  \r\n", "0x0", "1.0", "\xA4\xFD" }) {
        const ReadResult read = parseProject(bytes, kToday);
        EXPECT_EQ(read.status, ReadStatus::NotAProject) << bytes;
        EXPECT_FALSE(read.project);
        EXPECT_FALSE(read.message().empty());
    }
}

TEST(PffReader, MissingFileOrFolderCannotBeOpened)
{
    const auto dir = pedtest::scratchDir("missing");
    for (const std::string &path : { (dir / "nothing.PFF").string(), dir.string() }) {
        const ReadResult read = readProject(path, kToday);
        EXPECT_EQ(read.status, ReadStatus::CannotOpen) << path;
        EXPECT_FALSE(read.project);
    }
}

TEST(PffReader, EveryTruncationIsMalformedUnlessOnlyTheLastValueIsMissing)
{
    for (const char *name : kGoldenFiles) {
        SCOPED_TRACE(name);
        const std::string bytes = golden(name);
        // Offsets of the tokens: a cut is harmless only after the second to last token has begun
        // (the last value may be missing, and a cut inside a value leaves a shorter value).
        std::vector<std::size_t> starts;
        // Scanning byte by byte works in this encoding because the second byte of a character is
        // 0x40 or higher and so can never look like a blank or a line end.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool blank = bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n';
            if (!blank && (i == 0 || bytes[i - 1] == ' ' || bytes[i - 1] == '\n'))
                starts.push_back(i);
        }
        // Index of the second to last value. Usually that is the second token from the end. If the
        // file ends in two blanks and a line end, the last value is empty and has no token, so the
        // last token is already the one wanted.
        const std::size_t lastValues = starts.size() - (bytes.ends_with("  \r\n") ? 1 : 2);
        // Starts at 1, since an empty input is NotAProject and not Malformed.
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            const ReadResult read = parseProject(std::string_view(bytes).substr(0, cut), kToday);
            // One byte of the second to last value is enough: a new planning file cut after the 4
            // of 48 still reads, with 4 as the standard.
            const bool complete = cut > starts[lastValues];
            // A cut between the two bytes of a character leaves a lone lead byte, which is
            // Malformed even within the last value.
            const bool midCharacter = !fromCp950(std::string_view(bytes).substr(0, cut)).has_value();
            if (complete && !midCharacter) {
                EXPECT_EQ(read.status, ReadStatus::Ok) << cut;
            } else {
                EXPECT_EQ(read.status, ReadStatus::Malformed) << cut;
                EXPECT_FALSE(read.project) << cut;
                EXPECT_GT(read.line, 0) << cut;
                EXPECT_FALSE(read.message().empty()) << cut;
            }
        }
    }
}

// One way to damage a golden file: the first match of from becomes to. The line counts from 1 and
// is where the reader notices the damage, which may be well after the change.
struct Broken {
    const char *what;
    const char *file;
    std::string from;
    std::string to;
    int line;
    const char *expectedMentions; // part of the message, Chinese
};

TEST(PffReader, BrokenFilesGiveTheLineAndWhatWasExpected)
{
    const Broken cases[] = {
        { "count not an integer", "operational_default", "\r\n10  13  5  5\r\n", "\r\n10  x  5  5\r\n", 17,
            "第2類障礙物的數目" },
        { "negative count", "planning_default", "\r\n10  13  5  5\r\n", "\r\n10  13  -5  5\r\n", 15,
            "第3類障礙物的數目" },
        { "count larger than the entries", "operational_default", "\r\n10  13  5  5\r\n", "\r\n10  13  5  6\r\n", 51,
            "第4類第6項障礙物的勾選狀態" },
        { "count larger (planning)", "planning_default", "\r\n10  13  5  5\r\n", "\r\n10  13  6  5\r\n", 49,
            "第4類第5項障礙物的勾選狀態" },
        { "count smaller than the entries", "operational_default", "\r\n10  13  5  5\r\n", "\r\n10  13  5  4\r\n", 53,
            "多餘" },
        { "facility class out of range", "operational_default", "\r\n0\r\n2  2\r\n", "\r\n3\r\n2  2\r\n", 13,
            "設施種類（0到2的整數）" },
        { "grade out of range", "operational_default", "\r\n0\r\n2  2\r\n", "\r\n0\r\n6  2\r\n", 14,
            "服務水準（0到5的整數）" },
        { "design grade not a number", "planning_default", "\r\n0  2  2\r\n", "\r\n0  C  2\r\n", 13, "預訂服務水準" },
        { "obstacle state not a number", "planning_default", "\r\n0 \xB8\xF4", "\r\nx \xB8\xF4", 16,
            "第1類第1項障礙物的勾選狀態" },
        { "obstacle flag missing", "operational_default", "\r\n0\r\n0\r\n2  2\r\n", "\r\n0\r\n2  2\r\n", 14,
            "服務水準說明編號（0到12的整數）" },
        { "invalid Big5 in a name", "operational_default", "\xB8\xF4\xBF\x4F", "\xB8\xF4\xA3\xC0", 18,
            "第1類第1項障礙物的名稱" },
        { "lone lead byte in the title", "planning_default", "\r\n\xA6\xE6", "\r\n\xFF", 2, "標題" },
    };
    for (const Broken &b : cases) {
        SCOPED_TRACE(b.what);
        std::string bytes = golden(b.file);
        const std::size_t at = bytes.find(b.from);
        // With npos the replace below would throw instead of naming the row that no longer matches
        // its golden file.
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, b.from.size(), b.to);
        const ReadResult read = parseProject(bytes, kToday);
        EXPECT_EQ(read.status, ReadStatus::Malformed);
        EXPECT_FALSE(read.project);
        EXPECT_EQ(read.line, b.line) << read.message();
        EXPECT_NE(read.message().find(b.expectedMentions), std::string::npos) << read.message();
        EXPECT_NE(read.message().find(std::to_string(b.line)), std::string::npos) << read.message();
    }
}

TEST(PffReader, ControlCharactersInAValueAreMalformedWithTheLine)
{
    // The message has to name the field, the character as U+ with four hex digits, and the line,
    // because the character itself cannot be seen when printed.
    const struct {
        const char *what;
        std::string from;
        std::string to;
        int line;
        const char *mentions;
    } cases[] = {
        { "NUL in the analyst", "\r\n\xA4\xFD\xA4\x70\xA9\xFA\r\n",
            std::string("\r\n\xA4\xFD\0\xA4\x70\xA9\xFA\r\n", 10), 3, "分析人員含有控制字元U+0000" },
        { "escape in the date", "\r\n2026/1/5\r\n", "\r\n2026/1/5\x1B[2J\r\n", 5, "分析時間含有控制字元U+001B" },
        { "DEL in the flow", "\r\n70\r\n", "\r\n7\x7F\r\n", 15, "行人流率含有控制字元U+007F" },
        { "backspace in a name", "\xB8\xF4\xBF\x4F", "\xB8\xF4\x08\xBF\x4F", 18,
            "第1類第1項障礙物的名稱含有控制字元U+0008" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = golden("operational_default");
        ASSERT_NE(bytes.find(c.from), std::string::npos);
        bytes.replace(bytes.find(c.from), c.from.size(), c.to);
        const ReadResult read = parseProject(bytes, kToday);
        EXPECT_EQ(read.status, ReadStatus::Malformed);
        EXPECT_FALSE(read.project);
        EXPECT_EQ(read.line, c.line);
        EXPECT_NE(read.message().find(c.mentions), std::string::npos) << read.message();
        EXPECT_NE(read.message().find("第" + std::to_string(c.line) + "行"), std::string::npos) << read.message();
    }
    // A vertical tab or form feed separates values like a blank: the file still reads.
    std::string separated = golden("operational_default");
    // Same length as the text it replaces, with two control characters as the only separator
    // between the grade and the description number.
    separated.replace(separated.find("2  2"), 4, "2\v\f2");
    EXPECT_TRUE(parseProject(separated, kToday).ok());
}

TEST(PffReader, ArbitraryBytesNeverCrash)
{
    // Every golden file with each of its bytes replaced by values that split, join or break tokens.
    const std::string bytes = golden("operational_edited");
    int ok = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // A blank splits a value, x spoils a number, A4 is a lead byte that claims the next byte,
        // NUL is a control character, and 9 changes counts and flags. The step of 3 tries every
        // third position.
        for (char replacement : { ' ', 'x', '\xA4', '\x00', '9' }) {
            std::string edited = bytes;
            edited[i] = replacement;
            const ReadResult read = parseProject(edited, kToday);
            // Either outcome is fine as long as the status and the project agree.
            EXPECT_EQ(read.ok(), read.project.has_value());
            ok += read.ok();
        }
    }
    // Without this the test would also pass with a reader that refused everything.
    EXPECT_GT(ok, 0);
}

// ---------------------------------------------------------------- writer refusals and failures

TEST(PffWriter, RefusesValuesTheFileCannotCarryAndSaysWhich)
{
    // 128 characters of two bytes each make 256 bytes in the file, one more than a value may have.
    // The limit counts file bytes, not characters and not UTF-8 bytes.
    std::string longChinese;
    for (int i = 0; i < 128; ++i)
        longChinese += "路";
    // The edits are lambdas without captures, so they convert to plain function pointers. In the
    // row with the blank, 254 letters and one blank are 255 typed characters but 256 bytes, as the
    // blank is stored as a full-width space.
    const struct {
        const char *what;
        void (*edit)(OperationalCase &);
        WriteStatus status;
        const char *field;
    } cases[] = {
        { "empty flow", [](OperationalCase &c) { c.flow.clear(); }, WriteStatus::EmptyValue, "行人流率" },
        { "empty width", [](OperationalCase &c) { c.width.clear(); }, WriteStatus::EmptyValue, "設施寬度" },
        { "empty title", [](OperationalCase &c) { c.title.clear(); }, WriteStatus::EmptyValue, "標題" },
        { "empty total", [](OperationalCase &c) { c.categoryTotals[2].clear(); }, WriteStatus::EmptyValue,
            "第3類的總計" },
        { "empty letter", [](OperationalCase &c) { c.losLetter.clear(); }, WriteStatus::EmptyValue, "服務水準等級" },
        { "character outside", [](OperationalCase &c) { c.basic.analyst = "Café"; }, WriteStatus::BadCharacter,
            "分析人員" },
        { "character in a name", [](OperationalCase &c) { c.obstacles[3][4].name = "한"; }, WriteStatus::BadCharacter,
            "第4類第5項障礙物的名稱" },
        { "256 bytes", [](OperationalCase &c) { c.basic.description = std::string(255, 'a') + "b"; },
            WriteStatus::TooLong, "計畫概述" },
        { "a blank counts two bytes", [](OperationalCase &c) { c.basic.year = std::string(254, 'a') + " "; },
            WriteStatus::TooLong, "分析年期" },
        { "NUL", [](OperationalCase &c) { c.basic.routeEnds = std::string("a\0b", 3); }, WriteStatus::ControlCharacter,
            "起/迄含有控制字元U+0000" },
        { "escape in a name", [](OperationalCase &c) { c.obstacles[1][2].name = "\x1B[31m"; },
            WriteStatus::ControlCharacter, "第2類第3項障礙物的名稱含有控制字元U+001B" },
        { "DEL in the title", [](OperationalCase &c) { c.title = "a\x7F"; }, WriteStatus::ControlCharacter, "U+007F" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OperationalCase project = newOperationalCase(kToday);
        c.edit(project);
        const WriteResult result = encodeProject(project);
        EXPECT_EQ(result.status, c.status);
        // A refusal hands out no partial bytes that a caller might write to disk.
        EXPECT_TRUE(result.bytes.empty());
        EXPECT_NE(result.message().find(c.field), std::string::npos) << result.message();
    }
    OperationalCase longest = newOperationalCase(kToday);
    // 253 letters and one character of two bytes are exactly 255.
    longest.basic.description = std::string(253, 'a') + "路";
    longest.losText.clear();
    EXPECT_TRUE(encodeProject(longest).ok()) << "255 bytes fit, and the last value may be empty";
    // The file ends with the letter A, two blanks and a line end, five bytes in all, and nothing
    // for the empty text. The long description is in lower case, so the search cannot stop there.
    EXPECT_EQ(encodeProject(longest).bytes.find("A  \r\n"), encodeProject(longest).bytes.size() - 5);
    OperationalCase tooLong = newOperationalCase(kToday);
    tooLong.basic.analyst = longChinese;
    EXPECT_EQ(encodeProject(tooLong).status, WriteStatus::TooLong);
}

TEST(PffWriter, AFailedWriteLeavesTheOldFileAsItWas)
{
    const auto dir = pedtest::scratchDir("failed_write");
    const std::string path = (dir / "case.PFF").string();
    pedtest::writeBytes(path, golden("planning_default"));

    PlanningCase bad = newPlanningCase(kToday);
    bad.flowStandard.clear();
    // The status is the encoder's, not CannotWrite, and the old project is still on disk byte for
    // byte.
    EXPECT_EQ(writeProject(bad, path).status, WriteStatus::EmptyValue);
    EXPECT_EQ(readBytes(path), golden("planning_default"));

    // The target is a folder: the write fails and is reported; the folder stays.
    std::filesystem::create_directory(dir / "folder.PFF");
    const WriteResult intoFolder = writeProject(newPlanningCase(kToday), (dir / "folder.PFF").string());
    EXPECT_EQ(intoFolder.status, WriteStatus::CannotWrite);
    EXPECT_FALSE(intoFolder.detail.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.PFF"));

    const WriteResult noFolder = writeProject(newPlanningCase(kToday), (dir / "no/such/case.PFF").string());
    EXPECT_EQ(noFolder.status, WriteStatus::CannotWrite);
    EXPECT_NE(noFolder.message().find("case.PFF"), std::string::npos);

    // A good write replaces the file and leaves no temporary file behind.
    EXPECT_TRUE(writeProject(newPlanningCase(kToday), path).ok());
    EXPECT_EQ(readBytes(path), golden("planning_new"));
    int files = 0;
    // Only regular files count, so folder.PFF is left out and the one remaining is case.PFF.
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

} // namespace
