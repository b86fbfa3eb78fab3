// The width a segment needs for a target grade, worked by hand from the test thresholds
// (commercial 22 29 48 59 72, commuter 30 40 58 72 95, stairs 16 23 33 46 56, F 1000).

#include "document/segmentdesign.h"
#include "document/segments.h"
#include "test_files.h"

#include <gtest/gtest.h>

using namespace ped;
using pedtest::fixture;

namespace {

LevelTables tables()
{
    const LevelTablesLoad load = loadLevelTables(fixture("levels/PFFflowlevel.ini"));
    EXPECT_EQ(load.status, LevelTablesStatus::Ok);
    return load.tables;
}

GradedSegment segment(const char *cls, const char *width, const char *lost, const char *flow)
{
    static const std::vector<std::string> names { "id", "class", "length", "width", "lost_width", "flow" };
    const std::vector<std::string_view> cells { "S", cls, "100", width, lost, flow };
    return gradeSegment({ cells, names }, mapSegmentColumns(names), tables(), false);
}

struct Case {
    const char *cls, *width, *lost, *flow;
    LosGrade target;
    const char *grade, *designWidth, *widening;
    bool reached;
};

TEST(SegmentDesign, WidthsOfEachClassAndGradeAsThePlanningComputationGivesThem)
{
    const Case cases[] = {
        // flow / flow standard + lost width
        { "commercial", "2", "0", "120", GradeC, "C", "2.5", "0.5", false }, // 120/48
        { "commercial", "2", "0.5", "44", GradeA, "A", "2.5", "0.5", false }, // 44/22 + 0.5
        { "commercial", "4.5", "0.76", "200", GradeC, "C", "4.93", "0.43", false }, // 4.9267
        { "commercial", "3", "0", "150", GradeC, "C", "3.13", "0.13", false }, // 3.125, rounded up
        { "commercial", "9", "0.94", "150", GradeA, "A", "7.76", "0", true }, // 7.7582, already wide enough
        { "commuter", "3.5", "0.5", "100", GradeB, "B", "3", "0", true }, // 100/40 + 0.5
        { "commuter", "2.345", "0", "116", GradeC, "C", "2", "0", true }, // 116/58: no widening below the width
        { "stairs", "2", "0.25", "140", GradeE, "E", "2.75", "0.75", false }, // 140/56 + 0.25
        // the 1.5 m floor
        // 23/46 = 0.5; the grade is reached (19.2 p/min/m is B) and yet 1.5 m is the least width
        { "stairs", "1.2", "0", "23", GradeD, "D", "1.5", "0.3", true },
        { "commercial", "1.2", "0", "70", GradeC, "C", "1.5", "0.3", false }, // 1.458
        { "commuter", "1.5", "0", "0", GradeA, "A", "1.5", "0", true },
        // F takes the sixth row as its standard
        { "commuter", "1.2", "0", "100", GradeF, "F", "1.5", "0.3", true },
        // a width in millimetres: the widening reaches the design width, in whole centimetres
        { "commercial", "2.345", "0", "120", GradeC, "C", "2.5", "0.16", false },
    };
    const LevelTables t = tables();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " flow " + c.flow + " grade " + c.grade);
        const GradedSegment s = segment(c.cls, c.width, c.lost, c.flow);
        ASSERT_TRUE(s.ok()) << s.error;
        const SegmentDesign d = designSegment(s, c.target, t);
        EXPECT_EQ(d.designGrade, c.grade);
        EXPECT_EQ(d.designWidth, c.designWidth);
        EXPECT_EQ(d.widening, c.widening);
        EXPECT_EQ(d.reached, c.reached);
    }
}

TEST(SegmentDesign, ObstacleCountsGiveTheLostWidthAndHourlyCountsTheFlow)
{
    // 3600 an hour at the default peak hour factor 0.85: 3600 / 60 / 0.85 = 70.588 p/min.
    static const std::vector<std::string> names { "id", "class", "length", "width", "lost_width", "hourly" };
    const std::vector<std::string_view> cells { "S", "commercial", "100", "1", "0.5", "3600" };
    const GradedSegment s = gradeSegment({ cells, names }, mapSegmentColumns(names), tables(), false);
    ASSERT_TRUE(s.ok()) << s.error;
    // 70.588 / 48 + 0.5 = 1.9706, rounded up as the planning window shows it
    const SegmentDesign d = designSegment(s, GradeC, tables());
    EXPECT_EQ(d.designWidth, "1.98");
    EXPECT_EQ(d.widening, "0.98");
}

TEST(SegmentDesign, ASegmentNotGradedHasNoDesign)
{
    const GradedSegment s = segment("commercial", "wide", "0", "120");
    ASSERT_FALSE(s.ok());
    const SegmentDesign d = designSegment(s, GradeC, tables());
    EXPECT_EQ(d.designGrade, "");
    EXPECT_EQ(d.designWidth, "");
    EXPECT_EQ(d.widening, "");
    EXPECT_FALSE(d.reached);
}

} // namespace
