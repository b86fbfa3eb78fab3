#include "core/planning.h"
#include "tables.h"

#include <gtest/gtest.h>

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
        { 0, 2, "48", "48" },
        { 0, 0, "22", "22" },
        { 1, 1, "22.5", "22.5" },
        { 2, 2, "16.4", "16.3999996185303" },
        { 0, 3, "1234", "1234.5" }, // the tie rounds to even
        { 0, 5, "9999", "9999" }, // F takes the top row
        { 2, 5, "9999", "9999" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatFlowStandard(tables, c.facilityClass, c.grade, FlowStandardStyle::FourDigits), c.fourDigits)
            << c.facilityClass << "/" << c.grade;
        EXPECT_EQ(
            formatFlowStandard(tables, c.facilityClass, c.grade, FlowStandardStyle::FullPrecision), c.fullPrecision)
            << c.facilityClass << "/" << c.grade;
    }
    EXPECT_EQ(formatFlowStandard(tables, 3, 0, FlowStandardStyle::FourDigits), "");
    EXPECT_EQ(formatFlowStandard(tables, 0, 6, FlowStandardStyle::FullPrecision), "");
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
        { "100", "48", "0", "2.08" },
        { "120", "48", "0", "2.5" },
        { "200", "48", "0.76", "4.93" },
        { "150", "22", "0.94", "7.76" },
        { "300", "22", "1.2", "14.8" },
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
