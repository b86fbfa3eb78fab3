// Runs the built pedestrian-calc on the fixtures and checks its output, files and exit status.

#include "../document/test_files.h"
#include "document/cp950.h"
#include "document/project.h"
#include "report/report.h"
#include "run_calc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace ped;
using pedtest::calc;
using pedtest::CalcRun;
using pedtest::fixture;
using pedtest::readBytes;
namespace fs = std::filesystem;

namespace {

// Runs the command line program as a child process and compares its standard output, error text,
// exit status and written files with expected text or with what the library produces. Most tests
// make a scratch folder, copy or alter one of the two fixture projects there, call calc with
// arguments and sometimes a working folder, then check the returned CalcRun. Statuses are told
// apart throughout: 0 for success, 1 when an input or output failed, 2 for a usage mistake. Where
// the library gives the expected bytes, its language must be set before the project is opened and
// put back to Chinese afterwards.
const std::string kLevels = fixture("levels/PFFflowlevel.ini");
const std::string kOperational = fixture("pff/operational_edited.PFF");
const std::string kPlanning = fixture("pff/planning_edited.PFF");

// The locale variables of this process, which the program inherits, for one scope: the named
// ones set, the others unset.
class Locale {
public:
    // Saves and unsets all three variables before setting the requested ones, so a value from the
    // developer's shell cannot decide a test. Clearing LANG alone would not do, for instance,
    // since an inherited LC_ALL takes precedence over it.
    explicit Locale(const std::vector<std::pair<const char *, const char *>> &values)
    {
        for (const char *name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
            const char *value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may no longer be
            // valid once the environment is changed. The optional keeps "unset" apart from "set to
            // an empty string", which the destructor has to restore differently.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        for (const auto &[name, value] : values)
            ::setenv(name, value, 1);
    }
    Locale(const char *name, const char *value)
        : Locale(std::vector<std::pair<const char *, const char *>> { { name, value } })
    {
    }
    // Puts each variable back as it was found, unsetting those that did not exist, so tests
    // running later in this process inherit the original environment. It also runs when a failed
    // ASSERT leaves the test early.
    ~Locale()
    {
        for (const auto &[name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    // Variable names with their former values; an empty optional means the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A project whose obstacles take its whole width: no grade can be given, and the reason is both
// a message and the project's grade description.
std::string narrowProject(const fs::path &dir)
{
    // The fixture has a width of 3.5 and a lost width of 1.2. Writing 1.0 as the width leaves 1.0
    // - 1.2 = -0.2, which is not above 0, so no grade follows.
    std::string bytes = readBytes(kOperational);
    const std::size_t at = bytes.find("\r\n80  3.5\r\n");
    // EXPECT and not ASSERT, because the ASSERT macros can only be used in functions that return
    // void.
    EXPECT_NE(at, std::string::npos);
    // 11 is the length of the searched text: two line ends of 2 bytes and the 7 characters between
    // them. The new text is equally long, so the rest of the file keeps its place.
    bytes.replace(at, 11, "\r\n80  1.0\r\n");
    const std::string file = (dir / "narrow.PFF").string();
    pedtest::writeBytes(file, bytes);
    return file;
}

// The project as the library opens it in `language`.
Project openedIn(const std::string &file, Language language)
{
    const LevelTablesLoad levels = loadLevelTables(kLevels);
    // The language is state outside this function and is read while the project is opened, because
    // the grade description is put into the project then. Setting it after openProject would leave
    // the description in the previous language.
    setLanguage(language);
    const ReadResult opened = openProject(file, &levels.tables, { 2026, 1, 5 });
    // Put back before the result is checked, so that a failed opening does not leave later tests
    // in another language.
    setLanguage(Language::Chinese);
    EXPECT_TRUE(opened.ok()) << file;
    // On failure an empty project is returned, so the caller's comparison fails in the ordinary
    // way and the missing result is not dereferenced.
    return opened.ok() ? *opened.project : Project {};
}

TEST(CalcOutput, CsvHasAHeaderAndOneRowPerProject)
{
    // Both analysis types go into one run because they fill different columns: the operational row
    // leaves design_los, flow_standard and min_width empty, the planning row leaves the measured
    // widths and the grade empty.
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", kOperational, kPlanning });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole output is compared, CRLF line ends included. For the operational row, 3.5 - 1.2 =
    // 2.3, then 120 / 2.3 = 52.17 and 52.17 / 80 = 0.652. For the planning row, 150 / 46 + 1.2 =
    // 4.461, which is expected as 4.47, the hundredth above and not the nearest one. The fixture
    // paths are inserted unquoted, so they must not hold a comma or a quote.
    EXPECT_EQ(run.out,
        "file,type,class,flow,length,width,lost_width,design_los,flow_standard,eff_width,flow_per_width,density,los,"
        "min_width\r\n"
            + kOperational + ",operational,1,120,80,3.5,1.2,,,2.3,52.17,0.652,C,\r\n" + kPlanning
            + ",planning,2,150,,,1.2,D,46,,,,,4.47\r\n");
}

TEST(CalcOutput, CsvQuotesFieldsThatNeedIt)
{
    const fs::path dir = pedtest::scratchDir("csv_quotes");
    // The comma makes quoting necessary and the quotes inside the name must then be doubled, so
    // a,"b".PFF becomes a,""b"".PFF within an outer pair of quotes. The run also uses the joined
    // spelling --format=csv.
    const fs::path odd = dir / "a,\"b\".PFF";
    fs::copy_file(kPlanning, odd);
    const CalcRun run = calc({ "--levels", kLevels, "--format=csv", odd.string() });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\r\n\"" + (dir / "a,\"\"b\"\".PFF").string() + "\",planning,"), std::string::npos)
        << run.out;
}

TEST(CalcOutput, JsonIsAnArrayOfObjectsWithTheSameFields)
{
    const CalcRun run = calc({ "--levels", kLevels, "--format", "json", kOperational, kPlanning });
    EXPECT_EQ(run.status, 0) << run.err;
    // Columns that CSV leaves empty are null here. The class is a JSON number, while measured
    // values are strings, so they keep the digits shown in the other formats.
    EXPECT_EQ(run.out,
        "[\n  {\"file\": \"" + kOperational
            + "\", \"type\": \"operational\", \"class\": 1, \"flow\": \"120\", \"length\": \"80\", "
              "\"width\": \"3.5\", \"lost_width\": \"1.2\", \"design_los\": null, \"flow_standard\": null, "
              "\"eff_width\": \"2.3\", \"flow_per_width\": \"52.17\", \"density\": \"0.652\", \"los\": \"C\", "
              "\"min_width\": null},\n  {\"file\": \""
            + kPlanning
            + "\", \"type\": \"planning\", \"class\": 2, \"flow\": \"150\", \"length\": null, \"width\": "
              "null, \"lost_width\": \"1.2\", \"design_los\": \"D\", \"flow_standard\": \"46\", "
              "\"eff_width\": null, \"flow_per_width\": null, \"density\": null, \"los\": null, "
              "\"min_width\": \"4.47\"}\n]\n");

    // File names are escaped, and bytes that are not UTF-8 cannot break the document.
    const fs::path dir = pedtest::scratchDir("json_names");
    const std::string odd = (dir / "a\"b\\c\xFF.PFF").string();
    fs::copy_file(kPlanning, odd);
    const CalcRun escaped = calc({ "--levels", kLevels, "--format", "json", odd });
    EXPECT_EQ(escaped.status, 0) << escaped.err;
    EXPECT_NE(escaped.out.find("{\"file\": \"" + dir.string() + "/a\\\"b\\\\c\\ufffd.PFF\", \"type\": \"planning\""),
        std::string::npos)
        << escaped.out;

    // With nothing graded the output is still a complete, empty array, so a reader can parse it
    // although the status is 1.
    const CalcRun none = calc({ "--levels", kLevels, "--format", "json", "missing.PFF" });
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "[]\n");
}

TEST(CalcOutput, TableIsAlignedForATerminal)
{
    // Relative names, so that the columns do not depend on where the sources are.
    const fs::path dir = pedtest::scratchDir("table");
    // A Chinese character takes two terminal columns. 路段.PFF is therefore 2 x 2 + 4 = 8 columns
    // wide and sets the width of the first column, and p.PFF with 5 is padded by 3 more. Padding
    // by bytes or by characters would shift the rows against each other.
    fs::copy_file(kOperational, dir / "路段.PFF");
    fs::copy_file(kPlanning, dir / "p.PFF");
    const CalcRun run = calc({ "--levels", kLevels, "路段.PFF", "p.PFF" }, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    // The file and type columns are aligned left and the rest right, with two spaces between
    // columns. A dash stands where CSV leaves a field empty.
    EXPECT_EQ(run.out,
        "file      type         class  flow  length  width  lost_width  design_los  flow_standard  eff_width  "
        "flow_per_width  density  los  min_width\n"
        "路段.PFF  operational      1   120      80    3.5         1.2           -              -        2.3  "
        "         52.17    0.652    C          -\n"
        "p.PFF     planning         2   150       -      -         1.2           D             46          -  "
        "             -        -    -       4.47\n");
}

TEST(CalcFiles, ReportsAndResavedProjectsEqualTheLibraryBytes)
{
    const fs::path dir = pedtest::scratchDir("outputs");
    const LevelTablesLoad levels = loadLevelTables(kLevels);
    // An existing output is replaced.
    fs::create_directories(dir / "reports");
    pedtest::writeBytes((dir / "reports" / "operational_edited.htm").string(), "old");
    // English first: the Chinese resave, written last, is checked against the Chinese fixture below
    // (each language stores its own grade description).
    for (Language language : { Language::English, Language::Chinese }) {
        const std::string lang = language == Language::English ? "en" : "zh";
        // One run writes both kinds of output, into folders given separately; the resaved folder
        // does not exist before the first run. The second pass of the loop writes over the files
        // of the first.
        const CalcRun run = calc({ "--levels", kLevels, "--report", (dir / "reports").string(), "--resave",
            (dir / "resaved").string(), "--lang", lang, "--logo", "/pics/Orq.gif", "--small-logo", "/pics/my small.gif",
            kOperational, kPlanning });
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string &file : { kOperational, kPlanning }) {
            // The library must open the project in the same language as the program did, since
            // both the report and the encoded project carry the grade description made at opening.
            setLanguage(language);
            const ReadResult opened = openProject(file, &levels.tables, { 2026, 1, 5 });
            // The reset comes before ASSERT_TRUE, which leaves the test on failure and would
            // otherwise skip it.
            setLanguage(Language::Chinese);
            ASSERT_TRUE(opened.ok());
            // An output takes its input's name without the extension, so operational_edited.PFF
            // gives operational_edited.htm in the report folder and operational_edited.PFF in the
            // resave folder.
            const std::string stem = fs::path(file).stem().string();
            EXPECT_EQ(readBytes((dir / "reports" / (stem + ".htm")).string()),
                projectReport(*opened.project, "/pics/Orq.gif", "/pics/my small.gif", language))
                << stem << " " << lang;
            EXPECT_EQ(readBytes((dir / "resaved" / (stem + ".PFF")).string()), encodeProject(*opened.project).bytes);
        }
    }
    // The stored results of the edited operational file were stale: resaving brings the grade up to date.
    const std::string resaved = readBytes((dir / "resaved" / "operational_edited.PFF").string());
    EXPECT_NE(resaved, readBytes(kOperational));
    // The expected ending is the grade C followed by what the default fixture holds after its last
    // "C  ". The 3 skips the letter and its two spaces, which the expected text already supplies.
    EXPECT_TRUE(resaved.ends_with("\r\nC  "
        + readBytes(fixture("pff/operational_default.PFF"))
              .substr(readBytes(fixture("pff/operational_default.PFF")).rfind("C  ") + 3)));
    // The planning fixture's stored results already agree with its inputs, so resaving it in
    // Chinese changes no byte. This holds only after the Chinese pass of the loop.
    EXPECT_EQ(readBytes((dir / "resaved" / "planning_edited.PFF").string()), readBytes(kPlanning));
}

TEST(CalcErrors, BadFilesAreNamedAndTheOthersStillGraded)
{
    const fs::path dir = pedtest::scratchDir("bad_files");
    // A file that stops after a first line of 2 is refused as not being a project at all, unlike
    // the next file, which starts properly and breaks off.
    pedtest::writeBytes((dir / "two.PFF").string(), "2\r\n");
    std::string eightLines = readBytes(kPlanning);
    std::size_t cut = 0;
    // Each pass finds the next line end and steps past its 2 bytes. After eight passes cut is the
    // length of the first eight lines, so the file ends exactly where the client's line would
    // begin.
    for (int line = 0; line < 8; ++line)
        cut = eightLines.find("\r\n", cut) + 2;
    eightLines.resize(cut);
    pedtest::writeBytes((dir / "broken.PFF").string(), eightLines);
    // Failing and good files alternate, so a run that stopped at the first failure would miss a
    // row.
    const std::vector<std::string> files = { (dir / "missing.PFF").string(), kOperational, (dir / "two.PFF").string(),
        (dir / "broken.PFF").string(), kPlanning };
    const CalcRun run = calc(
        { "--levels", kLevels, "--format", "csv", "--lang", "en", files[0], files[1], files[2], files[3], files[4] });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(kOperational + ",operational,"), std::string::npos);
    EXPECT_NE(run.out.find(kPlanning + ",planning,"), std::string::npos);
    // Three line ends: the header and one row for each of the two good projects.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    // Comparing the whole text shows that there is one message for each bad file, in the order of
    // the arguments, and nothing about the good ones.
    EXPECT_EQ(run.err,
        files[0] + ": The file cannot be opened: No such file or directory\n" + files[2]
            + ": Not a pedestrian facility project\n" + files[3] + ": The file ends at line 8 without the client\n");
}

TEST(CalcErrors, AnInputThatIsNotANumberIsNamedAndFailsTheRun)
{
    const fs::path dir = pedtest::scratchDir("not_a_number");
    std::string bytes = readBytes(kOperational);
    const std::size_t at = bytes.find("\r\n80  3.5\r\n");
    ASSERT_NE(at, std::string::npos);
    // Only the length changes, from 80 to 8x, and the text stays 11 bytes long. The file can still
    // be opened, so the bad number has to be reported in addition to the row, and the status is 1
    // although a row is printed.
    bytes.replace(at, 11, "\r\n8x  3.5\r\n");
    const std::string file = (dir / "length.PFF").string();
    pedtest::writeBytes(file, bytes);
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", "--lang", "en", file });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(file + ": \"8x\" is not a valid number"), std::string::npos) << run.err;
    // Still graded, with the results the file holds.
    EXPECT_NE(run.out.find(file + ",operational,"), std::string::npos) << run.out;
}

TEST(CalcErrors, ThresholdFileMustBeCompleteBeforeAnythingIsGraded)
{
    const fs::path dir = pedtest::scratchDir("levels");
    // Three numbers where 18 are needed, hence "3 of 18" in the expected message.
    pedtest::writeBytes((dir / "short.ini").string(), "22 29 48\r\n");
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    pedtest::writeBytes((dir / "huge.ini").string(), readBytes(kLevels));
    // The file begins with the complete, valid thresholds and is then extended to 64 MiB (64 x
    // 1,048,576 bytes). Its content is therefore no reason to refuse it before its size is.
    fs::resize_file(dir / "huge.ini", 64u << 20);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { "--levels", (dir / "none.ini").string(), kOperational },
            "cannot read the threshold file " + (dir / "none.ini").string() + ": No such file or directory" },
        { { "--levels", (dir / "short.ini").string(), kOperational }, "incomplete: 3 of 18" },
        // Neither a device nor a pipe is read (a pipe without a writer would block), nor a huge file.
        { { "--levels", "/dev/zero", kOperational },
            "cannot read the threshold file /dev/zero: not a regular file (a pipe, a device or a folder); not read" },
        { { "--levels", (dir / "pipe.ini").string(), kOperational }, "pipe.ini: not a regular file" },
        { { "--levels", (dir / "huge.ini").string(), kOperational }, "huge.ini: the file is too large" },
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        // Put in front of each case's arguments because the expected messages are the English
        // ones.
        args.insert(args.begin(), { "--lang", "en" });
        const CalcRun run = calc(args, dir);
        EXPECT_EQ(run.status, 1);
        // Not even a header is printed: without all the thresholds, grading does not start.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A program with no threshold file beside it nor in its ../share/pedestrian says so.
    fs::create_directories(dir / "bin");
    // The copy stands in a folder with no data files around it, so the places looked up relative
    // to the program are empty. This run must come before the threshold file is copied into dir
    // below, or it would be found in the working folder.
    fs::copy_file(PED_CALC_PROGRAM, dir / "bin" / "pedestrian-calc");
    const CalcRun alone = calc({ "--lang", "en", kOperational }, dir, (dir / "bin" / "pedestrian-calc").string());
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.err.find("PFFflowlevel.ini not found"), std::string::npos) << alone.err;
    // The build tree's program finds the delivered one from any working folder, as the installed
    // one does.
    const CalcRun delivered = calc({ "--format", "csv", kOperational }, dir);
    EXPECT_EQ(delivered.status, 0) << delivered.err;
    EXPECT_NE(delivered.out.find(",52.17,0.652,"), std::string::npos) << delivered.out;
    // Found in the working folder first when no path is given.
    fs::copy_file(kLevels, dir / "PFFflowlevel.ini");
    const CalcRun found = calc({ "--format", "csv", kOperational }, dir);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find(",52.17,0.652,C,"), std::string::npos);
}

// A folder stands for its project files, by name, its subfolders' only with --recursive.
TEST(CalcFolders, AFolderGradesItsProjectFiles)
{
    const fs::path dir = pedtest::scratchDir("folders");
    fs::create_directories(dir / "cases" / "sub");
    fs::create_directories(dir / "empty");
    // The later name is copied first, so the expected order does not simply follow creation. The
    // lower-case .pff must be accepted, notes.txt passed over, and sub/c.PFF left out until
    // --recursive is given.
    fs::copy_file(kPlanning, dir / "cases" / "b.PFF");
    fs::copy_file(kOperational, dir / "cases" / "a.pff");
    fs::copy_file(kOperational, dir / "cases" / "sub" / "c.PFF");
    pedtest::writeBytes((dir / "cases" / "notes.txt").string(), "not a project");
    // Returns the file column of each CSV row after the header. It splits at the first comma, so
    // it suits only names that need no quoting.
    const auto firstColumn = [](const std::string &csv) {
        std::vector<std::string> files;
        std::size_t start = csv.find('\n') + 1;
        while (start < csv.size()) {
            const std::size_t end = csv.find('\n', start);
            // Taking the path relative to "." drops a leading "./", so both spellings compare
            // equal. An absolute path has no form relative to "." and gives an empty string; it
            // still counts as a row, which is enough for the check on the empty folder.
            files.push_back(fs::path(csv.substr(start, csv.find(',', start) - start)).lexically_relative(".").string());
            start = end == std::string::npos ? csv.size() : end + 1;
        }
        return files;
    };
    const CalcRun flat = calc({ "--levels", kLevels, "--format", "csv", "cases" }, dir);
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_EQ(firstColumn(flat.out), (std::vector<std::string> { "cases/a.pff", "cases/b.PFF" })) << flat.out;
    const CalcRun deep = calc({ "--levels", kLevels, "--format", "csv", "--recursive", "cases" }, dir);
    EXPECT_EQ(deep.status, 0) << deep.err;
    EXPECT_EQ(firstColumn(deep.out), (std::vector<std::string> { "cases/a.pff", "cases/b.PFF", "cases/sub/c.PFF" }))
        << deep.out;
    // A folder without projects is said; the other arguments are still graded.
    const CalcRun empty = calc({ "--lang", "en", "--levels", kLevels, "--format", "csv", "empty", kPlanning }, dir);
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("the folder empty holds no project files (*.PFF)"), std::string::npos) << empty.err;
    EXPECT_EQ(firstColumn(empty.out).size(), 1u) << empty.out;
    // After "--" it is a file name like any other.
    const CalcRun named = calc({ "--levels", kLevels, "--", "--recursive" }, dir);
    EXPECT_EQ(named.status, 1);
}

TEST(CalcErrors, BadUsageExitsWithTwoAndGradesNothing)
{
    // In order: no arguments, options without an input, an unknown format, an unknown language, an
    // unknown option, an option that ends the line without its value, and a joined option with an
    // empty value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "--levels", kLevels },
        { "--format", "xml", kOperational },
        { "--lang", "fr", kOperational },
        { "--bogus", kOperational },
        { kOperational, "--report" },
        { "--report=", kOperational },
    };
    for (const auto &args : cases) {
        const CalcRun run = calc(args);
        // The first case has no arguments, so args[0] may not be read for it.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--help"), std::string::npos);
    }
}

// Grading and comparing read their command lines alike and say which argument is wrong.
TEST(CalcErrors, UsageMistakesAreNamedInTheChosenLanguage)
{
    // With a Chinese locale, an English message can come only from a valid --lang en, and a
    // Chinese one shows that none was accepted.
    const Locale chinese("LC_ALL", "zh_TW.UTF-8");
    // The cases cover both spellings of an option's value, separate and joined with "=", for
    // grading and for --compare. In the case with --lang fr the language itself is the mistake, so
    // its message falls back to the locale and is Chinese.
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        { { "--lang", "en", "--bogus", kOperational }, "unknown option: --bogus" },
        { { "--lang=en", kOperational, "--report" }, "option --report needs a value" },
        { { "--lang", "en", "--format=xml", kOperational }, "invalid value \"xml\" for option --format" },
        { { "--lang", "en", "--report=", kOperational }, "invalid value \"\" for option --report" },
        { { "--bogus", kOperational }, "未知的選項：--bogus" },
        // After "--" a "--lang=en" is a file name and does not choose the language.
        { { "--format=xml", "--", "--lang=en" }, "選項--format的值「xml」無效" },
        { { "--lang", "en", "--compare", "page.htm", "--rows" }, "option --rows needs a value" },
        { { "--compare", "page.htm", "--lang", "fr", kOperational }, "選項--lang的值「fr」無效" },
        { { "--lang=en", "--compare", "page.htm", "--what", kOperational }, "unknown option: --what" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const CalcRun run = calc(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

TEST(CalcErrors, TwoProjectsWithOneOutputNameAreNotBothWritten)
{
    const fs::path dir = pedtest::scratchDir("same_name");
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::copy_file(kOperational, dir / "a" / "x.PFF");
    fs::copy_file(kPlanning, dir / "b" / "x.PFF");
    // Both inputs would give out/x.htm. The first one gets it, and the second is named in the
    // error text, which makes the status 1.
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", "--report", (dir / "out").string(),
        (dir / "a" / "x.PFF").string(), (dir / "b" / "x.PFF").string() });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find((dir / "b" / "x.PFF").string() + ": "), std::string::npos) << run.err;
    EXPECT_NE(readBytes((dir / "out" / "x.htm").string()).find("<html>"), std::string::npos);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << "both are still graded";
}

TEST(CalcFiles, ALinkInTheOutputFolderIsReplacedAndItsTargetLeftAlone)
{
    const fs::path dir = pedtest::scratchDir("links");
    fs::create_directories(dir / "reports");
    fs::create_directories(dir / "resaved");
    pedtest::writeBytes((dir / "victim.htm").string(), "not a report");
    pedtest::writeBytes((dir / "victim.PFF").string(), "not a project");
    // Opening an output by its name for writing would follow these links. The first two would
    // overwrite a file outside the output folders and the third, whose target does not exist,
    // would create one. The program has to replace the link itself.
    fs::create_symlink(dir / "victim.htm", dir / "reports" / "operational_edited.htm");
    fs::create_symlink(dir / "victim.PFF", dir / "resaved" / "operational_edited.PFF");
    fs::create_symlink(dir / "created_elsewhere.PFF", dir / "resaved" / "planning_edited.PFF");
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", "--report", (dir / "reports").string(),
        "--resave", (dir / "resaved").string(), kOperational, kPlanning });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes((dir / "victim.htm").string()), "not a report");
    EXPECT_EQ(readBytes((dir / "victim.PFF").string()), "not a project");
    EXPECT_FALSE(fs::exists(dir / "created_elsewhere.PFF"));
    for (const fs::path &output : { dir / "reports" / "operational_edited.htm",
             dir / "resaved" / "operational_edited.PFF", dir / "resaved" / "planning_edited.PFF" }) {
        // Both checks are needed: is_regular_file follows links, so it would also accept a link to
        // a regular file.
        EXPECT_FALSE(fs::is_symlink(output)) << output;
        EXPECT_TRUE(fs::is_regular_file(output)) << output;
    }
    EXPECT_EQ(readBytes((dir / "resaved" / "planning_edited.PFF").string()), readBytes(kPlanning));
    EXPECT_NE(readBytes((dir / "reports" / "operational_edited.htm").string()).find("<html>"), std::string::npos);
}

TEST(CalcFiles, NamesThatAreNotUtf8GiveOutputsOfTheirOwn)
{
    // Both names show as "x\ufffd.PFF"; their outputs keep the bytes, so neither replaces the other.
    const fs::path dir = pedtest::scratchDir("not_utf8");
    fs::copy_file(kOperational, dir / "x\xFF.PFF");
    fs::copy_file(kPlanning, dir / "x\xFE.PFF");
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", "--report", (dir / "reports").string(),
        "--resave", (dir / "resaved").string(), (dir / "x\xFF.PFF").string(), (dir / "x\xFE.PFF").string() });
    EXPECT_EQ(run.status, 0) << run.err;
    // The planning project is recognised by its unchanged bytes and the operational one by its
    // first line, 0. Swapped or merged outputs would fail one of the two checks.
    EXPECT_EQ(readBytes((dir / "resaved" / "x\xFE.PFF").string()), readBytes(kPlanning));
    EXPECT_TRUE(readBytes((dir / "resaved" / "x\xFF.PFF").string()).starts_with("0\r\n"));
    EXPECT_NE(readBytes((dir / "reports" / "x\xFF.htm").string()), readBytes((dir / "reports" / "x\xFE.htm").string()));
    // Counts the folder entries, so a third file under a replaced name, such as one with U+FFFD in
    // it, would also be noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "reports"), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "resaved"), fs::directory_iterator()), 2);
}

TEST(CalcFiles, TheSameFileNamedTwiceIsGradedOnce)
{
    const fs::path dir = pedtest::scratchDir("twice");
    fs::copy_file(kPlanning, dir / "p.PFF");
    // The folder must exist for the spelling sub/../p.PFF, because the system resolves sub before
    // it goes back up.
    fs::create_directories(dir / "sub");
    // Five spellings of one file: plain, with "./", through a subfolder, absolute, and repeated.
    // Treated as separate inputs, they would clash over the output p.htm and fail the run.
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", "--report", "reports", "--resave", "resaved",
                                 "p.PFF", "./p.PFF", "sub/../p.PFF", (dir / "p.PFF").string(), "p.PFF" },
        dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The header and a single row, which carries the name as it was first given.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
    EXPECT_NE(run.out.find("\r\np.PFF,planning,"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(dir / "reports" / "p.htm"));
    EXPECT_EQ(readBytes((dir / "resaved" / "p.PFF").string()), readBytes(kPlanning));

    // Another file under the same name is still refused, not silently replaced.
    fs::copy_file(kOperational, dir / "sub" / "p.PFF");
    // Now the two names lead to different files that share the output p.htm, so the rule for
    // repeated inputs does not apply and the second one is reported.
    const CalcRun other
        = calc({ "--levels", kLevels, "--format", "csv", "--report", "reports", "p.PFF", "sub/p.PFF" }, dir);
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("sub/p.PFF: "), std::string::npos) << other.err;
}

// An output that would replace a file the same run reads is refused, and that file is graded as
// it was: named by the same path, through a link or a hard link, or not there yet.
TEST(CalcFiles, NoOutputReplacesAnInputOfTheSameRun)
{
    const fs::path dir = pedtest::scratchDir("output_is_input");
    fs::create_directories(dir / "d1");
    fs::create_directories(dir / "d2");
    fs::create_directories(dir / "links");
    const std::string operational = readBytes(kOperational);
    const std::string planning = readBytes(kPlanning);
    // Empties the three folders and writes both inputs anew, so no case sees what an earlier one
    // left. Removing a link removes the link and not its target. The links folder stays empty; the
    // loop fills it.
    const auto reset = [&] {
        for (const fs::path &folder : { dir / "d1", dir / "d2", dir / "links" })
            for (const auto &entry : fs::directory_iterator(folder))
                fs::remove(entry.path());
        pedtest::writeBytes((dir / "d1" / "x.PFF").string(), operational);
        pedtest::writeBytes((dir / "d2" / "x.PFF").string(), planning);
    };
    const struct Case {
        const char *what;
        std::vector<std::string> args; // after --levels and --format csv, run in `dir`
        const char *refused; // the output refused
        const char *input; // the input it would have replaced, as named
        int rows; // graded projects
    } cases[] = {
        { "the second input, named as the output", { "--resave", "d2", "d1/x.PFF", "d2/x.PFF" }, "d2/x.PFF", "d2/x.PFF",
            2 },
        { "the input itself", { "--resave", "d1", "d1/x.PFF" }, "d1/x.PFF", "d1/x.PFF", 1 },
        { "the folder spelt otherwise", { "--resave", "d2/../d1", "./d1/x.PFF" }, "d2/../d1/x.PFF", "./d1/x.PFF", 1 },
        { "an input that is a link", { "--resave", "links", "links/x.PFF" }, "links/x.PFF", "links/x.PFF", 1 },
        { "a link to an input", { "--resave", "links", "d1/x.PFF" }, "links/x.PFF", "d1/x.PFF", 1 },
        { "a hard link of an input", { "--resave", "d2", "d1/x.PFF", "links/y.PFF" }, "d2/x.PFF", "links/y.PFF", 2 },
        { "a link to nothing", { "--resave", "links", "d1/x.PFF", "links/x.PFF" }, "links/x.PFF", "links/x.PFF", 1 },
        { "the report of a project named like a report", { "--report", "d1", "d1/x.htm" }, "d1/x.htm", "d1/x.htm", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Must follow reset, since creating a link fails when the name is already taken.
        fs::create_symlink(fs::absolute(dir / "d1" / "x.PFF"), dir / "links" / "x.PFF");
        // The extra preparation is chosen by the text of the case's label, so changing a label in
        // the table means changing it here and in the two conditions below as well.
        if (std::string(c.what) == "a link to nothing") {
            fs::remove(dir / "links" / "x.PFF");
            fs::create_symlink(dir / "nothing.PFF", dir / "links" / "x.PFF");
        }
        // links/y.PFF becomes a second name of the very file d2/x.PFF. No comparison of paths can
        // show that, so the program has to compare the files themselves.
        if (std::string(c.what) == "a hard link of an input")
            fs::create_hard_link(dir / "d2" / "x.PFF", dir / "links" / "y.PFF");
        if (std::string(c.what).starts_with("the report"))
            pedtest::writeBytes((dir / "d1" / "x.htm").string(), operational);
        // x.htm exists only in the report case. In the others both readings are of an absent file,
        // and they must agree as well.
        const std::vector<std::string> before { readBytes((dir / "d1" / "x.PFF").string()),
            readBytes((dir / "d2" / "x.PFF").string()), readBytes((dir / "d1" / "x.htm").string()) };
        std::vector<std::string> args { "--levels", kLevels, "--format", "csv" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CalcRun run = calc(args, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string(": the output file ") + c.refused + " is the input file " + c.input
                      + " of this run; not replaced\n"),
            std::string::npos)
            << run.err;
        EXPECT_EQ(readBytes((dir / "d1" / "x.PFF").string()), before[0]);
        EXPECT_EQ(readBytes((dir / "d2" / "x.PFF").string()), before[1]);
        EXPECT_EQ(readBytes((dir / "d1" / "x.htm").string()), before[2]);
        // If links/x.PFF is still there it must still be a link; a regular file in its place would
        // mean that the refused output was written.
        EXPECT_TRUE(fs::is_symlink(dir / "links" / "x.PFF") || !fs::exists(dir / "links" / "x.PFF"));
        // The header and the graded projects. The link to nothing names two inputs but has one
        // row, since its target cannot be opened.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + c.rows) << run.out;
    }

    // The first case as the report found it: the second project is graded as it was, a planning
    // case, not as the first project resaved over it.
    reset();
    const CalcRun run = calc(
        { "--levels", kLevels, "--format", "csv", "--lang", "en", "--resave", "d2", "d1/x.PFF", "d2/x.PFF" }, dir);
    EXPECT_EQ(run.status, 1);
    // The name before the colon is the input whose output was refused. Both lines name d2/x.PFF as
    // the output: for the first project it is another input, for the second it is the project
    // itself.
    EXPECT_EQ(run.err,
        "d1/x.PFF: the output file d2/x.PFF is the input file d2/x.PFF of this run; not replaced\n"
        "d2/x.PFF: the output file d2/x.PFF is the input file d2/x.PFF of this run; not replaced\n");
    EXPECT_NE(run.out.find("\r\nd1/x.PFF,operational,1,120,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\r\nd2/x.PFF,planning,2,150,"), std::string::npos) << run.out;
    EXPECT_EQ(readBytes((dir / "d2" / "x.PFF").string()), planning);

    // An input that is not there yet is not created by an output either; it cannot be opened, as
    // it could not when the run began.
    reset();
    // With the file gone there is nothing on disk to compare, so the refusal has to rest on the
    // name alone. Were d1/x.PFF resaved there first, the second argument would be graded as a copy
    // of it.
    fs::remove(dir / "d2" / "x.PFF");
    const CalcRun missing = calc(
        { "--levels", kLevels, "--format", "csv", "--lang", "en", "--resave", "d2", "d1/x.PFF", "d2/x.PFF" }, dir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("d1/x.PFF: the output file d2/x.PFF is the input file d2/x.PFF of this run; not "
                               "replaced\n"),
        std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("d2/x.PFF: "), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir / "d2" / "x.PFF"));
    EXPECT_EQ(std::count(missing.out.begin(), missing.out.end(), '\n'), 2) << missing.out;

    // Outputs beside the inputs under other names are written as before.
    reset();
    const CalcRun beside
        = calc({ "--levels", kLevels, "--format", "csv", "--report", "d1", "--resave", "d2", "d1/x.PFF" }, dir);
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_NE(readBytes((dir / "d1" / "x.htm").string()).find("<html>"), std::string::npos);
    // d2/x.PFF exists but is not an input of this run, so it may be replaced and no longer holds
    // the planning project.
    EXPECT_NE(readBytes((dir / "d2" / "x.PFF").string()), planning);
}

// Standard output stays UTF-8 whatever bytes a file name holds: CSV and the table write U+FFFD
// for each byte that is not UTF-8, as JSON does.
TEST(CalcOutput, FileNamesThatAreNotUtf8ShowAsReplacementCharacters)
{
    const fs::path dir = pedtest::scratchDir("not_utf8_output");
    // Neither FF nor FE can occur in UTF-8, so two replacement characters are expected.
    fs::copy_file(kPlanning, dir / "p\xFF\xFE.PFF");
    // E8 B7 are the first two of the three bytes of 路. They too give one replacement character for
    // each byte, not one for the broken sequence.
    fs::copy_file(kOperational, dir / "路\xE8\xB7.PFF"); // a cut-off character after a whole one
    // Decodes character by character and fails at the first error. The loop ends because
    // decodeUtf8 moves pos forward past each character it accepts.
    const auto isUtf8 = [](const std::string &text) {
        std::size_t pos = 0;
        while (pos < text.size())
            if (!decodeUtf8(text, pos))
                return false;
        return true;
    };
    const CalcRun csv = calc({ "--levels", kLevels, "--format", "csv", "p\xFF\xFE.PFF", "路\xE8\xB7.PFF" }, dir);
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_TRUE(isUtf8(csv.out)) << csv.out;
    EXPECT_NE(csv.out.find("\r\np\uFFFD\uFFFD.PFF,planning,2,"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("\r\n路\uFFFD\uFFFD.PFF,operational,1,"), std::string::npos) << csv.out;

    const CalcRun table = calc({ "--levels", kLevels, "p\xFF\xFE.PFF", "路\xE8\xB7.PFF" }, dir);
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_TRUE(isUtf8(table.out)) << table.out;
    // U+FFFD counts as one terminal column: p with two of them and .PFF is 7 wide, and the other
    // name is 2 + 2 + 4 = 8. The first is therefore followed by three spaces and the second by
    // two.
    EXPECT_NE(table.out.find("\np\uFFFD\uFFFD.PFF   planning         2   150"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\n路\uFFFD\uFFFD.PFF  operational      1   120"), std::string::npos) << table.out;
}

// A project holding the code page 950 codes that repeat other codes' characters is resaved with
// the same bytes.
TEST(CalcFiles, ResavingKeepsEveryCodePage950Code)
{
    const fs::path dir = pedtest::scratchDir("cp950_resave");
    std::string bytes = readBytes(kPlanning);
    const std::string name = "\xA4\xFD\xA4\x70\xA9\xFA"; // 王小明
    // Decoding and encoding again with one fixed code for each character would bring both codes of
    // a pair back as the same one. Equal bytes after resaving show that the code used in the file
    // is kept.
    const std::string codes = "\xA2\xCC\xA4\x51\xA2\xCE\xA4\xCA\xF9\xE9\xA2\xA5\xF9\xEA\xA2\xA6\xF9\xEB\xA2\xA7"
                              "\xF9\xF9\xA2\xA4\xF9\xFA\xA2\x7E\xF9\xFB\xA2\xA1\xF9\xFC\xA2\xA2\xF9\xFD\xA2\xA3";
    ASSERT_NE(bytes.find(name), std::string::npos);
    bytes.replace(bytes.find(name), name.size(), codes);
    pedtest::writeBytes((dir / "codes.PFF").string(), bytes);
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", "--resave", "resaved", "codes.PFF" }, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes((dir / "resaved" / "codes.PFF").string()), bytes);
}

TEST(CalcErrors, HostileInputFilesAreRefusedAndTheOthersGraded)
{
    const fs::path dir = pedtest::scratchDir("hostile");
    std::string withNul = readBytes(kPlanning);
    withNul.insert(withNul.find("\r\n") + 2 + 4, 1, '\0'); // inside the title on line 2
    pedtest::writeBytes((dir / "nul.PFF").string(), withNul);
    // Nothing writes to this pipe, so a program that opened it for reading in the usual way would
    // wait without end. /dev/zero is the opposite case: it could be read forever.
    ASSERT_EQ(::mkfifo((dir / "pipe.PFF").c_str(), 0600), 0);
    const CalcRun run = calc({ "--levels", kLevels, "--format", "csv", "--lang", "en", (dir / "nul.PFF").string(),
        (dir / "pipe.PFF").string(), "/dev/zero", kOperational });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
    EXPECT_NE(run.out.find(kOperational + ",operational,"), std::string::npos);
    EXPECT_EQ(run.err,
        (dir / "nul.PFF").string() + ": Line 2: the title holds the control character U+0000\n"
            + (dir / "pipe.PFF").string()
            + ": The file cannot be opened: not a regular file (a pipe, a device or a folder); not read\n"
            + "/dev/zero: The file cannot be opened: not a regular file (a pipe, a device or a folder); not read\n");
}

TEST(CalcLanguage, HelpAndMessagesFollowTheLocaleUnlessLangIsGiven)
{
    const fs::path dir = pedtest::scratchDir("locale");
    const std::string page = (dir / "page.htm").string();
    // The expected language follows the usual precedence: LC_ALL, then LC_MESSAGES, then LANG,
    // with an empty LC_ALL passed over as if unset. The zh locales of different regions all mean
    // Chinese, C, en_US and no variable at all mean English, and --lang overrides them.
    const struct {
        std::vector<std::pair<const char *, const char *>> locale;
        std::vector<std::string> lang;
        bool chinese;
    } cases[] = {
        { { { "LC_ALL", "zh_TW.UTF-8" } }, {}, true },
        { { { "LC_ALL", "C.UTF-8" } }, {}, false },
        { {}, {}, false },
        { { { "LANG", "zh_CN.UTF-8" } }, {}, true },
        { { { "LC_MESSAGES", "zh_TW.UTF-8" }, { "LANG", "en_US.UTF-8" } }, {}, true },
        { { { "LC_ALL", "en_US.UTF-8" }, { "LANG", "zh_TW.UTF-8" } }, {}, false },
        { { { "LC_ALL", "" }, { "LANG", "zh_HK.UTF-8" } }, {}, true },
        { { { "LC_ALL", "zh_TW.UTF-8" } }, { "--lang", "en" }, false },
        { { { "LC_ALL", "C" } }, { "--lang=zh" }, true },
    };
    for (const auto &c : cases) {
        // Lives for one pass of the loop, so each case starts from the original environment.
        const Locale locale(c.locale);
        std::string trace;
        for (const auto &[name, value] : c.locale)
            trace += std::string(name) + "=" + value + " ";
        for (const std::string &arg : c.lang)
            trace += arg + " ";
        SCOPED_TRACE(trace);
        // Puts the case's --lang arguments in front of the others. The arguments are taken by
        // value, so the insertion does not touch the caller's list.
        const auto with = [&](std::vector<std::string> args) {
            args.insert(args.begin(), c.lang.begin(), c.lang.end());
            return calc(args, dir);
        };
        // The four runs get their text at different points: the help, a usage mistake, a message
        // about a project's content, and the refusal to compare projects of different types. Each
        // has to follow the same choice of language.
        const CalcRun help = with({ "--help" });
        EXPECT_TRUE(help.out.starts_with(c.chinese ? "用法：pedestrian-calc" : "Usage: pedestrian-calc")) << help.out;
        const CalcRun mistake = with({ "--bogus", kOperational });
        EXPECT_NE(mistake.err.find(c.chinese ? "未知的選項：--bogus" : "unknown option: --bogus"), std::string::npos)
            << mistake.err;
        const CalcRun narrow = with({ "--levels", kLevels, narrowProject(dir) });
        EXPECT_NE(narrow.err.find(c.chinese ? "有效寬度不大於0" : "The effective width is not above 0"),
            std::string::npos)
            << narrow.err;
        const CalcRun mixed = with({ "--compare", page, kOperational, kPlanning });
        EXPECT_NE(mixed.err.find(c.chinese ? "請選擇相同分析型態" : "same analysis type"), std::string::npos) << mixed.err;
    }
}

// What a project holds goes into its report and resaved file in the reports' language, Chinese
// unless --lang en, whatever the locale says to the messages.
TEST(CalcLanguage, ReportsAreChineseUnlessLangEn)
{
    const fs::path dir = pedtest::scratchDir("report_language");
    const std::string narrow = narrowProject(dir);
    // The first row separates the two choices: an English locale makes the message English while
    // the report stays Chinese. The last row shows that --lang zh governs both, against the
    // locale.
    const struct {
        const char *locale;
        std::vector<std::string> lang;
        Language reports;
        const char *message;
    } cases[] = {
        { "en_US.UTF-8", {}, Language::Chinese, "narrow.PFF: The effective width is not above 0" },
        { "zh_TW.UTF-8", {}, Language::Chinese, "narrow.PFF: 有效寬度不大於0" },
        { "en_US.UTF-8", { "--lang", "en" }, Language::English, "narrow.PFF: The effective width is not above 0" },
        { "zh_TW.UTF-8", { "--lang", "en" }, Language::English, "narrow.PFF: The effective width is not above 0" },
        { "en_US.UTF-8", { "--lang", "zh" }, Language::Chinese, "narrow.PFF: 有效寬度不大於0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.lang.empty() ? "" : " --lang " + c.lang[1]));
        const Locale locale("LC_ALL", c.locale);
        // Removes the previous case's outputs, so a run that wrote nothing cannot pass on old
        // files.
        fs::remove_all(dir / "out");
        // Reports and resaved projects can share a folder because their extensions differ. The
        // empty picture paths match the empty ones given to projectReport below.
        std::vector<std::string> args = { "--levels", kLevels, "--report", (dir / "out").string(), "--resave",
            (dir / "out").string(), "--logo", "", "--small-logo", "", narrow, kPlanning };
        args.insert(args.begin(), c.lang.begin(), c.lang.end());
        const CalcRun run = calc(args, dir);
        // A project that cannot be graded for its geometry is reported but does not fail the run.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        for (const std::string &file : { narrow, kPlanning }) {
            const Project expected = openedIn(file, c.reports);
            const std::string stem = fs::path(file).stem().string();
            EXPECT_EQ(readBytes((dir / "out" / (stem + ".htm")).string()), projectReport(expected, "", "", c.reports))
                << stem;
            EXPECT_EQ(readBytes((dir / "out" / (stem + ".PFF")).string()), encodeProject(expected).bytes) << stem;
        }
    }
}

// Without --logo and --small-logo the reports name the delivered pictures (here those the build
// put where an installed program's data files are); an empty path leaves the place empty.
TEST(CalcFiles, ReportsNameTheDeliveredPicturesUnlessGiven)
{
    const fs::path dir = pedtest::scratchDir("pictures");
    const std::string logo = std::string(PED_BINARY_DIR) + "/share/pedestrian/Orq.gif";
    const std::string smallLogo = std::string(PED_BINARY_DIR) + "/share/pedestrian/orq_logo_s.gif";
    // The build's copies must equal the source pictures; otherwise the paths expected below would
    // name the wrong files, so the test stops here.
    ASSERT_EQ(readBytes(logo), readBytes(std::string(PED_DATA_DIR) + "/Orq.gif"));
    ASSERT_EQ(readBytes(smallLogo), readBytes(std::string(PED_DATA_DIR) + "/orq_logo_s.gif"));
    const Project expected = openedIn(kOperational, Language::Chinese);
    // Each picture is set independently: giving one leaves the other at its delivered path. An
    // empty value is accepted here both as a separate argument and after "=", whereas --report= is
    // a usage mistake.
    const struct {
        std::vector<std::string> pictures;
        std::string logo, smallLogo;
    } cases[] = {
        { {}, logo, smallLogo },
        { { "--logo", "" }, "", smallLogo },
        { { "--small-logo=" }, logo, "" },
        { { "--logo", "", "--small-logo", "" }, "", "" },
        { { "--logo", "/pics/mine.gif" }, "/pics/mine.gif", smallLogo },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pictures));
        fs::remove_all(dir / "out");
        std::vector<std::string> args = { "--levels", kLevels, "--report", (dir / "out").string(), kOperational };
        args.insert(args.begin(), c.pictures.begin(), c.pictures.end());
        const CalcRun run = calc(args, dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes((dir / "out" / "operational_edited.htm").string()),
            projectReport(expected, c.logo, c.smallLogo, Language::Chinese));
    }
}

TEST(CalcUsage, HelpAndVersion)
{
    const CalcRun help = calc({ "--help" });
    EXPECT_EQ(help.status, 0);
    // No language is given in this run, so the check looks for an option name, which is the same
    // in both languages.
    EXPECT_NE(help.out.find("--levels"), std::string::npos);
    const CalcRun helpEn = calc({ "--lang", "en", "-h" });
    EXPECT_TRUE(helpEn.out.starts_with("Usage: pedestrian-calc [options] FILE.PFF|FOLDER..."));
    const CalcRun version = calc({ "--version" });
    EXPECT_EQ(version.status, 0);
    // Checks the program name only, so a new version number does not break the test.
    EXPECT_TRUE(version.out.starts_with("pedestrian-calc "));
}

} // namespace
