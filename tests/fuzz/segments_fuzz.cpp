// The segment readers on any bytes: the CSV reader and the GeoJSON reader never crash, hold no
// more than their limit, and every row they give is graded or says what is wrong; what is graded
// carries a grade and writes a project that reads back to the same grade.

#include "fuzz.h"

#include "document/csvreader.h"
#include "document/geojsonreader.h"
#include "document/pff.h"
#include "document/project.h"
#include "document/segments.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstdint>

using namespace ped;

namespace {

const CalendarDate kToday { 2026, 1, 5 };
constexpr std::size_t kLimit = 4096;

const LevelTables &tables()
{
    static const LevelTables t = parseLevelTables("22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999").tables;
    return t;
}

// Pieces of 7 bytes, so that records and values cross the pieces.
ByteSource pieces(std::string_view bytes)
{
    return [whole = memorySource(bytes)](char *buffer, std::size_t capacity, std::string &error) mutable {
        return whole(buffer, std::min<std::size_t>(capacity, 7), error);
    };
}

void checkGraded(const GradedSegment &s)
{
    std::vector<std::string> cells;
    appendSegmentResults(s, cells);
    FUZZ_CHECK(cells.size() == segmentResultNames().size());
    if (!s.ok()) {
        for (const std::string &c : cells)
            FUZZ_CHECK(c.empty());
        return;
    }
    FUZZ_CHECK(s.project.losLetter.size() == 1 && s.project.losLetter[0] >= 'A' && s.project.losLetter[0] <= 'F');
    const WriteResult written = encodeProject(segmentProject(s, tables(), kToday));
    if (!written.ok())
        return; // a value longer than a project file holds
    const ReadResult opened = openProjectBytes(written.bytes, &tables(), kToday);
    FUZZ_CHECK(opened.ok());
    const auto &p = std::get<OperationalCase>(*opened.project);
    FUZZ_CHECK(p.losLetter == s.project.losLetter);
    FUZZ_CHECK(p.flowPerWidth == s.project.flowPerWidth);
}

void grade(const std::vector<std::string> &names, const std::vector<std::string> &values)
{
    const SegmentColumns columns = mapSegmentColumns(names);
    const std::vector<std::string_view> cells(values.begin(), values.end());
    for (const bool comma : { false, true })
        checkGraded(gradeSegment({ cells, names }, columns, tables(), comma));
}

void fuzzCsv(std::string_view bytes)
{
    CsvReader reader(pieces(bytes), kLimit);
    CsvRecord record;
    std::vector<std::string> names;
    bool header = true;
    CsvReader::Status status;
    while ((status = reader.next(record)) == CsvReader::Status::Record) {
        std::size_t total = 0;
        for (const std::string &f : record.fields)
            total += f.size();
        // Code page 950 takes at most three UTF-8 bytes for two.
        FUZZ_CHECK(total <= kLimit * 2);
        FUZZ_CHECK(record.line >= 1);
        if (header) {
            names = record.fields;
            header = false;
            continue;
        }
        grade(names, record.fields);
    }
    FUZZ_CHECK(status == CsvReader::Status::End || !reader.error().empty());
}

void fuzzGeoJson(std::string_view bytes)
{
    GeoJsonReader reader(pieces(bytes), kLimit);
    GeoJsonFeatureText text;
    GeoJsonReader::Status status;
    while ((status = reader.next(text)) == GeoJsonReader::Status::Feature) {
        FUZZ_CHECK(text.json.size() <= kLimit);
        const GeoJsonFeature feature = parseGeoJsonFeature(text.json);
        // What is written back as it stood is JSON by the grammar (no raw control characters;
        // a number beyond a double, which Qt refuses, stays as written), in error or not.
        for (const JsonMember &m : feature.members)
            FUZZ_CHECK(isJsonText(m.value));
        if (!feature.error.empty())
            continue;
        std::vector<std::string> names, values;
        for (const FeatureProperty &p : feature.properties) {
            names.push_back(p.name);
            values.push_back(p.text);
            FUZZ_CHECK(isJsonText(p.json));
        }
        grade(names, values);
    }
    FUZZ_CHECK(status == GeoJsonReader::Status::End || !reader.error().empty());
    for (const JsonMember &m : reader.membersBefore())
        FUZZ_CHECK(isJsonText(m.value) && !QJsonDocument::fromJson(QByteArray::fromStdString("[" + m.value + "]")).isNull());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = pedfuzz::bytesOf(data, size);
    fuzzCsv(bytes);
    fuzzGeoJson(bytes);
    std::string json;
    appendJsonString(json, bytes);
    FUZZ_CHECK(decodeJsonString(json).has_value());
    return 0;
}
