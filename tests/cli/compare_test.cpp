// Runs the built pedestrian-calc --compare and checks the page against the comparison writer.

#include "../document/test_files.h"
#include "document/cp950.h"
#include "report/compare.h"
#include "run_calc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

using namespace ped;
using pedtest::calc;
using pedtest::CalcRun;
using pedtest::fixture;
using pedtest::readBytes;
namespace fs = std::filesystem;

namespace {

// Two operational and two planning projects, so that cases can compare like with like or mix the
// kinds on purpose.
const std::string kOperational = fixture("pff/operational_edited.PFF");
const std::string kOperational2 = fixture("pff/operational_default.PFF");
const std::string kPlanning = fixture("pff/planning_edited.PFF");
const std::string kPlanningNew = fixture("pff/planning_new.PFF");
const std::string kLevels = fixture("levels/PFFflowlevel.ini");

// The page the window writes for these files in slots 1, 2, 3 and these ticks.
std::string windowPage(const std::vector<std::string> &files, const std::vector<bool> &ticked, std::string_view logo,
    std::string_view smallLogo)
{
    // Slots are filled from the front in file order; those past files.size() keep their default
    // state, as in a comparison of one or two files.
    ComparisonSlots slots;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const ReadResult read = readProject(files[n], { 2026, 1, 5 });
        // EXPECT, not ASSERT: a fatal assertion can't be used in a function that returns a value.
        // The guard below keeps a failed read from being dereferenced.
        EXPECT_TRUE(read.ok()) << files[n];
        if (read.ok())
            readIntoSlot(slots[n], *read.project);
        slots[n].present = true;
    }
    // The first file alone decides the kind, so the caller must pass at least one file and files
    // of one analysis type; a mixture is not noticed here.
    const ComparisonKind kind
        = slots[0].analysisType == AnalysisType::Operational ? ComparisonKind::Operational : ComparisonKind::Planning;
    return comparisonReport(kind, slots, ticked, logo, smallLogo);
}

TEST(CalcCompare, ThePageIsTheWindowsPageForTheSameSlotsAndRows)
{
    const fs::path dir = pedtest::scratchDir("compare_pages");
    const std::vector<bool> allOperational(9, true), allPlanning(6, true);
    // The ticks are written out by hand and must match the keys in rowsArgs: class,levs,length
    // ticks places 0, 1 and 7 of the nine operational rows, minwid,designlev places 2 and 5 of the
    // six planning rows. The pictures alternate option and value.
    const struct {
        const char *name;
        std::vector<std::string> files;
        std::vector<std::string> rowsArgs; // empty: the default (all)
        std::vector<bool> ticked;
        std::vector<std::string> pictures;
    } cases[] = {
        { "operational, default rows", { kOperational, kOperational2 }, {}, allOperational, {} },
        { "operational, three rows", { kOperational2, kOperational, kOperational }, { "--rows", "class,levs,length" },
            { true, true, false, false, false, false, false, true, false }, {} },
        { "planning, all", { kPlanning, kPlanningNew }, { "--rows=all" }, allPlanning,
            { "--logo", "/data/Orq.gif", "--small-logo", "/data/王 small.gif" } },
        { "planning, one file, two rows", { kPlanningNew }, { "--rows", "minwid,designlev" },
            { false, false, true, false, false, true }, {} },
        { "no rows", { kOperational }, { "--rows", "" }, std::vector<bool>(9, false), {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = (dir / "page.htm").string();
        // The cases share one output path, so an earlier page must go first or it could be taken
        // for this run's.
        fs::remove(out);
        std::vector<std::string> args { "--compare", out };
        args.insert(args.end(), c.rowsArgs.begin(), c.rowsArgs.end());
        args.insert(args.end(), c.pictures.begin(), c.pictures.end());
        args.insert(args.end(), c.files.begin(), c.files.end());
        const CalcRun run = calc(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Places 1 and 3 hold the values; 0 and 2 are the option names --logo and --small-logo.
        const std::string logo = c.pictures.empty() ? "" : c.pictures[1];
        const std::string small = c.pictures.empty() ? "" : c.pictures[3];
        // The whole page is compared byte for byte, so a difference in encoding, line ends or row
        // order fails as well as a wrong value.
        EXPECT_EQ(readBytes(out), windowPage(c.files, c.ticked, logo, small));
    }
}

TEST(CalcCompare, RefusalsWriteNothing)
{
    const fs::path dir = pedtest::scratchDir("compare_refused");
    const std::string out = (dir / "page.htm").string();
    // Status 1 stands for files that cannot be compared, 2 for a command line that is wrong in
    // itself. An empty message is found in any text, so those cases check the status and the
    // absent page only.
    const struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        const char *message; // part of the message on standard error
    } cases[] = {
        { "mixed types", { "--lang", "zh", "--compare", out, kOperational, kPlanning }, 1, "請選擇相同分析型態" },
        { "mixed types with case 2 agreeing with 1",
            { "--lang", "zh", "--compare", out, kPlanning, kPlanningNew, kOperational }, 1, "請選擇相同分析型態" },
        { "mixed types, English", { "--lang", "en", "--compare", out, kOperational, kPlanningNew }, 1,
            "same analysis type" },
        { "missing file", { "--compare", out, kOperational, (dir / "none.PFF").string() }, 1, "none.PFF: " },
        { "not a project", { "--compare", out, fixture("levels/PFFflowlevel.ini") }, 1, "PFFflowlevel.ini: " },
        { "a row of the other kind", { "--compare", out, "--rows", "class,reg", kOperational }, 2, "reg" },
        { "four files", { "--compare", out, kOperational, kOperational, kOperational, kOperational }, 2, "" },
        { "no file", { "--compare", out }, 2, "" },
        { "no output", { "--compare" }, 2, "" },
        { "a grading option", { "--lang", "en", "--compare", out, "--levels", kLevels, kOperational }, 2,
            "option --levels does not apply to a comparison" },
        { "a grading switch", { "--lang", "zh", "--compare", out, "--recursive", kOperational }, 2,
            "選項--recursive不適用於案例比較" },
        { "charts", { "--lang", "en", "--compare", out, "--chart", dir.string(), kOperational }, 2,
            "option --chart does not apply to a comparison" },
        { "segments", { "--lang", "en", "--compare", out, "--segments", kOperational, kOperational }, 2,
            "option --segments does not apply to a comparison" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a page left by an earlier case would make the check for an absent file
        // fail for the wrong case.
        fs::remove(out);
        const CalcRun run = calc(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(CalcCompare, AnOutputLinkIsReplacedNotFollowed)
{
    const fs::path dir = pedtest::scratchDir("compare_link");
    pedtest::writeBytes((dir / "target.txt").string(), "keep");
    // If the output were opened through the link, target.txt would be overwritten. The page has to
    // take the place of the link itself, which is why page.htm is no link afterwards.
    fs::create_symlink(dir / "target.txt", dir / "page.htm");
    const CalcRun run = calc({ "--compare", (dir / "page.htm").string(), kOperational });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes((dir / "target.txt").string()), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "page.htm"));
}

TEST(CalcCompare, ThePageNeverReplacesAProjectItCompares)
{
    const fs::path dir = pedtest::scratchDir("compare_input");
    const std::string project = readBytes(kOperational);
    pedtest::writeBytes((dir / "a.PFF").string(), project);
    // A second name for the same file: comparing path texts would not find that b.PFF is the input
    // a.PFF, only comparing the files themselves does.
    fs::create_hard_link(dir / "a.PFF", dir / "b.PFF");
    for (const std::string &output : { std::string("a.PFF"), std::string("./b.PFF") }) {
        SCOPED_TRACE(output);
        // Run inside dir so that the names are relative; the message repeats the output and the
        // input as they were typed.
        const CalcRun run = calc({ "--lang", "en", "--compare", output, kOperational2, "a.PFF" }, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "the output file " + output + " is the input file a.PFF of this run; not replaced\n");
        EXPECT_EQ(readBytes((dir / "a.PFF").string()), project);
        // Equal bytes are not enough: a file renamed over b.PFF would part the two names even with
        // the same content.
        EXPECT_TRUE(fs::equivalent(dir / "a.PFF", dir / "b.PFF"));
    }
}

TEST(CalcCompare, HelpNamesTheOption)
{
    const CalcRun run = calc({ "--help" });
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--compare"), std::string::npos);
}

} // namespace
