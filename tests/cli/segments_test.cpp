// pedestrian-calc --segments: tables and layers graded as the program grades projects.

#include "../document/test_files.h"
#include "document/cp950.h"
#include "document/csvreader.h"
#include "document/geojsonreader.h"
#include "document/pff.h"
#include "document/project.h"
#include "run_calc.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

using namespace ped;
using pedtest::calc;
using pedtest::CalcRun;
using pedtest::fixture;
using pedtest::readBytes;
using pedtest::writeBytes;
namespace fs = std::filesystem;

namespace {

// Runs the built program as a separate process on small CSV tables and GeoJSON layers and checks
// its exit status, messages and output. A typical test writes its input with scratchFile, starts
// the program with calc, and takes the output apart with readCsv and column or with Qt's JSON
// parser. In these runs 0 means that everything was graded, 1 that some row, feature or file was
// refused, and 2 a usage mistake. Every run writes to the same calc.out and calc.err in the
// current folder, so runs must follow one another, never overlap. Tests that compare messages pass
// --lang en, because they look for the English words.
const std::string kLevels = fixture("levels/PFFflowlevel.ini");

// The header comes back as record 0, so a table of n rows gives n + 1 records. The check is an
// EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function that
// returns one.
std::vector<CsvRecord> readCsv(const std::string &bytes)
{
    CsvReader reader(memorySource(bytes));
    std::vector<CsvRecord> records;
    CsvRecord record;
    // Declared outside the loop so that the reason for stopping can be checked afterwards. Without
    // that check, output broken halfway would pass for a shorter table.
    CsvReader::Status status;
    while ((status = reader.next(record)) == CsvReader::Status::Record)
        records.push_back(record);
    EXPECT_EQ(status, CsvReader::Status::End) << reader.error();
    return records;
}

// The value of `column` in each data row of a CSV output.
std::vector<std::string> column(const std::vector<CsvRecord> &records, const std::string &name)
{
    std::vector<std::string> values;
    // An output without records makes at(0) throw, which gtest reports as a failure of the calling
    // test.
    const auto &header = records.at(0).fields;
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    // EXPECT_NE does not stop the function, so this return keeps the loop from indexing with the
    // end position. The caller then compares against an empty list and fails as well.
    if (at == header.end())
        return values;
    // Starts at 1 to pass over the header. A row shorter than the header throws in at() rather
    // than yielding a wrong value.
    for (std::size_t i = 1; i < records.size(); ++i)
        values.push_back(records[i].fields.at(static_cast<std::size_t>(at - header.begin())));
    return values;
}

// Returns the full path because the tests search the messages for the file's name exactly as it
// was given to the program.
std::string scratchFile(const std::string &dir, const std::string &name, const std::string &bytes)
{
    const fs::path path = pedtest::scratchDir(dir) / name;
    writeBytes(path.string(), bytes);
    return path.string();
}

TEST(CalcSegments, CsvWithEveryClassAndFlowFormChineseHeadersQuotesAndAMark)
{
    // The rows cover the ways to give a flow: a rate in A1 and A2, an hourly flow without a peak
    // factor in A3, one with factor 1 in A4, and a fifteen-minute count in A5. Classes appear as
    // an English word, a Chinese name and a digit. The quoted fields hold a comma, a line break
    // and doubled quotes, each of which would split or garble a row if quoting were ignored.
    const std::string csv = "\xEF\xBB\xBF"
                            "編號,設施種類,長度,寬度,損失寬度,流率,小時流量,尖峰小時係數,十五分鐘流量,備註\r\n"
                            "A1,commercial,50,1.5,0,70,,,,\"near the station, east side\"\r\n"
                            "A2,通勤區,80,3.5,1.2,120,,,,\"two\nlines\"\r\n"
                            "A3,階梯,20,2,,,1800,,,\r\n"
                            "A4,1,20,2,,,1800,1,,\r\n"
                            "A5,stairs,20,2,,,,,450,\"say \"\"hi\"\"\"\r\n";
    const std::string file = scratchFile("every_class", "walkways.csv", csv);
    const CalcRun run = calc({ "--levels", kLevels, "--segments", file });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.out.starts_with("\xEF\xBB\xBF")) << "a marked table gets its mark back";
    const std::vector<CsvRecord> out = readCsv(run.out);
    // The header and five rows. The line break inside A2's quoted field must not start a sixth
    // row.
    ASSERT_EQ(out.size(), 6u);
    // The first name is compared without the byte order mark, so readCsv has to take the mark off.
    // Input columns come first, in their own order, and the results are appended after them.
    EXPECT_EQ(out[0].fields,
        (std::vector<std::string> { "編號", "設施種類", "長度", "寬度", "損失寬度", "流率", "小時流量", "尖峰小時係數",
            "十五分鐘流量", "備註", "flow_used", "eff_width", "flow_per_width", "density", "los", "los_desc_index",
            "los_colour", "error" }));
    EXPECT_EQ(column(out, "備註"),
        (std::vector<std::string> { "near the station, east side", "two\nlines", "", "", "say \"hi\"" }));
    // A3 has no peak factor: 1800 / 60 = 30 a minute, and 30 / 0.85 = 35.3. A4 gives the factor 1
    // and stays at 30.0, and A5's count gives 450 / 15 = 30.0. A rate given directly is passed on
    // as typed, without an added decimal.
    EXPECT_EQ(column(out, "flow_used"), (std::vector<std::string> { "70", "120", "35.3", "30.0", "30.0" }));
    // The flow is divided by the width that is left after the lost width: 70 / 1.5 = 46.67 for A1,
    // 120 / (3.5 - 1.2) = 52.17 for A2, 35.3 / 2 = 17.65 for A3.
    EXPECT_EQ(column(out, "flow_per_width"), (std::vector<std::string> { "46.67", "52.17", "17.65", "15", "15" }));
    // Commercial 46.67: C; commuter 52.17 (40 < v <= 58): C; stairs 17.65 (16 < v <= 23): B.
    EXPECT_EQ(column(out, "los"), (std::vector<std::string> { "C", "C", "B", "A", "A" }));
    // The index depends on the class as well as the letter: A and C on walkways are 0 and 2, while
    // A and B on stairs are 6 and 7, so stairs count on from 6.
    EXPECT_EQ(column(out, "los_desc_index"), (std::vector<std::string> { "2", "2", "7", "0", "6" }));
    // The colour follows the letter alone: A4 on a walkway and A5 on stairs are both A and share a
    // colour, though their description indexes differ.
    EXPECT_EQ(column(out, "los_colour"), (std::vector<std::string> { "#22a884", "#22a884", "#7ad151", "#fde725", "#fde725" }));
    // Five empty strings, since a graded row still carries the error column.
    EXPECT_EQ(column(out, "error"), std::vector<std::string>(5));
}

TEST(CalcSegments, CodePage950WithSemicolonsAndDecimalCommas)
{
    // The semicolon as separator is what lets 1,5 be read as one number with a decimal comma. The
    // headers for length and width differ from those of the test above, so this covers further
    // accepted names, and the last column is one the program merely carries along.
    const std::string csv = *toCp950("編號;設施種類;設施長度;設施寬度;流率;路段\r\n"
                                     "B1;水平步道(商業區);50;1,5;70;忠孝東路\r\n"
                                     "B2;階梯;10;4;64;捷運出口\r\n");
    const std::string file = scratchFile("cp950", "walkways.csv", csv);
    const CalcRun run = calc({ "--levels", kLevels, "--segments", file, "--format", "csv" });
    EXPECT_EQ(run.status, 0) << run.err;
    // The output is UTF-8, separated as the input was.
    EXPECT_TRUE(run.out.starts_with("編號;設施種類;")) << run.out;
    // The typed 1,5 is echoed untouched, while the computed effective width uses a point. The
    // density is the flow per width over the length: 46.67 / 50 = 0.933. The empty field at the
    // end is the error column.
    EXPECT_NE(run.out.find("B1;水平步道(商業區);50;1,5;70;忠孝東路;70;1.5;46.67;0.933;C;2;#22a884;\r\n"), std::string::npos)
        << run.out;
    // 64 / 4 = 16 lies exactly on the upper bound of grade A for stairs and still counts as A, so
    // the bound belongs to the better grade. The density is 16 / 10 = 1.6.
    EXPECT_NE(run.out.find("B2;階梯;10;4;64;捷運出口;64;4;16;1.6;A;6;#fde725;\r\n"), std::string::npos) << run.out;
}

TEST(CalcSegments, BadRowsAreNamedKeptWithTheirErrorAndTheOthersGraded)
{
    // Each bad row breaks one rule, except "short", which lacks both its width and its flow. Good
    // rows stand first and last, so the last one shows that grading goes on after a run of bad
    // rows.
    const std::string csv = "id,class,length,width,lost_width,flow,hourly,phf\n"
                            "ok1,0,50,1.5,0,70,,\n"
                            "noclass,,50,1.5,0,70,,\n"
                            "badclass,road,50,1.5,0,70,,\n"
                            "badwidth,0,50,wide,0,70,,\n"
                            "negative,0,-5,1.5,0,70,,\n"
                            "noflow,0,50,1.5,0,,,\n"
                            "badphf,0,50,1.5,0,,900,2\n"
                            "narrow,0,50,1.5,1.5,70,,\n"
                            "extra,0,50,1.5,0,70,,,surplus\n"
                            "short,0,50\n"
                            "ok2,1,50,2,0,30,,\n";
    const std::string file = scratchFile("bad_rows", "walkways.csv", csv);
    const CalcRun run = calc({ "--levels", kLevels, "--segments", file, "--lang", "en" });
    // One bad row is enough for status 1, even though the others were graded and written.
    EXPECT_EQ(run.status, 1);
    const std::vector<CsvRecord> out = readCsv(run.out);
    ASSERT_EQ(out.size(), 12u) << "every row stays in the output, in input order";
    EXPECT_EQ(column(out, "id"),
        (std::vector<std::string> { "ok1", "noclass", "badclass", "badwidth", "negative", "noflow", "badphf", "narrow",
            "extra", "short", "ok2" }));
    EXPECT_EQ(column(out, "los"), (std::vector<std::string> { "C", "", "", "", "", "", "", "", "", "", "A" }));
    const std::vector<std::string> errors = column(out, "error");
    // The key is the line in the input file. Row "narrow" shows that a lost width equal to the
    // width is refused too, since it would leave nothing to divide by. A row with too many fields
    // is refused as a whole, whereas a short one is read with its absent fields empty, and its
    // faults are joined by a semicolon.
    const std::vector<std::pair<int, std::string>> expected = {
        { 3, "class: no value" },
        { 4, "class: \"road\" is not a facility class (commercial, commuter, stairs or 0, 1, 2)" },
        { 5, "width: \"wide\" is not a number" },
        { 6, "length: \"-5\" must be more than 0" },
        { 7, "flow: no flow (flow, hourly or count15)" },
        { 8, "phf: \"2\" is not between 0.25 and 1" },
        { 9, "lost_width: the lost width 1.5 is not less than the width 1.5: no effective width" },
        { 10, "the row has 9 fields, the header 8" },
        { 11, "width: no value; flow: no flow (flow, hourly or count15)" },
    };
    for (const auto &[line, error] : expected) {
        EXPECT_EQ(errors.at(static_cast<std::size_t>(line - 2)), error) << line;
        // The same text must appear in the row's error field and on standard error, there with
        // file and line in front. The closing newline in the search proves that nothing follows
        // it.
        EXPECT_NE(run.err.find(file + ": line " + std::to_string(line) + ": " + error + "\n"), std::string::npos)
            << line << "\n"
            << run.err;
    }
    EXPECT_NE(run.err.find(file + ": 9 of 11 segments could not be graded"), std::string::npos) << run.err;
}

TEST(CalcSegments, GeoJsonLayerWithPointsAndLinesComesBackAsAValidLayer)
{
    // Four features: a sound point, a line with Chinese keys and an old "los" value, a line whose
    // width is an object, and one that a trailing comma makes malformed. The second "coordinates"
    // pair and the other members have no part in the grading and must survive it.
    const std::string layer = R"({"type": "FeatureCollection", "name": "walkways",
"crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:OGC:1.3:CRS84"}},
"features": [
{"type": "Feature", "id": 7, "geometry": {"type": "Point", "coordinates": [121.5654, 25.0330]},
 "properties": {"id": "P1", "class": "commercial", "length": 50, "width": 1.5, "flow": 70, "street": "信義路"}},
{"type": "Feature", "geometry": {"type": "LineString", "coordinates": [[121.5, 25.0], [121.5005, 25.0002]]},
 "properties": {"id": "L1", "設施種類": 2, "長度": 20, "寬度": 2.0, "count15": 450, "los": "stale"}},
{"type": "Feature", "geometry": {"type": "LineString", "coordinates": [[1, 2], [3, 4]]},
 "properties": {"id": "L2", "class": 0, "length": 50, "width": {"value": 2}, "flow": 10}},
{"type": "Feature", "geometry": null, "properties": {"id": "L3", "class": 0, "length": 50, "width": 2, "flow": 10,}}
]})";
    const std::string file = scratchFile("layer", "walkways.geojson", layer);
    const CalcRun run = calc({ "--levels", kLevels, "--segments", file, "--lang", "en" });
    EXPECT_EQ(run.status, 1) << "two features are bad";
    EXPECT_NE(run.err.find(file + ": feature 3 (line 8): width: is an object or a list, not a value"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(file + ": feature 4 (line 10): not valid JSON"), std::string::npos) << run.err;

    // Parsing the whole output proves that the malformed text of feature 4 was not copied into it,
    // because that would make the entire document invalid.
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << run.out;
    const QJsonObject collection = doc.object();
    EXPECT_EQ(collection.value("type").toString(), "FeatureCollection");
    EXPECT_EQ(collection.value("name").toString(), "walkways");
    EXPECT_EQ(collection.value("crs").toObject().value("properties").toObject().value("name").toString(),
        "urn:ogc:def:crs:OGC:1.3:CRS84");
    const QJsonArray features = collection.value("features").toArray();
    // The malformed feature keeps its place, so positions in the output match those in the input.
    ASSERT_EQ(features.size(), 4);

    const QJsonObject point = features.at(0).toObject();
    // This is the feature's own id, which is separate from the "P1" among its properties. Both
    // have to be kept.
    EXPECT_EQ(point.value("id").toInt(), 7);
    EXPECT_EQ(point.value("geometry").toObject().value("type").toString(), "Point");
    EXPECT_EQ(point.value("geometry").toObject().value("coordinates").toArray().at(1).toDouble(), 25.0330);
    const QJsonObject p = point.value("properties").toObject();
    EXPECT_EQ(p.value("street").toString(), "信義路");
    EXPECT_EQ(p.value("flow_per_width").toDouble(), 46.67);
    EXPECT_EQ(p.value("los").toString(), "C");
    EXPECT_EQ(p.value("los_colour").toString(), "#22a884");
    // QJsonValue calls a missing member undefined, not null, so this passes only if "error" is
    // written with the value null.
    EXPECT_TRUE(p.value("error").isNull());

    const QJsonObject line = features.at(1).toObject();
    EXPECT_EQ(line.value("geometry").toObject().value("coordinates").toArray().size(), 2);
    const QJsonObject l = line.value("properties").toObject();
    // 450 / 15 = 30, and over a width of 2 that gives the 15 behind the grade A. A number is
    // accepted as the class here, just as its text is in a CSV table.
    EXPECT_EQ(l.value("flow_used").toDouble(), 30);
    EXPECT_EQ(l.value("los").toString(), "A") << "the stale result is replaced (stairs, 15 p/min/m)";

    const QJsonObject bad = features.at(2).toObject().value("properties").toObject();
    EXPECT_TRUE(bad.value("los").isNull());
    EXPECT_EQ(bad.value("width").toObject().value("value").toInt(), 2) << "kept as it was";
    // What is left of the malformed feature is a valid Feature whose properties hold at least the
    // error text.
    EXPECT_EQ(features.at(3).toObject().value("type").toString(), "Feature");
    EXPECT_FALSE(features.at(3).toObject().value("properties").toObject().value("error").toString().isEmpty());
}

TEST(CalcSegments, MadeProjectsReadBackToTheSameValuesAndGrades)
{
    // The first two ids differ only in case and contain a slash, which cannot be part of a file
    // name. The third has no id and counts obstacles instead of giving a lost width, and the
    // fourth cannot be graded.
    const std::string csv = "id,class,length,width,flow,lost_width,路燈,樹\n"
                            "Main St/1,0,50,1.5,70,,,\n"
                            "main st/1,1,80,3.5,120,1.2,,\n"
                            ",2,20,2,30,,1,2\n"
                            "bad,2,20,x,30,,,\n";
    const std::string file = scratchFile("projects", "walkways.csv", csv);
    // The test does not create this folder, and its name holds a blank, so the program has to cope
    // with both.
    const fs::path dir = fs::path(file).parent_path() / "out projects";
    const CalcRun run = calc({ "--levels", kLevels, "--segments", file, "--make-projects", dir.string() });
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<CsvRecord> out = readCsv(run.out);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order. Sorted by bytes, the capital M comes before the
    // small letters.
    std::sort(names.begin(), names.end());
    // Safe and unique names, the unnamed one after its line; no project for the bad row.
    EXPECT_EQ(names, (std::vector<std::string> { "Main St_1.PFF", "main st_1-2.PFF", "segment-4.PFF" }));

    const LevelTables tables = loadLevelTables(kLevels).tables;
    const char *const files[] = { "Main St_1.PFF", "main st_1-2.PFF", "segment-4.PFF" };
    for (std::size_t i = 0; i < 3; ++i) {
        // openProject is given the level tables that the run itself used, so the values in the
        // project can be held against those in the output row.
        const ReadResult opened = openProject((dir / files[i]).string(), &tables, { 2026, 1, 5 });
        ASSERT_TRUE(opened.ok()) << opened.message();
        const auto &c = std::get<OperationalCase>(*opened.project);
        // Record 0 is the header, so file i belongs to record i + 1. The eight input columns are
        // followed by flow_used at 8, which puts eff_width at 9, flow_per_width at 10, density at
        // 11 and los at 12. Adding an input column shifts these indexes.
        const std::vector<std::string> &row = out.at(i + 1).fields;
        // This comparison works because the table gives the classes as digits. A class typed as a
        // word would be echoed as that word.
        EXPECT_EQ(std::to_string(c.facilityClass), row[1]) << files[i];
        EXPECT_EQ(c.length, row[2]);
        EXPECT_EQ(c.width, row[3]);
        EXPECT_EQ(c.flow, row[4]);
        EXPECT_EQ(c.effWidth, row[9]) << files[i];
        EXPECT_EQ(c.flowPerWidth, row[10]);
        EXPECT_EQ(c.density, row[11]);
        EXPECT_EQ(c.losLetter, row[12]);
        // The slash that became an underscore in the file name is still in the route. For the
        // third row both sides are empty: the name segment-4 is used for the file and not put into
        // the data.
        EXPECT_EQ(c.basic.route, row[0]) << "the id as the route, its blanks read back as typed";
    }
    // The obstacles counted are ticked in the project: a lamp post and a tree, 0.76 m.
    const ReadResult third = readProject((dir / "segment-4.PFF").string(), { 2026, 1, 5 });
    const auto &c = std::get<OperationalCase>(*third.project);
    EXPECT_TRUE(c.obstacles[0][0].checked);
    EXPECT_TRUE(c.obstacles[2][3].checked);
    EXPECT_EQ(c.lostWidth, "0.76");
    EXPECT_FALSE(c.noObstacles);
}

TEST(CalcSegments, FilesThatAreNoSegmentTablesAndUsageMistakes)
{
    const std::string pff = fixture("pff/operational_edited.PFF");
    // Each case adds its arguments to a common beginning and gives the expected status and a part
    // of the message.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 8 characters of text and 3 control bytes make 11.
    const std::string binary = scratchFile("binary", "x.csv", std::string("id,class\0\x01\x02", 11));
    const std::string empty = scratchFile("empty", "x.csv", "\n \n");
    const std::string headerOnly = scratchFile("header_only", "x.csv", "id,class,width\n");
    const std::string notCollection = scratchFile("feature", "x.geojson", "{\"type\": \"Feature\", \"properties\": {}}");
    // Contents that are no segment table, and a file that cannot be opened, end with status 1.
    // Mistakes in the arguments themselves end with 2, even where the named file would be refused
    // as well.
    const std::vector<Case> cases = {
        { { "--segments", pff }, 1, pff + ": the first row is not the header of a segment table" },
        { { "--segments", binary }, 1, binary + ": not a CSV table or a GeoJSON layer of segments" },
        { { "--segments", empty }, 1, empty + ": the file is empty" },
        { { "--segments", headerOnly }, 1, headerOnly + ": line 1: the header has no column for: length" },
        { { "--segments", notCollection }, 1,
            notCollection + ": line 1: the type is \"Feature\", not \"FeatureCollection\"; reading stopped" },
        { { "--segments", "missing.csv" }, 1, "missing.csv: cannot open" },
        { { "--segments", headerOnly, pff }, 2, "--segments takes no project files" },
        { { "--segments", headerOnly, "--format", "xml" }, 2, "invalid value \"xml\" for option --format" },
        { { "--segments" }, 2, "option --segments needs a value" },
    };
    for (const Case &c : cases) {
        std::vector<std::string> args { "--levels", kLevels, "--lang", "en" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CalcRun run = calc(args);
        EXPECT_EQ(run.status, c.status) << c.err << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // Counting the lines proves that nothing else is reported: one message for a refused file,
        // and two lines for a usage mistake.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 2 ? 2 : 1) << run.err;
    }
}

TEST(CalcSegments, OutIsReplacedOnlyByACompleteResult)
{
    const std::string good = scratchFile("out_good", "in.csv", "id,class,length,width,flow\na,0,50,1.5,70\n");
    const fs::path out = fs::path(good).parent_path() / "result.geojson";
    // A table can be written as a layer, since --format is independent of the kind of input.
    const CalcRun first = calc({ "--levels", kLevels, "--segments", good, "--out", out.string(), "--format", "geojson" });
    EXPECT_EQ(first.status, 0) << first.err;
    // With --out the result goes to the file and standard output stays empty.
    EXPECT_EQ(first.out, "");
    const std::string written = readBytes(out.string());
    EXPECT_NE(written.find("\"los\": \"C\""), std::string::npos) << written;

    // An input that cannot be read to its end leaves the earlier result as it was.
    const std::string broken
        = scratchFile("out_broken", "in.csv", "id,class,length,width,flow\nb,0,50,1.5,70\nc,0,50,\"1.5,70\n");
    const CalcRun second = calc({ "--levels", kLevels, "--segments", broken, "--out", out.string(), "--lang", "en" });
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find(broken + ": line 3: a quoted field is not closed; reading stopped"), std::string::npos)
        << second.err;
    // A comparison of all bytes, so even a truncated or partly rewritten file would be noticed.
    EXPECT_EQ(readBytes(out.string()), written);
    // After one successful and one failed run, the folder of the output may hold no file whose
    // name begins with ".ped-". The comparison adds 1 for each such file.
    std::size_t leftovers = 0;
    for (const auto &entry : fs::directory_iterator(out.parent_path()))
        leftovers += entry.path().filename().string().starts_with(".ped-");
    EXPECT_EQ(leftovers, 0u);
}

// A row of more than 10,000 fields, or longer than 1 MiB with its separators, stops the reading
// at its line; the rows before it are graded and written.
TEST(CalcSegments, AnOverwideRowStopsTheReadingAtItsLine)
{
    const std::string header = "id,class,length,width,flow\n";
    const std::string good = "a,0,50,1.5,70\n";
    struct Case {
        std::string name;
        std::string row;
        std::string error;
    };
    // Both rows go just one past their limit. 10,000 commas separate 10,001 fields, and the 11
    // bytes before the sevens plus 1,048,576 - 10 sevens make 1,048,577 bytes without the line
    // end.
    const std::vector<Case> cases = {
        { "fields.csv", std::string(10000, ',') + "\n", "a row of more than 10000 fields" },
        { "bytes.csv", "b,0,50,1.5," + std::string((1 << 20) - 10, '7') + "\n", "a row longer than 1048576 bytes" },
    };
    for (const Case &c : cases) {
        // The sound row after the oversized one must not be graded. This is why the output below
        // has two records, the header and the first row, and not three.
        const std::string file = scratchFile("overwide", c.name, header + good + c.row + good);
        const CalcRun run = calc({ "--levels", kLevels, "--segments", file, "--lang", "en" });
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(file + ": line 3: " + c.error + "; reading stopped"), std::string::npos) << run.err;
        const std::vector<CsvRecord> out = readCsv(run.out);
        ASSERT_EQ(out.size(), 2u) << c.name;
        EXPECT_EQ(column(out, "los"), std::vector<std::string> { "C" }) << c.name;
    }
}

// A long table is graded in batches (on two threads where there are two processors): its rows
// come back in input order, its bad rows named in order with their lines, and each row as it is
// when a short table (one batch) holds it.
TEST(CalcSegments, ALongTableComesBackInOrderAsItsRowsDoAlone)
{
    const std::string header = "id,class,length,width,lost_width,flow,hourly,count15,street\n";
    std::vector<std::string> rows;
    std::string expectedErrors;
    // The values are derived from i, so the table is the same in every run. Every 97th width is
    // the word "wide", which makes 25 bad rows. The lost width runs from 0.0 to 0.6 and the
    // smallest width is 1, so no other row fails for want of effective width.
    for (int i = 1; i <= 2500; ++i) {
        std::string row = "S" + std::to_string(i) + "," + std::to_string(i % 3) + "," + std::to_string(4 + i % 296) + ","
            + (i % 97 == 0 ? "wide" : std::to_string(1 + i % 13)) + "," + std::to_string(i % 7 / 10.0).substr(0, 3) + ",";
        // The remainder by 3 picks the flow column, and the commas keep the other two empty. Some
        // flows come out as 0, such as row 903 with 903 % 301, and they are not among the expected
        // errors: a flow of zero is a value, unlike an empty field.
        row += i % 3 == 0 ? std::to_string(i % 301) + ",," : i % 3 == 1 ? "," + std::to_string(i * 7 % 9000) + "," : ",,"
                + std::to_string(i * 3 % 2000);
        row += ",\"Street " + std::to_string(i % 50) + ", north\"\n";
        rows.push_back(row);
        // Row i stands on line i + 1 below the header, so row 97 adds ":98:". The colons keep
        // neighbouring numbers from running together.
        if (i % 97 == 0)
            expectedErrors += ":" + std::to_string(i + 1) + ":";
    }
    std::string whole = header;
    for (const std::string &r : rows)
        whole += r;
    const std::string file = scratchFile("long_table", "long.csv", whole);
    const CalcRun run = calc({ "--levels", kLevels, "--segments", file, "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    // The bad rows, named in input order by their lines.
    std::string namedLines;
    // Walks through standard error from one message to the next. The 7 is the length of ": line ",
    // so the position lands on the number, which ends at the next colon. The summary at the end
    // lacks that text and is passed over.
    for (std::size_t at = 0; (at = run.err.find(file + ": line ", at)) != std::string::npos;) {
        at += file.size() + 7;
        namedLines += ":" + run.err.substr(at, run.err.find(':', at) - at) + ":";
    }
    EXPECT_EQ(namedLines, expectedErrors);

    // The same rows, a hundred to a table.
    std::string pieces;
    // 2,500 rows make exactly 25 tables of a hundred. The inner loop has no bound of its own, so
    // the number of rows must stay a multiple of 100.
    for (std::size_t first = 0; first < rows.size(); first += 100) {
        std::string part = header;
        for (std::size_t i = first; i < first + 100; ++i)
            part += rows[i];
        const CalcRun alone
            = calc({ "--levels", kLevels, "--segments", scratchFile("long_table", "part.csv", part), "--lang", "en" });
        // rfind with position 0 tests for a prefix. The first CR LF ends the header because no
        // column name contains a line break, and the 2 takes the line end along.
        ASSERT_EQ(alone.out.rfind(run.out.substr(0, run.out.find("\r\n") + 2), 0), 0u) << "the same header";
        // Only the rows are joined. Standard error is left out of the comparison, since a row has
        // a different line in its short table.
        pieces += alone.out.substr(alone.out.find("\r\n") + 2);
    }
    // (Compared as a whole; the texts are too long to show.)
    EXPECT_TRUE(run.out.substr(run.out.find("\r\n") + 2) == pieces);
    EXPECT_EQ(readCsv(run.out).size(), rows.size() + 1);
}

TEST(CalcSegments, AnOutputThatIsTheInputIsRefusedAndTheInputKept)
{
    const std::string bytes = "id,class,length,width,flow\na,0,50,1.5,70\n";
    const std::string input = scratchFile("out_is_input", "in.csv", bytes);
    const fs::path link = fs::path(input).parent_path() / "link.csv";
    const fs::path hard = fs::path(input).parent_path() / "hard.csv";
    // Both calls throw if the name already exists, so the folder has to start without the links.
    fs::create_symlink(input, link);
    fs::create_hard_link(input, hard);
    // Three names for one file. Comparing path texts would catch the first alone; the symbolic
    // link has to be followed, and the hard link can be recognised only by the identity of the
    // file.
    for (const std::string &out : { input, link.string(), hard.string() }) {
        const CalcRun run = calc({ "--levels", kLevels, "--segments", input, "--out", out, "--lang", "en" });
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_NE(run.err.find("the output file " + out + " is the input file " + input), std::string::npos) << run.err;
        // Checked after each run, because opening the output for writing would already have
        // emptied the input.
        EXPECT_EQ(readBytes(input), bytes) << out;
    }
}

TEST(CalcSegments, MadeProjectsReplaceNothingTheUserHad)
{
    // The input itself named like a segment's project, a hand-made project, and an output in
    // the projects' folder named like one.
    const std::string csv = "id,class,length,width,flow\nseg,0,50,1.5,70\ng1,0,50,3,100\ng2,0,50,3,10\n";
    const fs::path dir = pedtest::scratchDir("keep_projects");
    const std::string input = (dir / "seg.PFF").string();
    writeBytes(input, csv);
    writeBytes((dir / "g1.PFF").string(), "hand made");
    const std::string out = (dir / "g2.PFF").string();
    struct Case {
        std::vector<std::string> extra;
        const char *g1; // the hand-made file afterwards
    };
    // The order matters: the run with --replace overwrites the hand-made file, so the run that
    // must keep it goes first. A null g1 means that a project is expected in its place. By the
    // second run the output exists already, and --replace must still not let a project take its
    // place.
    for (const Case &c : { Case { {}, "hand made" }, Case { { "--replace" }, nullptr } }) {
        SCOPED_TRACE(c.extra.empty() ? "without --replace" : "with --replace");
        std::vector<std::string> args { "--lang", "en", "--levels", kLevels, "--segments", input, "--make-projects",
            dir.string(), "--out", out };
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CalcRun run = calc(args);
        // The status is 1 in both runs, since the projects for the input and the output are
        // refused even with --replace.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(readBytes(input), csv);
        if (c.g1)
            EXPECT_EQ(readBytes((dir / "g1.PFF").string()), c.g1);
        else
            EXPECT_TRUE(readBytes((dir / "g1.PFF").string()).starts_with("0\r\n"));
        // The output is the table, not a project; each refused project is said in its row.
        const std::vector<CsvRecord> rows = readCsv(readBytes(out));
        // A project that cannot be written is reported in the error column although its segment
        // has a grade, so a filled error field does not imply an empty los.
        const std::vector<std::string> errors = column(rows, "error");
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_NE(errors[0].find("project " + input + ": it is the file " + input), std::string::npos) << errors[0];
        if (c.g1)
            EXPECT_NE(errors[1].find("is left as it is"), std::string::npos) << errors[1];
        else
            EXPECT_EQ(errors[1], "");
        EXPECT_NE(errors[2].find("it is the file " + out), std::string::npos) << errors[2];
        // Graded all the same.
        EXPECT_EQ(column(rows, "los"), (std::vector<std::string> { "C", "C", "A" }));
        EXPECT_NE(run.err.find("cannot write the project " + input), std::string::npos) << run.err;
    }
}

// Each segment file of the fuzz corpus (hostile ones among them) in every output format that
// is JSON: the output is JSON as the grammar has it (no raw control characters), and Qt's
// parser reads it unless a number is beyond a double (kept as the input wrote it).
TEST(CalcSegments, JsonOutputsOfTheFuzzCorpusAreValidJson)
{
    // Counts the outputs that were really checked. Without the minimum at the end, the test would
    // also pass if every file were refused.
    int outputs = 0;
    for (const auto &entry : fs::directory_iterator(fs::path(PED_FIXTURES_DIR).parent_path() / "fuzz" / "corpus" / "segments")) {
        const std::string file = entry.path().string();
        const bool layer = entry.path().extension() == ".geojson";
        for (const char *format : { "json", "geojson" }) {
            // Files that are not layers are tried as plain JSON only.
            if (!layer && std::string(format) == "geojson")
                continue;
            SCOPED_TRACE(file + " as " + format);
            const CalcRun run = calc({ "--levels", kLevels, "--segments", file, "--format", format });
            // Hostile files may well end with 1. A status of 2 would mean a wrong command line,
            // and a crash shows as 128 plus the signal.
            ASSERT_LT(run.status, 2) << run.err;
            if (run.out.empty())
                continue; // refused before any output
            ++outputs;
            // The grammar is checked apart from Qt, whose parser is more lenient in places and
            // stricter about the range of numbers.
            EXPECT_TRUE(isJsonText(run.out)) << run.out;
            QJsonParseError error {};
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
            // 1e309 is correct JSON but above the largest double, about 1.8e308, so Qt reports an
            // illegal number. That error is excused only when this very number is in the output.
            EXPECT_TRUE(error.error == QJsonParseError::NoError
                || (error.error == QJsonParseError::IllegalNumber && run.out.find("1e309") != std::string::npos))
                << error.errorString().toStdString() << "\n" << run.out;
        }
    }
    EXPECT_GE(outputs, 8);
}

TEST(CalcSegments, NumbersAreWrittenInJsonsFormAndControlCharactersEscaped)
{
    // The first four flows are forms that a table may use but JSON forbids: a plus sign, no digit
    // before or after the point, and leading zeros. The last, 1e1, is valid JSON and must stay as
    // it is instead of becoming 10.
    const std::string csv = scratchFile("json_forms", "forms.csv",
        "id,class,length,width,flow\na,0,50,3,+2\nb,0,50,3,.5\nc,0,50,3,3.\nd,0,50,3,007\ne,0,50,3,1e1\n");
    const CalcRun run = calc({ "--levels", kLevels, "--segments", csv, "--format", "json" });
    ASSERT_EQ(run.status, 0) << run.err;
    // The comma in each search text marks the end of the number, so 2.0 would not pass for 2.
    for (const char *written : { "\"flow_used\": 2,", "\"flow_used\": 0.5,", "\"flow_used\": 3,", "\"flow_used\": 7,",
             "\"flow_used\": 1e1," })
        EXPECT_NE(run.out.find(written), std::string::npos) << written << "\n" << run.out;
    // The input's own texts stay as they were written.
    EXPECT_NE(run.out.find("\"flow\": \"+2\""), std::string::npos) << run.out;

    // The zero byte is added as a character of its own because a literal would end there. JSON
    // forbids raw control characters in strings, yet this input is accepted and they are escaped
    // on the way out.
    const std::string layer = scratchFile("json_nul", "nul.geojson",
        std::string("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"geometry\":null,"
                    "\"properties\":{\"id\":\"a")
            + '\0' + "b\x1f\",\"class\":0,\"length\":50,\"width\":3,\"flow\":10}}]}");
    const CalcRun nul = calc({ "--levels", kLevels, "--segments", layer });
    ASSERT_EQ(nul.status, 0) << nul.err;
    EXPECT_NE(nul.out.find("\"id\": \"a\\u0000b\\u001f\""), std::string::npos) << nul.out;
    EXPECT_TRUE(isJsonText(nul.out)) << nul.out;
}

// Qt's parser takes numbers JSON does not (".5"); what would be copied into the output as
// written is refused instead, in a member of the collection and in a feature alike.
TEST(CalcSegments, NumbersThatAreNoJsonAreRefusedWhereTheyWouldBeCopied)
{
    const std::string graded = "{\"type\":\"Feature\",\"geometry\":null,\"properties\":{\"class\":0,\"length\":50,"
                               "\"width\":3,\"flow\":10}}";
    struct Case {
        const char *what;
        std::string layer;
        const char *said; // after the file's name
        // Decides whether an output file must exist. A fault in the collection itself stops the
        // reading and leaves no output, while a fault within one feature costs that feature alone.
        bool written; // the other feature graded and written
    } cases[] = {
        { "a member of the collection", "{\"type\":\"FeatureCollection\",\"bbox\":[.5,1],\"features\":[\n" + graded + "]}\n",
            ": line 1: JSON syntax error; reading stopped", false },
        { "a feature's geometry",
            "{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\","
            "\"coordinates\":[.5,1]},\"properties\":{\"class\":0,\"length\":50,\"width\":3,\"flow\":10}},\n"
                + graded + "]}\n",
            ": feature 1 (line 2): JSON syntax error", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string layer = scratchFile("lenient_numbers", "l.geojson", c.layer);
        const CalcRun run = calc({ "--lang", "en", "--levels", kLevels, "--segments", layer, "--out", layer + ".out" });
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(layer + c.said), std::string::npos) << run.err;
        // An ASSERT, because the checks below read this file.
        ASSERT_EQ(fs::exists(layer + ".out"), c.written);
        if (!c.written)
            continue;
        const std::string out = readBytes(layer + ".out");
        EXPECT_TRUE(isJsonText(out)) << out;
        EXPECT_EQ(out.find("[.5"), std::string::npos) << out;
        EXPECT_NE(out.find("\"los\": \"A\""), std::string::npos) << out;
        // Removed so that no later case finds the output of an earlier one and takes it for its
        // own.
        fs::remove(layer + ".out");
    }
}

TEST(CalcSegments, FeaturesInErrorKeepTheirGeometryIdAndProperties)
{
    // The first feature has a number where its properties should be, the second a width beyond the
    // range of a double. Both are well-formed JSON, so everything but the grade can be kept.
    const std::string layer = scratchFile("geometry_kept", "errors.geojson",
        "{\"type\":\"FeatureCollection\",\"features\":[\n"
        "{\"type\":\"Feature\",\"id\":7,\"geometry\":{\"type\":\"Point\",\"coordinates\":[3,4]},\"properties\":5},\n"
        "{\"type\":\"Feature\",\"id\":\"w\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[5,6]},"
        "\"properties\":{\"class\":0,\"length\":50,\"width\":1e309,\"flow\":10}}\n]}\n");
    const CalcRun run = calc({ "--lang", "en", "--levels", kLevels, "--segments", layer });
    EXPECT_EQ(run.status, 1) << run.err;
    // The geometry has no blanks after its colons, unlike the text around it, which shows that it
    // is copied as the input wrote it. The id is written without quotes, so it has stayed a
    // number.
    EXPECT_NE(run.out.find("{\"type\": \"Feature\", \"id\": 7, \"geometry\": {\"type\":\"Point\",\"coordinates\":[3,4]}, "
                           "\"properties\": {"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"error\": \"\\\"properties\\\" is not a JSON object\""), std::string::npos) << run.out;
    // The width is still the bare number 1e309. Qt's parser would reject it, so this test searches
    // the text instead of parsing the output.
    EXPECT_NE(run.out.find("\"id\": \"w\", \"geometry\": {\"type\":\"Point\",\"coordinates\":[5,6]}, \"properties\": "
                           "{\"class\": 0, \"length\": 50, \"width\": 1e309, \"flow\": 10,"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"error\": \"width: \\\"1e309\\\" is not a number\""), std::string::npos) << run.out;
}

TEST(CalcSegments, TheFieldThatHoldsTheTextIsNamed)
{
    // Each row has the unusable number in a different column, among them the three that can give
    // the flow. An error that always named "flow" would send the user to an empty field.
    const std::string csv = scratchFile("field_named", "big.csv",
        "id,class,length,width,flow,hourly,count15\n"
        "a,0,1e309,3,100,,\nb,0,50,3,1e309,,\nc,0,50,3,,1e309,\nd,0,50,3,,,1e309\ne,0,50,1e309,10,,\n");
    const CalcRun run = calc({ "--lang", "en", "--levels", kLevels, "--segments", csv });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(column(readCsv(run.out), "error"),
        (std::vector<std::string> { "length: \"1e309\" is not a number", "flow: \"1e309\" is not a number",
            "hourly: \"1e309\" is not a number", "count15: \"1e309\" is not a number",
            "width: \"1e309\" is not a number" }));
}

TEST(CalcSegments, ALayerWithAMemberTwiceIsRefusedAtItsLine)
{
    // "name" plays no part in the grading, so the rule holds for more than the members the reader
    // needs.
    for (const char *member : { "features", "type", "name" }) {
        SCOPED_TRACE(member);
        const std::string second = std::string("\"") + member + "\": " + (std::string(member) == "features" ? "[]" : "\"FeatureCollection\"");
        const std::string layer = scratchFile("duplicate_member", "twice.geojson",
            "{\"type\": \"FeatureCollection\", \"name\": \"x\",\n\"features\": [{\"type\": \"Feature\", \"geometry\": null, "
            "\"properties\": {\"class\": 0, \"length\": 50, \"width\": 3, \"flow\": 10}}],\n"
                + second + "}\n");
        const CalcRun run = calc({ "--lang", "en", "--levels", kLevels, "--segments", layer, "--out", layer + ".out" });
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(": line 3: the FeatureCollection has \"" + std::string(member) + "\" twice"), std::string::npos)
            << run.err;
        // No output file may appear, although the one feature could have been graded.
        EXPECT_FALSE(fs::exists(layer + ".out"));
    }
}

TEST(CalcSegments, LeadingBlanksLongerThanTheReadAheadAreReadPast)
{
    // More blanks than the 4 KiB read ahead before a table: the rows are graded and each keeps
    // its line, whichever line ends the blanks use.
    std::string mixed(5000, '\n');
    for (int i = 0; i < 300; ++i)
        mixed += "   \r\n\r"; // two lines each
    std::string crlf;
    for (int i = 0; i < 3000; ++i)
        crlf += "\r\n";
    struct Case {
        const char *what;
        std::string blanks;
        // Row b comes three lines after the blank ones: 5,000 + 3 for the line feeds. A CR LF pair
        // counts once, hence 3,000 + 3, and the spaces after the byte order mark fill a single
        // line, hence 1 + 3.
        int badLine; // the row "b" after the heading and the row "a"
    } cases[] = {
        { "LF", std::string(5000, '\n'), 5003 },
        { "CR LF", crlf, 3003 },
        { "lone CR", std::string(5000, '\r'), 5003 },
        { "LF, CR LF and lone CR with spaces", mixed, 5603 },
        { "a byte order mark, spaces and a tab", "\xEF\xBB\xBF" + std::string(8000, ' ') + "\t\n", 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table = c.blanks + "id,class,length,width,flow\na,0,50,3,10\nb,0,50,3,x\n";
        const CalcRun csv = calc({ "--lang", "en", "--levels", kLevels, "--segments", scratchFile("blanks", "t.csv", table) });
        EXPECT_EQ(csv.status, 1) << csv.err;
        EXPECT_EQ(csv.err.find("the file is empty"), std::string::npos) << csv.err;
        // column would throw on an empty output and end the test. Recording the failure and going
        // on lets the other kinds of blanks still be tried.
        if (csv.out.empty()) {
            ADD_FAILURE() << "nothing graded: " << csv.err;
            continue;
        }
        EXPECT_EQ(column(readCsv(csv.out), "los"), (std::vector<std::string> { "A", "" }));
        EXPECT_NE(csv.err.find(": line " + std::to_string(c.badLine) + ": flow: \"x\" is not a number"), std::string::npos)
            << csv.err;
    }

    const std::string layer = std::string(10000, ' ') + "\n\n\n{\"type\": \"FeatureCollection\", \"features\": [\n"
        "{\"type\": \"Feature\", \"geometry\": null, \"properties\": {\"class\": 0, \"length\": 5, \"width\": 3, \"flow\": 1}},\n"
        "{\"type\": \"Feature\", \"geometry\": null, \"properties\": 1}]}\n";
    const CalcRun json = calc({ "--lang", "en", "--levels", kLevels, "--segments", scratchFile("blanks", "l.geojson", layer) });
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_NE(json.out.find("\"los\": \"A\""), std::string::npos) << json.out;
    EXPECT_NE(json.err.find("feature 2 (line 6)"), std::string::npos) << json.err;

    // Blanks alone are still an empty file.
    const CalcRun empty = calc({ "--lang", "en", "--levels", kLevels, "--segments",
        scratchFile("blanks", "e.csv", std::string(20000, ' ') + std::string(3000, '\n')) });
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("the file is empty"), std::string::npos) << empty.err;
}

TEST(CalcSegments, TableAndJsonShowTheSameResults)
{
    // Row b has a width that is no number and a note that is a single letter and a quote, written
    // doubled as CSV requires.
    const std::string file
        = scratchFile("formats", "in.csv", "id,class,length,width,flow,note\na,0,50,1.5,70,x\nb,0,50,x,70,\"q\"\"\"\n");
    const CalcRun json = calc({ "--levels", kLevels, "--segments", file, "--format", "json", "--lang", "en" });
    EXPECT_EQ(json.status, 1);
    QJsonParseError error {};
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    // JSON output is an array with one object per row and no entry for the header.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toObject().value("los").toString(), "C");
    EXPECT_EQ(rows.at(0).toObject().value("eff_width").toDouble(), 1.5);
    EXPECT_EQ(rows.at(1).toObject().value("note").toString(), "q\"");
    EXPECT_TRUE(rows.at(1).toObject().value("los").isNull());
    EXPECT_EQ(rows.at(1).toObject().value("error").toString(), "width: \"x\" is not a number");

    const CalcRun table = calc({ "--levels", kLevels, "--segments", file, "--format", "table", "--lang", "en" });
    EXPECT_EQ(table.status, 1);
    // Columns are as wide as their longest entry, here the header names, with two blanks between
    // them. The line feed that starts the row's search text below ties it to the beginning of a
    // line.
    EXPECT_TRUE(table.out.starts_with("id  class  length  width  flow  note  flow_used  eff_width")) << table.out;
    EXPECT_NE(table.out.find("\na   0      50      1.5    70    x            70        1.5           46.67"),
        std::string::npos)
        << table.out;
}

// Under --standard, each segment carries the grade its project gets under each standard.
TEST(CalcSegments, StandardGradesAreThoseOfTheSegmentsProjects)
{
    // Both runs start in this folder and neither is given --levels, so segments and projects are
    // graded from the same tables.
    const fs::path build = PED_BINARY_DIR;
    // There is no column for the peak factor, so w2 takes the default one: 1800 / 60 / 0.85 =
    // 35.3, over 2.3 m about 15.3. The stairs come to 95 / 2 = 47.5 and 30 / 3 = 10.
    const std::string csv = "id,class,length,width,lost_width,flow,hourly\n"
                            "w1,commercial,50,1.5,0,70,\n"
                            "w2,commuter,80,3.5,1.2,,1800\n"
                            "s1,stairs,20,2,0,95,\n"
                            "s2,stairs,20,3,0,30,\n"
                            "bad,stairs,20,x,0,30,\n";
    const std::string file = scratchFile("graded-by-standards", "walkways.csv", csv);
    const fs::path dir = fs::path(file).parent_path() / "projects";
    const CalcRun run = calc({ "--segments", file, "--standard", "all", "--make-projects", dir.string() }, build);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<CsvRecord> segments = readCsv(run.out);
    ASSERT_EQ(segments.size(), 6u);

    std::vector<std::string> projects;
    // Listed by hand in the order of the rows, so the two outputs can be compared column by
    // column. The bad row has no project, which leaves four.
    for (const char *name : { "w1", "w2", "s1", "s2" })
        projects.push_back((dir / (std::string(name) + ".PFF")).string());
    std::vector<std::string> args { "--standard", "all", "--format", "csv" };
    args.insert(args.end(), projects.begin(), projects.end());
    const CalcRun graded = calc(args, build);
    EXPECT_EQ(graded.status, 0) << graded.err;
    const std::vector<CsvRecord> asProjects = readCsv(graded.out);
    ASSERT_EQ(asProjects.size(), 5u);

    std::size_t standards = 0;
    // The column names are taken from the projects' output, and column reports a failure if the
    // segments' output lacks one of them.
    for (const std::string &name : asProjects[0].fields) {
        if (!name.starts_with("grade_"))
            continue;
        ++standards;
        std::vector<std::string> expected = column(asProjects, name);
        expected.push_back(""); // the bad row has no grade
        EXPECT_EQ(column(segments, name), expected) << name;
    }
    // Guards the loop above, which would pass without comparing anything if no column name began
    // with "grade_".
    EXPECT_EQ(standards, 8u);
    // Walkway tables do not grade stairs, and the other way round: 47.5 and 10 p/min/m on stairs
    // are 14.5 and 3.0 p/min/ft, Fruin E and A.
    EXPECT_EQ(column(segments, "grade_fruin-stairway"), (std::vector<std::string> { "", "", "E", "A", "" }));
    // The program's own grade appears both as los and among the standards, and the two must agree,
    // the empty grade of the bad row included.
    EXPECT_EQ(column(segments, "grade_program"), column(segments, "los"));
}

} // namespace
