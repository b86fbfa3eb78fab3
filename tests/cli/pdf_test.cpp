// pedestrian-calc --pdf: one PDF report per project through the web engine, read back with
// pdftotext and pdffonts.

#include "../document/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/wait.h>

using pedtest::fixture;
using pedtest::readBytes;
namespace fs = std::filesystem;

namespace {

struct CalcRun {
    int status = -1;
    std::string err;
};

// The shell runs the command here: its arguments are the test's own paths, without quotes in them.
std::string shell(const std::string &command, int *status = nullptr)
{
    std::string out;
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        const int s = ::pclose(pipe);
        if (status)
            *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    }
    return out;
}

CalcRun calc(const std::string &arguments)
{
    CalcRun run;
    const fs::path err = fs::current_path() / "pdf.err";
    shell(std::string(PED_CALC_PROGRAM) + " " + arguments + " >/dev/null 2>'" + err.string() + "'", &run.status);
    run.err = readBytes(err.string());
    return run;
}

std::string pdfText(const fs::path &pdf)
{
    return shell("pdftotext -layout '" + pdf.string() + "' -");
}

const std::string kLevels = fixture("levels/PFFflowlevel.ini");

TEST(CalcPdf, OnePdfPerProjectHoldingItsResultsAndTheKaiFace)
{
    const fs::path out = pedtest::scratchDir("pdf_out");
    const CalcRun run = calc("--levels '" + kLevels + "' --pdf '" + out.string() + "' '"
        + fixture("pff/operational_edited.PFF") + "' '" + fixture("pff/planning_edited.PFF") + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string operational = pdfText(out / "operational_edited.pdf");
    const std::string planning = pdfText(out / "planning_edited.pdf");
    // The results of each project: effective width, flow per metre, grade; flow standard, width.
    for (const char *value : { "行人設施運轉分析", "2.3 公尺", "52.17", "C 級" })
        EXPECT_NE(operational.find(value), std::string::npos) << value << "\n" << operational;
    for (const char *value : { "行人設施規劃設計分析", "46", "4.47" })
        EXPECT_NE(planning.find(value), std::string::npos) << value << "\n" << planning;
    const std::string fonts = shell("pdffonts '" + (out / "planning_edited.pdf").string() + "'");
    EXPECT_NE(fonts.find("UKai"), std::string::npos) << fonts;
    const std::string info = shell("pdfinfo '" + (out / "planning_edited.pdf").string() + "'");
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
}

TEST(CalcPdf, AFileThatCannotBeReadIsReportedAndTheOthersAreWritten)
{
    const fs::path out = pedtest::scratchDir("pdf_some");
    const fs::path broken = pedtest::scratchDir("pdf_broken") / "broken.PFF";
    pedtest::writeBytes(broken.string(), "not a project\r\n");
    const CalcRun run = calc("--levels '" + kLevels + "' --pdf '" + out.string() + "' '" + broken.string() + "' '"
        + fixture("pff/planning_edited.PFF") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(broken.string() + ": "), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out / "broken.pdf"));
    EXPECT_NE(pdfText(out / "planning_edited.pdf").find("4.47"), std::string::npos);
}

// The pixel sizes of the pictures in a PDF ("WxH"), from pdfimages; their masks are not counted.
std::multiset<std::string> pdfPictures(const fs::path &pdf)
{
    std::multiset<std::string> sizes;
    std::istringstream lines(shell("pdfimages -list '" + pdf.string() + "'"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, number, type, width, height;
        if (fields >> page >> number >> type >> width >> height && type == "image")
            sizes.insert(width + "x" + height);
    }
    return sizes;
}

// The pixel size of a GIF file ("WxH"), from its header.
std::string gifSize(const std::string &path)
{
    const std::string bytes = readBytes(path);
    const auto word = [&](std::size_t at) {
        return std::to_string(static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1)) << 8);
    };
    return word(6) + "x" + word(8);
}

// Without --logo and --small-logo the PDF shows the delivered pictures, each once at its own
// size. A picture given as an empty path, or one that cannot be loaded, leaves its place empty:
// no box for a missing picture.
TEST(CalcPdf, TheDeliveredPicturesAreShownAndMissingOnesLeaveTheirPlaceEmpty)
{
    const std::string logo = gifSize(std::string(PED_DATA_DIR) + "/Orq.gif");
    const std::string smallLogo = gifSize(std::string(PED_DATA_DIR) + "/orq_logo_s.gif");
    ASSERT_EQ(logo, "240x180");
    ASSERT_EQ(smallLogo, "29x25");
    const fs::path out = pedtest::scratchDir("pdf_pictures");
    const struct {
        const char *name;
        std::string pictures;
        std::multiset<std::string> shown;
    } cases[] = {
        { "default", "", { logo, smallLogo } },
        { "empty", "--logo '' --small-logo ''", {} },
        { "missing", "--logo '" + (out / "nowhere.gif").string() + "'", { smallLogo } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = out / c.name;
        const CalcRun run = calc("--levels '" + kLevels + "' " + c.pictures + " --pdf '" + folder.string() + "' '"
            + fixture("pff/operational_edited.PFF") + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(pdfPictures(folder / "operational_edited.pdf"), c.shown);
    }
}

} // namespace
