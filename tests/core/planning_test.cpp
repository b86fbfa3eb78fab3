#include "core/planning.h"
#include "tables.h"

#include "core/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace ped {
namespace {

using testing::deliveredTables;

TEST(FormatFlowStandard, FourDigitsOrFullPrecision)
{
    LevelTables tables = deliveredTables();
    tables.rows[1][1] = 22.5f;
    tables.rows[2][2] = 16.4f;
    tables.rows[3][0] = 1234.5f;
    const struct {
        FacilityClass facilityClass;
        LosGrade grade;
        const char *fourDigits;
        const char *fullPrecision;
    } cases[] = {
        { CommercialWalkway, GradeC, "48", "48" },
        { CommercialWalkway, GradeA, "22", "22" },
        { CommuterWalkway, GradeB, "22.5", "22.5" },
        { Stairs, GradeC, "16.4", "16.3999996185303" },
        { CommercialWalkway, GradeD, "1234", "1234.5" }, // the tie rounds to even
        { CommercialWalkway, GradeF, "9999", "9999" }, // F takes the top row
        { Stairs, GradeF, "9999", "9999" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatFlowStandard(tables, c.facilityClass, c.grade, FlowStandardStyle::FourDigits), c.fourDigits)
            << c.facilityClass << "/" << c.grade;
        EXPECT_EQ(
            formatFlowStandard(tables, c.facilityClass, c.grade, FlowStandardStyle::FullPrecision), c.fullPrecision)
            << c.facilityClass << "/" << c.grade;
    }
    EXPECT_EQ(formatFlowStandard(tables, static_cast<FacilityClass>(3), GradeA, FlowStandardStyle::FourDigits), "");
    EXPECT_EQ(
        formatFlowStandard(tables, CommercialWalkway, static_cast<LosGrade>(6), FlowStandardStyle::FullPrecision), "");
}

TEST(ComputeMinimumDesignWidth, WorkedValues)
{
    const struct {
        const char *flow;
        const char *flowStandard;
        const char *lostWidth;
        const char *minWidth;
    } cases[] = {
        { "70", "48", "0", "1.5" },
        // Rounded up to three significant digits, never short of the width computed.
        { "100", "48", "0", "2.09" }, // 2.0833
        { "120", "48", "0", "2.5" },
        { "200", "48", "0.76", "4.93" },
        { "150", "22", "0.94", "7.76" },
        { "300", "22", "1.2", "14.9" }, // 14.836
        { "150", "48", "0", "3.13" }, // exactly 3.125: rounding to nearest even gave 3.12 (grade D)
        { "53", "25", "0.3", "2.42" }, // 2.12 + 0.3: the float 2.4200001 is "2.42", 25 p/min/m exactly
        { "70", "46", "0", "1.53" }, // 1.5217
        { "72", "48", "0", "1.5" }, // exactly the floor
        { "0", "48", "0", "1.5" },
        { "0", "48", "1.2", "1.5" },
        { "0", "48", "1.5", "1.5" },
        { "0", "48", "2", "2" },
        { "300", "9999", "0.0", "1.5" },
        { "70", "16.4", "0", "4.27" },
        { "70", "16.3999996185303", "0", "4.27" },
        { "300", "16.3999996185303", "9.9", "28.2" },
        { "300", "16.4", "9.9", "28.2" },
    };
    for (const auto &c : cases) {
        const MinimumWidthResult r = computeMinimumDesignWidth(c.flow, c.flowStandard, c.lostWidth);
        EXPECT_EQ(r.status, MinimumWidthResult::Ok) << c.flow << "/" << c.flowStandard << "+" << c.lostWidth;
        EXPECT_EQ(r.minWidth, c.minWidth) << c.flow << "/" << c.flowStandard << "+" << c.lostWidth;
        EXPECT_GE(r.width, 1.5f);
    }
}

// A decimal text as an exact integer count of billionths ("3.13" is 3130000000); the widths, lost
// widths and bounds here have at most nine decimals.
__int128 billionths(const std::string &text)
{
    __int128 whole = 0;
    int decimals = -1;
    for (const char ch : text) {
        if (ch == '.') {
            decimals = 0;
            continue;
        }
        EXPECT_TRUE(ch >= '0' && ch <= '9') << text;
        whole = whole * 10 + (ch - '0');
        if (decimals >= 0)
            ++decimals;
    }
    EXPECT_LE(decimals, 9) << text;
    for (int d = decimals < 0 ? 0 : decimals; d < 9; ++d)
        whole *= 10;
    return whole;
}

std::string shortestText(float value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Every minimum width the window can show for a whole flow, each facility class, each design
// grade and a few lost widths reaches its design grade when graded exactly, in decimal: the flow
// per metre of the width left after the lost width, Q / (W - L), is within the grade's bound. And
// it is the smallest such width of three digits at or above the width computed.
TEST(ComputeMinimumDesignWidth, EveryWidthReachesItsDesignGradeExactly)
{
    const LevelTables tables = deliveredTables();
    int checked = 0;
    for (const char *lost : { "0", "0.0", "0.3", "0.61", "0.76", "1.2", "2.5", "9.99" }) {
        for (int flow = 1; flow <= 300; ++flow) {
            for (const FacilityClass c : kClasses) {
                for (const LosGrade g : kGrades) {
                    for (FlowStandardStyle style : { FlowStandardStyle::FourDigits, FlowStandardStyle::FullPrecision }) {
                        const std::string standard = formatFlowStandard(tables, c, g, style);
                        const MinimumWidthResult r = computeMinimumDesignWidth(std::to_string(flow), standard, lost);
                        ASSERT_EQ(r.status, MinimumWidthResult::Ok);
                        const std::string where = std::to_string(flow) + " p/min, class " + std::to_string(c)
                            + ", grade " + gradeLetter(g) + ", lost " + lost + ": " + r.minWidth;
                        const __int128 width = billionths(r.minWidth);
                        const __int128 usable = width - billionths(lost);
                        ASSERT_GT(usable, 0) << where;
                        // Q / usable <= bound, in billionths: Q * 10^9 * 10^9 <= bound * usable.
                        const __int128 bound = billionths(shortestText(tables.rows[g][c]));
                        ASSERT_LE(__int128(flow) * 1000000000 * 1000000000, bound * usable) << where;
                        // Not below the width computed, and one unit of the third digit less would be.
                        const __int128 computed = billionths(shortestText(r.width));
                        ASSERT_GE(width, computed) << where;
                        const __int128 unit = width >= 100000000000 ? 1000000000 : width >= 10000000000 ? 100000000 : 10000000;
                        ASSERT_LT(width - unit, computed) << where;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 8 * 300 * 3 * 6 * 2);
}

TEST(ComputeMinimumDesignWidth, SinglePrecisionArithmetic)
{
    // 200 / 48 + 0.76 is 4.92666666...; worked in 32-bit floats it is 4.92666626
    // (0x1.3b4e8p+2), two steps below the float nearest the exact value (4.92666674).
    const MinimumWidthResult r = computeMinimumDesignWidth("200", "48", "0.76");
    EXPECT_EQ(r.width, 0x1.3b4e8p+2f);
    EXPECT_NE(r.width, 4.92666674f);
    // The flow standard enters as a float of its text: "16.4" and "16.3999996185303" are the same
    // float (0x1.066666p+4), so both give 300 / 16.4 = 18.2926826 (0x1.24aed4p+4).
    EXPECT_EQ(computeMinimumDesignWidth("300", "16.4", "0").width, 0x1.24aed4p+4f);
    EXPECT_EQ(computeMinimumDesignWidth("300", "16.3999996185303", "0").width, 0x1.24aed4p+4f);
}

TEST(ComputeMinimumDesignWidth, FailuresChangeNothing)
{
    const struct {
        const char *flow;
        const char *flowStandard;
        const char *lostWidth;
        MinimumWidthResult::Status status;
        // The flow is checked before the standard, so "7x" is named and not the empty text after
        // it. Division by zero names no text, and is reported even when the flow is 0 too.
        const char *offending;
    } cases[] = {
        { "", "48", "0", MinimumWidthResult::NotANumber, "" },
        { "70", "abc", "0", MinimumWidthResult::NotANumber, "abc" },
        { "70", "48", "1,5", MinimumWidthResult::NotANumber, "1,5" },
        { "7x", "", "0", MinimumWidthResult::NotANumber, "7x" },
        { "70", "inf", "0", MinimumWidthResult::NotANumber, "inf" },
        { "70", "0", "0", MinimumWidthResult::DivisionByZero, "" },
        { "0", "0.0", "0", MinimumWidthResult::DivisionByZero, "" },
    };
    for (const auto &c : cases) {
        const MinimumWidthResult r = computeMinimumDesignWidth(c.flow, c.flowStandard, c.lostWidth);
        EXPECT_EQ(r.status, c.status) << c.flow << "/" << c.flowStandard << "+" << c.lostWidth;
        EXPECT_EQ(r.offendingText, c.offending) << c.flow << "/" << c.flowStandard << "+" << c.lostWidth;
        EXPECT_EQ(r.minWidth, "") << c.flow << "/" << c.flowStandard << "+" << c.lostWidth;
    }
}

} // namespace
} // namespace ped
