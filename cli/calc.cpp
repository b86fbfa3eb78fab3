#include "cli/calc.h"

#include "cli/arguments.h"
#include "cli/inputs.h"
#include "cli/projectfolder.h"
#include "cli/pdf.h"
#include "chart/casecharts.h"
#include "cli/standards.h"
#include "cli/writers.h"
#include "document/cp950.h"
#include "document/project.h"
#include "document/savefile.h"
#include "document/standardcase.h"
#include "document/today.h"
#include "document/workspace.h"
#include "report/compare.h"
#include "report/report.h"
#include "texts/texts.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ped {
namespace {

struct Options {
    std::string levels;
    Format format = Format::Table;
    std::string reportDir;
    std::string resaveDir;
    std::string pdfDir;
    std::string chartDir;
    Language language = Language::Chinese; // of the reports; the messages follow the locale
    std::optional<std::string> logo; // not given: the delivered picture
    std::optional<std::string> smallLogo;
    bool recursive = false;
    std::optional<std::string> standards; // --standard: names or "all"
    bool listStandards = false;
    std::vector<std::string> files;
};

// ---------------------------------------------------------------- command line

// Returns nullopt when the program is done (help or version shown).
std::optional<Options> parseArguments(int argc, char **argv)
{
    Options o;
    chooseLanguageFirst(argc, argv);
    const auto finish = [](const std::string &arg) { return helpOrVersion(arg, "Calc.usage"); };
    const auto option = [&o](const std::string &name, const std::string &value) {
        if ((name == "--report" || name == "--resave" || name == "--pdf" || name == "--levels" || name == "--standard"
                || name == "--chart")
            && value.empty())
            throw badValue(name, value);
        if (name == "--levels") {
            o.levels = value;
        } else if (name == "--format") {
            o.format = formatValue(name, value, false);
        } else if (name == "--report") {
            o.reportDir = value;
        } else if (name == "--resave") {
            o.resaveDir = value;
        } else if (name == "--pdf") {
            o.pdfDir = value;
        } else if (name == "--chart") {
            o.chartDir = value;
        } else if (name == "--lang") {
            o.language = languageValue(name, value);
        } else if (name == "--logo") {
            o.logo = value;
        } else if (name == "--small-logo") {
            o.smallLogo = value;
        } else if (name == "--standard") {
            o.standards = value;
        }
    };
    // --recursive and --list-standards take no value: taken out before the others are read.
    std::vector<char *> args = takeFlags(argc, argv, { "--recursive", "--list-standards" }, [&o](std::string_view flag) {
        (flag == "--recursive" ? o.recursive : o.listStandards) = true;
    });
    if (!readArguments(static_cast<int>(args.size()), args.data(),
            { "--levels", "--format", "--report", "--resave", "--pdf", "--lang", "--logo", "--small-logo",
                "--standard", "--chart" },
            finish, option, o.files))
        return std::nullopt;
    if (o.files.empty() && !o.listStandards)
        throw UsageError { text("Calc.error.noFiles") };
    return o;
}

// ---------------------------------------------------------------- results

// The columns of a project's row, flattened as the case comparison takes them: the file and
// its type read from the left, the numbers from the right.
const char *const kColumns[] = { "file", "type", "class", "flow", "length", "width", "lost_width", "design_los",
    "flow_standard", "eff_width", "flow_per_width", "density", "los", "min_width" };

// The columns: the fixed ones, then with `standards` one per chosen standard (JSON gives the
// standards an object of their own instead).
std::vector<Column> columns(const StandardColumns *standards)
{
    std::vector<Column> out;
    for (const char *name : kColumns)
        out.push_back({ name, out.size() >= 2, out.size() == 2 });
    if (standards)
        for (const std::string &name : standards->names())
            out.push_back({ name, true, false });
    return out;
}

// One project's row; absent cells are values the analysis kind does not have.
struct ProjectRow {
    Row row;
    std::vector<std::string> texts; // what the cells view
};

void fillRow(ProjectRow &r, const std::string &file, const Project &project, const std::vector<std::optional<std::string>> &grades)
{
    ComparisonSlot v;
    readIntoSlot(v, project);
    const bool op = v.analysisType == AnalysisType::Operational;
    std::string designLos;
    if (const auto *pl = std::get_if<PlanningCase>(&project))
        designLos = gradeLetter(pl->designLos);
    using Cell = std::optional<std::string>;
    const auto opOnly = [op](const std::string &value) { return op ? Cell(value) : std::nullopt; };
    const auto planningOnly = [op](const std::string &value) { return op ? std::nullopt : Cell(value); };
    std::vector<Cell> cells { file, op ? "operational" : "planning", std::to_string(v.facilityClass), v.flow,
        opOnly(v.length), opOnly(v.width), v.lostWidth, planningOnly(designLos), planningOnly(v.flowStandard),
        opOnly(v.effWidth), opOnly(v.flowPerWidth), opOnly(v.density), opOnly(v.los), planningOnly(v.minWidth) };
    cells.insert(cells.end(), grades.begin(), grades.end());
    r.texts.clear();
    r.row.absent.clear();
    for (const Cell &c : cells) {
        r.texts.push_back(c.value_or(std::string()));
        r.row.absent.push_back(!c);
    }
    r.row.cells.assign(r.texts.begin(), r.texts.end());
}

// ---------------------------------------------------------------- the run

// A picture of the reports: the one given on the command line (empty leaves the place empty),
// else the delivered one, found as the data files are, or in the build folder of a program
// that is not installed; empty when there is none.
std::string reportPicture(const std::optional<std::string> &given, const QString &name)
{
    if (given)
        return *given;
    const QString delivered = findDataFile(dataFolders(), name);
    if (!delivered.isEmpty())
        return delivered.toStdString();
    const std::filesystem::path built = std::filesystem::path(PED_MODULE_DIR) / name.toStdString();
    return std::filesystem::is_regular_file(built) ? built.string() : std::string();
}

// Reads and recomputes one project. What the project holds (a result that cannot be given says
// why) is in the reports' language: it goes into the report and the resaved file. What is said
// about the file is in the messages' language; when the two differ and there is something to
// say, the file is read once more for it.
ReadResult openInLanguages(const std::string &file, const LevelTables &tables, const CalendarDate &date, Language reports)
{
    const Language messages = language();
    setLanguage(reports);
    ReadResult opened = openProject(file, &tables, date);
    setLanguage(messages);
    if (reports == messages || (opened.ok() && opened.warnings.empty()))
        return opened;
    ReadResult said = openProject(file, &tables, date);
    if (said.status != opened.status)
        return opened; // changed in between: the messages of the read that counts
    said.project = std::move(opened.project);
    said.notRecomputed = opened.notRecomputed;
    return said;
}

// Standard error: one line per problem; a progress line on a terminal for long runs.
class Messages {
public:
    explicit Messages(std::size_t total)
        : total_(total)
        , progress_(total >= 50 && ::isatty(STDERR_FILENO))
    {
    }

    void line(const std::string &text)
    {
        clearProgress();
        say(text);
    }

    void graded(std::size_t done)
    {
        if (!progress_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (done != total_ && now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        std::fprintf(stderr, "\r%s",
            fillMessage(text("Calc.progress"), { std::to_string(done), std::to_string(total_) }).c_str());
        std::fflush(stderr);
        shown_ = true;
    }

    void clearProgress()
    {
        if (shown_) {
            std::fputs("\r\033[K", stderr);
            shown_ = false;
        }
    }

private:
    std::size_t total_;
    bool progress_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_ {};
};

// The same file named twice ("a.PFF", "./a.PFF") is graded once: same file, same file name,
// hence the same row and the same outputs. A file that cannot be looked at counts by its name.
std::string identity(const std::string &file)
{
    struct stat st { };
    if (::stat(file.c_str(), &st) != 0)
        return "name " + file;
    return "file " + std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' '
        + std::filesystem::path(file).filename().string();
}

// Writes one output file; an output name that an earlier project of this run already took, or
// that names an input of the run, is refused rather than silently replaced. The name is compared
// and written as the same bytes, so two names differing only in bytes that are not UTF-8 stay two
// files.
bool writeOutput(const std::string &dir, const std::string &name, std::string_view bytes, const std::string &file,
    std::map<std::string, std::string> &taken, const RunInputs &inputs, Messages &messages)
{
    const std::string path = (std::filesystem::path(dir) / name).string();
    if (const std::string *input = inputs.at(path)) {
        messages.line(file + ": " + fillMessage(text("Calc.error.outputIsInput"), { path, *input }));
        return false;
    }
    const auto [it, fresh] = taken.emplace(path, file);
    if (!fresh) {
        messages.line(file + ": " + fillMessage(text("Calc.error.sameOutput"), { path, it->second }));
        return false;
    }
    // A link named like the output is replaced, never written through.
    if (std::optional<std::string> error = writeOutputFile(path, bytes)) {
        messages.line(file + ": " + fillMessage(text("Calc.error.writeFile"), { path, *error }));
        return false;
    }
    return true;
}

// A folder stands for the project files (*.PFF, any case) in it, by name; with `recursive` also
// those of its subfolders. A folder without any is said and fails the run.
std::vector<std::string> projectFiles(const std::vector<std::string> &arguments, bool recursive, bool &failed)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const std::string &argument : arguments) {
        std::error_code ec;
        if (argument == "-" || !fs::is_directory(argument, ec)) {
            files.push_back(argument);
            continue;
        }
        std::vector<std::string> found;
        const auto take = [&](const fs::directory_entry &entry) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            std::error_code typeError;
            if (extension == ".PFF" && entry.is_regular_file(typeError))
                found.push_back(entry.path().string());
        };
        const auto options = fs::directory_options::skip_permission_denied;
        if (recursive) {
            for (auto it = fs::recursive_directory_iterator(argument, options, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                take(*it);
        } else {
            for (auto it = fs::directory_iterator(argument, options, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec))
                take(*it);
        }
        if (ec) {
            say(fillMessage(text("Calc.error.folder"), { argument, ec.message() }));
            failed = true;
        } else if (found.empty()) {
            say(fillMessage(text("Calc.error.emptyFolder"), { argument }));
            failed = true;
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

int run(Options o)
{
    bool failed = false;
    o.files = projectFiles(o.files, o.recursive, failed);
    Messages messages(o.files.size());
    const auto line = [&messages](const std::string &text) { messages.line(text); };
    const std::optional<Thresholds> thresholds = loadThresholds(o.levels, line);
    if (!thresholds)
        return 1;
    const LevelTables *tables = &thresholds->tables;

    // The standard files are read only when asked for.
    std::optional<CalcStandards> standards;
    StandardColumns standardColumns({});
    if (o.standards || o.listStandards || !o.chartDir.empty()) {
        standards = loadCalcStandards(thresholds->tables, thresholds->path, standardFolders(dataFolders()), line);
        if (o.listStandards) {
            const std::string list = listStandards(*standards,
                o.format == Format::Json      ? ListFormat::Json
                    : o.format == Format::Csv ? ListFormat::Csv
                                              : ListFormat::Table);
            std::fwrite(list.data(), 1, list.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (o.standards)
            standardColumns = StandardColumns(chooseStandards(*o.standards, *standards));
    }
    if (!prepareFolder(o.reportDir, line) || !prepareFolder(o.resaveDir, line) || !prepareFolder(o.pdfDir, line)
        || !prepareFolder(o.chartDir, line))
        return 1;
    // The web engine only when PDF reports are asked for.
    std::unique_ptr<PdfWriter> pdfWriter;
    if (!o.pdfDir.empty()) {
        std::string error;
        pdfWriter = loadPdfWriter(programFolder(), &error);
        if (!pdfWriter) {
            messages.line(fillMessage(text("Calc.error.pdfEngine"), { error }));
            return 1;
        }
    }

    const std::string logo = reportPicture(o.logo, "Orq.gif");
    const std::string smallLogo = reportPicture(o.smallLogo, "orq_logo_s.gif");

    // The charts draw the standards of --standard, by default every one (those that do not apply
    // to a project's facility are left out of its chart).
    std::unique_ptr<ChartPainting> chartPainting;
    std::vector<Standard> chartStandards;
    if (!o.chartDir.empty()) {
        chartPainting = std::make_unique<ChartPainting>();
        for (const Standard *s : chooseStandards(o.standards.value_or("all"), *standards))
            chartStandards.push_back(*s);
    }
    std::map<std::string, std::string> chartsTaken;

    const CalendarDate date = today();
    Output out;
    WriterOptions options;
    options.repairUtf8 = true;
    options.absentInTable = "-";
    options.tableMeasuredRows = std::numeric_limits<std::size_t>::max(); // the table fits every row
    const std::unique_ptr<Writer> writer = makeWriter(o.format, out,
        columns(o.format == Format::Json ? nullptr : &standardColumns), {}, options);
    ProjectRow row;
    std::map<std::string, std::string> reportsTaken, projectsTaken, pdfsTaken;
    const RunInputs inputs(o.files);
    std::size_t done = 0;
    std::set<std::string> seen;

    for (const std::string &file : o.files) {
        if (!seen.insert(identity(file)).second) {
            messages.graded(++done);
            continue;
        }
        const ReadResult opened = openInLanguages(file, *tables, date, o.language);
        messages.graded(++done);
        if (!opened.ok()) {
            messages.line(file + ": " + opened.message());
            failed = true;
            continue;
        }
        for (const std::string &warning : opened.warnings)
            messages.line(file + ": " + warning);
        // An input that is not a number: graded with its stored results, and the run fails.
        failed |= opened.notRecomputed;

        const Project &project = *opened.project;
        const std::filesystem::path name = std::filesystem::path(file).filename();
        if (!o.reportDir.empty()) {
            const std::string report = projectReport(project, logo, smallLogo, o.language);
            failed |= !writeOutput(
                o.reportDir, name.stem().string() + ".htm", report, file, reportsTaken, inputs, messages);
        }
        if (pdfWriter) {
            const std::string report = projectReport(project, logo, smallLogo, o.language);
            const std::string pdfName = name.stem().string() + ".pdf";
            std::string error;
            if (const std::optional<std::string> pdf = pdfWriter->render(report, &error)) {
                failed |= !writeOutput(o.pdfDir, pdfName, *pdf, file, pdfsTaken, inputs, messages);
            } else {
                messages.line(file + ": "
                    + fillMessage(
                        text("Calc.error.pdf"), { (std::filesystem::path(o.pdfDir) / pdfName).string(), error }));
                failed = true;
            }
        }
        if (chartPainting) {
            const QByteArray svg = caseChartsSvg(makeCaseCharts(project, tables, chartStandards));
            failed |= !writeOutput(o.chartDir, name.stem().string() + ".svg",
                std::string_view(svg.constData(), std::size_t(svg.size())), file, chartsTaken, inputs, messages);
        }
        if (!o.resaveDir.empty()) {
            const WriteResult encoded = encodeProject(project);
            if (!encoded.ok()) {
                messages.line(file + ": " + encoded.message());
                failed = true;
            } else {
                failed
                    |= !writeOutput(o.resaveDir, name.string(), encoded.bytes, file, projectsTaken, inputs, messages);
            }
        }

        std::vector<std::optional<std::string>> grades;
        row.row.extraJson.clear();
        if (!standardColumns.empty()) {
            const CaseFlow measures = standardCaseOf(project);
            if (o.format == Format::Json)
                row.row.extraJson = "\"standards\": " + standardColumns.json(measures);
            else
                grades = standardColumns.cells(measures);
        }
        fillRow(row, file, project, grades);
        writer->row(row.row);
    }
    messages.clearProgress();
    writer->end();
    if (out.finish())
        return 1;
    return failed ? 1 : 0;
}

} // namespace

int runCalc(int argc, char **argv)
{
    return runCommand(argc, argv, parseArguments, [](Options o) { return run(std::move(o)); });
}

} // namespace ped
