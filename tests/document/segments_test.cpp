// Segment tables and layers: the CSV reader, the GeoJSON reader, reading a segment's fields and
// grading it with the computation an opened project runs.

#include "document/cp950.h"
#include "document/csvreader.h"
#include "document/geojsonreader.h"
#include "document/pff.h"
#include "document/project.h"
#include "document/segments.h"
#include "texts/texts.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <random>

using namespace ped;
using pedtest::fixture;

namespace {

// A fixed day, handed both to segmentProject and to openProjectBytes, so the round trip through a
// project file does not depend on the day the tests run.
const CalendarDate kToday { 2026, 1, 5 };

// Reads the threshold fixture anew on each call. The check is an EXPECT because gtest's ASSERT
// macros return without a value and cannot stand in a function that returns one; if the load
// fails, the failure is recorded and the caller goes on with whatever tables came back.
LevelTables tables()
{
    const LevelTablesLoad load = loadLevelTables(fixture("levels/PFFflowlevel.ini"));
    EXPECT_EQ(load.status, LevelTablesStatus::Ok);
    return load.tables;
}

// What a CsvReader gave up to the point where it stopped. Records read before a failure stay in
// the list, so a test can check both the good rows and the error.
struct ReadCsv {
    std::vector<CsvRecord> records;
    CsvReader::Status last = CsvReader::Status::End;
    std::string error;
    long errorLine = 0;
    char separator = 0;
};

// Reads the bytes in pieces of `chunk` bytes, so that records cross the pieces.
ReadCsv readCsv(const std::string &bytes, std::size_t chunk = 3, std::size_t maxRecord = kMaxCsvRecordBytes)
{
    ByteSource whole = memorySource(bytes);
    // Never hands over more than `chunk` bytes, whatever capacity the reader offers. With pieces
    // this small, a multi-byte character, a CR LF pair or a doubled quote can be split between two
    // calls, and the reader has to join it again.
    ByteSource pieces = [whole, chunk](char *buffer, std::size_t capacity, std::string &error) mutable {
        return whole(buffer, std::min(capacity, chunk), error);
    };
    CsvReader reader(pieces, maxRecord);
    ReadCsv out;
    CsvRecord record;
    // One record object is refilled by each call, so it is copied into the list. The loop leaves
    // on End or on Failed, and `last` keeps which of the two it was.
    while ((out.last = reader.next(record)) == CsvReader::Status::Record)
        out.records.push_back(record);
    // Taken once the reader has stopped, so the error and its line are those of the final status;
    // the separator is the one it settled on.
    out.error = reader.error();
    out.errorLine = reader.errorLine();
    out.separator = reader.separator();
    return out;
}

// Builds the expected fields as strings from literals, so that they compare directly with
// CsvRecord::fields.
std::vector<std::string> fields(std::initializer_list<const char *> list)
{
    return { list.begin(), list.end() };
}

// ---------------------------------------------------------------- CSV

TEST(CsvReader, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks)
{
    // The text mixes CR LF and bare LF endings, and its last record has no line break at all; both
    // must end a record in the same way.
    const ReadCsv csv = readCsv("id,note,flow\r\n"
                                "a,\"one, two\",70\r\n"
                                "b,\"say \"\"hi\"\"\",80\n"
                                "c,\"two\r\nlines\nhere\",90\r\n"
                                "\r\n"
                                "d,,\n"
                                "e,last,100");
    ASSERT_EQ(csv.last, CsvReader::Status::End) << csv.error;
    ASSERT_EQ(csv.records.size(), 6u);
    EXPECT_EQ(csv.records[0].fields, fields({ "id", "note", "flow" }));
    EXPECT_EQ(csv.records[1].fields, fields({ "a", "one, two", "70" }));
    EXPECT_EQ(csv.records[2].fields, fields({ "b", "say \"hi\"", "80" }));
    EXPECT_EQ(csv.records[3].fields, fields({ "c", "two\r\nlines\nhere", "90" }));
    // A separator at the end of the row still opens a field: two commas make three fields, the
    // last two empty.
    EXPECT_EQ(csv.records[4].fields, fields({ "d", "", "" }));
    EXPECT_EQ(csv.records[5].fields, fields({ "e", "last", "100" }));
    // Each record's line is where it starts; the blank line is skipped but counted.
    const long lines[] = { 1, 2, 3, 4, 8, 9 };
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(csv.records[i].line, lines[i]) << i;
}

TEST(CsvReader, SemicolonsByteOrderMarkAndCodePage950)
{
    // The header holds semicolons and no comma, which settles the separator; the comma in "1,5" is
    // then plain data, and a quoted semicolon does not split its field.
    const ReadCsv semi = readCsv("\xEF\xBB\xBFid;寬度;note\n1;1,5;\"a;b\"\n");
    ASSERT_EQ(semi.last, CsvReader::Status::End) << semi.error;
    EXPECT_EQ(semi.separator, ';');
    ASSERT_EQ(semi.records.size(), 2u);
    EXPECT_EQ(semi.records[0].fields, fields({ "id", "寬度", "note" })) << "the mark is not part of the first name";
    EXPECT_EQ(semi.records[1].fields, fields({ "1", "1,5", "a;b" }));

    // More commas than semicolons in the header: commas.
    EXPECT_EQ(readCsv("a,b;c,d\n").separator, ',');

    // The result of toCp950 is dereferenced without a check, so this text must keep to characters
    // that code page 950 can write.
    const std::string big5 = *toCp950("編號,設施種類,寬度\nA,階梯,2\n");
    const ReadCsv cp950 = readCsv(big5);
    ASSERT_EQ(cp950.last, CsvReader::Status::End) << cp950.error;
    ASSERT_EQ(cp950.records.size(), 2u);
    EXPECT_EQ(cp950.records[0].fields, fields({ "編號", "設施種類", "寬度" }));
    EXPECT_EQ(cp950.records[1].fields, fields({ "A", "階梯", "2" }));
    // -1 says that every field of the record could be decoded. Otherwise the number is the
    // zero-based position of a field that could not, as in the case below, where 1 is the second
    // field.
    EXPECT_EQ(cp950.records[1].undecodable, -1);

    // Bytes that are neither: the field is named, the row still read.
    const ReadCsv bad = readCsv("a,b\nx,\xFF\xFF\n");
    ASSERT_EQ(bad.records.size(), 2u);
    EXPECT_EQ(bad.records[1].undecodable, 1);
}

TEST(CsvReader, AnUnclosedQuoteOrAnOverlongRowStopsWithItsLine)
{
    const ReadCsv unclosed = readCsv("a,b\n1,2\n3,\"open\n4,5\n");
    EXPECT_EQ(unclosed.last, CsvReader::Status::Failed);
    EXPECT_EQ(unclosed.records.size(), 2u);
    EXPECT_EQ(unclosed.errorLine, 3);
    EXPECT_FALSE(unclosed.error.empty());

    // The limit is lowered to 100 bytes here and the second row holds over 200, so the reader
    // stops at that row instead of collecting it; the header, well under the limit, has already
    // been given out.
    const ReadCsv tooLong = readCsv("a,b\n1," + std::string(200, 'x') + "\n", 7, 100);
    EXPECT_EQ(tooLong.last, CsvReader::Status::Failed);
    EXPECT_EQ(tooLong.errorLine, 2);
    EXPECT_EQ(tooLong.records.size(), 1u);
}

// ---------------------------------------------------------------- GeoJSON

struct ReadLayer {
    // Filled feature by feature as the reader splits them, each as raw JSON text still to be
    // parsed by parseGeoJsonFeature.
    std::vector<GeoJsonFeatureText> features;
    GeoJsonReader::Status last = GeoJsonReader::Status::End;
    std::string error;
    long errorLine = 0;
    // The collection's own members, parted by the side of the "features" array on which they
    // stand, "type" among them.
    std::vector<JsonMember> before, after;
};

// Feeds the layer in pieces of at most five bytes, so that names, strings and escapes are cut
// between calls, and gathers all that the reader gives until it ends or fails.
ReadLayer readLayer(const std::string &bytes)
{
    ByteSource whole = memorySource(bytes);
    ByteSource pieces = [whole](char *buffer, std::size_t capacity, std::string &error) mutable {
        return whole(buffer, std::min<std::size_t>(capacity, 5), error);
    };
    GeoJsonReader reader(pieces);
    ReadLayer out;
    GeoJsonFeatureText f;
    while ((out.last = reader.next(f)) == GeoJsonReader::Status::Feature)
        out.features.push_back(f);
    out.error = reader.error();
    out.errorLine = reader.errorLine();
    // Asked for after the loop: members behind the array are only met once the last feature has
    // been passed.
    out.before = reader.membersBefore();
    out.after = reader.membersAfter();
    return out;
}

TEST(GeoJsonReader, SplitsFeaturesAndKeepsTheOtherMembers)
{
    // The first note holds closing brackets and an escaped quote inside a string. A splitter that
    // counted brackets without following strings and escapes would end the feature too early.
    const std::string layer = "{\"type\": \"FeatureCollection\", \"name\": \"walk\\\"ways\",\n"
                              " \"features\": [\n"
                              "  {\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [121.5, 25]},"
                              " \"properties\": {\"id\": \"P1\", \"note\": \"a } ] \\\" b\"}},\n"
                              "  {\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[1, 2], [3, 4]]},"
                              " \"properties\": {\"id\": \"L1\", \"width\": 2.50}}\n"
                              " ],\n"
                              " \"crs\": {\"type\": \"name\", \"properties\": {\"name\": \"EPSG:4326\"}}}\n";
    const ReadLayer read = readLayer(layer);
    ASSERT_EQ(read.last, GeoJsonReader::Status::End) << read.error;
    ASSERT_EQ(read.features.size(), 2u);
    // The line is that of the feature's opening brace, counted from 1 in the whole text. The index
    // counts from 1 as well, so the second feature has index 2.
    EXPECT_EQ(read.features[0].line, 3);
    EXPECT_EQ(read.features[1].line, 4);
    EXPECT_EQ(read.features[1].index, 2);
    ASSERT_EQ(read.before.size(), 2u);
    EXPECT_EQ(read.before[1].name, "name");
    // A member's value is kept as JSON text, with its quotes and escapes, and not decoded.
    EXPECT_EQ(read.before[1].value, "\"walk\\\"ways\"");
    ASSERT_EQ(read.after.size(), 1u);
    EXPECT_EQ(read.after[0].name, "crs");

    const GeoJsonFeature point = parseGeoJsonFeature(read.features[0].json);
    ASSERT_EQ(point.error, "");
    // "properties" is not among the members: of the feature's three, "type" and "geometry" remain
    // here and the third is split into its own list.
    ASSERT_EQ(point.members.size(), 2u);
    EXPECT_EQ(point.members[1].name, "geometry");
    EXPECT_EQ(point.members[1].value, "{\"type\": \"Point\", \"coordinates\": [121.5, 25]}");
    ASSERT_EQ(point.properties.size(), 2u);
    // Unlike a member's value, a property's text is decoded: the escaped quote comes out as a bare
    // one.
    EXPECT_EQ(point.properties[1].text, "a } ] \" b");

    const GeoJsonFeature line = parseGeoJsonFeature(read.features[1].json);
    ASSERT_EQ(line.properties.size(), 2u);
    EXPECT_EQ(line.properties[1].name, "width");
    EXPECT_EQ(line.properties[1].text, "2.50") << "a number as written";
}

TEST(GeoJsonReader, WhatIsNotAFeatureCollectionIsOneError)
{
    struct Case {
        const char *json;
        bool stops;
    };
    // Each case but the last must stop the reader: no feature array, an array at the top, a
    // missing or unclosed list, text after the end, an open string. An empty feature list is valid
    // and simply gives no features.
    const Case cases[] = {
        { "{\"type\": \"Feature\", \"properties\": {}}", true },
        { "[1, 2]", true },
        { "{\"type\": \"FeatureCollection\"}", true },
        { "{\"type\": \"FeatureCollection\", \"features\": [{\"a\": 1}", true },
        { "{\"type\": \"FeatureCollection\", \"features\": [] } x", true },
        { "{\"features\": [\"unterminated]}", true },
        { "{\"type\": \"FeatureCollection\", \"features\": []}", false },
    };
    for (const Case &c : cases) {
        const ReadLayer read = readLayer(c.json);
        EXPECT_EQ(read.last == GeoJsonReader::Status::Failed, c.stops) << c.json;
        // The error text and the status must agree: a message exactly when the reader failed.
        EXPECT_EQ(read.error.empty(), !c.stops) << c.json;
    }
    // A broken feature is the feature's problem; the others are read.
    const ReadLayer read = readLayer("{\"type\": \"FeatureCollection\", \"features\": [{\"a\": 1,}, 7, {\"properties\": 3}, {}]}");
    ASSERT_EQ(read.last, GeoJsonReader::Status::End) << read.error;
    // The layer reader only splits the array, so all four elements count as features. The trailing
    // comma, the bare 7 and the numeric "properties" are refused later by parseGeoJsonFeature,
    // while an empty object passes with nothing in it.
    ASSERT_EQ(read.features.size(), 4u);
    EXPECT_NE(parseGeoJsonFeature(read.features[0].json).error, "");
    EXPECT_NE(parseGeoJsonFeature(read.features[1].json).error, "");
    EXPECT_NE(parseGeoJsonFeature(read.features[2].json).error, "");
    EXPECT_EQ(parseGeoJsonFeature(read.features[3].json).error, "");
}

// A property's text and kind are what Qt's reading of the feature gives for its name, however
// the name and the value are written.
TEST(GeoJsonReader, PropertiesReadAsQtReadsThem)
{
    // The cases where two readers could part: escapes, surrogates paired and alone, a NUL, a raw
    // tab, names given twice or spelt with an escape, a second "properties" object, and
    // "properties" empty or absent.
    const char *const features[] = {
        R"({"properties": {"s": "plain", "e": "x\u0041\n\"q\" \\ \/", "u": "寬 \ud83d\ude00", "n": 1.50, "x": -2E+3,
            "t": true, "f": false, "z": null, "a": [1, "]"], "o": {"k": "}"}}})",
        R"({"properties": {"lone": "a \ud800 b", "nul": "a \u0000 b", "tab": "a	b"}})",
        R"({"properties": {"dup": "first", "dup": "second", "other": 1}})",
        R"({"properties": {"i\u0064": "escaped name", "id": "plain name"}})",
        R"({"properties": {"id": "one", "w": 1}, "properties": {"id": "two", "v": "2"}})",
        R"({"type": "Feature", "geometry": null, "properties": {}})",
        R"({"type": "Feature"})",
    };
    for (const char *json : features) {
        const GeoJsonFeature feature = parseGeoJsonFeature(json);
        ASSERT_EQ(feature.error, "") << json;
        // Qt's reading is the yardstick. A feature without "properties" gives an empty object
        // here, and then no property may differ from it.
        const QJsonObject qt = QJsonDocument::fromJson(json).object().value("properties").toObject();
        for (const FeatureProperty &p : feature.properties) {
            const QJsonValue v = qt.value(QString::fromStdString(p.name));
            // Undefined counts as null. In the feature with two "properties" objects Qt keeps the
            // last, so "w", which stands only in the first, is unknown to Qt and must read as null
            // although 1 is written for it.
            EXPECT_EQ(p.isNull, v.isNull() || v.isUndefined()) << json << " " << p.name;
            EXPECT_EQ(p.isStructured, v.isArray() || v.isObject()) << json << " " << p.name;
            // Strings are compared decoded. Numbers and booleans keep their spelling, so 1.50 does
            // not become 1.5, nor -2E+3 become -2000. Nulls, arrays and objects have an empty
            // text.
            if (v.isString())
                EXPECT_EQ(p.text, v.toString().toStdString()) << json << " " << p.name;
            else if (v.isDouble() || v.isBool())
                EXPECT_EQ(p.text, p.json) << "as written: " << json << " " << p.name;
            else
                EXPECT_EQ(p.text, "") << json << " " << p.name;
        }
    }
    // And as written: the JSON of each property is its own.
    const GeoJsonFeature first = parseGeoJsonFeature(features[0]);
    // The loop above walks the properties this reader found, so it is this count that shows none
    // of the first feature's ten was dropped.
    ASSERT_EQ(first.properties.size(), 10u);
    EXPECT_EQ(first.properties[1].text, "xA\n\"q\" \\ /");
    EXPECT_EQ(first.properties[3].text, "1.50");
    EXPECT_EQ(first.properties[8].json, R"([1, "]"])");
    const GeoJsonFeature twice = parseGeoJsonFeature(features[4]);
    // Both "properties" objects are listed in order: id, w, id, v. Each entry keeps the JSON
    // written at its own place, even where its text follows Qt's choice among entries of the same
    // name.
    ASSERT_EQ(twice.properties.size(), 4u);
    EXPECT_EQ(twice.properties[0].json, "\"one\"");
    EXPECT_EQ(twice.properties[2].json, "\"two\"");
}

TEST(GeoJsonReader, JsonStringsDecode)
{
    EXPECT_EQ(decodeJsonString("\"a\\u5bec\\u00e9\\n\\\"\""), "a寬é\n\"");
    // The two surrogate escapes join into one character of four UTF-8 bytes, not into two of three
    // bytes each.
    EXPECT_EQ(decodeJsonString("\"\\ud83d\\ude00\""), "\xF0\x9F\x98\x80");
    // An unknown escape and a missing closing quote both give no value at all, not the part read
    // so far.
    EXPECT_EQ(decodeJsonString("\"bad\\x\""), std::nullopt);
    EXPECT_EQ(decodeJsonString("\"open"), std::nullopt);
    std::string out;
    appendJsonString(out, "a\"\\\n寬\xFF");
    EXPECT_EQ(out, "\"a\\\"\\\\\\u000a寬\\ufffd\"");
}

// ---------------------------------------------------------------- fields

GradedSegment grade(const std::vector<std::string> &names, const std::vector<std::string> &row, bool comma = false)
{
    // Loaded on the first call and kept, so that the many rows graded through this helper do not
    // each read the fixture again.
    static const LevelTables t = tables();
    const SegmentColumns columns = mapSegmentColumns(names);
    EXPECT_EQ(columns.error, "");
    // The cells are views into `row` and hold good only as long as its strings live, which here
    // covers the whole grading call.
    const std::vector<std::string_view> cells(row.begin(), row.end());
    return gradeSegment({ cells, names }, columns, t, comma);
}

TEST(Segments, EveryClassAndFlowFormGradesAsItsProject)
{
    // One row with its header and what must come out: the class number, then the flow, effective
    // width, flow per width and grade letter in the form in which the project stores them.
    struct Case {
        std::vector<std::string> names, row;
        int facilityClass;
        std::string flow, effWidth, flowPerWidth, los;
    };
    const std::vector<std::string> english { "id", "class", "length", "width", "lost_width", "flow" };
    const std::vector<std::string> chinese { "編號", "設施種類", "設施長度", "寬度（公尺）", "損失寬度", "流率" };
    // Upper bounds of the test thresholds: commercial 22, 29, 48, 59, 72; commuter 30, 40, 58,
    // 72, 95; stairs 16, 23, 33, 46, 56.
    const std::vector<Case> cases = {
        { english, { "a", "commercial", "50", "1.5", "0", "70" }, 0, "70", "1.5", "46.67", "C" },
        { english, { "b", "Commuter", "80", "3.5", "1.2", "120" }, 1, "120", "2.3", "52.17", "C" },
        { english, { "c", "STAIRS", "20", "2", "", "30" }, 2, "30", "2", "15", "A" },
        { english, { "d", "2", "20", "2", "0.5", "90" }, 2, "90", "1.5", "60", "F" },
        { english, { "e", "水平步道(商業區)", "50", "3", "0", "100" }, 0, "100", "3", "33.33", "C" },
        { english, { "f", "水平步道（通勤區）", "50", "3", "0", "100" }, 1, "100", "3", "33.33", "B" },
        { english, { "g", "Walkway(CBD)", "50", "3", "0", "100" }, 0, "100", "3", "33.33", "C" },
        { chinese, { "h", "階梯", "10", "4", "0", "64" }, 2, "64", "4", "16", "A" },
        // 1800 an hour at the default peak hour factor 0.85: 35.29 p/min, not 30; a flow from
        // counts keeps one decimal, as the counts dialog gives it.
        { { "id", "class", "length", "width", "hourly" }, { "i", "0", "50", "2", "1800" }, 0, "35.3", "2", "17.65", "A" },
        { { "id", "class", "length", "width", "小時流量", "尖峰小時係數" }, { "j", "0", "50", "1", "1800", "1" }, 0, "30.0",
            "1", "30", "C" },
        { { "id", "class", "length", "width", "count15" }, { "k", "1", "50", "1", "480" }, 1, "32.0", "1", "32", "B" },
        // The first form given wins: flow, then hourly, then count15.
        { { "id", "class", "length", "width", "flow", "hourly", "count15" }, { "l", "0", "50", "1", "", "", "300" }, 0, "20.0",
            "1", "20", "A" },
        { { "ID", " Class ", "Length (m)", "WIDTH", "Flow" }, { "m", "0", " 50 ", "1.5", "70" }, 0, "70", "1.5", "46.67",
            "C" },
    };
    for (const Case &c : cases) {
        const GradedSegment s = grade(c.names, c.row);
        ASSERT_TRUE(s.ok()) << c.row[0] << ": " << s.error;
        EXPECT_EQ(s.id, c.row[0]);
        EXPECT_EQ(s.project.facilityClass, c.facilityClass) << c.row[0];
        EXPECT_EQ(s.project.flow, c.flow) << c.row[0];
        // Width less lost width: 3.5 - 1.2 = 2.3 for row "b". An empty lost width counts as 0, so
        // row "c" keeps its full 2.
        EXPECT_EQ(s.project.effWidth, c.effWidth) << c.row[0];
        EXPECT_EQ(s.project.flowPerWidth, c.flowPerWidth) << c.row[0];
        // Flow over effective width, set against the upper bounds: 70 / 1.5 = 46.67 lies between
        // 29 and 48, so C. A bound belongs to the better grade, as 64 / 4 = 16 on stairs is still
        // A. A 15-minute count is divided by 15: 480 gives 32.0, a commuter B; and 90 / 1.5 = 60
        // is past 56, so F.
        EXPECT_EQ(s.project.losLetter, c.los) << c.row[0];
    }
    // A semicolon table's decimal comma.
    const GradedSegment comma = grade(english, { "n", "0", "50", "1,5", "0", "70" }, true);
    ASSERT_TRUE(comma.ok()) << comma.error;
    // The width is stored with a decimal point, whichever sign the table used.
    EXPECT_EQ(comma.project.width, "1.5");
    EXPECT_EQ(comma.project.losLetter, "C");
}

TEST(Segments, ObstacleCountsGiveTheLostWidthAsTheCatalogueDoes)
{
    const std::vector<std::string> names { "id", "class", "length", "width", "flow", "路燈", "Telephone Booths", "樹" };
    // A lamp post (0.76) and a tree (0.61): the larger.
    const GradedSegment lamp = grade(names, { "a", "0", "50", "3", "70", "2", "0", "1" });
    ASSERT_TRUE(lamp.ok()) << lamp.error;
    // Set when the lost width was estimated from counts. Two lamp posts lose no more than one:
    // 0.76, not 1.52, which leaves 3 - 0.76 = 2.24.
    EXPECT_TRUE(lamp.usesObstacles);
    EXPECT_EQ(lamp.project.lostWidth, "0.76");
    EXPECT_EQ(lamp.project.effWidth, "2.24");
    // A telephone booth (1.22): capped at 1.2.
    const GradedSegment booth = grade(names, { "b", "0", "50", "3", "70", "", "1", "" });
    EXPECT_EQ(booth.project.lostWidth, "1.2");
    // A lost width given stands over the estimate.
    const std::vector<std::string> withLost { "id", "class", "length", "width", "flow", "lost_width", "路燈" };
    const GradedSegment given = grade(withLost, { "c", "0", "50", "3", "70", "0.3", "1" });
    EXPECT_EQ(given.project.lostWidth, "0.3");
    // The counted lamp post is still ticked in the project's catalogue, though the lost width does
    // not come from it.
    EXPECT_TRUE(given.project.obstacles[0][0].checked);
    // No obstacle counted: no lost width.
    const GradedSegment none = grade(names, { "d", "0", "50", "3", "70", "0", "", "" });
    EXPECT_EQ(none.project.lostWidth, "0");
    EXPECT_EQ(none.project.effWidth, "3");
}

TEST(Segments, BadValuesNameTheirFieldAndLeaveNoResults)
{
    // The expected messages are English, so the language is switched for this test and set back at
    // its end. The loop uses EXPECT only, since a failing ASSERT would return before the switch
    // back.
    setLanguage(Language::English);
    const std::vector<std::string> names { "id", "class", "length", "width", "lost_width", "flow", "hourly", "phf", "路燈" };
    struct Case {
        std::vector<std::string> row;
        std::string error;
    };
    const std::vector<Case> cases = {
        { { "a", "", "50", "2", "0", "70", "", "", "" }, "class: no value" },
        { { "b", "road", "50", "2", "0", "70", "", "", "" }, "class: \"road\" is not a facility class" },
        { { "c", "0", "", "2", "0", "70", "", "", "" }, "length: no value" },
        { { "d", "0", "50", "2m", "0", "70", "", "", "" }, "width: \"2m\" is not a number" },
        { { "e", "0", "50", "-2", "0", "70", "", "", "" }, "width: \"-2\" must be more than 0" },
        { { "f", "0", "50", "2", "-0.5", "70", "", "", "" }, "lost_width: \"-0.5\" is negative" },
        { { "g", "0", "50", "2", "0", "", "", "", "" }, "flow: no flow" },
        { { "h", "0", "50", "2", "0", "", "900", "1.5", "" }, "phf: \"1.5\" is not between 0.25 and 1" },
        { { "i", "0", "50", "2", "0", "70", "", "", "two" }, "路燈: \"two\" is not a count" },
        { { "j", "0", "50", "2", "2", "70", "", "", "" }, "lost_width: the lost width 2 is not less than the width 2" },
        { { "k", "0", "50", "nan", "0", "inf", "", "", "" }, "width: \"nan\" is not a number; flow: \"inf\" is not a number" },
    };
    // Row "k" shows that reading goes on after the first bad field, its messages joined by a
    // semicolon. It also shows that "nan" and "inf", which common number parsers accept, do not
    // pass as numbers.
    for (const Case &c : cases) {
        const GradedSegment s = grade(names, c.row);
        EXPECT_FALSE(s.ok()) << c.row[0];
        // Only the beginning is compared, so a message may go on after the expected text.
        EXPECT_EQ(s.error.substr(0, c.error.size()), c.error) << c.row[0] << ": " << s.error;
        std::vector<std::string> results;
        appendSegmentResults(s, results);
        // A refused segment still adds one empty cell for each result name, which keeps the
        // columns of an output row in step with its header.
        EXPECT_EQ(results, std::vector<std::string>(segmentResultNames().size())) << c.row[0];
    }
    setLanguage(Language::Chinese);
}

TEST(Segments, HeaderMappingFindsTwiceNamedFieldsAndWhatIsMissing)
{
    // The Chinese and the English name mean the same field, so a header with both is ambiguous and
    // is refused. The same goes for the names of one obstacle.
    EXPECT_NE(mapSegmentColumns({ "width", "寬度" }).error, "");
    EXPECT_NE(mapSegmentColumns({ "路燈", "Light Pole" }).error, "");
    const SegmentColumns partial = mapSegmentColumns({ "id", "class", "width" });
    const std::string missing = missingSegmentColumns(partial);
    EXPECT_NE(missing.find("length"), std::string::npos) << missing;
    // The three flow forms are reported together because one of them is enough: count15 alone
    // satisfies the header below. That header has no id either, so an id is not required.
    EXPECT_NE(missing.find("flow, hourly, count15"), std::string::npos) << missing;
    EXPECT_EQ(missingSegmentColumns(mapSegmentColumns({ "class", "length", "width", "count15" })), "");
    // Results of an earlier run are replaced, not carried.
    const SegmentColumns again = mapSegmentColumns({ "id", "los", "eff_width", "grade_fruin-walkway", "error", "street" });
    // One flag for each column of the input, in its order; only "id" and "street" go through to
    // the output.
    EXPECT_EQ(again.carried, (std::vector<bool> { true, false, false, false, false, true }));
}

TEST(Segments, ProjectFileNamesAreSafe)
{
    EXPECT_EQ(safeProjectStem("A-12", 3), "A-12");
    // The leading dots are dropped and each slash becomes an underscore, so an id cannot lead out
    // of the output folder.
    EXPECT_EQ(safeProjectStem("../etc/passwd", 3), "_etc_passwd");
    // With nothing usable left of the id, the number passed along makes the name; dots and spaces
    // alone count as nothing.
    EXPECT_EQ(safeProjectStem("", 7), "segment-7");
    EXPECT_EQ(safeProjectStem(" . ", 7), "segment-7");
    // Windows reserves this name for a device, in any letter case, so it needs the underscore in
    // front.
    EXPECT_EQ(safeProjectStem("con", 7), "_con");
    EXPECT_EQ(safeProjectStem("忠孝東路\x01段", 7), "忠孝東路_段");
    // Ninety one-byte characters, NULs among them, come before a run of three-byte ones, so the
    // input passes the 100-byte limit inside that run, where a cut made by bytes alone could split
    // a character.
    const std::string longName = safeProjectStem(std::string(60, 'x') + std::string(30, '\0') + "路路路路路路路路路路路路路路路", 1);
    EXPECT_LE(longName.size(), 100u);
    std::size_t pos = 0;
    // decodeUtf8 moves `pos` on by one character, and a failed decode ends the test, so the loop
    // cannot hang on a bad byte.
    while (pos < longName.size())
        ASSERT_TRUE(decodeUtf8(longName, pos)) << "cut inside a character";
}

// The grade of a segment is the grade of the same case stored and opened as a project.
TEST(Segments, GeneratedSegmentsGradeAsTheirProjects)
{
    // Grades 2000 made-up rows, stores each graded one as a project, opens its bytes again and
    // compares the results field by field.
    const LevelTables t = tables();
    // A fixed seed gives the same rows in every run. The engine's numbers are laid down by the C++
    // standard while those of the library's distributions are not, which is why `pick` takes a
    // plain remainder.
    std::mt19937 random(28);
    const std::vector<std::string> names { "id", "class", "length", "width", "lost_width", "flow", "hourly", "phf",
        "count15", "路燈", "電話亭", "儲水塔的連接管", "樹" };
    const SegmentColumns withObstacles = mapSegmentColumns(names);
    // The same table without the obstacle columns.
    const std::vector<std::string> plainNames(names.begin(), names.begin() + 9);
    const SegmentColumns plain = mapSegmentColumns(plainNames);
    int graded = 0;
    for (int i = 0; i < 2000; ++i) {
        const bool obstacles = i % 2;
        // Gives 0 to n - 1, so n must be above 0.
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<std::string> row(names.size());
        row[0] = "S" + std::to_string(i);
        row[1] = std::to_string(pick(3));
        row[2] = std::to_string(4 + pick(297));
        // Widths from 0.8 to 15.7 in steps of 0.1. std::to_string writes six decimals, and the cut
        // to four characters leaves "2.30" or "15.7".
        row[3] = std::to_string(pick(150) / 10.0 + 0.8).substr(0, 4);
        const int flowForm = pick(3);
        if (flowForm == 0)
            row[5] = std::to_string(pick(3001) / 10.0).substr(0, 5);
        else if (flowForm == 1) {
            row[6] = std::to_string(pick(20000));
            // Half of the hourly rows leave the peak hour factor empty and so use the default. The
            // others get "1" when the draw is 100, and otherwise a second draw from 0.25 to 0.99,
            // within the range that is accepted.
            row[7] = pick(2) ? "" : std::to_string(25 + pick(76)) == "100" ? "1" : "0." + std::to_string(25 + pick(75));
        } else
            row[8] = std::to_string(pick(5000));
        // Either a lost width from 0 to 1.1 is written, or the obstacle columns are filled at
        // random and the lost width is left to the estimate.
        if (pick(2))
            row[4] = std::to_string(pick(12) / 10.0).substr(0, 3);
        else
            for (std::size_t k = 9; k < names.size(); ++k)
                row[k] = pick(3) ? "" : std::to_string(pick(3));
        // Even rows lose their obstacle cells, so those without a written lost width are graded
        // with none. The views are made after this cut, so their number matches the shorter
        // header.
        if (!obstacles)
            row.resize(plainNames.size());
        const std::vector<std::string_view> cells(row.begin(), row.end());
        // The header given with the cells must be the one its column mapping was built from, as
        // the mapping refers to positions in it.
        const GradedSegment s = obstacles ? gradeSegment({ cells, names }, withObstacles, t, false)
                                          : gradeSegment({ cells, plainNames }, plain, t, false);
        if (!s.ok())
            continue; // e.g. a lost width not below the width
        ++graded;
        const WriteResult written = encodeProject(segmentProject(s, t, kToday));
        ASSERT_TRUE(written.ok()) << written.message();
        // Read back with the same tables and the same day as when written, so a difference below
        // can only come from storing and opening.
        const ReadResult opened = openProjectBytes(written.bytes, &t, kToday);
        ASSERT_TRUE(opened.ok()) << opened.message();
        // Throws if the opened project holds another kind of case than an operational one.
        const auto &p = std::get<OperationalCase>(*opened.project);
        EXPECT_EQ(p.facilityClass, s.project.facilityClass) << row[0];
        EXPECT_EQ(p.flow, s.project.flow) << row[0];
        EXPECT_EQ(p.lostWidth, s.project.lostWidth) << row[0];
        EXPECT_EQ(p.effWidth, s.project.effWidth) << row[0];
        EXPECT_EQ(p.flowPerWidth, s.project.flowPerWidth) << row[0];
        EXPECT_EQ(p.density, s.project.density) << row[0];
        EXPECT_EQ(p.losLetter, s.project.losLetter) << row[0];
        EXPECT_EQ(p.losDescIndex, s.project.losDescIndex) << row[0];
        // The segment's id travels in the project's route field.
        EXPECT_EQ(p.basic.route, s.id);
    }
    // Refused rows are skipped above, so this bound makes sure that the comparison really ran for
    // more than three quarters of them.
    EXPECT_GT(graded, 1500);
}

// A long table grades every row into one segment: each row comes out as it does graded alone,
// whatever the rows before it were (graded, refused, stopped, with obstacles or without).
TEST(Segments, AReusedSegmentGradesAsAFreshOne)
{
    const LevelTables t = tables();
    const std::vector<std::string> names { "id", "class", "length", "width", "lost_width", "flow", "hourly", "phf",
        "count15", "路燈", "樹" };
    const std::vector<std::string> plainNames(names.begin(), names.begin() + 9);
    struct Row {
        bool obstacles;
        std::vector<std::string> cells;
    };
    const std::vector<Row> rows = {
        { true, { "a", "0", "50", "3", "", "70", "", "", "", "2", "1" } }, // obstacles tick the catalogue
        { false, { "b", "1", "80", "3.5", "1.2", "120", "", "", "" } }, // graded; the catalogue must be fresh
        { false, { "c", "2", "20", "2", "", "", "1800", "0.9", "" } }, // from an hourly count
        { false, { "d", "road", "", "2", "", "70", "", "", "" } }, // refused before the computation
        { true, { "e", "0", "50", "2", "0.3", "", "", "", "480", "1", "" } }, // lost width given, 15-minute count
        { false, { "f", "0", "1e39", "2", "0", "70", "", "", "" } }, // the density stops: no results
        { false, { "g", "0", "50", "2", "2", "70", "", "", "" } }, // no effective width
        { true, { "h", "1", "50", "0.5", "", "70", "", "", "", "1", "" } }, // obstacles wider than the walk
        { false, { "i", "2", "10", "4", "0", "64", "", "", "" } },
    };
    // Starts out dirty: the title and the analyst belong to no row and must be gone after the
    // first grading, or the comparison with the fresh project fails.
    GradedSegment reused;
    reused.project.title = "left from elsewhere";
    reused.project.basic.analyst = "someone";
    // The second pass lets the first row follow the last one, so each row is also graded over what
    // its predecessor in the cycle left behind.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Row &row : rows) {
            const std::vector<std::string> &header = row.obstacles ? names : plainNames;
            const SegmentColumns columns = mapSegmentColumns(header);
            const std::vector<std::string_view> cells(row.cells.begin(), row.cells.end());
            const GradedSegment fresh = gradeSegment({ cells, header }, columns, t, false);
            gradeSegmentInto({ cells, header }, columns, t, false, reused);
            EXPECT_EQ(reused.id, fresh.id);
            EXPECT_EQ(reused.error, fresh.error) << row.cells[0];
            EXPECT_EQ(reused.usesObstacles, fresh.usesObstacles) << row.cells[0];
            // Compares the whole project and not just its results, so an obstacle tick or an input
            // left from an earlier row shows up too.
            EXPECT_TRUE(reused.project == fresh.project) << row.cells[0];
        }
    }
    // The rows above take every path: graded, refused, stopped and without an effective width.
    const auto gradeAlone = [&](const Row &row) {
        const std::vector<std::string> &header = row.obstacles ? names : plainNames;
        const std::vector<std::string_view> cells(row.cells.begin(), row.cells.end());
        return gradeSegment({ cells, header }, mapSegmentColumns(header), t, false);
    };
    EXPECT_TRUE(gradeAlone(rows[0]).ok());
    EXPECT_TRUE(gradeAlone(rows[0]).project.obstacles[0][0].checked);
    EXPECT_FALSE(gradeAlone(rows[3]).ok());
    // The stopped row keeps the effective width of a newly made case, so no half-finished result
    // is left in it.
    EXPECT_EQ(gradeAlone(rows[5]).project.effWidth, OperationalCase().effWidth) << gradeAlone(rows[5]).error;
    EXPECT_FALSE(gradeAlone(rows[5]).ok());
    // "-" stands for a grade that cannot be given: here the width is used up, 2 - 2 = 0, and in
    // the next row a lamp post's 0.76 exceeds the width of 0.5.
    EXPECT_EQ(gradeAlone(rows[6]).project.losLetter, "-");
    EXPECT_EQ(gradeAlone(rows[7]).project.losLetter, "-");
}

} // namespace
