// pedestrian-calc --standard and --list-standards: the built program, run in the build folder,
// where the delivered thresholds and standard files lie beside the data files.

#include "run_calc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using pedtest::calc;
using pedtest::CalcRun;
using pedtest::fixture;
namespace fs = std::filesystem;

namespace {

const fs::path kBuild = PED_BINARY_DIR;
const std::string kDefault = fixture("pff/operational_default.PFF"); // class 0, 70 p/min on 1.5 m
const std::string kEdited = fixture("pff/operational_edited.PFF"); // class 1, 120 p/min on 2.3 m
const std::string kStairPlan = fixture("pff/planning_edited.PFF"); // stairs, 150 p/min, D, 4.47 m

// The text of `key`'s object inside the standards object of the project named `file`.
std::string standardOf(const std::string &json, const std::string &file, const std::string &key)
{
    const std::size_t project = json.find("{\"file\": \"" + file + "\"");
    if (project == std::string::npos)
        return "<no project " + file + ">";
    const std::size_t standards = json.find("\"standards\": {", project);
    const std::size_t at = json.find("\"" + key + "\": {", standards);
    if (standards == std::string::npos || at == std::string::npos)
        return "<no " + key + ">";
    // Up to the brace that closes the object (file names in these fixtures hold no braces).
    int depth = 0;
    for (std::size_t i = json.find('{', at); i < json.size(); ++i) {
        depth += json[i] == '{' ? 1 : json[i] == '}' ? -1 : 0;
        if (depth == 0)
            return json.substr(at, i + 1 - at);
    }
    return "<unclosed " + key + ">";
}

// Hand-graded from the published tables (see each line).
TEST(CalcStandards, JsonGivesEachStandardsGradeForEachProject)
{
    const CalcRun run = calc({ "--standard", "all", "--format", "json", kDefault, kEdited, kStairPlan }, kBuild);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const struct {
        const std::string &file;
        const char *standard;
        const char *grade; // quoted letter or null
    } cases[] = {
        // 46.67 p/min/m = 14.22 p/min/ft; 300 ft/min / 14.22 = 21.1 ft²/p.
        { kDefault, "program", "\"C\"" }, // commercial 29 < v <= 48
        { kDefault, "hcm-walkway", "\"D\"" }, // 15 < 21.1 <= 24 ft²/p
        { kDefault, "hcm-walkway-platoon", "\"E\"" }, // 11 < 21.1 <= 23
        { kDefault, "hcm-stairway", "null" }, // a walkway
        { kDefault, "fruin-walkway", "\"C\"" }, // 10 < 14.22 <= 15 p/min/ft
        { kDefault, "fruin-stairway", "null" },
        { kDefault, "khcm-walkway", "\"D\"" }, // 46 < 46.67 <= 70
        { kDefault, "khcm-stairway", "null" },
        // 120 / 2.3 = 52.17 p/min/m = 15.90 p/min/ft, 18.86 ft²/p.
        { kEdited, "program", "\"D\"" }, // commuter 49 < v <= 66
        { kEdited, "hcm-walkway", "\"D\"" },
        { kEdited, "hcm-walkway-platoon", "\"E\"" },
        { kEdited, "fruin-walkway", "\"D\"" }, // 15 < 15.90 <= 20
        { kEdited, "khcm-walkway", "\"D\"" },
        // Stairs: 150 / (4.47 - 1.2) = 45.87 p/min/m = 13.98 p/min/ft on the designed width.
        { kStairPlan, "program", "\"E\"" }, // stairs 43 < v <= 56
        { kStairPlan, "hcm-stairway", "\"E\"" }, // 11 < 13.98 <= 15
        { kStairPlan, "fruin-stairway", "\"E\"" }, // 13 < 13.98 <= 17
        { kStairPlan, "khcm-stairway", "\"E\"" }, // 32 < 45.87 <= 52
        { kStairPlan, "hcm-walkway", "null" },
        { kStairPlan, "khcm-walkway", "null" },
    };
    for (const auto &c : cases) {
        const std::string object = standardOf(run.out, c.file, c.standard);
        EXPECT_TRUE(object.starts_with(std::string("\"") + c.standard + "\": {\"grade\": " + c.grade))
            << c.file << ' ' << c.standard << ": " << object;
    }
    // The measure, its units, the speed and the headroom: 46.67 p/min/m under HCM random flow is
    // 21.09 ft²/p (1.959 m²/p); D lasts while the space stays above 15 ft²/p, i.e. up to 20
    // p/min/ft = 65.62 p/min/m, 98.43 p/min on 1.5 m: 28.43 more. A needs more than 60 ft²/p,
    // below 5 p/min/ft: 70 x 0.3048 / 5 = 4.2672 m, shown rounded up as 4.27 m; B below 7.5
    // p/min/ft (2.8448 m), C below 12.5 (1.70688 m).
    EXPECT_EQ(standardOf(run.out, kDefault, "hcm-walkway"),
        "\"hcm-walkway\": {\"grade\": \"D\", \"status\": \"graded\", \"measure\": \"space\", \"value\": 21.0911, "
        "\"unit\": \"ft2/p\", \"value_metric\": 1.95943, \"unit_metric\": \"m2/p\", \"speed\": 300, \"speed_unit\": "
        "\"ft/min\", \"headroom\": 28.4252, \"width_for\": {\"A\": 4.27, \"B\": 2.85, \"C\": 1.71}}");
    EXPECT_EQ(standardOf(run.out, kDefault, "hcm-stairway"),
        "\"hcm-stairway\": {\"grade\": null, \"status\": \"does-not-apply\", \"measure\": \"flow\"}");
    // A plan: the bound of the design grade D and the width it needs at 150 p/min (+ 1.2 m lost):
    // KHCM 32 p/min/m: 150 / 32 + 1.2 = 5.8875 m, rounded up as the windows show it.
    const std::string khcm = standardOf(run.out, kStairPlan, "khcm-stairway");
    EXPECT_NE(khcm.find("\"design_bound\": 32, \"min_width\": 5.89"), std::string::npos) << khcm;
}

TEST(CalcStandards, CsvAndTableGetOneGradeColumnPerChosenStandard)
{
    const CalcRun csv
        = calc({ "--standard", "khcm-walkway,program,hcm-stairway,khcm-walkway", "--format", "csv", kDefault }, kBuild);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out,
        "file,type,class,flow,length,width,lost_width,design_los,flow_standard,eff_width,flow_per_width,density,los,"
        "min_width,grade_khcm-walkway,grade_program,grade_hcm-stairway\r\n"
            + kDefault + ",operational,0,70,50,1.5,0.0,,,1.5,46.67,0.933,C,,D,C,\r\n");

    // Relative to the build folder, where the standard files are found.
    const std::string name = "tests/cli/standards_table/a.PFF";
    fs::create_directories((kBuild / name).parent_path());
    fs::copy_file(kDefault, kBuild / name, fs::copy_options::overwrite_existing);
    const CalcRun table = calc({ "--standard=fruin-walkway,fruin-stairway", name }, kBuild);
    ASSERT_EQ(table.status, 0) << table.err;
    const std::string pad(name.size() - 4, ' ');
    EXPECT_EQ(table.out,
        "file" + pad
            + "  type         class  flow  length  width  lost_width  design_los  flow_standard  eff_width  "
              "flow_per_width  density  los  min_width  grade_fruin-walkway  grade_fruin-stairway\n"
            + name
            + "  operational      0    70      50    1.5         0.0           -              -        1.5  "
              "         46.67    0.933    C          -                    C                     -\n");
}

TEST(CalcStandards, AnUnknownStandardIsBadUsage)
{
    const CalcRun unknown = calc({ "--lang", "en", "--standard", "program,hcm", kDefault }, kBuild);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err,
        "pedestrian-calc: unknown standard \"hcm\"; the standards are: program, hcm-walkway, hcm-walkway-platoon, "
        "hcm-stairway, fruin-walkway, fruin-stairway, khcm-walkway, khcm-stairway\ntry --help for usage\n");
    for (const char *bad : { "", "program,", ",program" }) {
        const CalcRun run = calc({ "--standard", bad, kDefault }, kBuild);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
    }
}

TEST(CalcStandards, ListStandardsInEveryFormat)
{
    const std::string levels = (kBuild / "PFFflowlevel.ini").string();
    const std::string standards = (kBuild / "standards").string();
    const CalcRun csv = calc({ "--list-standards", "--format", "csv" }, kBuild);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")), "name,label,facilities,measure,unit,file,citation");
    EXPECT_NE(csv.out.find("\r\nprogram,Program,\"walkway, stairway\",flow,p/min/m," + levels + ","), std::string::npos)
        << csv.out;
    EXPECT_NE(csv.out.find("\r\nhcm-walkway,HCM walkway,walkway,space,ft2/p," + standards
                  + "/hcm-walkway.ini,\"Transportation Research Board, Highway Capacity Manual 2010 (HCM 2010), "
                    "Exhibit 23-1;"),
        std::string::npos)
        << csv.out;
    EXPECT_NE(csv.out.find("\r\nkhcm-stairway,KHCM stairway,stairway,flow,p/min/m," + standards + "/khcm-stairway.ini,"),
        std::string::npos);
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 9);

    const CalcRun json = calc({ "--list-standards", "--format=json" }, kBuild);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.substr(0, 30), "[\n  {\"name\": \"program\", \"label");
    EXPECT_NE(json.out.find("{\"name\": \"hcm-walkway-platoon\", \"label\": \"HCM walkway platoon\", "), std::string::npos);
    EXPECT_NE(json.out.find("\"facilities\": [\"walkway\"], \"measure\": \"space\", \"unit\": \"ft2/p\", \"speed\": "
                            "300, \"speed_unit\": \"ft/min\", \"file\": \""
                  + standards + "/hcm-walkway.ini\""),
        std::string::npos)
        << json.out;
    EXPECT_TRUE(json.out.ends_with("]}\n]\n")) << json.out;

    const CalcRun table = calc({ "--list-standards", "--levels", levels }, kBuild);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("fruin-walkway  Fruin walkway  (walkway; flow, p/min/ft)\n    J. J. Fruin, Pedestrian "
                             "Planning and Design (1971; revised 1987), chapter 4.\n    "
                  + standards + "/fruin-walkway.ini\n"),
        std::string::npos)
        << table.out;
}

// A user's standard joins the list; a malformed one is named with its line and skipped.
TEST(CalcStandards, UserFilesJoinAndABadOneIsNamedAndSkipped)
{
    const char *data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    const fs::path dir = fs::path(data) / "pedestrian" / "standards";
    fs::create_directories(dir);
    std::ofstream(dir / "agency.ini") << "name = agency\nlabel = Agency\ntitle.zh = 本局\ntitle.en = Agency\n"
                                         "citation = Agency manual (2020)\nfacilities = walkway\nmeasure = flow\n"
                                         "flow = 15 25 35 45 55 p/min/m\n";
    std::ofstream(dir / "bad.ini") << "name = bad\nlabel = Bad\nspace = 10 20 30 40 50 m2/p\n";

    const CalcRun run = calc({ "--lang", "en", "--standard", "agency,khcm-walkway", "--format", "csv", kDefault }, kBuild);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "standard file skipped: " + (dir / "bad.ini").string() + ":3: space bounds must decrease from A to E\n");
    // 46.67 p/min/m: Agency 45 < v <= 55 is E.
    EXPECT_NE(run.out.find(",C,,E,D\r\n"), std::string::npos) << run.out;
    const CalcRun bad = calc({ "--standard", "bad", kDefault }, kBuild);
    EXPECT_EQ(bad.status, 2);

    fs::remove_all(fs::path(data) / "pedestrian");
}

TEST(CalcStandards, TheBuildTreesProgramFindsTheDeliveredStandardsFromAnyFolder)
{
    // Not the build folder: the program's own ../share/pedestrian holds them.
    const fs::path elsewhere = pedtest::scratchDir("elsewhere");
    const CalcRun list = calc({ "--list-standards", "--format", "csv" }, elsewhere);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    for (const char *name : { "hcm-walkway", "hcm-stairway", "fruin-walkway", "khcm-stairway" })
        EXPECT_NE(list.out.find(std::string("\r\n") + name + ","), std::string::npos) << name << "\n" << list.out;
    const CalcRun graded = calc({ "--standard", "hcm-walkway", "--format", "csv", kDefault }, elsewhere);
    EXPECT_EQ(graded.status, 0) << graded.err;
    EXPECT_NE(graded.out.find(",C,,D\r\n"), std::string::npos) << graded.out;
}

TEST(CalcStandards, AMissingDeliveredFolderIsSaidOnce)
{
    // A copy of the program with its thresholds but without the standards folder.
    const fs::path dir = pedtest::scratchDir("nostandards");
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "share" / "pedestrian");
    fs::copy_file(PED_CALC_PROGRAM, dir / "bin" / "pedestrian-calc");
    fs::copy_file(fs::path(PED_DATA_DIR) / "PFFflowlevel.ini", dir / "share" / "pedestrian" / "PFFflowlevel.ini");
    const std::string program = (dir / "bin" / "pedestrian-calc").string();
    const CalcRun list = calc({ "--lang", "en", "--list-standards", "--format", "csv" }, dir, program);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("\r\nprogram,"), std::string::npos) << list.out;
    const std::string said = "the delivered standards folder is missing";
    const std::size_t at = list.err.find(said);
    EXPECT_NE(at, std::string::npos) << list.err;
    EXPECT_EQ(list.err.find(said, at + 1), std::string::npos) << list.err;
    EXPECT_NE(list.err.find((dir / "share" / "pedestrian" / "standards").string()), std::string::npos) << list.err;
    // The same for the segments' grades.
    std::ofstream(dir / "s.csv") << "id,class,length,width,flow\na,0,50,3,100\n";
    const CalcRun segments = calc({ "--lang", "en", "--segments", "s.csv", "--standard", "program" }, dir, program);
    EXPECT_EQ(segments.status, 0) << segments.err;
    EXPECT_NE(segments.err.find(said), std::string::npos) << segments.err;
}

} // namespace
