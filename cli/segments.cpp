#include "cli/segments.h"

#include "cli/arguments.h"
#include "cli/batchgrader.h"
#include "cli/inputs.h"
#include "cli/projectfolder.h"
#include "cli/standards.h"
#include "cli/writers.h"
#include "core/gradecolours.h"
#include "document/csvreader.h"
#include "document/geojsonreader.h"
#include "document/messages.h"
#include "document/segments.h"
#include "document/standardcase.h"
#include "document/workspace.h"
#include "texts/texts.h"

#include <array>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ped {
namespace {

struct Options {
    std::string input;
    Format format = Format::AsInput;
    std::string out;
    std::string projectsDir;
    std::string levels;
    Language language = Language::Chinese;
    std::optional<std::string> standards; // --standard: names or "all"
};

// ---------------------------------------------------------------- command line

std::optional<Options> parseArguments(int argc, char **argv)
{
    Options o;
    chooseLanguageFirst(argc, argv);
    const auto finish = [](const std::string &arg) { return helpOrVersion(arg, "Segments.usage"); };
    const auto option = [&o](const std::string &name, const std::string &value) {
        if (name != "--lang" && name != "--format" && value.empty())
            throw badValue(name, value);
        if (name == "--segments")
            o.input = value;
        else if (name == "--format")
            o.format = formatValue(name, value, true);
        else if (name == "--out")
            o.out = value;
        else if (name == "--make-projects")
            o.projectsDir = value;
        else if (name == "--levels")
            o.levels = value;
        else if (name == "--standard")
            o.standards = value;
        else if (name == "--lang")
            o.language = languageValue(name, value);
    };
    std::vector<std::string> files;
    if (!readArguments(argc, argv, { "--segments", "--format", "--out", "--make-projects", "--levels", "--lang", "--standard" },
            finish, option, files))
        return std::nullopt;
    if (!files.empty())
        throw UsageError { fillMessage(text("Segments.error.withFiles"), { files.front() }) };
    return o;
}

// ---------------------------------------------------------------- the columns of a result

// A segment's row: the writers' row, and the result texts the segment does not hold (the
// description index, the standards' grades), which the row's cells view.
struct SegmentRow {
    Row row;
    std::string number;
    std::vector<std::string> grades;
};

// Results that are numbers (read from the right in a table, numbers in JSON).
bool isNumericResult(std::string_view name)
{
    return name == "flow_used" || name == "eff_width" || name == "flow_per_width" || name == "density"
        || name == "los_desc_index";
}

// The result columns of each segment, in output order: the program's own, then the grade under
// each chosen standard (grade_<name>), then the grade's colour and what went wrong. Every output
// format takes its names and values from here; an empty result is absent.
class ResultColumns {
public:
    explicit ResultColumns(StandardColumns standards)
        : standards_(std::move(standards))
    {
        std::vector<std::string> names = segmentResultNames();
        for (const std::string &name : standards_.names())
            names.push_back(name);
        standardCount_ = names.size() - segmentResultNames().size();
        names.push_back("los_colour");
        names.push_back("error");
        for (std::string &name : names) {
            const bool numeric = isNumericResult(name);
            columns_.push_back({ std::move(name), numeric, numeric });
        }
    }
    const std::vector<Column> &columns() const { return columns_; }
    // Appends the segment's results to the row's cells (views into the segment and the row).
    void append(const GradedSegment &segment, SegmentRow &r) const
    {
        std::vector<std::string_view> &cells = r.row.cells;
        const std::size_t first = cells.size();
        appendSegmentResults(segment, cells, r.number);
        if (!standards_.empty()) {
            r.grades.clear();
            if (segment.ok()) {
                // Graded as the project of the segment is graded under each standard.
                for (const std::optional<std::string> &grade : standards_.cells(standardCaseOf(Project(segment.project))))
                    r.grades.push_back(grade.value_or(std::string()));
            } else {
                r.grades.assign(standardCount_, std::string());
            }
            cells.insert(cells.end(), r.grades.begin(), r.grades.end());
        }
        cells.push_back(segment.ok() ? gradeColour(segment.project.losIndex).hex : std::string_view());
        cells.push_back(segment.error);
        r.row.absent.clear();
        for (std::size_t i = first; i < cells.size(); ++i)
            r.row.absent.push_back(cells[i].empty());
    }

private:
    StandardColumns standards_;
    std::vector<Column> columns_;
    std::size_t standardCount_ = 0;
};

// ---------------------------------------------------------------- the run

struct Tally {
    long graded = 0;
    long failed = 0;
    bool projectsFailed = false;
};

int gradeCsv(const Options &o, ByteSource source, const LevelTables &tables, const ResultColumns &results, Output &out,
    std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped)
{
    CsvReader reader(std::move(source));
    CsvRecord record;
    CsvReader::Status status = reader.next(record);
    if (status == CsvReader::Status::End) {
        say(fillMessage(text("Segments.error.empty"), { o.input }));
        return 1;
    }
    if (status == CsvReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        return 1;
    }
    const std::vector<std::string> names = record.fields;
    const SegmentColumns columns = mapSegmentColumns(names);
    const bool anyKnown = std::any_of(columns.column.begin(), columns.column.end(), [](int c) { return c >= 0; });
    if (!anyKnown) {
        say(fillMessage(text("Segments.error.noKnownColumn"), { o.input }));
        return 1;
    }
    std::string problem = columns.error.empty() ? missingSegmentColumns(columns) : columns.error;
    if (record.undecodable >= 0)
        problem = names[static_cast<std::size_t>(record.undecodable)] + ": " + text("Segments.value.undecodable");
    if (!problem.empty()) {
        say(fillMessage(text("Segments.error.header"), { o.input, std::to_string(record.line), problem }));
        return 1;
    }

    std::vector<std::string> carriedNames;
    std::vector<std::size_t> carried;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (columns.carried[i]) {
            carriedNames.push_back(names[i]);
            carried.push_back(i);
        }
    // A table kept with a decimal comma is separated by semicolons.
    const bool decimalComma = reader.separator() == ';';
    // A table that began with a byte-order mark (as spreadsheets write UTF-8) gets one back.
    const bool byteOrderMark = reader.byteOrderMark();
    WriterOptions options;
    options.separator = reader.separator();
    options.byteOrderMark = byteOrderMark;
    std::unique_ptr<Writer> writer = makeWriter(o.format, out, results.columns(), carriedNames, options);

    struct Graded {
        CsvRecord record;
        std::size_t bytes = 0; // of the record
        std::vector<std::string_view> cells;
        GradedSegment segment; // reused batch after batch
    };
    // Reads up to a batch of rows; `status` says why it stopped short.
    const auto read = [&](std::vector<Graded> &batch) {
        std::size_t count = 0;
        for (std::size_t bytes = 0; count < kBatchRows && bytes < kBatchBytes; ++count) {
            if (count == batch.size())
                batch.emplace_back(); // places are made as rows come: a short table needs few
            Graded &g = batch[count];
            if (g.bytes > kKeptRowBytes)
                g.record = CsvRecord {};
            if ((status = reader.next(g.record)) != CsvReader::Status::Record)
                break;
            g.bytes = 0;
            for (const std::string &field : g.record.fields)
                g.bytes += field.size();
            bytes += g.bytes;
        }
        return count;
    };
    const auto grade = [&](Graded &g, int) {
        const CsvRecord &record = g.record;
        g.cells.assign(record.fields.begin(), record.fields.end());
        if (record.fields.size() > names.size()) {
            g.segment = GradedSegment {};
            g.segment.error = fillMessage(
                text("Segments.row.extraFields"), { std::to_string(record.fields.size()), std::to_string(names.size()) });
        } else if (record.undecodable >= 0) {
            g.segment = GradedSegment {};
            g.segment.error = names[static_cast<std::size_t>(record.undecodable)] + ": " + text("Segments.value.undecodable");
        } else {
            gradeSegmentInto({ g.cells, names }, columns, tables, decimalComma, g.segment);
        }
    };
    SegmentRow row;
    row.row.names = &carriedNames;
    const auto write = [&](const Graded &g) {
        const CsvRecord &record = g.record;
        const GradedSegment &segment = g.segment;
        row.row.cells.clear();
        for (std::size_t i : carried)
            row.row.cells.push_back(i < g.cells.size() ? g.cells[i] : std::string_view());
        results.append(segment, row);
        writer->row(row.row);
        ++tally.graded;
        if (!segment.ok()) {
            ++tally.failed;
            say(fillMessage(text("Segments.error.row"), { o.input, std::to_string(record.line), segment.error }));
        } else if (projects) {
            if (auto failure = projects->write(segment, record.line)) {
                say(fillMessage(text("Segments.error.project"),
                    { o.input, std::to_string(record.line), failure->first, failure->second }));
                tally.projectsFailed = true;
            }
        }
    };

    std::array<std::vector<Graded>, 2> batches;
    for (std::vector<Graded> &batch : batches)
        batch.reserve(kBatchRows);
    const std::size_t firstCount = read(batches[0]);
    gradeInBatches(batches, firstCount, read, [&status] { return status == CsvReader::Status::Record; }, grade, write);
    writer->end();
    if (status == CsvReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        stopped = true;
    }
    return 0;
}

int gradeGeoJson(const Options &o, ByteSource source, const LevelTables &tables, const ResultColumns &results,
    Output &out,
    std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped)
{
    GeoJsonReader reader(std::move(source));
    GeoJsonReader::Status status = GeoJsonReader::Status::Feature;
    struct Graded {
        GeoJsonFeatureText text;
        GeoJsonFeature feature;
        std::vector<std::string> names;
        std::vector<std::string_view> cells; // the property texts, by property
        SegmentColumns columns;
        std::string problem;
        GradedSegment segment; // reused batch after batch
    };
    // Reads up to a batch of features; `status` says why it stopped short.
    const auto read = [&](std::vector<Graded> &batch) {
        std::size_t count = 0;
        for (std::size_t bytes = 0; count < kBatchFeatures && bytes < kBatchBytes; ++count) {
            if (count == batch.size())
                batch.emplace_back();
            Graded &g = batch[count];
            if (g.text.json.size() > kKeptRowBytes) {
                g.text = GeoJsonFeatureText {};
                g.feature = GeoJsonFeature {};
            }
            if ((status = reader.next(g.text)) != GeoJsonReader::Status::Feature)
                break;
            bytes += g.text.json.size();
        }
        return count;
    };
    const Format format = o.format == Format::AsInput ? Format::GeoJson : o.format;

    // Which property holds which input: mapped again only when the names change, by each thread
    // for its own features.
    struct Mapping {
        std::vector<std::string> names;
        SegmentColumns columns;
    };
    std::array<Mapping, 2> mappings;
    const auto grade = [&](Graded &g, int helper) {
        g.feature = parseGeoJsonFeature(g.text.json);
        g.names.clear();
        g.cells.clear();
        for (const FeatureProperty &p : g.feature.properties) {
            g.names.push_back(p.name);
            g.cells.push_back(p.text);
        }
        Mapping &mapping = mappings[static_cast<std::size_t>(helper)];
        if (g.names != mapping.names || mapping.names.empty()) {
            mapping.columns = mapSegmentColumns(g.names);
            mapping.names = g.names;
        }
        g.columns = mapping.columns;
        g.problem.clear();
        if (!g.feature.error.empty()) {
            g.problem = g.feature.error;
        } else if (!g.columns.error.empty()) {
            g.problem = g.columns.error;
        } else {
            for (const FeatureProperty &p : g.feature.properties) {
                if (!p.isStructured)
                    continue;
                const SegmentColumns one = mapSegmentColumns({ p.name });
                const bool known = !one.obstacles.empty()
                    || std::any_of(one.column.begin(), one.column.end(), [](int c) { return c >= 0; });
                if (known)
                    g.problem += (g.problem.empty() ? "" : "; ") + p.name + ": " + text("Segments.value.structured");
            }
        }
        if (g.problem.empty()) {
            gradeSegmentInto({ g.cells, g.names }, g.columns, tables, false, g.segment);
        } else {
            g.segment = GradedSegment {};
            g.segment.error = g.problem;
        }
    };

    // The table formats take their columns from the first feature's properties.
    std::vector<std::string> tableNames;
    bool haveTableNames = false;
    std::set<std::string> warned;

    std::unique_ptr<Writer> writer;
    std::vector<std::string> carriedNames;
    SegmentRow segmentRow;
    Row &row = segmentRow.row;
    WriterOptions options;
    options.layerMembers = &reader.membersBefore();
    const auto write = [&](const Graded &g) {
        const GeoJsonFeature &feature = g.feature;
        const std::vector<std::string> &names = g.names;
        const SegmentColumns &columns = g.columns;
        const GradedSegment &segment = g.segment;
        if (!haveTableNames) {
            haveTableNames = true;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (columns.carried.size() > i && columns.carried[i])
                    tableNames.push_back(names[i]);
            writer = makeWriter(format, out, results.columns(), tableNames, options);
        }

        row.cells.clear();
        row.json.clear();
        row.members = nullptr;
        if (format == Format::GeoJson || format == Format::Json) {
            // Each feature keeps its own properties, as JSON.
            carriedNames.clear();
            for (std::size_t i = 0; i < feature.properties.size(); ++i) {
                if (columns.carried.size() > i && !columns.carried[i])
                    continue;
                carriedNames.push_back(feature.properties[i].name);
                row.cells.push_back(feature.properties[i].text);
                row.json.push_back(feature.properties[i].json);
            }
            row.names = &carriedNames;
            row.members = &feature.members;
            if (!feature.error.empty())
                row.members = nullptr;
        } else {
            for (const std::string &name : tableNames) {
                const auto at = std::find(names.begin(), names.end(), name);
                row.cells.push_back(
                    at == names.end() ? std::string_view() : g.cells[static_cast<std::size_t>(at - names.begin())]);
            }
            for (std::size_t i = 0; i < names.size(); ++i) {
                if ((columns.carried.size() > i && !columns.carried[i])
                    || std::find(tableNames.begin(), tableNames.end(), names[i]) != tableNames.end())
                    continue;
                if (warned.insert(names[i]).second)
                    say(fillMessage(text("Segments.warning.extraProperty"),
                        { o.input, std::to_string(g.text.index), names[i] }));
            }
            row.names = &tableNames;
        }
        results.append(segment, segmentRow);
        writer->row(row);
        ++tally.graded;
        if (!segment.ok()) {
            ++tally.failed;
            say(fillMessage(text("Segments.error.feature"),
                { o.input, std::to_string(g.text.index), std::to_string(g.text.line), segment.error }));
        } else if (projects) {
            if (auto failure = projects->write(segment, g.text.index)) {
                say(fillMessage(text("Segments.error.projectFeature"),
                    { o.input, std::to_string(g.text.index), failure->first, failure->second }));
                tally.projectsFailed = true;
            }
        }
    };

    // Batches as for a table: read, graded (read by Qt's parser, too) on two threads, written.
    std::array<std::vector<Graded>, 2> batches;
    for (std::vector<Graded> &batch : batches)
        batch.reserve(kBatchFeatures);
    const std::size_t firstCount = read(batches[0]);
    if (firstCount == 0 && status == GeoJsonReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        return 1;
    }
    gradeInBatches(
        batches, firstCount, read, [&status] { return status == GeoJsonReader::Status::Feature; }, grade, write);
    if (!writer)
        writer = makeWriter(format, out, results.columns(), tableNames, options);
    if (status == GeoJsonReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        stopped = true;
    }
    writer->endWith(&reader.membersAfter());
    return 0;
}

int run(const Options &o)
{
    const std::optional<Thresholds> tables = loadThresholds(o.levels, say);
    if (!tables)
        return 1;
    // The standard files only when grades under them are asked for.
    std::optional<CalcStandards> standards;
    std::vector<const Standard *> chosen;
    if (o.standards) {
        standards = loadCalcStandards(tables->tables, tables->path, standardFolders(dataFolders()).existing());
        for (const StandardFileError &e : standards->library.errors)
            say(fillMessage(text("Calc.warning.standardSkipped"), { e.text() }));
        chosen = chooseStandards(*o.standards, *standards);
    }
    const ResultColumns results { StandardColumns(chosen) };

    // The output replaces its file only at the end: were that file the input (by any name, link
    // or hard link), the input would be lost, so such an output is refused before anything is read.
    if (o.input != "-" && !o.out.empty()) {
        const RunInputs inputs({ o.input });
        if (const std::string *input = inputs.at(o.out)) {
            say(fillMessage(text("Calc.error.outputIsInput"), { o.out, *input }));
            return 1;
        }
    }

    SegmentInput input;
    if (!input.open(o.input))
        return 1;

    std::optional<ProjectFolder> projects;
    if (!o.projectsDir.empty()) {
        if (!prepareFolder(o.projectsDir, say))
            return 1;
        projects.emplace(o.projectsDir, tables->tables);
    }
    Output out;
    if (std::optional<std::string> error = out.open(o.out)) {
        say(fillMessage(text("Segments.error.out"), { o.out, *error }));
        return 1;
    }

    Tally tally;
    bool stopped = false;
    ByteSource source = input.source();
    const int status = input.isJson() ? gradeGeoJson(o, std::move(source), tables->tables, results, out, projects, tally, stopped)
                            : gradeCsv(o, std::move(source), tables->tables, results, out, projects, tally, stopped);
    if (status != 0)
        return status;
    // An input that could not be read to its end never replaces an earlier output file.
    if (stopped && !o.out.empty())
        out.abandon();
    else if (std::optional<std::string> error = out.finish()) {
        say(fillMessage(text("Segments.error.out"), { o.out.empty() ? std::string("-") : o.out, *error }));
        return 1;
    }
    if (tally.failed)
        say(fillMessage(text("Segments.summary"), { o.input, std::to_string(tally.graded), std::to_string(tally.failed) }));
    return tally.failed || stopped || tally.projectsFailed ? 1 : 0;
}

} // namespace

bool wantsSegments(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--segments" || arg.starts_with("--segments="))
            return true;
    }
    return false;
}

int runSegments(int argc, char **argv)
{
    return runCommand(argc, argv, parseArguments, [](const Options &o) {
        setLanguage(o.language);
        return run(o);
    });
}

} // namespace ped
