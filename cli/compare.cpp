/*
 * Compares one to three stored projects and writes a single report page. wantsCompare() tells from
 * the raw arguments whether a comparison is asked for, and runCompare() then hands parse() and
 * run() to the shared command runner. run() reads every file into its slot, checks that the
 * projects are of one type, turns the row names into ticks and only then writes the page, so a
 * failed check leaves no output behind.
 */
#include "cli/compare.h"

#include "cli/arguments.h"
#include "cli/inputs.h"
#include "document/pff.h"
#include "document/savefile.h"
#include "document/today.h"
#include "report/compare.h"
#include "texts/texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ped {
namespace {

struct CompareOptions {
    std::string output;
    // An empty list differs from nullopt: it ticks no row at all.
    std::optional<std::vector<std::string>> rows; // nullopt: every row
    std::string logo;
    std::string smallLogo;
    std::vector<std::string> files;
};

// Splits at commas and drops empty items: "a,,b" gives "a" and "b", and an empty string gives no
// names. The min() turns "no more commas" into the end of the list, so the last item needs no case
// of its own.
std::vector<std::string> splitList(const std::string &list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start)
            names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// Options of grading that a comparison has no use for.
const std::string_view kGradingOnly[] = { "--levels", "--format", "--report", "--resave", "--pdf", "--standard", "--chart",
    "--segments", "--out", "--make-projects" };

// Returns nullopt when the program is done (help shown).
std::optional<CompareOptions> parse(int argc, char **argv)
{
    CompareOptions o;
    bool haveOutput = false;
    // These two flags take no value, so they are refused here and not among the valued options
    // below.
    const auto finish = [](const std::string &arg) {
        if (arg == "--recursive" || arg == "--list-standards")
            throw UsageError { fillMessage(text("Calc.compare.notForCompare"), { arg }) };
        if (arg != "-h" && arg != "--help")
            return false;
        std::fputs(text("Calc.compare.usage").c_str(), stdout);
        return true;
    };
    const auto option = [&](const std::string &name, const std::string &value) {
        if (std::find(std::begin(kGradingOnly), std::end(kGradingOnly), name) != std::end(kGradingOnly))
            throw UsageError { fillMessage(text("Calc.compare.notForCompare"), { name }) };
        if (name == "--compare") {
            // The page has one destination, so a second --compare is refused like an empty name.
            if (value.empty() || haveOutput)
                throw badValue(name, value);
            o.output = value;
            haveOutput = true;
        } else if (name == "--rows") {
            // The last --rows wins: "all" also discards a list given before it.
            if (value == "all")
                o.rows.reset();
            else
                o.rows = splitList(value);
        } else if (name == "--lang") {
            // Sets the language of the whole program, so messages and page share it; there is no
            // separate report language here.
            setLanguage(languageValue(name, value));
        } else if (name == "--logo") {
            o.logo = value;
        } else if (name == "--small-logo") {
            o.smallLogo = value;
        }
    };
    // The grading options are read too, to be refused by name rather than as unknown.
    if (!readArguments(argc, argv,
            { "--compare", "--rows", "--lang", "--logo", "--small-logo", "--levels", "--format", "--report", "--resave",
                "--pdf", "--standard", "--chart", "--segments", "--out", "--make-projects" },
            finish, option, o.files))
        return std::nullopt;
    // run() relies on this range: it indexes the slots by file number and reads slot 0 without
    // checking.
    if (o.files.empty() || o.files.size() > 3)
        throw UsageError { text("Calc.compare.fileCount") };
    return o;
}

int run(const CompareOptions &o)
{
    // The files fill the slots 1, 2, 3 in order, read as the comparison window reads them:
    // the stored values, nothing recomputed.
    ComparisonSlots filled;
    bool failed = false;
    // The page never replaces one of the projects it compares.
    const RunInputs inputs(o.files);
    // A clash is noted but does not stop the run yet, so that unreadable files are reported in the
    // same go.
    if (const std::string *input = inputs.at(o.output)) {
        say(fillMessage(text("Calc.error.outputIsInput"), { o.output, *input }));
        failed = true;
    }
    for (std::size_t n = 0; n < o.files.size(); ++n) {
        const ReadResult read = readProject(o.files[n], today());
        if (!read.ok()) {
            say(o.files[n] + ": " + read.message());
            failed = true;
            continue;
        }
        readIntoSlot(filled[n], read);
        filled[n].present = true;
    }
    // Past this point every file has filled its slot, so slot numbers and file numbers agree.
    if (failed)
        return 1;
    // The pair holds slot numbers, which serve directly as indexes into the file names for the
    // message.
    if (const std::optional<std::pair<int, int>> mixed = mixedTypePair(filled)) {
        say(fillMessage(text("Calc.compare.mixedTypes"), { o.files[std::size_t(mixed->first)], o.files[std::size_t(mixed->second)] }));
        return 1;
    }

    // With mixed types ruled out, the first project's type stands for all of them.
    const AnalysisType type = filled[0].analysisType;
    const ComparisonKind kind
        = type == AnalysisType::Operational ? ComparisonKind::Operational : ComparisonKind::Planning;
    const std::vector<std::string_view> &boxes = comparisonBoxes(kind);
    // One tick per box, in the order of boxes. Without --rows all start ticked; with it none do,
    // and the names given switch theirs on, so their order and repeats make no difference.
    std::vector<bool> ticked(boxes.size(), !o.rows.has_value());
    if (o.rows) {
        for (const std::string &name : *o.rows) {
            const auto at = std::find(boxes.begin(), boxes.end(), name);
            // Names can be checked only now, not in parse(), because the valid ones depend on the
            // kind of the projects read. The message lists them all, joined by commas.
            if (at == boxes.end()) {
                std::string known;
                for (std::string_view box : boxes)
                    known += (known.empty() ? "" : ",") + std::string(box);
                say(fillMessage(text("Calc.compare.unknownRow"),
                    { name, text(type == AnalysisType::Operational ? "Calc.compare.kind.0" : "Calc.compare.kind.1"),
                        known }));
                // An unknown row name counts as bad usage, hence 2 and not the 1 of a failed file.
                return 2;
            }
            ticked[std::size_t(at - boxes.begin())] = true;
        }
    }
    const std::string page = comparisonReport(kind, filled, ticked, o.logo, o.smallLogo);
    if (std::optional<std::string> error = writeOutputFile(o.output, page)) {
        say(fillMessage(text("Calc.error.writeFile"), { o.output, *error }));
        return 1;
    }
    return 0;
}

} // namespace

bool wantsCompare(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After "--" come file names, so a file called "--compare" does not select this mode.
        if (arg == "--")
            return false;
        // Accepts the value as a separate argument or after "="; a longer word such as
        // "--compared" does not match.
        if (arg == "--compare" || arg.starts_with("--compare="))
            return true;
    }
    return false;
}

int runCompare(int argc, char **argv)
{
    chooseLanguageFirst(argc, argv);
    return runCommand(argc, argv, parse, run);
}

} // namespace ped
