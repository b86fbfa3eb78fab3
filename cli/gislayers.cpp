/*
 * Grades the segments of a GIS layer and writes graded rows to a GIS file. gradeGisLayer() opens
 * the layer through the GIS module, matches its fields to the segment columns, grades the features
 * in batches and hands each row to a writer, either GisTarget's or that of another format. A
 * GisTarget is used in the order open(), writer(), the rows and the writer's end(), then finish().
 * It shares its error and closed state with its writer, so a failure met in any row surfaces in
 * finish(), which commits the files only after a clean close.
 */
#include "cli/gislayers.h"

#include "cli/arguments.h"
#include "cli/batchgrader.h"
#include "cli/gisstyle.h"
#include "cli/output.h"
#include "document/cp950.h"
#include "document/geojsonreader.h"
#include "texts/texts.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

namespace ped {
namespace {

// The separator goes before each item once there is text: "a" and "b" give "a, b".
std::string joined(const std::vector<std::string> &items, const char *between = ", ")
{
    std::string out;
    for (const std::string &item : items)
        out += (out.empty() ? "" : between) + item;
    return out;
}

// A text of the layer made UTF-8, as every output holds it: a Shapefile without a code page
// gives its bytes as they are. A byte that starts no character becomes U+FFFD.
void repairUtf8(std::string &text)
{
    // A valid text, the usual case, is only read through. At the first byte that does not decode
    // the whole text is replaced at once, so nothing is left to check.
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else if (!decodeUtf8(text, pos)) {
            text = validUtf8(text);
            return;
        }
    }
}

// Takes the warnings away from the library, so it must be called while those collected still
// belong to `file`. One that many features gave is said once per call.
void sayWarnings(gis::Library &library, const std::string &file)
{
    std::set<std::string> said;
    for (const std::string &w : library.takeWarnings())
        if (said.insert(w).second)
            say(fillMessage(text("Gis.warning"), { file, w }));
}

} // namespace

// Says the failure itself; the caller need only stop on null.
gis::Library *loadGisLibrary(const std::string &file)
{
    std::string error;
    gis::Library *library = gis::gisLibrary(programFolder(), &error);
    if (!library)
        say(fillMessage(text("Gis.error.module"), { file, error }));
    return library;
}

// The layer of a GIS output, fed row by row; its end() closes the layer.
class LayerFileWriter final : public Writer {
public:
    // The first `inputs` cells of each row are the input's fields and the rest are results. The
    // target must outlive the writer, which notes its errors there.
    LayerFileWriter(GisTarget &target, std::unique_ptr<gis::LayerWriter> layer, std::size_t inputs)
        : target_(target)
        , layer_(std::move(layer))
        , inputs_(inputs)
    {
    }
    void row(const Row &row) override
    {
        // The first failure stands: later rows are passed over instead of being written after a
        // gap.
        if (target_.error_ || !layer_)
            return;
        cells_.clear();
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            // Input and result cells have their null flags in separate lists. With three input
            // fields, cell 4 looks at absent[1]. A list that is missing or too short means not
            // null.
            const bool null = i < inputs_ ? row.inputNull && i < row.inputNull->size() && (*row.inputNull)[i]
                                          : i - inputs_ < row.absent.size() && row.absent[i - inputs_];
            cells_.push_back(null ? std::nullopt : std::optional<std::string_view>(row.cells[i]));
        }
        std::string_view geoJson;
        // A row with WKB needs no other geometry. Otherwise the text of its "geometry" member is
        // taken, which stays in the row's members during the call.
        if (row.wkb.empty() && row.members)
            for (const JsonMember &m : *row.members)
                if (m.name == "geometry")
                    geoJson = m.value;
        target_.error_ = layer_->write(cells_, row.wkb, geoJson, row.fid);
    }
    // A second call does nothing, as the layer is gone by then.
    void end() override
    {
        if (!layer_)
            return;
        if (!target_.error_)
            target_.error_ = layer_->close();
        // Destroying the layer closes its file, also after a failure, where close() is not called
        // and the open transaction is rolled back. closed_ then stays false.
        layer_.reset();
        target_.closed_ = !target_.error_;
    }

private:
    GisTarget &target_;
    std::unique_ptr<gis::LayerWriter> layer_;
    std::size_t inputs_;
    std::vector<std::optional<std::string_view>> cells_;
};

// The module is loaded first, so that a run without it fails before any file is begun.
std::optional<std::string> GisTarget::open(const std::string &path)
{
    path_ = path;
    driver_ = gisFormatOf(path);
    std::string error;
    library_ = gis::gisLibrary(programFolder(), &error);
    if (!library_)
        return error;
    return files_.open(path);
}

// Needs an open() that succeeded. It returns a writer even when the layer could not be made: that
// one ignores its rows, and finish() gives the reason.
std::unique_ptr<Writer> GisTarget::writer(Layout layout, const std::vector<Column> &results)
{
    made_ = true;
    geometryType_ = layout.geometryType;
    const bool shapefile = driver_ == "ESRI Shapefile";
    std::vector<gis::Field> fields = layout.inputFields;
    for (gis::Field &f : fields)
        if (shapefile && f.type == gis::FieldType::String && f.width == 0)
            f.width = 254; // a Shapefile's longest text; its own default is 80
    // A result is text unless told otherwise. The index column is tested before `number`, so that
    // it becomes an integer and not a real. Widths are set for a Shapefile's texts alone.
    for (const Column &c : results) {
        gis::Field f { c.name };
        if (c.name == "los_desc_index")
            f.type = gis::FieldType::Integer;
        else if (c.number)
            f.type = gis::FieldType::Real;
        else if (shapefile)
            f.width = c.name == "error" ? 254 : c.name == "los_colour" ? 7 : 20;
        fields.push_back(f);
    }
    // A layer holds each field name once in any case, a Shapefile's in ten bytes. The results'
    // names come first, so that they keep theirs (the style colours by "los").
    {
        // The names are checked with the results in front, while the layer has them behind. With
        // two inputs and three results, field 0 (an input) takes given[3] and field 2 (the first
        // result) takes given[0].
        const std::size_t inputs = layout.inputFields.size();
        std::vector<std::string> names;
        for (std::size_t i = inputs; i < fields.size(); ++i)
            names.push_back(fields[i].name);
        for (std::size_t i = 0; i < inputs; ++i)
            names.push_back(fields[i].name);
        const std::vector<std::string> given = layerFieldNames(names, shapefile ? 10 : std::string::npos).first;
        // Only names that had to change are listed in the note.
        std::vector<std::string> pairs;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string &name = given[i < inputs ? fields.size() - inputs + i : i - inputs];
            if (name != fields[i].name)
                pairs.push_back(fields[i].name + " → " + name);
            fields[i].name = name;
        }
        if (!pairs.empty())
            say(fillMessage(text(shapefile ? "Gis.note.shortNames" : "Gis.note.renamed"), { path_, joined(pairs) }));
    }
    // The CRS texts are moved out of `layout`, but its inputFields must stay: their count is still
    // needed for the writer below.
    gis::LayerInfo info;
    info.name = layout.name;
    info.driver = driver_;
    info.fields = std::move(fields);
    info.crsWkt = std::move(layout.crsWkt);
    info.crsCode = std::move(layout.crsCode);
    info.geometryType = layout.geometryType;
    info.hasFids = layout.hasFids;
    std::string error;
    // The style goes into a GeoPackage only; a Shapefile gets it as a .qml file in finish().
    std::unique_ptr<gis::LayerWriter> layer = library_->create(
        files_.temporaryPath(), info, driver_ == "GPKG" ? gradeStyleQml(layout.geometryType) : std::string(), &error);
    if (!layer)
        error_ = error;
    sayWarnings(*library_, path_); // of the layer made, not of the input
    return std::make_unique<LayerFileWriter>(*this, std::move(layer), layout.inputFields.size());
}

// Nothing is committed unless the layer was made, ended and closed without an error. The warnings
// come first, so that they are said for a failed output too.
std::optional<std::string> GisTarget::finish()
{
    if (library_)
        sayWarnings(*library_, path_);
    if (error_)
        return error_;
    if (!made_ || !closed_)
        return std::string("no layer was written");
    // Added before the commit, so that a failure here leaves the output uncommitted.
    if (driver_ == "ESRI Shapefile")
        if (std::optional<std::string> error = files_.addBeside(".qml", gradeStyleQml(geometryType_)))
            return error;
    if (std::optional<std::string> error = files_.commit())
        return error;
    // GDAL writes a layer without geometry as a Shapefile's table alone: no .shp is made.
    if (driver_ == "ESRI Shapefile" && geometryType_ == kNoGeometry)
        say(fillMessage(text("Gis.note.tableOnly"),
            { path_, std::filesystem::path(path_).replace_extension(path_.ends_with(".SHP") ? ".DBF" : ".dbf").string() }));
    return std::nullopt;
}

// "data/roads.csv" gives "roads" and "a.b.csv" gives "a.b". Standard input ("-") has no name to
// take.
std::string layerNameOf(const std::string &input)
{
    const std::string stem = std::filesystem::path(input).stem().string();
    return input == "-" || stem.empty() ? std::string("segments") : stem;
}

// Returns the member's name as it stands, such as "urn:ogc:def:crs:EPSG::3826". A "crs" that is
// null or has no name is passed over, and GeoJSON's own lon/lat applies.
std::string geoJsonCrsCode(const std::vector<JsonMember> &members)
{
    for (const JsonMember &m : members) {
        if (m.name != "crs")
            continue;
        const QJsonDocument crs = QJsonDocument::fromJson(QByteArray::fromStdString(m.value));
        const QString name = crs.object().value("properties").toObject().value("name").toString();
        if (!name.isEmpty())
            return name.toStdString();
    }
    return "OGC:CRS84";
}

namespace {

// A GIS value as JSON: numbers stay numbers where JSON holds them, booleans true and false.
std::string jsonOf(const gis::Field &field, const std::string &value, bool null)
{
    if (null)
        return "null";
    std::string out;
    switch (field.type) {
    case gis::FieldType::Integer:
    case gis::FieldType::Integer64:
        // Booleans arrive as the integers "0" and "1"; whatever is not "0" is true.
        if (field.boolean)
            return value == "0" ? "false" : "true";
        return value;
    case gis::FieldType::Real:
        // JSON has no infinity or NaN: "inf" and "nan" hold letters outside this set and are
        // written as strings, while "1e+20" stays a number.
        if (value.find_first_not_of("0123456789.-+eE") == std::string::npos && !value.empty())
            return value;
        break;
    default:
        break;
    }
    appendJsonString(out, value);
    return out;
}

// The GeoJSON name of a CRS with an authority code; empty for lon/lat on WGS 84, GeoJSON's own.
std::string geoJsonCrsName(const std::string &code)
{
    if (code.empty() || code == "EPSG:4326" || code == "OGC:CRS84")
        return {};
    // "EPSG:3826" becomes "urn:ogc:def:crs:EPSG::3826", with the version between the two colons
    // left empty. A code without an authority gives no name, and then no "crs" member is written.
    const std::size_t colon = code.find(':');
    if (colon == std::string::npos)
        return {};
    return "urn:ogc:def:crs:" + code.substr(0, colon) + "::" + code.substr(colon + 1);
}

} // namespace

// Returns 1 when the layer could not be opened, used or read at all. If reading fails after some
// features the result is 0 and `stopped` is set; it is never reset here, so the caller can pass
// one flag for several inputs.
int gradeGisLayer(const GisInput &input, Format format, const LevelTables &tables, const ResultColumns &results,
    Output &out, GisTarget *target, std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped)
{
    const std::string &path = input.path;
    gis::Library *library = loadGisLibrary(path);
    if (!library)
        return 1;
    // There is no text form of a GIS file to keep, so GeoJSON stands in for the input's format.
    // With a `target` the format plays no part.
    if (format == Format::AsInput)
        format = Format::GeoJson;
    // Turning geometries into GeoJSON costs time for each feature, so it is asked for only when it
    // will be written.
    const bool geoJson = !target && format == Format::GeoJson;
    std::string error;
    gis::OpenedLayer opened = library->open(path, input.layer, geoJson, &error);
    sayWarnings(*library, path);
    if (!opened.reader) {
        // An error text means the file or layer could not be read. Without one the file was opened
        // but no layer chosen, and the messages then tell a wrong name, an empty file and an
        // unclear choice apart.
        if (!error.empty())
            say(fillMessage(text("Gis.error.open"), { path, error }));
        else if (!input.layer.empty())
            say(fillMessage(text("Gis.error.noLayer"), { path, input.layer, joined(opened.layers) }));
        else if (opened.layers.empty())
            say(fillMessage(text("Gis.error.noLayers"), { path }));
        else
            say(fillMessage(text("Gis.error.noLineLayer"), { path, joined(opened.layers) }));
        return 1;
    }
    gis::LayerReader &reader = *opened.reader;
    const gis::LayerInfo &info = reader.info();
    if (input.layer.empty() && opened.layers.size() > 1)
        say(fillMessage(text("Gis.note.layer"), { path, info.name, joined(opened.layers) }));

    // Parallel to info.fields and to each feature's values: index i is the same field in all of
    // them.
    std::vector<std::string> names;
    for (const gis::Field &f : info.fields) {
        names.push_back(f.name);
        repairUtf8(names.back());
    }
    std::string layerName = info.name;
    repairUtf8(layerName);
    const SegmentColumns columns = mapSegmentColumns(names);
    // Without a single known field this is probably the wrong layer, which is said instead of a
    // list of all that is missing.
    if (std::none_of(columns.column.begin(), columns.column.end(), [](int c) { return c >= 0; })) {
        say(fillMessage(text("Gis.error.noKnownField"), { path, info.name }));
        return 1;
    }
    if (const std::string problem = columns.error.empty() ? missingSegmentColumns(columns) : columns.error;
        !problem.empty()) {
        say(fillMessage(text("Gis.error.fields"), { path, info.name, problem }));
        return 1;
    }

    // The indices of the fields passed through to the output, with their names and descriptions in
    // step. If the second of three fields is not carried, `carried` is {0, 2}.
    std::vector<std::size_t> carried;
    std::vector<std::string> carriedNames;
    std::vector<gis::Field> carriedFields;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (columns.carried[i]) {
            carried.push_back(i);
            carriedNames.push_back(names[i]);
            carriedFields.push_back(info.fields[i]);
            carriedFields.back().name = names[i];
        }

    // The layer's name and CRS, for a GeoJSON layer written.
    std::vector<JsonMember> layerMembers;
    {
        // Members hold their values as finished JSON text, hence the quoting here.
        std::string name;
        appendJsonString(name, layerName);
        layerMembers.push_back({ "name", name });
        if (const std::string crs = geoJsonCrsName(info.crsCode); !crs.empty()) {
            std::string member = "{\"type\": \"name\", \"properties\": {\"name\": ";
            appendJsonString(member, crs);
            layerMembers.push_back({ "crs", member + "}}" });
        }
    }
    std::unique_ptr<Writer> writer;
    if (target) {
        writer = target->writer(
            { layerName, carriedFields, info.crsWkt, info.crsCode, info.geometryType, info.hasFids }, results.columns());
    } else {
        WriterOptions options;
        // Only a pointer is passed, so layerMembers is declared outside this block and outlives
        // the writer.
        options.layerMembers = &layerMembers;
        writer = makeWriter(format, out, results.columns(), carriedNames, options);
    }

    // One place in a batch. `cells` are views into the feature's own values and hold only until
    // the next feature is read into it.
    struct Graded {
        gis::Feature feature;
        std::size_t bytes = 0;
        std::vector<std::string_view> cells;
        GradedSegment segment; // reused batch after batch
    };
    // A field's place among the values, the null flags and the cells, which an empty field takes
    // as well: a layer of many fields makes short batches.
    constexpr std::size_t kFieldBytes = sizeof(std::string) + sizeof(char) + sizeof(std::string_view);
    // A place that held a large feature gives its memory back; smaller ones keep their buffers for
    // the next batch.
    const auto release = [](Graded &g) {
        if (g.bytes > kKeptRowBytes)
            makeFresh(g);
    };
    // Set by `read` and looked at by the test given to gradeInBatches() and by the checks after
    // it.
    gis::LayerReader::Status status = gis::LayerReader::Status::Feature;
    long lastIndex = 0;
    // Reads up to a batch of features; `status` says why it stopped short.
    const auto read = [&](std::vector<Graded> &batch) {
        std::size_t count = 0;
        // The size is tested before a feature is read, so one larger than kBatchBytes still goes
        // through, as a batch of its own or the last of one.
        for (std::size_t bytes = 0; count < kBatchRows && bytes < kBatchBytes; ++count) {
            if (count == batch.size())
                batch.emplace_back();
            Graded &g = batch[count];
            release(g);
            // The place where reading stopped is not counted, so `count` is the number of whole
            // features.
            if ((status = reader.next(g.feature)) != gis::LayerReader::Status::Feature)
                break;
            lastIndex = g.feature.index;
            g.bytes = g.feature.wkb.size() + g.feature.geoJson.size();
            for (std::string &v : g.feature.values) {
                g.bytes += v.size() + kFieldBytes;
                repairUtf8(v);
            }
            bytes += g.bytes;
        }
        // Places this batch did not reach keep what an earlier one left there.
        for (std::size_t i = count; i < batch.size(); ++i)
            release(batch[i]);
        return count;
    };
    // Reads the shared names, columns and tables and changes only `g`, so no feature's grade
    // depends on another's.
    const auto grade = [&](Graded &g, int) {
        g.cells.assign(g.feature.values.begin(), g.feature.values.end());
        gradeSegmentInto({ g.cells, names }, columns, tables, false, g.segment);
    };

    // These buffers are used again for each row, and the row holds views and pointers into them,
    // so they must be declared before `write` and outlast it.
    SegmentRow segmentRow;
    Row &row = segmentRow.row;
    row.names = &carriedNames;
    std::vector<char> nulls;
    std::vector<JsonMember> members;
    std::vector<std::string> json;
    const auto write = [&](const Graded &g) {
        const gis::Feature &f = g.feature;
        row.cells.clear();
        nulls.clear();
        // The carried cells come before the results, the order LayerFileWriter counts on to tell
        // them apart.
        for (const std::size_t i : carried) {
            row.cells.push_back(f.values[i]);
            nulls.push_back(f.isNull[i]);
        }
        row.inputNull = &nulls;
        row.wkb = f.wkb;
        row.fid = f.fid;
        row.members = nullptr;
        row.json.clear();
        if (geoJson) {
            members = { { "type", "\"Feature\"" }, { "geometry", f.geoJson } };
            row.members = &members;
            json.clear();
            for (std::size_t k = 0; k < carried.size(); ++k)
                json.push_back(jsonOf(carriedFields[k], f.values[carried[k]], f.isNull[carried[k]]));
            // The views are taken after the last push_back, as a growing vector may move its
            // strings and leave earlier views behind.
            row.json.assign(json.begin(), json.end());
        }
        std::optional<std::pair<std::string, std::string>> failure;
        // A project is written only for a graded segment. If that fails it is said and noted in
        // the tally, but the row is still written and grading goes on.
        if (g.segment.ok() && projects) {
            if ((failure = projects->write(g.segment, f.index))) {
                say(fillMessage(
                    text("Gis.error.projectFeature"), { path, std::to_string(f.index), failure->first, failure->second }));
                tally.projectsFailed = true;
            }
        }
        // The results must be in the row before the writer sees it. A segment that could not be
        // graded is written as a row too, and its error said below.
        results.append(g.segment, segmentRow, failure);
        writer->row(row);
        tally.count(g.segment, segmentRow);
        if (!g.segment.ok())
            say(fillMessage(text("Gis.error.feature"), { path, std::to_string(f.index), g.segment.error }));
    };

    std::array<std::vector<Graded>, 2> batches;
    // The first batch is read ahead to tell a layer that fails at its first feature, which is an
    // unreadable input, from one that is empty. In the first case the writer is never ended, so a
    // GisTarget does not count as closed.
    const std::size_t firstCount = read(batches[0]);
    if (firstCount == 0 && status == gis::LayerReader::Status::Failed) {
        say(fillMessage(text("Gis.error.open"), { path, reader.error() }));
        return 1;
    }
    gradeInBatches(batches, firstCount, read, [&status] { return status == gis::LayerReader::Status::Feature; }, grade,
        write);
    // Reached after a failure midway as well, so the rows graded until then make a finished
    // output.
    writer->endWith(nullptr);
    sayWarnings(*library, path);
    // If reading fails after 500 features, the message names feature 500 as the last one read.
    if (status == gis::LayerReader::Status::Failed) {
        say(fillMessage(text("Gis.error.stopped"), { path, std::to_string(lastIndex), reader.error() }));
        stopped = true;
    }
    return 0;
}

} // namespace ped
