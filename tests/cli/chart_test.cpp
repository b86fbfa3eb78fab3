// pedestrian-calc --chart DIR: the built program, run in the build folder beside the delivered
// thresholds and standard files, writes each project's charts as DIR/<stem>.svg.

#include "run_calc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using pedtest::calc;
using pedtest::CalcRun;
using pedtest::fixture;
using pedtest::readBytes;
namespace fs = std::filesystem;

namespace {

const fs::path kBuild = PED_BINARY_DIR;
const std::string kEdited = fixture("pff/operational_edited.PFF"); // class 1, 120 p/min on 2.3 m
const std::string kStairPlan = fixture("pff/planning_edited.PFF"); // stairs, 150 p/min, D, 4.47 m

bool has(const std::string &svg, const std::string &text)
{
    return svg.find(">" + text + "</text>") != std::string::npos;
}

class CalcChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::current_path() / "charts";
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(CalcChart, WritesOneSvgPerProjectWithEveryApplicableStandard)
{
    const CalcRun plain = calc({ kEdited, kStairPlan }, kBuild);
    const CalcRun run = calc({ "--chart", dir.string(), kEdited, kStairPlan }, kBuild);
    ASSERT_EQ(run.status, 0) << run.err;
    // The table on standard output is the same with or without charts.
    EXPECT_EQ(run.out, plain.out);
    const std::string op = readBytes((dir / "operational_edited.svg").string());
    const std::string plan = readBytes((dir / "planning_edited.svg").string());
    ASSERT_EQ(op.rfind("<?xml", 0), 0u) << op.substr(0, 100);
    ASSERT_EQ(plan.rfind("<?xml", 0), 0u);
    EXPECT_TRUE(op.find(" 52.17 ") != std::string::npos);
    for (const char *label : { "Program", "HCM walkway", "HCM walkway platoon", "Fruin walkway", "KHCM walkway" })
        EXPECT_TRUE(has(op, label)) << label;
    EXPECT_FALSE(has(op, "HCM stairway"));
    EXPECT_TRUE(plan.find(" 45.87 ") != std::string::npos);
    for (const char *label : { "Program", "HCM stairway", "Fruin stairway", "KHCM stairway" })
        EXPECT_TRUE(has(plan, label)) << label;
    EXPECT_FALSE(has(plan, "Fruin walkway"));
}

TEST_F(CalcChart, DrawsTheStandardsChosenInEnglish)
{
    const CalcRun run
        = calc({ "--lang", "en", "--standard", "khcm-walkway,hcm-walkway", "--chart", dir.string(), kEdited }, kBuild);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string op = readBytes((dir / "operational_edited.svg").string());
    EXPECT_TRUE(has(op, "KHCM walkway"));
    EXPECT_TRUE(has(op, "HCM walkway"));
    EXPECT_FALSE(has(op, "Program"));
    EXPECT_FALSE(has(op, "HCM walkway platoon"));
    // In the order chosen.
    EXPECT_LT(op.find(">KHCM walkway<"), op.find(">HCM walkway<"));
    EXPECT_TRUE(op.find("Grade bands of each standard") != std::string::npos);
}

TEST_F(CalcChart, RefusesAMissingFolderNameAndReportsAnUnwritableOne)
{
    const CalcRun missing = calc({ kEdited, "--chart" }, kBuild);
    EXPECT_EQ(missing.status, 2) << missing.err;
    // A file where the folder should be: nothing graded, the reason given.
    fs::create_directories(dir.parent_path());
    { std::ofstream(dir.string()) << "x"; }
    const CalcRun blocked = calc({ "--chart", dir.string(), kEdited }, kBuild);
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find(dir.string()), std::string::npos) << blocked.err;
    fs::remove(dir);
}

} // namespace
