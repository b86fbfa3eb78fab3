/*
 * Checks how the level-of-service boundaries are read from text or a file, how a flow is graded
 * against them, and which texts describe the grades. The table has six rows of ascending upper
 * boundaries and one column per facility class; parsing fills it row by row and reports a status
 * and the count of numbers read. Grading and range texts then work from one column of that table.
 * Most tests start from deliveredTables() and change single cells to reach the odd cases. The
 * description and hint texts also depend on the current language, which a scope object sets for a
 * test.
 */
#include "core/levels.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ped {
namespace {

using testing::deliveredTables;

// Must hold the same numbers as deliveredTables(), three per row from the lowest row up: 22 23 16
// are the grade A limits of the three classes.
const char *const kDeliveredOnOneLine = "22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999";

// Any run of blanks, tabs or line ends separates numbers, so line breaks carry no meaning and the
// position alone decides the cell.
TEST(ParseLevelTables, ReadsEighteenNumbersInAnyLayout)
{
    const struct {
        const char *name;
        std::string content;
    } layouts[] = {
        { "one line", kDeliveredOnOneLine },
        { "one per line", "22\n23\n16\n29\n33\n23\n48\n49\n33\n59\n66\n43\n72\n82\n56\n9999\n9999\n9999\n" },
        { "rows with CR LF", "22 23 16\r\n29 33 23\r\n48 49 33\r\n59 66 43\r\n72 82 56\r\n9999 9999 9999\r\n" },
        { "tabs and blank lines", "\n\n  22\t23\t16\r\n\t29 33\n23 48\n\n49 33 59 66 43 72 82 56 9999 9999 9999" },
        { "signs, decimals and exponents", "+22 23.0 16 2.9e1 33 23 48 49 33 59 66 43 72 82 56 9999 9.999E3 9999" },
        { "text after the eighteenth number", std::string(kDeliveredOnOneLine) + " 1 2 garbage [section]" },
        { "byte-order mark", "\xEF\xBB\xBF" + std::string(kDeliveredOnOneLine) },
    };
    for (const auto &layout : layouts) {
        const LevelTablesLoad load = parseLevelTables(layout.content);
        EXPECT_EQ(load.status, LevelTablesStatus::Ok) << layout.name;
        // Reading stops at the eighteenth number; that is why the garbage after it neither changes
        // the count nor spoils the status.
        EXPECT_EQ(load.numbersRead, 18) << layout.name;
        EXPECT_TRUE(load.usable()) << layout.name;
        // Compares floats exactly, so other spellings such as 2.9e1 must give the very same value
        // as 29.
        EXPECT_EQ(load.tables.rows, deliveredTables().rows) << layout.name;
    }
}

TEST(ParseLevelTables, ReportsShortOrBrokenFiles)
{
    const struct {
        const char *name;
        std::string content;
        // Count of good numbers before the token that fails, which shows where reading stopped:
        // 0x17 in second place gives 1.
        int numbersRead;
    } cases[] = {
        { "empty", "", 0 },
        { "blanks only", " \r\n\t ", 0 },
        { "seventeen numbers", "22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999", 17 },
        { "word in the third place", "22 23 abc 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999", 2 },
        { "decimal comma", "22,5 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999", 0 },
        { "nan", "22 23 16 nan 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999", 3 },
        { "hexadecimal", "22 0x17 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999", 1 },
        { "beyond single precision", "22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 1e39", 17 },
        { "ini section header", "[levels]\n22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999", 0 },
    };
    // A token counts as a whole or not at all: "22,5" gives 0 numbers instead of 22. 1e39 is
    // beyond the largest float, about 3.4e38, and is refused instead of becoming infinity.
    for (const auto &c : cases) {
        const LevelTablesLoad load = parseLevelTables(c.content);
        EXPECT_EQ(load.status, LevelTablesStatus::Incomplete) << c.name;
        EXPECT_EQ(load.numbersRead, c.numbersRead) << c.name;
        EXPECT_FALSE(load.usable()) << c.name;
    }
}

TEST(ParseLevelTables, KeepsTheNumbersReadBeforeAFailingToken)
{
    // Four numbers fill row 0 and the first cell of row 1, then x ends the reading. What was
    // stored stays in the tables although the load is not usable.
    const LevelTablesLoad load = parseLevelTables("22 23 16 29 x");
    EXPECT_EQ(load.numbersRead, 4);
    EXPECT_EQ(load.tables.rows[0][0], 22.0f);
    EXPECT_EQ(load.tables.rows[0][2], 16.0f);
    EXPECT_EQ(load.tables.rows[1][0], 29.0f);
}

TEST(ParseLevelTables, FlagsAColumnThatDoesNotIncrease)
{
    const struct {
        const char *name;
        const char *content;
    } cases[] = {
        { "class 0 row 3 below row 2", "22 23 16 29 33 23 48 49 33 40 66 43 72 82 56 9999 9999 9999" },
        { "class 2 rows 4 and 5 equal", "22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 56" },
        { "class 1 top row below row 4", "22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 80 9999" },
    };
    // Each column must rise strictly from row to row. In the first case 40 follows 48 in class 0,
    // in the second 56 follows 56 in class 2, and in the third 80 follows 82 in class 1.
    for (const auto &c : cases) {
        const LevelTablesLoad load = parseLevelTables(c.content);
        EXPECT_EQ(load.status, LevelTablesStatus::NotIncreasing) << c.name;
        EXPECT_EQ(load.numbersRead, 18) << c.name;
        // Unlike a short file, a table out of order is complete and can still be used; the status
        // works as a warning.
        EXPECT_TRUE(load.usable()) << c.name;
    }
}

TEST(LoadLevelTables, ReadsAFileAndReportsAMissingOne)
{
    // Each test runs in a working folder of its own.
    const std::filesystem::path folder = std::filesystem::current_path() / "levels";
    std::filesystem::create_directories(folder);
    const auto write = [&](const char *name, const std::string &content) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed back. Binary mode keeps the line ends as given.
        std::ofstream(folder / name, std::ios::binary) << content;
        return (folder / name).string();
    };

    const LevelTablesLoad good = loadLevelTables(write("good.ini", kDeliveredOnOneLine));
    EXPECT_EQ(good.status, LevelTablesStatus::Ok);
    EXPECT_EQ(good.tables.rows, deliveredTables().rows);

    const LevelTablesLoad shortFile = loadLevelTables(write("short.ini", "22 23 16\r\n29 33"));
    EXPECT_EQ(shortFile.status, LevelTablesStatus::Incomplete);
    // The five numbers of a row and a half are counted across the line break.
    EXPECT_EQ(shortFile.numbersRead, 5);

    EXPECT_EQ(loadLevelTables("").status, LevelTablesStatus::Missing);
    EXPECT_EQ(loadLevelTables((folder / "absent.ini").string()).status, LevelTablesStatus::Missing);
    // Some systems let a folder be opened like a file and fail at the first read, so this must
    // come out as Missing and not as Incomplete with 0 numbers.
    EXPECT_EQ(loadLevelTables(folder.string()).status, LevelTablesStatus::Missing);
    EXPECT_FALSE(loadLevelTables("").usable());
}

TEST(LoadLevelTables, DeliveredFileIsComplete)
{
    // PED_DATA_DIR is a string literal from the build, joined to the file name by the compiler.
    const LevelTablesLoad load = loadLevelTables(PED_DATA_DIR "/PFFflowlevel.ini");
    ASSERT_EQ(load.status, LevelTablesStatus::Ok);
    // Ties the shipped file to the numbers the other tests rely on; a change to one without the
    // other fails here.
    EXPECT_EQ(load.tables.rows, deliveredTables().rows);
    // The top row prints without an exponent wherever the planning window shows it.
    for (int c = 0; c < kClassCount; ++c)
        EXPECT_LT(load.tables.rows[5][c], 10000.0f);
}

struct GradeCase {
    FacilityClass facilityClass;
    // Single precision like the table, so a flow is compared with a boundary at the same width.
    float v;
    LosGrade expected;
};

TEST(GradeForFlow, GradesByTheUpperBoundaries)
{
    // A boundary belongs to the grade below it: 22 is still A and the next float above is B. Flows
    // under zero count as A, and those above the top row as F. The same 46.67 is C on a commercial
    // walkway, between 29 and 48, but E on stairs, between 43 and 56.
    const GradeCase cases[] = {
        { CommercialWalkway, -1.0f, GradeA },
        { CommercialWalkway, 0.0f, GradeA },
        { CommercialWalkway, 22.0f, GradeA },
        { CommercialWalkway, std::nextafter(22.0f, 100.0f), GradeB }, // the 32-bit value decides, not the text
        { CommercialWalkway, 22.01f, GradeB },
        { CommercialWalkway, 22.5f, GradeB },
        { CommercialWalkway, 29.0f, GradeB },
        { CommercialWalkway, 29.5f, GradeC },
        { CommercialWalkway, 46.666668f, GradeC },
        { CommercialWalkway, 48.0f, GradeC },
        { CommercialWalkway, 59.0f, GradeD },
        { CommercialWalkway, 72.0f, GradeE },
        { CommercialWalkway, 72.5f, GradeF },
        { CommercialWalkway, 9999.0f, GradeF },
        { CommercialWalkway, 10000.0f, GradeF }, // above the top row
        { CommercialWalkway, 300000.0f, GradeF }, // a flow a typed lost width can produce
        { CommercialWalkway, INFINITY, GradeF },
        { CommuterWalkway, 23.0f, GradeA },
        { CommuterWalkway, 23.5f, GradeB },
        { CommuterWalkway, 82.0f, GradeE },
        { CommuterWalkway, 82.5f, GradeF },
        { Stairs, 16.0f, GradeA },
        { Stairs, 33.0f, GradeC },
        { Stairs, 46.666668f, GradeE },
        { Stairs, 56.5f, GradeF },
    };
    const LevelTables tables = deliveredTables();
    for (const auto &c : cases) {
        // With a table in order the previous grade must have no influence, so each flow is tried
        // with all of them.
        for (const LosGrade previous : kGrades) {
            EXPECT_EQ(gradeForFlow(tables, c.facilityClass, c.v, previous), c.expected)
                << "class " << c.facilityClass << ", v " << c.v << ", previous " << previous;
        }
    }
}

TEST(GradeForFlow, KeepsThePreviousGradeWhereNoRowMatches)
{
    LevelTables tables = deliveredTables();
    // The top row now lies under the 72 below it, so no row takes in a flow above 72.
    tables.rows[5][0] = 50; // class 0 top row below row 4
    // NAN is here because every ordered comparison with it is false, so it matches no row either.
    const float flows[] = { 72.5f, 10000.0f, NAN };
    for (float v : flows) {
        for (const LosGrade previous : kGrades)
            EXPECT_EQ(gradeForFlow(tables, CommercialWalkway, v, previous), previous) << "v " << v;
    }
    // Rows that still bracket the flow grade as usual.
    EXPECT_EQ(gradeForFlow(tables, CommercialWalkway, 60.0f, GradeA), 4);
    EXPECT_EQ(gradeForFlow(tables, CommercialWalkway, 10.0f, GradeD), 0);
    // The other columns are unaffected.
    EXPECT_EQ(gradeForFlow(tables, CommuterWalkway, 10000.0f, GradeC), 5);
}

// Both walkway classes share entries 0 to 5, and stairs start at 6: grade C on stairs is 6 + 2 =
// 8.
TEST(GradeDescriptions, IndexFollowsWalkwayOrStairs)
{
    const struct {
        FacilityClass facilityClass;
        LosGrade grade;
        int index;
    } cases[] = { { CommercialWalkway, GradeA, 0 }, { CommercialWalkway, GradeF, 5 }, { CommuterWalkway, GradeA, 0 },
        { CommuterWalkway, GradeD, 3 }, { CommuterWalkway, GradeF, 5 }, { Stairs, GradeA, 6 }, { Stairs, GradeC, 8 },
        { Stairs, GradeF, 11 } };
    for (const auto &c : cases)
        EXPECT_EQ(gradeDescriptionIndex(c.facilityClass, c.grade), c.index) << c.facilityClass << "/" << c.grade;
}

TEST(GradeDescriptions, TwelveTextsAndABlankInBothLanguages)
{
    // No language is set before these lines, so they also rely on Chinese being the one in force
    // when the test starts.
    EXPECT_EQ(gradeDescription(0), "A：可自由地選擇步行速率，可穿越慢行的人，且不會產生衝突，可任意改變方向。");
    EXPECT_EQ(gradeDescription(8), "C：上下階梯的速率受限制於他人，不易超越他人，反向行走會產生衝突，但不嚴重。");
    EXPECT_EQ(gradeDescription(11),
        "F：行人的行走幾乎快停止，有很多的停止現象發生，只能隨著前方的行人慢慢的移動，無法反向行走。");
    // The entry after the twelve descriptions is one full-width space, not an empty string.
    EXPECT_EQ(gradeDescription(12), "\u3000");
    // Walkways A to F, then stairs A to F.
    const std::string_view letters = "ABCDEFABCDEF";
    for (int i = 0; i < 12; ++i) {
        const std::string letter = std::string(1, letters[std::size_t(i)]) + "：";
        // rfind with position 0 can match at the start alone, which makes it a prefix test.
        EXPECT_EQ(gradeDescription(i).rfind(letter, 0), 0u) << "description " << i;
        // Skips the first of each group of six: entry 0 has no description before it, and entry 6
        // would be compared with a walkway text.
        if (i % 6 != 0) {
            EXPECT_NE(gradeDescription(i), gradeDescription(i - 1)) << "description " << i;
        }
    }
    EXPECT_NE(gradeDescription(0), gradeDescription(6)); // walkway and stairs differ

    // The English build has its own twelve, each for the same letter, all plain ASCII; the blank
    // stays the full-width one.
    std::vector<std::string> chinese;
    // Copies the texts before the language changes, as the same calls return English afterwards.
    for (int i = 0; i < kDescriptionCount; ++i)
        chinese.push_back(gradeDescription(i));
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the checks run.
    testing::LanguageScope english(Language::English);
    EXPECT_EQ(gradeDescription(3),
        "D: Normal walking speed restricted; crossing or passing others unlikely; changing direction difficult.");
    for (int i = 0; i < 12; ++i) {
        const std::string &text = gradeDescription(i);
        EXPECT_NE(text, chinese[i]) << "description " << i;
        EXPECT_EQ(text.rfind(std::string(1, letters[std::size_t(i)]) + ": ", 0), 0u) << "description " << i;
        // The range from blank to tilde is printable ASCII; the bytes of a multi-byte UTF-8
        // character fall outside it whether char is signed or not.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; })) << text;
        if (i % 6 != 0) {
            EXPECT_NE(text, gradeDescription(i - 1)) << "description " << i;
        }
    }
    EXPECT_NE(gradeDescription(0), gradeDescription(6));
    EXPECT_EQ(gradeDescription(12), "\u3000");
    // An index out of range gives the blank too, so no caller gets an entry from outside the
    // table.
    EXPECT_EQ(gradeDescription(-1), "\u3000");
}

TEST(GradeLetters, AToF)
{
    const char *const letters[] = { "A", "B", "C", "D", "E", "F" };
    // Uses the grade as an index, which needs the grades to be numbered 0 to 5 in the order A to
    // F.
    for (const LosGrade g : kGrades)
        EXPECT_EQ(gradeLetter(g), letters[g]);
    // A number outside A..F (only a cast can make one) has no letter.
    EXPECT_EQ(gradeLetter(static_cast<LosGrade>(-1)), "");
    EXPECT_EQ(gradeLetter(static_cast<LosGrade>(6)), "");
}

TEST(GradeHints, ChineseHintsAndNoneInEnglish)
{
    const char *const hints[] = { "自由車流", "穩定車流(少許延滯)", "穩定車流(延滯可容忍)",
        "幾乎不穩定車流(延滯可容忍)", "不穩定車流(延滯不可容忍)", "強迫車流(已阻塞)" };
    {
        // The inner block ends this scope before the English one below begins.
        testing::LanguageScope chinese(Language::Chinese);
        for (const LosGrade g : kGrades)
            EXPECT_EQ(gradeHint(g), hints[g]);
    }
    testing::LanguageScope english(Language::English);
    // English has no hints, and the result is an empty string, not the Chinese text.
    for (const LosGrade g : kGrades)
        EXPECT_EQ(gradeHint(g), "");
}

TEST(LosRangeTexts, BuiltFromTheColumn)
{
    const LevelTables tables = deliveredTables();
    // Six texts come from the five lower rows: each boundary closes one range and opens the next,
    // and the top value 9999 is not shown. The signs agree with the grading, where a flow equal to
    // the upper boundary stays in the lower grade. The blanks at both ends are part of the text.
    const std::array<std::string, kGradeCount> class0 = {
        "  0＜V≦22",
        "22＜V≦29",
        "29＜V≦48",
        "48＜V≦59",
        "59＜V≦72",
        "72＜V  ",
    };
    EXPECT_EQ(losRangeTexts(tables, CommercialWalkway), class0);
    const std::array<std::string, kGradeCount> stairs = {
        "  0＜V≦16",
        "16＜V≦23",
        "23＜V≦33",
        "33＜V≦43",
        "43＜V≦56",
        "56＜V  ",
    };
    EXPECT_EQ(losRangeTexts(tables, Stairs), stairs);
}

TEST(LosRangeTexts, ShortenToThreeAndTwoDigits)
{
    LevelTables tables = deliveredTables();
    // Appears in two texts with different precision: three digits as the upper boundary of E, two
    // as the lower boundary of F, giving 72.4 and 72.
    tables.rows[4][0] = 72.4f;
    tables.rows[0][1] = 22.45f; // held as 22.4500008, so it rounds up
    // Four digits do not fit into three, so the number changes to exponent form. It also breaks
    // the order of the column, and the texts are still built from it as it stands.
    tables.rows[1][1] = 1234.0f;
    const auto class0 = losRangeTexts(tables, CommercialWalkway);
    EXPECT_EQ(class0[4], "59＜V≦72.4");
    EXPECT_EQ(class0[5], "72＜V  ");
    const auto class1 = losRangeTexts(tables, CommuterWalkway);
    EXPECT_EQ(class1[0], "  0＜V≦22.5");
    // The two-digit form is for the last range alone; here the lower boundary keeps three digits,
    // 22.5.
    EXPECT_EQ(class1[1], "22.5＜V≦1.23e+03");
    EXPECT_EQ(class1[2], "1.23e+03＜V≦49");
}

TEST(LosRangeTexts, FixedTextsBeforeTheFirstRebuild)
{
    // Equal to the texts built from the delivered table except for the last, which ends in eight
    // blanks instead of two, so the first rebuild does change it.
    const std::array<std::string, kGradeCount> expected = {
        "  0＜V≦22",
        "22＜V≦29",
        "29＜V≦48",
        "48＜V≦59",
        "59＜V≦72",
        "72＜V        ",
    };
    EXPECT_EQ(initialRangeTexts(), expected);
    // The full-width signs are U+FF1C and U+2266.
    EXPECT_NE(expected[1].find("\xEF\xBC\x9C"), std::string::npos);
    // Written as bytes, these checks hold the texts to UTF-8 whatever encoding the compiler
    // assumes for the literals above.
    EXPECT_NE(expected[1].find("\xE2\x89\xA6"), std::string::npos);
}

} // namespace
} // namespace ped
