/*
 * Checks the level-of-service standards end to end: what the delivered files hold, how a flow or
 * space is graded against them, and how bad files are reported. The grading tests fetch a standard
 * by name from one library that is loaded once and shared, build a case by hand and hand both to
 * gradeCase; the bound tests go a level lower and call gradeAgainst on a single column. Expected
 * bounds are typed in here, so a wrong number in a data file cannot confirm itself. The file tests
 * at the end parse text directly or load a second library that includes a temporary folder.
 */
#include "core/standards.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace ped {
namespace {

using testing::deliveredTables;
using testing::LanguageScope;

// The library is loaded on the first call and lives until the program ends, so references and
// pointers into it, as standard() and columnOf() hand out, stay valid in every test.
const StandardLibrary &delivered()
{
    static const StandardLibrary library = loadStandardLibrary({ PED_DATA_DIR "/standards" });
    return library;
}

// Throws instead of returning null, so callers can use the result unchecked; a mistyped name then
// fails the one test that used it with a readable message.
const Standard &standard(const std::string &name)
{
    const Standard *s = delivered().find(name);
    if (!s)
        throw std::runtime_error("no standard " + name);
    return *s;
}

// The published tables as standards.md prints them, typed here apart from the data files.
struct Published {
    const char *name;
    FacilityClass facilityClass; // a class the standard applies to
    Measure measure; // the column checked
    Unit unit; // the source's unit
    // Bounds of A to E in that order. F has none: it is whatever lies beyond the last one.
    double bounds[kBoundCount];
};

// Flow bounds rise from A to E, while space bounds fall, since more room is better. A row names
// just one class and one column, so a standard with both columns needs two rows to have both
// checked.
const Published kPublished[] = {
    { "hcm-walkway", CommercialWalkway, Measure::Flow, Unit::PerMinPerFoot, { 5, 7, 10, 15, 23 } },
    { "hcm-walkway", CommuterWalkway, Measure::Space, Unit::SquareFeetPerPerson, { 60, 40, 24, 15, 8 } },
    { "hcm-walkway-platoon", CommercialWalkway, Measure::Flow, Unit::PerMinPerFoot, { 0.5, 3, 6, 11, 18 } },
    { "hcm-walkway-platoon", CommercialWalkway, Measure::Space, Unit::SquareFeetPerPerson, { 530, 90, 40, 23, 11 } },
    { "hcm-stairway", Stairs, Measure::Flow, Unit::PerMinPerFoot, { 5, 6, 8, 11, 15 } },
    { "hcm-stairway", Stairs, Measure::Space, Unit::SquareFeetPerPerson, { 20, 17, 12, 8, 5 } },
    { "fruin-walkway", CommercialWalkway, Measure::Flow, Unit::PerMinPerFoot, { 7, 10, 15, 20, 25 } },
    { "fruin-stairway", Stairs, Measure::Flow, Unit::PerMinPerFoot, { 5, 7, 10, 13, 17 } },
    { "khcm-walkway", CommuterWalkway, Measure::Flow, Unit::PerMinPerMetre, { 20, 32, 46, 70, 106 } },
    { "khcm-stairway", Stairs, Measure::Flow, Unit::PerMinPerMetre, { 18, 20, 25, 32, 52 } },
};

// The other unit system's unit, and the factor of standards.md (1 p/min/ft = 3.28084 p/min/m,
// 1 ft²/p = 0.092903 m²/p) that takes a source value into it.
Unit otherUnit(Unit unit)
{
    // Takes flow and space units only; a speed unit would drop to the default and come back as
    // square feet per person.
    switch (unit) {
    case Unit::PerMinPerFoot:
        return Unit::PerMinPerMetre;
    case Unit::PerMinPerMetre:
        return Unit::PerMinPerFoot;
    case Unit::SquareFeetPerPerson:
        return Unit::SquareMetresPerPerson;
    default:
        return Unit::SquareFeetPerPerson;
    }
}

// Works with the rounded printed factors on purpose, apart from convert(), so the two can disagree
// slightly: 5 p/min/ft gives 16.4042 here, while 5 / 0.3048 is 16.4041995. Callers must allow for
// that near a bound.
double toOther(double value, Unit unit)
{
    switch (unit) {
    case Unit::PerMinPerFoot:
        return value * 3.28084;
    case Unit::PerMinPerMetre:
        return value / 3.28084;
    case Unit::SquareFeetPerPerson:
        return value * 0.092903;
    default:
        return value / 0.092903;
    }
}

// Throws when the standard has no table for the class or the table lacks the column, so a wrong
// row in kPublished cannot lead to a null or empty dereference.
const BoundColumn &columnOf(const Published &p)
{
    const StandardTable *table = standard(p.name).tableFor(p.facilityClass);
    if (!table)
        throw std::runtime_error(std::string("no table for the class in ") + p.name);
    // Both branches are members of the same type, so this binds to the column inside the library
    // and not to a copy. The reference returned below depends on that.
    const auto &column = p.measure == Measure::Flow ? table->flow : table->space;
    if (!column)
        throw std::runtime_error(std::string("no column in ") + p.name);
    return *column;
}

TEST(Standards, DeliveredFilesHoldThePublishedBoundsInTheSourcesUnits)
{
    // The text after << is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(delivered().errors.empty()) << delivered().errors.front().text();
    for (const Published &p : kPublished) {
        // Values are compared exactly, which works because the bounds are kept in the unit of the
        // file; a trip through the other unit system could change the last bits.
        const BoundColumn &column = columnOf(p);
        EXPECT_EQ(column.unit, p.unit) << p.name;
        for (int k = 0; k < kBoundCount; ++k)
            EXPECT_EQ(column.bounds[k].value, p.bounds[k]) << p.name << " grade " << k;
    }
    // A table may hold both columns, so the standard itself must say which one grades: space for
    // the two HCM walkway tables, flow for the stairways.
    EXPECT_EQ(standard("hcm-walkway").measure, Measure::Space);
    EXPECT_EQ(standard("hcm-walkway-platoon").measure, Measure::Space);
    EXPECT_EQ(standard("hcm-stairway").measure, Measure::Flow);
    EXPECT_EQ(standard("fruin-walkway").measure, Measure::Flow);
    EXPECT_EQ(standard("khcm-stairway").measure, Measure::Flow);
    EXPECT_EQ(standard("hcm-walkway").label, "HCM walkway");
    EXPECT_EQ(standard("hcm-walkway-platoon").label, "HCM walkway platoon");
    EXPECT_EQ(standard("khcm-stairway").label, "KHCM stairway");
    // Must stop the test here, as the next two lines dereference the optional speed.
    ASSERT_TRUE(standard("hcm-walkway").speed);
    EXPECT_EQ(standard("hcm-walkway").speed->value, 300);
    EXPECT_EQ(standard("hcm-walkway").speed->unit, Unit::FeetPerMinute);
    EXPECT_FALSE(standard("hcm-stairway").speed);
    // The bound also keeps its text as written in the file, next to the parsed number.
    EXPECT_EQ(standard("hcm-walkway-platoon").tableFor(CommercialWalkway)->flow->bounds[0].text, "0.5");
    std::vector<std::string> names;
    for (const Standard &s : delivered().standards)
        names.push_back(s.name);
    // Checks the order as well as the set. It is not alphabetical (hcm- comes before fruin-), so a
    // library sorted by name would fail.
    EXPECT_EQ(names,
        (std::vector<std::string> { "hcm-walkway", "hcm-walkway-platoon", "hcm-stairway", "fruin-walkway",
            "fruin-stairway", "khcm-walkway", "khcm-stairway" }));
}

// Every bound, on it and one step either side, in the source's unit and in the other system.
TEST(Standards, GradesOnEachBoundAndOneStepEitherSideInBothUnitSystems)
{
    for (const Published &p : kPublished) {
        const BoundColumn &column = columnOf(p);
        const bool flow = p.measure == Measure::Flow;
        for (int k = 0; k < kBoundCount; ++k) {
            const double b = p.bounds[k];
            // With a step of one part in ten thousand, no neighbouring bound is crossed: around 40
            // ft²/p the values tried are 39.996 and 40.004.
            const double step = b * 1e-4; // above the rounding of the printed factors
            // Flow: the bound itself is the grade's ("<= 5"); space: the next one's ("> 60").
            const LosGrade onBound = gradeAt(flow ? k : k + 1);
            // Being on a bound and just below it give the same grade for both measures. Flow bound
            // 7 of hcm-walkway (k = 1): 6.9993 and 7 are B, 7.0007 is C. Space bound 40 (k = 1):
            // 39.996 and 40 are C, 40.004 is B.
            const LosGrade below = gradeAt(flow ? k : k + 1);
            const LosGrade above = gradeAt(flow ? k + 1 : k);
            const std::string where = std::string(p.name) + " bound " + std::to_string(k);
            EXPECT_EQ(gradeAgainst(column, { b, p.unit }), onBound) << where;
            EXPECT_EQ(gradeAgainst(column, { b - step, p.unit }), below) << where;
            EXPECT_EQ(gradeAgainst(column, { b + step, p.unit }), above) << where;
            const Unit other = otherUnit(p.unit);
            // This value carries the rounding of the printed factor and may lie a hair past the
            // true bound, so it is only tried a step to either side. The exact on-bound check uses
            // convert() instead.
            const double bo = toOther(b, p.unit);
            EXPECT_EQ(gradeAgainst(column, { bo - bo * 1e-4, other }), below) << where << " other units";
            EXPECT_EQ(gradeAgainst(column, { bo + bo * 1e-4, other }), above) << where << " other units";
            // On the bound in the other system: the bound converted exactly (1 ft = 0.3048 m).
            EXPECT_EQ(gradeAgainst(column, convert({ b, p.unit }, other)), onBound) << where << " other units";
        }
    }
}

// Metric figures rounded for print can fall on either side of a bound defined in feet, so each
// pair here straddles one: 16.404 p/min/m is just under 5 p/min/ft and gets A, 16.41 is just over
// and gets B. A value equal to a space bound gets the worse grade, hence F at exactly 8 ft²/p.
TEST(Standards, PrintedValuesNearBoundsInMetric)
{
    const struct {
        const char *name;
        FacilityClass facilityClass;
        Measure measure;
        Quantity value;
        LosGrade grade;
    } cases[] = {
        // 5 p/min/ft = 16.4042 p/min/m.
        { "hcm-walkway", CommercialWalkway, Measure::Flow, { 16.404, Unit::PerMinPerMetre }, GradeA },
        { "hcm-walkway", CommercialWalkway, Measure::Flow, { 16.41, Unit::PerMinPerMetre }, GradeB },
        { "hcm-walkway", CommercialWalkway, Measure::Flow, { 5, Unit::PerMinPerFoot }, GradeA },
        { "hcm-walkway", CommercialWalkway, Measure::Flow, { 5.0001, Unit::PerMinPerFoot }, GradeB },
        // 60 ft²/p = 5.5742 m²/p; "> 60" is A.
        { "hcm-walkway", CommercialWalkway, Measure::Space, { 5.5743, Unit::SquareMetresPerPerson }, GradeA },
        { "hcm-walkway", CommercialWalkway, Measure::Space, { 5.574, Unit::SquareMetresPerPerson }, GradeB },
        { "hcm-walkway", CommercialWalkway, Measure::Space, { 60, Unit::SquareFeetPerPerson }, GradeB },
        { "hcm-walkway", CommercialWalkway, Measure::Space, { 8, Unit::SquareFeetPerPerson }, GradeF },
        // 20 p/min/m = 6.096 p/min/ft.
        { "khcm-walkway", CommercialWalkway, Measure::Flow, { 6.0959, Unit::PerMinPerFoot }, GradeA },
        { "khcm-walkway", CommercialWalkway, Measure::Flow, { 6.0961, Unit::PerMinPerFoot }, GradeB },
        { "khcm-walkway", CommercialWalkway, Measure::Flow, { 106.0001, Unit::PerMinPerMetre }, GradeF },
        // Fruin's stair E bound 17 p/min/ft = 55.774 p/min/m.
        { "fruin-stairway", Stairs, Measure::Flow, { 55.77, Unit::PerMinPerMetre }, GradeE },
        { "fruin-stairway", Stairs, Measure::Flow, { 55.78, Unit::PerMinPerMetre }, GradeF },
    };
    for (const auto &c : cases) {
        const StandardTable *table = standard(c.name).tableFor(c.facilityClass);
        // The assertions stop the test before a missing table or an empty column is dereferenced.
        ASSERT_TRUE(table) << c.name;
        const auto &column = c.measure == Measure::Flow ? table->flow : table->space;
        ASSERT_TRUE(column) << c.name;
        EXPECT_EQ(gradeAgainst(*column, c.value), c.grade) << c.name << ' ' << c.value.value;
    }
}

// Builds a case whose flow per metre already follows from its flow and effective width, so
// effectiveWidth must not be zero. The lost width does not enter that quotient; it only counts
// when a total width is worked out. Despite the name, other facility classes can be passed,
// including Stairs.
CaseFlow walkway(
    double flow, double effectiveWidth, double lostWidth = 0, FacilityClass facilityClass = CommercialWalkway)
{
    CaseFlow c;
    c.facilityClass = facilityClass;
    c.flow = flow;
    c.lostWidth = lostWidth;
    c.effectiveWidth = effectiveWidth;
    c.flowPerMetre = flow / effectiveWidth;
    return c;
}

// 30 p/min/m on a walkway: Fruin B, KHCM B, HCM random flow C, HCM platoon-adjusted D.
TEST(Standards, TheSameFlowGradesDifferentlyUnderEachStandard)
{
    // 30 p/min/m is 9.144 p/min/ft. That lies between Fruin's 7 and 10, and 30 lies between KHCM's
    // 20 and 32. At 300 ft/min it is 32.8 ft²/p, which falls between 40 and 24 in the random-flow
    // table (C) but between 40 and 23 in the platoon table, where the extra first bound makes it
    // D.
    const CaseFlow c = walkway(30, 1);
    const struct {
        const char *name;
        LosGrade grade;
    } cases[] = { { "fruin-walkway", GradeB }, { "khcm-walkway", GradeB }, { "hcm-walkway", GradeC },
        { "hcm-walkway-platoon", GradeD } };
    for (const auto &e : cases) {
        const StandardGrading g = gradeCase(standard(e.name), c);
        EXPECT_EQ(g.status, GradingStatus::Graded) << e.name;
        EXPECT_EQ(g.grade, e.grade) << e.name;
    }
}

// The HCM walkway tables grade by space: speed / flow, with the manual's 300 ft/min.
TEST(Standards, SpaceStandardsGradeBySpaceWithTheDefaultSpeed)
{
    const Standard &hcm = standard("hcm-walkway");
    const struct {
        double flowPerMetre;
        LosGrade grade;
        double spaceSqFt; // 300 ft/min / (v / 3.28084)
    } cases[] = {
        { 16.404, GradeA, 60.0015 }, // just over 60 ft²/p
        { 16.41, GradeB, 59.9788 },
        { 30, GradeC, 32.808 },
        { 40.9, GradeC, 24.0648 },
        { 41.1, GradeD, 23.948 },
        { 122, GradeE, 8.0683 }, // E/F at 8 ft²/p = 123.03 p/min/m
        { 123.1, GradeF, 7.9956 },
    };
    for (const auto &e : cases) {
        // An effective width of 1 m makes the flow equal to the flow per metre.
        const StandardGrading g = gradeCase(hcm, walkway(e.flowPerMetre, 1));
        ASSERT_EQ(g.status, GradingStatus::Graded);
        EXPECT_EQ(g.measure, Measure::Space);
        EXPECT_EQ(g.value.unit, Unit::SquareFeetPerPerson);
        EXPECT_NEAR(g.value.value, e.spaceSqFt, 1e-3) << e.flowPerMetre;
        // The same space is also reported in metric, whatever unit the standard is written in.
        EXPECT_EQ(g.metricValue.unit, Unit::SquareMetresPerPerson);
        EXPECT_NEAR(g.metricValue.value, e.spaceSqFt * 0.09290304, 1e-4) << e.flowPerMetre;
        ASSERT_TRUE(g.speed);
        EXPECT_EQ(g.speed->value, 300);
        EXPECT_EQ(g.grade, e.grade) << e.flowPerMetre;
    }
    // No flow is unlimited space: A.
    EXPECT_EQ(gradeCase(hcm, walkway(0, 2)).grade, GradeA);
    // A slower walking speed gives less space at the same flow: 250 ft/min at 30 p/min/m is
    // 27.3 ft²/p, still C; at 200 ft/min 21.9 ft²/p, D.
    EXPECT_EQ(gradeCase(hcm, walkway(30, 1), Quantity { 250, Unit::FeetPerMinute }).grade, GradeC);
    EXPECT_EQ(gradeCase(hcm, walkway(30, 1), Quantity { 200, Unit::FeetPerMinute }).grade, GradeD);
    // 60.96 m/min is exactly 200 ft/min, so a speed given in metric must lead to the same D as the
    // line above.
    EXPECT_EQ(gradeCase(hcm, walkway(30, 1), Quantity { 60.96, Unit::MetresPerMinute }).grade, GradeD);
}

// Tried in both directions, stairway standards on walkways and walkway standards on stairs. The
// refusal is a status and not a grade, and the headroom stays empty.
TEST(Standards, AStandardForAnotherFacilitySaysItDoesNotApply)
{
    const struct {
        const char *name;
        FacilityClass facilityClass;
    } cases[] = { { "hcm-stairway", CommercialWalkway }, { "hcm-stairway", CommuterWalkway },
        { "fruin-stairway", CommercialWalkway }, { "khcm-stairway", CommuterWalkway }, { "hcm-walkway", Stairs },
        { "hcm-walkway-platoon", Stairs }, { "fruin-walkway", Stairs }, { "khcm-walkway", Stairs } };
    for (const auto &e : cases) {
        const StandardGrading g = gradeCase(standard(e.name), walkway(30, 1, 0, e.facilityClass));
        EXPECT_EQ(g.status, GradingStatus::DoesNotApply) << e.name << ' ' << e.facilityClass;
        EXPECT_FALSE(g.headroom);
    }
    // The same flow with a matching class is graded, so the refusals above come from the class
    // alone.
    EXPECT_EQ(gradeCase(standard("hcm-stairway"), walkway(30, 1, 0, Stairs)).status, GradingStatus::Graded);
}

// Only the flow is set. Without an effective width there is no flow per metre to compare with a
// bound, so the result must be a status of its own and not an A or an F.
TEST(Standards, NoEffectiveWidthGivesNoGrade)
{
    CaseFlow c;
    c.flow = 70;
    const StandardGrading g = gradeCase(standard("khcm-walkway"), c);
    EXPECT_EQ(g.status, GradingStatus::NoFlowPerWidth);
    EXPECT_FALSE(g.headroom);
}

// Q = 60 p/min on We = 2 m (Wl 0.5 m): 30 p/min/m.
TEST(Standards, HeadroomAndWidthsForBetterGrades)
{
    // Headroom is the extra flow the present width takes before the grade drops; widthFor[k] is
    // the total width, lost width included, that would reach grade k.
    const CaseFlow c = walkway(60, 2, 0.5);
    {
        // KHCM: B up to 32 p/min/m: 64 p/min on 2 m, 4 more; A (20) needs 3 m + 0.5.
        const StandardGrading g = gradeCase(standard("khcm-walkway"), c);
        EXPECT_EQ(g.grade, GradeB);
        ASSERT_TRUE(g.headroom);
        EXPECT_DOUBLE_EQ(*g.headroom, 4);
        ASSERT_TRUE(g.widthFor[0]);
        EXPECT_DOUBLE_EQ(*g.widthFor[0], 3.5);
        // Widths are given only for grades better than the present one, so for a B just the entry
        // for A is filled.
        EXPECT_FALSE(g.widthFor[1]);
        EXPECT_FALSE(g.widthFor[2]);
    }
    {
        // Fruin: B up to 10 p/min/ft = 32.8084 p/min/m: 65.6168 p/min on 2 m; A (7 p/min/ft)
        // needs 60 / 22.9659 + 0.5 = 3.1126 m.
        const StandardGrading g = gradeCase(standard("fruin-walkway"), c);
        EXPECT_EQ(g.grade, GradeB);
        EXPECT_NEAR(*g.headroom, 5.6168, 1e-4);
        EXPECT_NEAR(*g.widthFor[0], 3.1126, 1e-4);
    }
    {
        // HCM random flow by space: C; D begins at 24 ft²/p = 300 / 24 = 12.5 p/min/ft =
        // 41.0105 p/min/m; A needs more than 60 ft²/p (5 p/min/ft), B more than 40 (7.5).
        const StandardGrading g = gradeCase(standard("hcm-walkway"), c);
        EXPECT_EQ(g.grade, GradeC);
        // The bound per metre times the effective width, less the flow: 41.0105 * 2 - 60 = 22.021.
        EXPECT_NEAR(*g.headroom, 22.021, 1e-3);
        // The expected value uses the exact foot, which allows the tight tolerance; the next line
        // pins the same result to the figure worked by hand.
        EXPECT_NEAR(*g.widthFor[0], 60 / (5 / 0.3048) + 0.5, 1e-9);
        EXPECT_NEAR(*g.widthFor[0], 4.1576, 1e-4);
        EXPECT_NEAR(*g.widthFor[1], 2.9384, 1e-4);
        EXPECT_FALSE(g.widthFor[2]);
    }
    {
        // F has no worse grade: no headroom.
        const StandardGrading g = gradeCase(standard("khcm-walkway"), walkway(300, 2));
        // 300 p/min on 2 m is 150 p/min/m, beyond KHCM's last bound of 106. All five other grades
        // are better, so every width is filled.
        EXPECT_EQ(g.grade, GradeF);
        EXPECT_FALSE(g.headroom);
        for (int k = 0; k < kBoundCount; ++k)
            EXPECT_TRUE(g.widthFor[k]) << k;
    }
}

TEST(Standards, MinimumWidthForTheDesignGrade)
{
    // A design case: it has a flow, a lost width and a target grade but no effective width, and
    // the minimum width must come out all the same. The same object is changed step by step below,
    // so the order of the checks matters.
    CaseFlow plan;
    plan.flow = 70;
    plan.lostWidth = 0.3;
    plan.designGrade = GradeC;
    // KHCM C 46 p/min/m: 70 / 46 + 0.3; Fruin C 15 p/min/ft: 70 / 49.2126 + 0.3; HCM random
    // flow C, space above 24 ft²/p: 70 / 41.0105 + 0.3.
    EXPECT_NEAR(*gradeCase(standard("khcm-walkway"), plan).minimumWidth, 70.0 / 46 + 0.3, 1e-12);
    EXPECT_NEAR(*gradeCase(standard("fruin-walkway"), plan).minimumWidth, 1.7224, 1e-4);
    EXPECT_NEAR(*gradeCase(standard("hcm-walkway"), plan).minimumWidth, 2.0069, 1e-4);
    // For a standard graded by space, the design bound is turned into a flow per metre: 300 / 24 =
    // 12.5 p/min/ft.
    EXPECT_NEAR(gradeCase(standard("hcm-walkway"), plan).designBoundPerMetre.value(), 41.0105, 1e-4);
    plan.designGrade = GradeF;
    // F has no upper limit on flow, so no width can be derived from it.
    EXPECT_FALSE(gradeCase(standard("khcm-walkway"), plan).minimumWidth);
    plan.facilityClass = Stairs;
    plan.designGrade = GradeA;
    // The class is checked before the width: this plan has no effective width either, yet the
    // answer is that the standard does not apply.
    EXPECT_EQ(gradeCase(standard("khcm-walkway"), plan).status, GradingStatus::DoesNotApply);
    EXPECT_NEAR(*gradeCase(standard("khcm-stairway"), plan).minimumWidth, 70.0 / 18 + 0.3, 1e-12);
}

// The program's own table as a standard grades as the program does, bound for bound.
TEST(Standards, ProgramStandardGradesAsTheProgram)
{
    const Standard program = programStandard(deliveredTables(), "/x/PFFflowlevel.ini");
    EXPECT_EQ(program.name, "program");
    EXPECT_EQ(program.path, "/x/PFFflowlevel.ini");
    for (const FacilityClass c : kClasses) {
        // Includes values on a bound and just past it; 22 and 22.001, for instance, straddle the
        // commercial walkway's limit for A. The expected grade comes from gradeForFlow and not
        // from literals, so the two ways of grading cannot drift apart unnoticed.
        for (float v : { 0.0f, 15.99f, 16.0f, 16.01f, 22.0f, 22.001f, 23.0f, 33.0f, 48.5f, 56.0f, 72.0f, 72.01f, 82.0f,
                 500.0f }) {
            CaseFlow f;
            f.facilityClass = c;
            f.flow = v;
            f.effectiveWidth = 1;
            f.flowPerMetre = v;
            const StandardGrading g = gradeCase(program, f);
            ASSERT_EQ(g.status, GradingStatus::Graded);
            EXPECT_EQ(g.grade, gradeForFlow(deliveredTables(), c, v, GradeA)) << "class " << c << " v " << v;
        }
    }
    CaseFlow plan;
    plan.flow = 70;
    plan.designGrade = GradeC;
    // 70 / 48 is 1.4583. The width from a standard is neither raised to the 1.5 m floor nor
    // rounded to three digits, unlike the text computeMinimumDesignWidth returns.
    EXPECT_DOUBLE_EQ(*gradeCase(program, plan).minimumWidth, 70.0 / 48);
}

// ---------------------------------------------------------------- files

TEST(StandardFiles, MalformedContentIsNamedWithItsLine)
{
    const std::string good = "name = mine\nlabel = Mine\ntitle.zh = 我的\ntitle.en = Mine\ncitation = Me (2024)\n"
                             "facilities = walkway\nmeasure = flow\nflow = 1 2 3 4 5 p/min/m\n";
    // Must parse on its own first; otherwise the cases derived from it could fail for some other
    // reason.
    ASSERT_TRUE(parseStandard(good, "mine.ini").standard) << parseStandard(good, "mine.ini").error->text();
    // The expected messages are the English ones, so this has to stay in scope while the cases are
    // parsed.
    LanguageScope english(Language::English);
    const struct {
        // Most contents are a single bad line with every other key absent, so a bad line must be
        // reported ahead of missing keys. The two cuts of the good text end just before a key;
        // searching for "flow =" with its equals sign skips the value in "measure = flow".
        std::string content;
        // Counted from 1, with blank and comment lines included. 0 means the fault belongs to the
        // file as a whole, such as a missing key.
        int line;
        std::string message;
    } cases[] = {
        { good + "flow = 1 2 3 4 5 p/min/m\n", 9, "key \"flow\" given twice" },
        { "# comment\n\nname = mine\nthis line has no equals sign\n", 4, "not a \"key = value\" line" },
        { "name = Mine!\n", 1, "name \"Mine!\" may hold only lower-case letters, digits and -" },
        { "name = program\n", 1, "name \"program\" is reserved" },
        { "colour = red\n", 1, "unknown key \"colour\"" },
        { "flow = 1 2 3 4 p/min/m\n", 1, "five bounds (A to E) and a unit are needed" },
        { "flow = 1 2 3 4 5 ft2/p\n", 1,
            "\"ft2/p\" is not a unit of this column (flow p/min/ft, p/min/m; space ft2/p, m2/p)" },
        { "\n\nflow = 1 2 x 4 5 p/min/m\n", 3, "\"x\" is not a number above zero" },
        { "flow = 1 2 3,5 4 5 p/min/m\n", 1, "five bounds (A to E) and a unit are needed" },
        { "flow = 0 2 3 4 5 p/min/m\n", 1, "\"0\" is not a number above zero" },
        { "flow = 1 2 2 4 5 p/min/m\n", 1, "flow bounds must increase from A to E" },
        { "space = 1 2 3 4 5 m2/p\n", 1, "space bounds must decrease from A to E" },
        { "speed = fast\n", 1, "walking speed \"fast\" must be a number and a unit (ft/min or m/min)" },
        { "facilities = road\n", 1, "\"road\" is not a facility (walkway, stairway)" },
        { "measure = density\n", 1, "\"density\" is not a measure (flow, space)" },
        { "label =\n", 1, "key \"label\" has no value" },
        { "order = -1\n", 1, "order \"-1\" must be a whole number of at least 0" },
        { "order = 2.5\n", 1, "order \"2.5\" must be a whole number of at least 0" },
        { good.substr(0, good.find("measure")), 0, "key \"measure\" is missing" },
        { good.substr(0, good.find("flow =")), 0, "key \"flow\" is missing" },
        { "name = s\nlabel = S\ntitle.zh = S\ntitle.en = S\ncitation = S\nfacilities = walkway\nmeasure = space\n"
          "space = 5 4 3 2 1 m2/p\n",
            0, "a standard graded by space needs a walking speed (speed)" },
    };
    for (const auto &c : cases) {
        const StandardParse parsed = parseStandard(c.content, "/u/bad.ini");
        ASSERT_TRUE(parsed.error) << c.content;
        EXPECT_FALSE(parsed.standard);
        EXPECT_EQ(parsed.error->path, "/u/bad.ini");
        EXPECT_EQ(parsed.error->line, c.line) << c.content;
        EXPECT_EQ(parsed.error->message, c.message) << c.content;
    }
    EXPECT_EQ((StandardFileError { "/u/bad.ini", 3, "oops" }.text()), "/u/bad.ini:3: oops");
}

// Gives each test an empty folder of its own to fill with standard files and removes it
// afterwards.
class StandardFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("ped_standards_" + std::to_string(::getpid()));
        // Clears what an earlier run that ended abruptly may have left under the same id; a folder
        // that does not exist is no error.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string &name, const std::string &content)
    {
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // before a loader reads it. Binary mode leaves byte order marks and line ends as given.
        std::ofstream(dir_ / name, std::ios::binary) << content;
    }
    std::filesystem::path dir_;
};

TEST_F(StandardFolders, AMalformedUserFileIsNamedAndSkippedAndTheRestLoad)
{
    LanguageScope english(Language::English);
    // A valid file as some editors save it, with a byte order mark and CRLF line ends, and with
    // two facilities sharing one flow line. None of this may stop it loading.
    write("mine.ini",
        "\xEF\xBB\xBF# my agency's table\r\nname = mine\r\nlabel = Mine\r\ntitle.zh = 我的\r\ntitle.en = Mine\r\n"
        "citation = Agency manual (2020)\r\nfacilities = walkway, stairway\r\nmeasure = flow\r\n"
        "flow = 10 20 30 40 50 p/min/m\r\n");
    // The third bound, 15, is less than the second, 20. The keys missing after it must not hide
    // that error.
    write("broken.ini",
        "name = broken\nlabel = Broken\ntitle.zh = 壞\ntitle.en = Broken\nflow = 10 20 15 40 50 p/min/m\n");
    // Valid in itself, but its name belongs to a delivered standard. The folder listed first wins,
    // so this one is skipped.
    write("again.ini",
        "name = khcm-walkway\nlabel = K\ntitle.zh = K\ntitle.en = K\ncitation = K\nfacilities = walkway\n"
        "measure = flow\nflow = 1 2 3 4 5 p/min/m\n");
    write("readme.txt", "not a standard");
    // A folder whose name looks like a standard file must end up as one more error and not stop
    // the load.
    std::filesystem::create_directories(dir_ / "folder.ini");

    // The missing third folder is accepted silently: the three errors below are all accounted for
    // by the user's folder.
    const StandardLibrary library = loadStandardLibrary({ PED_DATA_DIR "/standards", dir_.string(), "/no/such/folder" });
    // The seven delivered standards and mine.
    ASSERT_EQ(library.standards.size(), 8u);
    const Standard *mine = library.find("mine");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->path, (dir_ / "mine.ini").string());
    EXPECT_TRUE(mine->tableFor(CommercialWalkway) && mine->tableFor(Stairs));
    EXPECT_EQ(mine->titleZh, "我的");
    EXPECT_EQ(library.standards.back().name, "mine"); // the user's after the delivered ones
    EXPECT_EQ(library.find("khcm-walkway")->path, PED_DATA_DIR "/standards/khcm-walkway.ini");

    // Three errors, none for readme.txt. They are expected by file name, not in the order the
    // files were written, so the result cannot hang on how the file system lists a folder.
    ASSERT_EQ(library.errors.size(), 3u);
    std::vector<std::string> texts;
    for (const StandardFileError &e : library.errors)
        texts.push_back(e.text());
    const std::string d = dir_.string();
    // A clash of names concerns the whole file, so the text has no line number between path and
    // message.
    EXPECT_EQ(texts[0], d + "/again.ini: name \"khcm-walkway\" is already taken by " PED_DATA_DIR
                            "/standards/khcm-walkway.ini; skipped");
    EXPECT_EQ(texts[1], d + "/broken.ini:5: flow bounds must increase from A to E");
    // Compares only up to the colon after the file name (12 characters past the folder); the
    // reason that follows is left open.
    EXPECT_EQ(texts[2].substr(0, d.size() + 12), d + "/folder.ini:");
}

TEST(StandardUnits, ConvertsBetweenTheSystems)
{
    // A flow per foot is divided by 0.3048 and an area multiplied by its square, 0.09290304, which
    // is exact and not the rounded factor used in toOther().
    EXPECT_DOUBLE_EQ(convert({ 1, Unit::PerMinPerFoot }, Unit::PerMinPerMetre).value, 1 / 0.3048);
    EXPECT_DOUBLE_EQ(convert({ 1, Unit::SquareFeetPerPerson }, Unit::SquareMetresPerPerson).value, 0.09290304);
    EXPECT_DOUBLE_EQ(convert({ 300, Unit::FeetPerMinute }, Unit::MetresPerMinute).value, 91.44);
    EXPECT_DOUBLE_EQ(convert({ 91.44, Unit::MetresPerMinute }, Unit::FeetPerMinute).value, 300);
    // A flow cannot become a speed: asked for a unit of another kind, convert() keeps the original
    // unit.
    EXPECT_EQ(convert({ 3, Unit::PerMinPerMetre }, Unit::FeetPerMinute).unit, Unit::PerMinPerMetre);
    EXPECT_EQ(parseUnit("ft²/p"), Unit::SquareFeetPerPerson);
    EXPECT_EQ(parseUnit("ft2/p"), Unit::SquareFeetPerPerson);
    // A bare length is not a unit of flow, space or speed, so the result is empty.
    EXPECT_FALSE(parseUnit("ft"));
}

} // namespace
} // namespace ped
