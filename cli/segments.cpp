#include "cli/segments.h"

#include "cli/arguments.h"
#include "cli/batchgrader.h"
#include "cli/gislayers.h"
#include "cli/inputs.h"
#include "cli/projectfolder.h"
#include "cli/segmentresults.h"
#include "cli/standards.h"
#include "cli/writers.h"
#include "document/csvreader.h"
#include "document/geojsonreader.h"
#include "document/segments.h"
#include "document/standardcase.h"
#include "document/workspace.h"
#include "texts/texts.h"

#include <array>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <sys/stat.h>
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
    std::string layer; // --layer: of a GIS file
    std::optional<LosGrade> designGrade; // --design-grade
    bool summary = false; // --summary
    bool replace = false; // --replace: projects replace files already in their folder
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
        else if (name == "--layer")
            o.layer = value;
        else if (name == "--design-grade") {
            // A target of A to E: F is no target.
            if (value.size() != 1 || value[0] < 'A' || value[0] > 'E')
                throw badValue(name, value);
            o.designGrade = gradeAt(value[0] - 'A');
        }
    };
    // --summary and --replace take no value: taken out before the others are read.
    std::vector<char *> args = takeFlags(argc, argv, { "--summary", "--replace" },
        [&o](std::string_view flag) { (flag == "--summary" ? o.summary : o.replace) = true; });
    std::vector<std::string> files;
    if (!readArguments(static_cast<int>(args.size()), args.data(),
            { "--segments", "--format", "--out", "--make-projects", "--levels", "--lang", "--standard", "--layer",
                "--design-grade" },
            finish, option, files))
        return std::nullopt;
    if (!files.empty())
        throw UsageError { fillMessage(text("Segments.error.withFiles"), { files.front() }) };
    if (!o.layer.empty() && !isGisPath(o.input))
        throw UsageError { fillMessage(text("Gis.error.layerWithoutGis"), { o.input }) };
    // The output's extension picks its format; a GIS layer is known by its extension alone.
    if (isGisPath(o.out) && o.format != Format::AsInput)
        throw UsageError { fillMessage(text("Gis.error.formatAndLayer"), { o.out }) };
    if (isShapefileCaseMixed(o.out))
        throw UsageError { fillMessage(text("Gis.error.shapefileCase"), { o.out }) };
    if (o.format == Format::AsInput) {
        std::string ext = std::filesystem::path(o.out).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".csv")
            o.format = Format::Csv;
        else if (ext == ".json")
            o.format = Format::Json;
        else if (ext == ".geojson")
            o.format = Format::GeoJson;
    }
    return o;
}

// ---------------------------------------------------------------- the run


int gradeCsv(const Options &o, ByteSource source, const LevelTables &tables, const ResultColumns &results, Output &out,
    GisTarget *target, std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped)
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
    std::vector<gis::Field> textFields;
    for (const std::string &name : carriedNames)
        textFields.push_back({ name });
    // A table has no geometry: a GIS output of it is a table of attributes.
    std::unique_ptr<Writer> writer = target
        ? target->writer({ layerNameOf(o.input), textFields, {}, {}, GisTarget::kNoGeometry, false }, results.columns())
        : makeWriter(o.format, out, results.columns(), carriedNames, options);

    struct Graded {
        CsvRecord record;
        std::size_t bytes = 0; // the memory the record takes: its text and a place per field
        std::vector<std::string_view> cells;
        GradedSegment segment; // reused batch after batch
    };
    // A field's place in the record and among the cells, which an empty field takes as well.
    constexpr std::size_t kFieldBytes = sizeof(std::string) + sizeof(std::string_view);
    // A place that held a wide row gives its memory back, the segment's too (it holds texts of the
    // row: its values, the error quoting them).
    const auto release = [](Graded &g) {
        if (g.bytes > kKeptRowBytes)
            makeFresh(g);
    };
    // Reads up to a batch of rows; `status` says why it stopped short.
    const auto read = [&](std::vector<Graded> &batch) {
        std::size_t count = 0;
        for (std::size_t bytes = 0; count < kBatchRows && bytes < kBatchBytes; ++count) {
            if (count == batch.size())
                batch.emplace_back(); // places are made as rows come: a short table needs few
            Graded &g = batch[count];
            release(g);
            if ((status = reader.next(g.record)) != CsvReader::Status::Record)
                break;
            g.bytes = 0;
            for (const std::string &field : g.record.fields)
                g.bytes += field.size() + kFieldBytes;
            bytes += g.bytes;
        }
        // Places this batch did not reach keep what an earlier one left there.
        for (std::size_t i = count; i < batch.size(); ++i)
            release(batch[i]);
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
        std::optional<std::pair<std::string, std::string>> failure;
        if (segment.ok() && projects) {
            if ((failure = projects->write(segment, record.line))) {
                say(fillMessage(text("Segments.error.project"),
                    { o.input, std::to_string(record.line), failure->first, failure->second }));
                tally.projectsFailed = true;
            }
        }
        results.append(segment, row, failure);
        writer->row(row.row);
        tally.count(segment, row);
        if (!segment.ok())
            say(fillMessage(text("Segments.error.row"), { o.input, std::to_string(record.line), segment.error }));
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
    Output &out, GisTarget *target, std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped)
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
    const auto release = [](Graded &g) {
        if (g.text.json.size() > kKeptRowBytes)
            makeFresh(g);
    };
    // Reads up to a batch of features; `status` says why it stopped short.
    const auto read = [&](std::vector<Graded> &batch) {
        std::size_t count = 0;
        for (std::size_t bytes = 0; count < kBatchFeatures && bytes < kBatchBytes; ++count) {
            if (count == batch.size())
                batch.emplace_back();
            Graded &g = batch[count];
            release(g);
            if ((status = reader.next(g.text)) != GeoJsonReader::Status::Feature)
                break;
            bytes += g.text.json.size();
        }
        // Places this batch did not reach keep what an earlier one left there.
        for (std::size_t i = count; i < batch.size(); ++i)
            release(batch[i]);
        return count;
    };
    // A GIS layer written takes its fields from the first feature, as a table does.
    const Format format = target ? Format::Csv : o.format == Format::AsInput ? Format::GeoJson : o.format;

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
    const auto makeLayerWriter = [&] {
        if (!target)
            return makeWriter(format, out, results.columns(), tableNames, options);
        std::vector<gis::Field> fields;
        for (const std::string &name : tableNames)
            fields.push_back({ name });
        return target->writer(
            { layerNameOf(o.input), fields, {}, geoJsonCrsCode(reader.membersBefore()), 0, false }, results.columns());
    };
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
            writer = makeLayerWriter();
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
            // Kept also for a feature in error: its geometry and id stay with its error.
            row.members = &feature.members;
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
            // The layer written keeps the geometry, also of a feature in error.
            if (target)
                row.members = &feature.members;
        }
        std::optional<std::pair<std::string, std::string>> failure;
        if (segment.ok() && projects) {
            if ((failure = projects->write(segment, g.text.index))) {
                say(fillMessage(text("Segments.error.projectFeature"),
                    { o.input, std::to_string(g.text.index), failure->first, failure->second }));
                tally.projectsFailed = true;
            }
        }
        results.append(segment, segmentRow, failure);
        writer->row(row);
        tally.count(segment, segmentRow);
        if (!segment.ok())
            say(fillMessage(text("Segments.error.feature"),
                { o.input, std::to_string(g.text.index), std::to_string(g.text.line), segment.error }));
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
        writer = makeLayerWriter();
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
        standards = loadCalcStandards(tables->tables, tables->path, standardFolders(dataFolders()), say);
        chosen = chooseStandards(*o.standards, *standards);
    }
    const ResultColumns results { StandardColumns(chosen), o.designGrade, tables->tables };

    // A GIS file is read through GDAL, from a file only (a Shapefile's parts lie beside it).
    // Nor any file GDAL opens beside it: a pipe there would hang the reading.
    const bool gisInput = isGisPath(o.input);
    const std::vector<std::string> inputFiles = gisInputFiles(o.input);
    if (gisInput) {
        for (const std::string &file : inputFiles) {
            struct stat st { };
            if (::stat(file.c_str(), &st) != 0) {
                if (file != o.input && errno == ENOENT)
                    continue;
                say(fillMessage(text("Segments.error.open"), { file, std::strerror(errno) }));
                return 1;
            }
            if (!S_ISREG(st.st_mode)) {
                say(fillMessage(text("Segments.error.open"), { file, text("File.notRegular") }));
                return 1;
            }
        }
    }
    // What the run reads: the input and the files beside it, the threshold file, the standard
    // files graded under.
    std::vector<std::string> read { tables->path };
    if (o.input != "-")
        read.insert(read.end(), inputFiles.begin(), inputFiles.end());
    for (const Standard *standard : chosen)
        if (!standard->path.empty())
            read.push_back(standard->path);
    // The output replaces its files only at the end: were one of them an input (by any name, link
    // or hard link), the input would be lost, so such an output is refused before anything is read.
    if (!o.out.empty()) {
        const RunInputs inputs(read);
        for (const std::string &file : gisReplacedFiles(o.out)) {
            if (const std::string *input = inputs.at(file)) {
                say(fillMessage(text("Calc.error.outputIsInput"), { file, *input }));
                return 1;
            }
        }
    }

    SegmentInput input;
    if (!gisInput && !input.open(o.input))
        return 1;

    std::optional<ProjectFolder> projects;
    if (!o.projectsDir.empty()) {
        if (!prepareFolder(o.projectsDir, say))
            return 1;
        // Never over what the run reads, nor where its output goes (which would replace a
        // project written before it at the end).
        std::vector<std::string> guarded = read;
        if (!o.out.empty())
            for (const std::string &file : gisReplacedFiles(o.out))
                guarded.push_back(file);
        projects.emplace(o.projectsDir, tables->tables, o.replace, guarded);
    }
    Output out;
    std::optional<GisTarget> target;
    if (isGisPath(o.out)) {
        target.emplace();
        if (std::optional<std::string> error = target->open(o.out)) {
            say(fillMessage(text("Segments.error.out"), { o.out, *error }));
            return 1;
        }
    } else if (std::optional<std::string> error = out.open(o.out)) {
        say(fillMessage(text("Segments.error.out"), { o.out, *error }));
        return 1;
    }

    Tally tally(o.summary);
    bool stopped = false;
    GisTarget *layer = target ? &*target : nullptr;
    int status = 0;
    if (gisInput)
        status = gradeGisLayer({ o.input, o.layer }, o.format, tables->tables, results, out, layer, projects, tally, stopped);
    else if (input.isJson())
        status = gradeGeoJson(o, input.source(), tables->tables, results, out, layer, projects, tally, stopped);
    else
        status = gradeCsv(o, input.source(), tables->tables, results, out, layer, projects, tally, stopped);
    if (status != 0)
        return status;
    // An input that could not be read to its end never replaces an earlier output file.
    if (stopped && !o.out.empty()) {
        out.abandon();
    } else if (std::optional<std::string> error = target ? target->finish() : out.finish()) {
        say(fillMessage(text("Segments.error.out"), { o.out.empty() ? std::string("-") : o.out, *error }));
        return 1;
    }
    if (tally.failed)
        say(fillMessage(text("Segments.summary"), { o.input, std::to_string(tally.graded), std::to_string(tally.failed) }));
    if (o.summary) {
        // On standard output unless the results go there.
        for (const std::string &line : tally.summary(o.input, o.designGrade))
            std::fprintf(o.out.empty() ? stderr : stdout, "%s\n", line.c_str());
    }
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
