/*
 * Checks the two calculations made from one set of input texts: computeOperational gives the
 * effective width, the flow per width and a grade looked up in the level tables, and
 * computeDensity gives the density. The effective width is the width less the lost width; flow is
 * divided by it, and for the density by the length as well. For 70, 50, 1.5 and 0.0 that is 70 /
 * 1.5 = 46.67 and 70 / (1.5 x 50) = 0.933. A grade that cannot be determined stays at the previous
 * one, which the caller passes in.
 */
#include "core/operational.h"
#include "tables.h"

#include <gtest/gtest.h>

namespace ped {
namespace {

using testing::deliveredTables;

struct OperationalCase {
    const char *name;
    OperationalInputs in;
    // Handed in as the grade to fall back on. Each worked case uses one that differs from the
    // expected grade, so a lookup that did nothing would show.
    LosGrade previous;
    const char *effWidth;
    const char *flowPerWidth;
    LosGrade grade;
    // Walkways use the grade's own number, 0 to 5; stairs follow at 6 to 11, so grade E (4) on
    // stairs gives 10.
    int descIndex;
    const char *density;
};

TEST(ComputeOperational, WorkedCases)
{
    // A flow equal to a limit still gets the better grade: 22 is A and 22.01 is B. Flows beyond
    // the last limit get F. The flow is written with four significant digits and the density with
    // three, hence "233.3" beside "4.67".
    const OperationalCase cases[] = {
        { "walkway, no obstacles", { CommercialWalkway, "70", "50", "1.5", "0.0" }, GradeA, "1.5", "46.67", GradeC, 2,
            "0.933" },
        { "lost width 1.2", { CommercialWalkway, "70", "50", "1.5", "1.2" }, GradeA, "0.3", "233.3", GradeF, 5,
            "4.67" },
        { "no flow", { CommercialWalkway, "0", "50", "1.5", "0.0" }, GradeD, "1.5", "0", GradeA, 0, "0" },
        { "stairs", { Stairs, "70", "50", "1.5", "0.0" }, GradeA, "1.5", "46.67", GradeE, 10, "0.933" },
        { "commuter walkway", { CommuterWalkway, "70", "50", "1.5", "0.0" }, GradeA, "1.5", "46.67", GradeC, 2,
            "0.933" },
        { "on a boundary", { CommercialWalkway, "22", "4", "1", "0" }, GradeE, "1", "22", GradeA, 0, "5.5" },
        { "just above it", { CommercialWalkway, "22.01", "4", "1", "0" }, GradeE, "1", "22.01", GradeB, 1, "5.5" },
        { "far above the top row", { CommercialWalkway, "300", "300", "1.5", "1.499" }, GradeB, "0.001", "3e+05",
            GradeF, 5, "1e+03" },
        { "stairs far above", { Stairs, "300", "4", "0.79", "0.7899" }, GradeA, "0.0001", "3e+06", GradeF, 11,
            "7.5e+05" },
    };
    const LevelTables tables = deliveredTables();
    for (const auto &c : cases) {
        const OperationalResult r = computeOperational(c.in, &tables, c.previous);
        EXPECT_EQ(r.status, ComputeStatus::Ok) << c.name;
        EXPECT_EQ(r.effWidthText, c.effWidth) << c.name;
        EXPECT_EQ(r.flowPerWidthText, c.flowPerWidth) << c.name;
        EXPECT_EQ(r.grade, c.grade) << c.name;
        EXPECT_EQ(r.descIndex, c.descIndex) << c.name;

        // Takes the same inputs but neither tables nor previous grade, so it stands on its own.
        const DensityResult d = computeDensity(c.in);
        EXPECT_EQ(d.status, ComputeStatus::Ok) << c.name;
        EXPECT_EQ(d.densityText, c.density) << c.name;
    }
}

// Exact comparisons with float literals, because the results are kept in 32 bits and their texts
// are made with few digits, which would hide a small difference.
TEST(ComputeOperational, HoldsThirtyTwoBitResults)
{
    const LevelTables tables = deliveredTables();
    const OperationalResult first
        = computeOperational({ CommercialWalkway, "70", "50", "1.5", "0.0" }, &tables, GradeA);
    EXPECT_EQ(first.effWidth, 1.5f);
    EXPECT_EQ(first.flowPerWidth, 46.666668f);
    const OperationalResult second
        = computeOperational({ CommercialWalkway, "70", "50", "1.5", "1.2" }, &tables, GradeA);
    // Subtracting 1.2f from 1.5f in single precision would give 0.29999995; the expected value
    // needs the subtraction done more precisely and rounded to 32 bits afterwards.
    EXPECT_EQ(second.effWidth, 0.3f); // 0.30000001
    EXPECT_EQ(second.flowPerWidth, 233.33333f);
    EXPECT_EQ(computeDensity({ CommercialWalkway, "70", "50", "1.5", "0.0" }).density, 0.93333334f);
}

TEST(ComputeOperational, NoTableKeepsThePreviousGrade)
{
    // A null table is allowed: the widths and the flow are still computed and the status is Ok,
    // but the grade stays D (3), which for stairs gives description 3 + 6 = 9.
    const OperationalResult r = computeOperational({ Stairs, "70", "50", "1.5", "0.0" }, nullptr, GradeD);
    EXPECT_EQ(r.status, ComputeStatus::Ok);
    EXPECT_EQ(r.flowPerWidthText, "46.67");
    EXPECT_EQ(r.grade, 3);
    EXPECT_EQ(r.descIndex, 9);
}

TEST(ComputeOperational, ColumnOutOfOrderKeepsThePreviousGrade)
{
    LevelTables tables = deliveredTables();
    // One changed cell in the last grade's row puts the column out of order. The flow of 233.3,
    // which is F with the delivered table, then keeps the previous grade C.
    tables.rows[5][0] = 50;
    const OperationalResult r = computeOperational({ CommercialWalkway, "70", "50", "1.5", "1.2" }, &tables, GradeC);
    EXPECT_EQ(r.flowPerWidthText, "233.3");
    EXPECT_EQ(r.grade, 2);
    EXPECT_EQ(r.descIndex, 2);
}

// An effective width of zero or less would make the division meaningless. The width text is still
// given, even when negative, but the flow and density texts stay empty and the grade is the
// previous one.
TEST(ComputeOperational, NoEffectiveWidthGivesNoGrade)
{
    const struct {
        const char *width;
        const char *lostWidth;
        const char *effWidth;
    } cases[] = { { "1.5", "1.5", "0" }, { "1.0", "1.2", "-0.2" }, { "0.79", "10", "-9.21" } };
    const LevelTables tables = deliveredTables();
    for (const auto &c : cases) {
        const OperationalInputs in { CommercialWalkway, "70", "50", c.width, c.lostWidth };
        const OperationalResult r = computeOperational(in, &tables, GradeE);
        EXPECT_EQ(r.status, ComputeStatus::NoEffectiveWidth) << c.width << " - " << c.lostWidth;
        EXPECT_EQ(r.effWidthText, c.effWidth) << c.width << " - " << c.lostWidth;
        EXPECT_EQ(r.flowPerWidthText, "") << c.width << " - " << c.lostWidth;
        EXPECT_EQ(r.grade, 4) << c.width << " - " << c.lostWidth;

        const DensityResult d = computeDensity(in);
        EXPECT_EQ(d.status, ComputeStatus::NoEffectiveWidth) << c.width << " - " << c.lostWidth;
        EXPECT_EQ(d.densityText, "") << c.width << " - " << c.lostWidth;
    }
    // A length of 0 would also divide by zero and is reported under the same status, although the
    // width itself is fine.
    EXPECT_EQ(computeDensity({ CommercialWalkway, "70", "0", "1.5", "0" }).status, ComputeStatus::NoEffectiveWidth);
}

TEST(ComputeOperational, ReportsTheFirstTextThatIsNotANumber)
{
    const struct {
        OperationalInputs in;
        // Null where computeOperational is expected to succeed. The two functions read their texts
        // in different orders: with "q" as flow and "w" as width, this one reports "w" and
        // computeDensity reports "q".
        const char *operational; // offending text of computeOperational
        const char *density; // offending text of computeDensity
    } cases[] = {
        { { CommercialWalkway, "70", "50", "1.5", "1.2.3" }, "1.2.3", "1.2.3" },
        { { CommercialWalkway, "70", "50", "1.5", "1a" }, "1a", "1a" },
        { { CommercialWalkway, "", "50", "1.5", "0" }, "", "" },
        { { CommercialWalkway, "70", "x", "1.5", "0" }, nullptr, "x" },
        { { CommercialWalkway, "q", "50", "w", "0" }, "w", "q" },
        { { CommercialWalkway, "70", "50", "nan", "0" }, "nan", "nan" },
    };
    const LevelTables tables = deliveredTables();
    for (const auto &c : cases) {
        const OperationalResult r = computeOperational(c.in, &tables, GradeA);
        if (c.operational) {
            EXPECT_EQ(r.status, ComputeStatus::NotANumber) << c.operational;
            EXPECT_EQ(r.offendingText, c.operational);
            // Empty even when only the flow is at fault and the widths could be read, so no
            // partial result is given, unlike with NoEffectiveWidth.
            EXPECT_EQ(r.effWidthText, "");
        } else {
            EXPECT_EQ(r.status, ComputeStatus::Ok); // the length takes no part in it
        }
        const DensityResult d = computeDensity(c.in);
        EXPECT_EQ(d.status, ComputeStatus::NotANumber) << c.density;
        EXPECT_EQ(d.offendingText, c.density);
        EXPECT_EQ(d.densityText, "");
    }
}

} // namespace
} // namespace ped
