// pedestrian-calc --segments with GIS layers, with the real GDAL: GeoPackage, Shapefile and
// FlatGeobuf layers made from the GeoJSON example by ogr2ogr, graded, written back and read
// back through GDAL; design widths and the summary; the error paths.

#include "../document/test_files.h"
#include "cli/gis.h"
#include "document/csvreader.h"
#include "run_calc.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

using namespace ped;
using pedtest::calc;
using pedtest::CalcRun;
using pedtest::readBytes;
using pedtest::writeBytes;
namespace fs = std::filesystem;

namespace {

// Given to the runs that are compared with each other, so that a difference between them comes
// from the layer format and not from the thresholds.
const std::string kLevels = PED_DATA_DIR "/PFFflowlevel.ini";
const std::string kExample = PED_DATA_DIR "/examples/walkways.geojson";

gis::Library &library()
{
    // A reference must be returned, so there is nothing to go on with when GDAL does not load: the
    // reason is recorded and the test program ends.
    std::string error;
    gis::Library *l = gis::gisLibrary(PED_BINARY_DIR, &error);
    if (!l) {
        ADD_FAILURE() << error;
        std::abort();
    }
    return *l;
}

// ogr2ogr with the arguments; the test fails when it does.
void ogr2ogr(const std::string &args)
{
    // The text goes to the shell as it is, so an argument with a space needs its own quotes, as
    // the driver name "ESRI Shapefile" gets below. Error output is joined to standard output so
    // that the test log shows it.
    const std::string command = PED_OGR2OGR " " + args + " 2>&1";
    // A fatal assertion leaves this helper only; the calling test is marked as failed but goes on
    // to its next line.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A layer read completely into memory, so the file is no longer needed for the checks. Value i of
// a feature belongs to field i of info.fields, and layers lists the names of the file's layers.
struct Layer {
    gis::LayerInfo info;
    std::vector<gis::Feature> features;
    std::vector<std::string> layers;
    // The values of a field, feature by feature.
    std::vector<std::string> field(const std::string &name) const
    {
        // Names are matched exactly, case included: the renaming test needs note and NOTE_1 kept
        // apart. A missing field is reported here, but a layer without features gives an empty
        // list and no failure.
        std::vector<std::string> values;
        for (std::size_t i = 0; i < info.fields.size(); ++i)
            if (info.fields[i].name == name)
                for (const gis::Feature &f : features)
                    values.push_back(f.values[i]);
        if (values.empty() && !features.empty())
            ADD_FAILURE() << "no field " << name;
        return values;
    }
};

Layer readLayer(const std::string &path, const std::string &name = {})
{
    Layer layer;
    std::string error;
    gis::OpenedLayer opened = library().open(path, name, false, &error);
    layer.layers = opened.layers;
    // The layer names are taken before this check, so they are returned even when the layer itself
    // does not open; info and features then stay empty.
    if (!opened.reader) {
        ADD_FAILURE() << path << ": " << error;
        return layer;
    }
    layer.info = opened.reader->info();
    gis::Feature f;
    // Any status but Feature ends the loop, so a layer that stops short shows up in the feature
    // counts the tests check.
    while (opened.reader->next(f) == gis::LayerReader::Status::Feature)
        layer.features.push_back(f);
    return layer;
}

// The column `name` of a CSV output.
std::vector<std::string> csvColumn(const std::string &bytes, const std::string &name)
{
    CsvReader reader(memorySource(bytes));
    CsvRecord record;
    std::vector<std::string> values;
    // -1 means the header has not been read yet. The first record sets the column and is skipped;
    // the later records give the values.
    int at = -1;
    while (reader.next(record) == CsvReader::Status::Record) {
        if (at < 0) {
            const auto it = std::find(record.fields.begin(), record.fields.end(), name);
            EXPECT_NE(it, record.fields.end()) << name;
            // For a name not in the header this is the number of fields, one past the last, and
            // at() below throws for a row of that length instead of returning a wrong column.
            at = static_cast<int>(it - record.fields.begin());
            continue;
        }
        values.push_back(record.fields.at(static_cast<std::size_t>(at)));
    }
    return values;
}

// The example in each GIS format, made by GDAL, in TWD97 / TM2 (EPSG:3826).
std::map<std::string, std::string> exampleLayers(const fs::path &dir)
{
    std::map<std::string, std::string> files;
    // The formats come in the map's key order: .fgb, .gpkg, .shp.
    for (const auto &[ext, driver] :
        std::map<std::string, std::string> { { ".gpkg", "GPKG" }, { ".shp", "ESRI Shapefile" }, { ".fgb", "FlatGeobuf" } }) {
        const std::string path = (dir / ("walkways" + ext)).string();
        // The layer name is fixed with -nln because the GeoPackage style check and the layer
        // messages expect walkways. The Shapefile is told to use UTF-8 since the street names hold
        // Chinese text.
        ogr2ogr("-f \"" + driver + "\" -t_srs EPSG:3826 -nln walkways " + (ext == ".shp" ? "-lco ENCODING=UTF-8 " : "")
            + path + " " + kExample);
        files[ext] = path;
    }
    return files;
}

TEST(CalcGisLayers, EachFormatIsGradedAsTheGeoJsonLayerAndWrittenBackWhole)
{
    const fs::path dir = pedtest::scratchDir("formats");
    // The GeoJSON layer is the yardstick for all nine pairs of input and output format. Its grades
    // are also pinned as literals below, so the formats cannot all agree on a wrong result.
    const CalcRun reference = calc({ "--levels", kLevels, "--segments", kExample, "--format", "csv" });
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_EQ(csvColumn(reference.out, "los"), (std::vector<std::string> { "C", "C", "A", "F", "A", "E", "A", "C" }));
    // The GeoJSON path's result of each segment, by id (a FlatGeobuf file made with its spatial
    // index holds the features in the index's order, which its output keeps).
    const auto byId = [&](const std::vector<std::string> &ids, const std::string &bytes, const std::string &name) {
        // Looks up each id's place in the reference and takes the value at that place: an id found
        // at place 3 gets F from the los column, wherever its feature stands in the layer. An
        // unknown id gives the place past the end, and at() throws.
        const std::vector<std::string> refIds = csvColumn(reference.out, "id"), values = csvColumn(bytes, name);
        std::vector<std::string> out;
        for (const std::string &id : ids)
            out.push_back(values.at(static_cast<std::size_t>(std::find(refIds.begin(), refIds.end(), id) - refIds.begin())));
        return out;
    };

    for (const auto &[ext, input] : exampleLayers(dir)) {
        // The input is read through GDAL too, so the output is compared with what the program was
        // given, including the field widths and the order of that format.
        const Layer in = readLayer(input);
        ASSERT_EQ(in.features.size(), 8u);
        const std::vector<std::string> ids = in.field("id");
        for (const std::string &outExt : std::vector<std::string> { ".gpkg", ".shp", ".fgb" }) {
            SCOPED_TRACE(ext + " into " + outExt);
            // substr(1) drops the dot: a .gpkg input written as .shp becomes gradedgpkg.shp, so no
            // pair overwrites another's output or an input.
            const std::string out = (dir / ("graded" + ext.substr(1) + outExt)).string();
            const CalcRun run = calc({ "--levels", kLevels, "--segments", input, "--out", out, "--lang", "en" });
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "");
            const Layer back = readLayer(out);
            EXPECT_EQ(back.info.crsCode, "EPSG:3826");
            EXPECT_EQ(back.info.geometryType, in.info.geometryType);
            ASSERT_EQ(back.features.size(), in.features.size());
            // Compared as WKB bytes: the coordinates must pass through without being projected
            // again or rounded.
            for (std::size_t i = 0; i < in.features.size(); ++i)
                EXPECT_EQ(back.features[i].wkb, in.features[i].wkb) << "feature " << i + 1;
            EXPECT_EQ(back.field("id"), ids);
            EXPECT_EQ(back.field("street"), in.field("street"));
            EXPECT_EQ(back.field("width"), in.field("width"));
            EXPECT_EQ(back.field("los"), byId(ids, reference.out, "los"));
            EXPECT_EQ(back.field("eff_width"), byId(ids, reference.out, "eff_width"));
            // Shapefile names hold ten characters: the longer ones are said.
            if (outExt == ".shp") {
                // flow_per_width has 14 characters and is cut to its first ten. The values are
                // still looked up under the full name in the reference, and the run must tell the
                // user of the new name.
                EXPECT_EQ(back.field("flow_per_w"), byId(ids, reference.out, "flow_per_width"));
                EXPECT_NE(run.err.find("flow_per_width → flow_per_w"), std::string::npos) << run.err;
                EXPECT_TRUE(readBytes(fs::path(out).replace_extension(".qml").string()).find("attr=\"los\"")
                    != std::string::npos);
            } else {
                EXPECT_EQ(back.field("flow_per_width"), byId(ids, reference.out, "flow_per_width"));
                EXPECT_EQ(run.err, "");
            }
            if (outExt == ".gpkg") {
                // The style of a GeoPackage is a table inside the same file and is read like any
                // layer, whereas the Shapefile has its style in a .qml file beside it.
                const Layer styles = readLayer(out, "layer_styles");
                EXPECT_EQ(styles.field("f_table_name"), (std::vector<std::string> { "walkways" }));
                EXPECT_EQ(styles.field("useAsDefault"), (std::vector<std::string> { "1" }));
            }
        }
    }
}

TEST(CalcGisLayers, AShapefileInCodePage950IsReadInItsCodePage)
{
    const fs::path dir = pedtest::scratchDir("cp950");
    const std::string shp = (dir / "walkways.shp").string();
    ogr2ogr("-f \"ESRI Shapefile\" -lco ENCODING=CP950 " + shp + " " + kExample);
    // The text is in Big5 in the .dbf: 忠 is A9 BE.
    ASSERT_NE(readBytes((dir / "walkways.dbf").string()).find("\xA9\xBE"), std::string::npos);
    // Both this and the byte check above make sure the example really is in the other code page;
    // otherwise the run would pass without converting anything.
    ASSERT_NE(readBytes((dir / "walkways.cpg").string()), "UTF-8");
    const CalcRun run = calc({ "--levels", kLevels, "--segments", shp, "--format", "csv" });
    EXPECT_EQ(run.status, 0) << run.err;
    // The CSV must hold the name in UTF-8, so the bytes of the .dbf were decoded by the code page
    // of the file and not copied.
    EXPECT_EQ(csvColumn(run.out, "street").at(0), "忠孝東路四段 north side");
}

TEST(CalcGisLayers, DesignWidthsAndTheSummary)
{
    const fs::path dir = pedtest::scratchDir("design");
    const std::string out = (dir / "design.gpkg").string();
    // The results go to a file here, which leaves standard output free for the summary.
    const CalcRun run = calc({ "--levels", kLevels, "--segments", PED_DATA_DIR "/examples/walkways.gpkg", "--out", out,
        "--design-grade", "C", "--summary", "--lang", "en" });
    EXPECT_EQ(run.status, 0) << run.err;
    const Layer back = readLayer(out);
    EXPECT_EQ(back.field("design_grade"), std::vector<std::string>(8, "C"));
    // flow / the commercial or commuter C standard (48, 49) or the stairs' (33) + lost width:
    // 95/48+0.76, 70.588/48+0.61, 80/49, 140/49+1.2, 40/33 (1.5), 95/33, 60/48+0.94, 47.059/49+0.3 (1.5),
    // rounded up at three digits as the planning window shows them
    EXPECT_EQ(back.field("design_width"),
        (std::vector<std::string> { "2.74", "2.09", "1.64", "4.06", "1.5", "2.88", "2.19", "1.5" }));
    // The widening is the design width less the present one, and 0 where the walkway is wide
    // enough already. 4.06 with 1.56 to add means a present width of 2.50; 2.88 with 1.08 means
    // 1.80.
    EXPECT_EQ(back.field("widening"), (std::vector<std::string> { "0", "0", "0", "1.56", "0", "1.08", "0", "0" }));
    // The summary on standard output, since the results went to a file: 120+85+45 m of C, the
    // widening 1.56 m over 150 m and 1.08 m over 8 m.
    EXPECT_EQ(run.out,
        fs::path(PED_DATA_DIR "/examples/walkways.gpkg").string()
            + ": 8 segments, 0.680 km\n"
              "  LOS A: 3 segments, 0.272 km\n"
              "  LOS B: 0 segments, 0.000 km\n"
              "  LOS C: 3 segments, 0.250 km\n"
              "  LOS D: 0 segments, 0.000 km\n"
              "  LOS E: 1 segments, 0.008 km\n"
              "  LOS F: 1 segments, 0.150 km\n"
              "  reaching the target LOS C: 6 of 8 segments\n"
              "  to be widened: 2 segments, 0.158 km long, 242.6 square metres of widening\n");

    // F is no target; a grade must be one letter.
    for (const char *bad : { "F", "c", "CC", "" }) {
        const CalcRun wrong = calc({ "--levels", kLevels, "--segments", kExample, "--design-grade", bad });
        EXPECT_EQ(wrong.status, 2) << bad;
    }
}

TEST(CalcGisLayers, ALayersSegmentsBecomeProjects)
{
    const fs::path dir = pedtest::scratchDir("projects");
    const CalcRun run = calc({ "--levels", kLevels, "--segments", PED_DATA_DIR "/examples/walkways.gpkg",
        "--make-projects", (dir / "projects").string(), "--format", "csv" });
    EXPECT_EQ(run.status, 0) << run.err;
    // Each project is named after the id of its segment, XY-01.PFF to XY-08.PFF; the fixed zero in
    // the name works for one digit only.
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(fs::is_regular_file(dir / "projects" / ("XY-0" + std::to_string(i) + ".PFF"))) << i;
}

TEST(CalcGisLayers, ChoosingALayerOfSeveral)
{
    const fs::path dir = pedtest::scratchDir("layers");
    const std::string gpkg = (dir / "city.gpkg").string();
    // A layer of points first, then the walkways.
    writeBytes((dir / "stops.csv").string(), "name,x,y\nA,121.5,25.0\n");
    // The order matters: with stops as the first layer, a program that simply took the first one
    // would fail here. The next call uses -update, which adds a layer to the file instead of
    // making a new one.
    ogr2ogr("-f GPKG -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -nln stops " + gpkg + " " + (dir / "stops.csv").string());
    ogr2ogr("-f GPKG -update -nln walkways " + gpkg + " " + kExample);

    CalcRun run = calc({ "--levels", kLevels, "--segments", gpkg, "--format", "csv", "--lang", "en" });
    EXPECT_EQ(run.status, 0) << run.err;
    // Compared in full: a choice made for the user is announced with its reason and the other
    // layers, and nothing else is printed.
    EXPECT_EQ(run.err, gpkg + ": grading the layer walkways (the first line layer; the file's layers: stops, walkways)\n");
    EXPECT_EQ(csvColumn(run.out, "los").size(), 8u);

    // A layer named by the user is taken even if it holds points; it is then refused for its
    // missing fields, not for its geometry.
    run = calc({ "--levels", kLevels, "--segments", gpkg, "--layer", "stops", "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, gpkg + ": the layer stops has no field of a segment (class, length, width, flow ...)\n");

    run = calc({ "--levels", kLevels, "--segments", gpkg, "--layer", "sidewalks", "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, gpkg + ": no layer named sidewalks (layers: stops, walkways)\n");

    // Two layers and none of lines.
    const std::string points = (dir / "points.gpkg").string();
    // With two point layers there is no line layer to prefer, so the program must ask for a name
    // instead of picking one.
    ogr2ogr("-f GPKG -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -nln a " + points + " " + (dir / "stops.csv").string());
    ogr2ogr("-f GPKG -update -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -nln b " + points + " " + (dir / "stops.csv").string());
    run = calc({ "--levels", kLevels, "--segments", points, "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, points + ": several layers and none of lines; name one with --layer (layers: a, b)\n");

    // --layer is for GIS files only.
    EXPECT_EQ(calc({ "--levels", kLevels, "--segments", kExample, "--layer", "walkways" }).status, 2);
}

TEST(CalcGisLayers, AFeatureThatCannotBeGradedIsKeptWithItsGeometryAndAnError)
{
    const fs::path dir = pedtest::scratchDir("feature_error");
    std::string geojson = readBytes(kExample);
    const std::string from = "\"width\": 2.5";
    ASSERT_NE(geojson.find(from), std::string::npos);
    // Only the first match is changed, which belongs to the fourth feature, as the message below
    // shows. The text is edited before ogr2ogr so that the bad width reaches the program through a
    // real GeoPackage.
    geojson.replace(geojson.find(from), from.size(), "\"width\": -1");
    writeBytes((dir / "bad.geojson").string(), geojson);
    const std::string gpkg = (dir / "bad.gpkg").string();
    ogr2ogr("-f GPKG " + gpkg + " " + (dir / "bad.geojson").string());
    const std::string out = (dir / "out.gpkg").string();
    const CalcRun run = calc({ "--levels", kLevels, "--segments", gpkg, "--out", out, "--lang", "en" });
    // The status is 1 because one segment failed, yet the output is written with all eight
    // features.
    EXPECT_EQ(run.status, 1);
    // Messages count features from 1 and the vectors from 0: feature 4 is features[3]. The one
    // after it must still be graded, so an error does not stop the run.
    EXPECT_NE(run.err.find(gpkg + ": feature 4: "), std::string::npos) << run.err;
    const Layer back = readLayer(out);
    ASSERT_EQ(back.features.size(), 8u);
    EXPECT_FALSE(back.features[3].wkb.empty());
    EXPECT_EQ(back.field("los")[3], "");
    EXPECT_NE(back.field("error")[3], "");
    EXPECT_EQ(back.field("los")[4], "A");
}

TEST(CalcGisLayers, BrokenFilesAndLayersWithoutTheFieldsChangeNothing)
{
    const fs::path dir = pedtest::scratchDir("broken");
    const auto files = exampleLayers(dir);
    const std::string out = (dir / "kept.gpkg").string();
    // Not a GeoPackage at all, so any attempt to write or open it for output would show in its
    // bytes.
    writeBytes(out, "the user's earlier output");
    struct Case {
        std::string name, bytes, expected;
    };
    const std::string gpkg = readBytes(files.at(".gpkg"));
    // The first three cannot be opened; the last opens but offers no layer, which has a message of
    // its own. Its length of 12 is given because the literal holds zero bytes, and a plain C
    // string would end after the first four.
    const Case cases[] = {
        { "cut.gpkg", gpkg.substr(0, gpkg.size() / 3), ": cannot be read: " },
        { "text.gpkg", "id,class,width\nA,commercial,2\n", ": cannot be read: " },
        { "empty.fgb", "", ": cannot be read: " },
        { "garbage.fgb", std::string("fgb\x03\x00\x00\x00\x00\xff\xff\xff\x7f", 12) + std::string(100, 'x'),
            ": the file holds no layer" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        writeBytes(path, c.bytes);
        const CalcRun run = calc({ "--levels", kLevels, "--segments", path, "--out", out, "--lang", "en" });
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.starts_with(path + c.expected)) << run.err;
        // One line end means one message: what GDAL itself says about the file must not be printed
        // as lines of its own.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(readBytes(out), "the user's earlier output");
    }
    // A layer without a width.
    const std::string noWidth = (dir / "nowidth.gpkg").string();
    // -select keeps the named fields only, so the file is sound but the needed width is missing.
    ogr2ogr("-f GPKG -select id,class,length,flow " + noWidth + " " + kExample);
    CalcRun run = calc({ "--levels", kLevels, "--segments", noWidth, "--out", out, "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with(noWidth + ": layer walkways: the header has no column for: ")) << run.err;
    EXPECT_EQ(readBytes(out), "the user's earlier output");
    // A missing file, a folder named like a layer.
    run = calc({ "--levels", kLevels, "--segments", (dir / "missing.shp").string(), "--out", out });
    EXPECT_EQ(run.status, 1);
    fs::create_directory(dir / "folder.gpkg");
    run = calc({ "--levels", kLevels, "--segments", (dir / "folder.gpkg").string(), "--out", out });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readBytes(out), "the user's earlier output");
    // Catches a temporary file with a dotted name that a refused run did not remove.
    for (const auto &e : fs::directory_iterator(dir))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "left behind: " << e.path();
}

TEST(CalcGisLayers, HostileLayers)
{
    const fs::path dir = pedtest::scratchDir("hostile");
    const auto files = exampleLayers(dir);
    // A width that is not finite: the feature is in error, the GeoJSON written stays JSON.
    const std::string gpkg = files.at(".gpkg");
    // 1e999 is beyond the range of a double, so SQLite stores infinity, and -1e999 gives minus
    // infinity. This puts values into the layer that the GeoJSON example could not hold as
    // numbers.
    const std::string update = PED_OGRINFO " -q " + gpkg
        + " -dialect SQLite -sql \"UPDATE walkways SET width = 1e999, length = -1e999 WHERE id = 'XY-01'\"";
    ASSERT_EQ(std::system(update.c_str()), 0);
    const std::string geojson = (dir / "out.geojson").string();
    CalcRun run = calc({ "--levels", kLevels, "--segments", gpkg, "--out", geojson, "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(": feature 1: "), std::string::npos) << run.err;
    QJsonParseError parsed;
    // JSON has no way to write an infinite number; a bare inf would make the whole file
    // unreadable. So the value is expected as the string "inf", beside the error of the feature.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(readBytes(geojson)), &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
    const QJsonObject first = doc.object()["features"].toArray()[0].toObject()["properties"].toObject();
    EXPECT_EQ(first["width"].toString(), "inf");
    EXPECT_FALSE(first["error"].toString().isEmpty());

    // Two fields for the width (under its English and its Chinese name): one message.
    const std::string twice = (dir / "twice.gpkg").string();
    // The alias gives the layer a second column the program understands as the width. The clash
    // lies in the header, so it is reported once and not for each of the eight features.
    ogr2ogr("-f GPKG -dialect SQLite -sql \"SELECT *, width AS 寬度 FROM walkways\" -nln walkways " + twice + " "
        + kExample);
    run = calc({ "--levels", kLevels, "--segments", twice, "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("two columns for"), std::string::npos) << run.err;

    // A device or a pipe named like a layer is not read.
    fs::create_symlink("/dev/zero", dir / "zero.gpkg");
    // Opening a pipe that nobody writes to blocks, and /dev/zero never comes to an end, so the
    // refusal has to come from the kind of file and not from reading it.
    ASSERT_EQ(mkfifo((dir / "pipe.fgb").c_str(), 0600), 0);
    for (const char *name : { "zero.gpkg", "pipe.fgb" }) {
        run = calc({ "--levels", kLevels, "--segments", (dir / name).string(), "--lang", "en" });
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
    }
}

TEST(CalcGisLayers, OutputsNeverReplaceTheInputOrWhatIsNotARegularFile)
{
    const fs::path dir = pedtest::scratchDir("outputs");
    const auto files = exampleLayers(dir);
    const std::string shp = files.at(".shp");
    // Writing a Shapefile replaces its .dbf as well, so the table is kept for comparison and not
    // only the .shp.
    const std::string dbf = readBytes(fs::path(shp).replace_extension(".dbf").string());
    // The input itself, through a link, and a Shapefile whose .dbf is the input's.
    fs::create_symlink(shp, dir / "link.shp");
    for (const std::string &out : { shp, (dir / "link.shp").string() }) {
        const CalcRun run = calc({ "--levels", kLevels, "--segments", shp, "--out", out, "--lang", "en" });
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_NE(run.err.find("is the input file"), std::string::npos) << run.err;
    }
    EXPECT_EQ(readBytes(fs::path(shp).replace_extension(".dbf").string()), dbf);
    // A link to a device, a folder.
    fs::create_symlink("/dev/null", dir / "null.gpkg");
    fs::create_directory(dir / "folder.fgb");
    for (const std::string &out : { (dir / "null.gpkg").string(), (dir / "folder.fgb").string() }) {
        const CalcRun run = calc({ "--levels", kLevels, "--segments", files.at(".gpkg"), "--out", out, "--lang", "en" });
        EXPECT_EQ(run.status, 1) << out;
        // The device and the folder may be refused at different steps, one by the program's own
        // check and one with the system's error text, so either message will do.
        EXPECT_TRUE(run.err.find("not a regular file") != std::string::npos
            || run.err.find(std::strerror(EISDIR)) != std::string::npos)
            << run.err;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "null.gpkg"));
    // --format does not choose a layer's format.
    EXPECT_EQ(calc({ "--levels", kLevels, "--segments", kExample, "--format", "csv", "--out", (dir / "x.gpkg").string() })
                  .status,
        2);
}

TEST(CalcGisLayers, GeoJsonAndTablesWrittenAsLayersAndLayersAsGeoJson)
{
    const fs::path dir = pedtest::scratchDir("across");
    // A GeoJSON layer into a GeoPackage: its lines in its CRS84.
    const std::string gpkg = (dir / "from_geojson.gpkg").string();
    CalcRun run = calc({ "--levels", kLevels, "--segments", kExample, "--out", gpkg });
    EXPECT_EQ(run.status, 0) << run.err;
    Layer back = readLayer(gpkg);
    ASSERT_EQ(back.features.size(), 8u);
    EXPECT_EQ(back.info.crsCode, "OGC:CRS84");
    // The layer is walkways although the file is from_geojson.gpkg: the name does not come from
    // the output path.
    EXPECT_EQ(back.info.name, "walkways");
    EXPECT_FALSE(back.features[0].wkb.empty());
    EXPECT_EQ(back.field("los"), (std::vector<std::string> { "C", "C", "A", "F", "A", "E", "A", "C" }));
    // A table into a GeoPackage: a table of attributes.
    const std::string table = (dir / "from_csv.gpkg").string();
    run = calc({ "--levels", kLevels, "--segments", PED_DATA_DIR "/examples/walkways.csv", "--out", table });
    EXPECT_EQ(run.status, 0) << run.err;
    back = readLayer(table);
    EXPECT_EQ(back.field("street").at(0), "忠孝東路四段 north side");
    // Rows of a table have no geometry, and none is made up for them.
    EXPECT_TRUE(back.features.at(0).wkb.empty());
    // A GeoPackage into GeoJSON: the CRS named, numbers as numbers, nulls as null.
    const std::string geojson = (dir / "graded.geojson").string();
    run = calc({ "--levels", kLevels, "--segments", PED_DATA_DIR "/examples/walkways.gpkg", "--out", geojson });
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = readBytes(geojson);
    // Searched as text and not parsed, because the spelling is what matters: a number in quotes or
    // a null written as an empty string would fail the next check.
    EXPECT_NE(text.find("\"crs\": {\"type\": \"name\", \"properties\": {\"name\": \"urn:ogc:def:crs:EPSG::3826\"}}"),
        std::string::npos);
    EXPECT_NE(text.find("\"width\": 3.5, \"lost_width\": 0.76, \"count15\": null, \"flow\": 95"), std::string::npos);
    // and read back by GDAL's own GeoJSON driver
    const std::string again = (dir / "again.gpkg").string();
    // GDAL takes GeoJSON without a named CRS as longitude and latitude, so getting EPSG:3826 back
    // shows that it understood the crs member.
    ogr2ogr("-f GPKG " + again + " " + geojson);
    back = readLayer(again);
    EXPECT_EQ(back.features.size(), 8u);
    EXPECT_EQ(back.info.crsCode, "EPSG:3826");
}

// A Shapefile's table as a dBASE file: character fields of the given widths, the bytes as they
// are (no code page said, as a .dbf without a .cpg).
std::string dbaseTable(const std::vector<std::pair<std::string, int>> &fields, const std::vector<std::vector<std::string>> &rows)
{
    // Writes the low byte first, as dBASE wants its numbers: 257 in two bytes is 01 01, and 53 is
    // 35 00 in hexadecimal.
    const auto le = [](std::string &out, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // Starts at 1 for the deletion flag in front of each record. The seven fields used below add
    // 10 + 12 + 6 + 6 + 6 + 8 + 4 = 52, so a record has 53 bytes.
    int recordBytes = 1;
    for (const auto &f : fields)
        recordBytes += f.second;
    std::string out { '\x03', '\x7c', '\x01', '\x01' };
    le(out, static_cast<unsigned>(rows.size()), 4);
    // The header size counts 32 fixed bytes, 32 for each field and 1 for the end mark: 32 + 32 x 7
    // + 1 = 257 for seven fields. Readers find the first record by it, so it must agree with what
    // is written below.
    le(out, static_cast<unsigned>(32 + 32 * fields.size() + 1), 2);
    le(out, static_cast<unsigned>(recordBytes), 2);
    out += std::string(20, '\0');
    for (const auto &[name, width] : fields) {
        std::string descriptor = name;
        // A descriptor is 32 bytes: 11 for the name filled with zeros, 1 for the type, 4 unused
        // here, 1 for the width and 15 more. A name of more than 11 bytes would be cut, and the
        // width must fit in one byte.
        descriptor.resize(11, '\0');
        descriptor += 'C';
        descriptor += std::string(4, '\0');
        descriptor += static_cast<char>(width);
        descriptor += std::string(15, '\0');
        out += descriptor;
    }
    // Ends the list of fields; this is the extra 1 in the header size.
    out += '\r';
    for (const std::vector<std::string> &row : rows) {
        // A space marks the record as not deleted.
        out += ' ';
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string value = row.at(i);
            // Fills the value with spaces or cuts it to the exact width. Records have no
            // separators, so a value of another length would shift all that follows.
            value.resize(static_cast<std::size_t>(fields[i].second), ' ');
            out += value;
        }
    }
    out += '\x1a';
    return out;
}

// The built program under `timeout`: a run that hangs ends with 124.
CalcRun calcWithin(const std::vector<std::string> &args)
{
    // timeout becomes the program that is run, and its first two arguments are the limit of 20
    // seconds and the real program. The caller's arguments follow unchanged.
    std::vector<std::string> all { "20", PED_CALC_PROGRAM };
    all.insert(all.end(), args.begin(), args.end());
    return calc(all, fs::current_path(), "/usr/bin/timeout");
}

TEST(CalcGisLayers, FilesGdalOpensBesideTheInputAreReadOnlyWhenRegularAndNeverReplaced)
{
    const fs::path dir = pedtest::scratchDir("beside");
    const auto files = exampleLayers(dir);
    // A pipe among a Shapefile's parts or as a GeoPackage's journal hung the reading; a device
    // is no part either.
    struct Case {
        std::string layer, beside;
        bool pipe;
    };
    // The last case puts a link to /dev/zero where the others have a pipe. The .DBF case leaves
    // the real .dbf in place beside it, so a part in the other letter case is checked even when it
    // is not needed.
    const Case cases[] = { { ".shp", ".dbf", true }, { ".shp", ".shx", true }, { ".shp", ".prj", true },
        { ".shp", ".cpg", true }, { ".shp", ".DBF", true }, { ".gpkg", ".gpkg-journal", true },
        { ".shp", ".dbf", false } };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.beside);
        const fs::path sub = dir / ("case" + std::to_string(n++));
        fs::create_directory(sub);
        const fs::path layer = sub / ("in" + c.layer);
        const fs::path source = files.at(c.layer);
        // A Shapefile gets every part that exists except .gpkg, a GeoPackage gets .gpkg alone.
        // Each case has its own folder, so the pipe of one is not beside the layer of another.
        for (const char *part : { ".shp", ".shx", ".dbf", ".prj", ".cpg", ".gpkg" })
            if (fs::exists(fs::path(source).replace_extension(part)) && (c.layer == ".shp") == (std::string(part) != ".gpkg"))
                fs::copy_file(fs::path(source).replace_extension(part), fs::path(layer).replace_extension(part));
        // The journal's name is added to the whole file name: substr(5) of .gpkg-journal is
        // -journal, which gives in.gpkg-journal. The parts of a Shapefile replace the extension
        // instead, giving in.dbf.
        const fs::path beside = c.beside.starts_with(".gpkg") ? fs::path(layer.string() + c.beside.substr(5))
                                                              : fs::path(layer).replace_extension(c.beside);
        // Where a real part was copied it makes room for the pipe or link; mkfifo fails on a name
        // that exists.
        fs::remove(beside);
        if (c.pipe)
            ASSERT_EQ(mkfifo(beside.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", beside);
        const std::string out = (sub / "out.csv").string();
        writeBytes(out, "earlier");
        const CalcRun run = calcWithin({ "--levels", kLevels, "--segments", layer.string(), "--out", out, "--lang", "en" });
        // 1 also tells a refusal from a hang, which timeout would end with 124.
        EXPECT_EQ(run.status, 1) << run.err;
        // The message names the file beside the layer and not the layer, so the user knows which
        // one to look at.
        EXPECT_EQ(run.err, beside.string() + ": cannot open: not a regular file (a pipe, a device or a folder); not read\n");
        EXPECT_EQ(readBytes(out), "earlier");
    }
    // GDAL reads "in.DBF" where there is no "in.dbf": an output of that name would replace it.
    const fs::path upper = dir / "upper";
    fs::create_directory(upper);
    const fs::path shp = files.at(".shp");
    for (const char *part : { ".shp", ".shx", ".dbf", ".prj" }) {
        std::string to = part;
        // The character is taken as unsigned because toupper is undefined for negative values
        // other than EOF.
        std::transform(to.begin(), to.end(), to.begin(), [](unsigned char ch) { return std::toupper(ch); });
        // The .shp keeps its lower case, so in.shp is opened by name while its other parts are
        // in.SHX, in.DBF and in.PRJ.
        fs::copy_file(fs::path(shp).replace_extension(part), upper / ("in" + (std::string(part) == ".shp" ? part : to)));
    }
    const std::string dbf = readBytes((upper / "in.DBF").string());
    for (const char *name : { "in.DBF", "in.SHX" }) {
        // The output names a part of the input and not the .shp given on the command line, so
        // comparing the two arguments alone would not find the clash.
        const CalcRun run
            = calc({ "--levels", kLevels, "--segments", (upper / "in.shp").string(), "--out", (upper / name).string(), "--lang", "en" });
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find("is the input file"), std::string::npos) << run.err;
    }
    EXPECT_EQ(readBytes((upper / "in.DBF").string()), dbf);
}

TEST(CalcGisLayers, ALayerWrittenNeverLeavesOutAFeatureOrItsGeometry)
{
    // GDAL's FlatGeobuf writer leaves out features without a geometry, and of none makes an
    // empty file: such an output is refused and the earlier one stays.
    const fs::path dir = pedtest::scratchDir("fgbout");
    const std::string out = (dir / "out.fgb").string();
    writeBytes(out, "earlier");
    // The second feature has a null geometry but sound values, so it could be graded; only the
    // output format stands in the way.
    writeBytes((dir / "nogeometry.geojson").string(),
        R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "geometry": {"type": "LineString", "coordinates": [[0, 0], [1, 1]]}, "properties": {"id": "a", "class": "commercial", "length": 10, "width": 2, "flow": 30}},
{"type": "Feature", "geometry": null, "properties": {"id": "b", "class": "commercial", "length": 10, "width": 2, "flow": 30}}]})");
    writeBytes((dir / "none.geojson").string(), R"({"type": "FeatureCollection", "features": []})");
    struct Case {
        std::string input, reason;
    };
    // The three reasons are kept apart: a table has no geometry at all, one feature lacks it, or
    // there is no feature to write.
    const Case cases[] = {
        { PED_DATA_DIR "/examples/walkways.csv", "a FlatGeobuf layer holds features with a geometry only, and a table has none" },
        { (dir / "nogeometry.geojson").string(), "a FlatGeobuf layer holds features with a geometry only, and one has none" },
        { (dir / "none.geojson").string(), "a FlatGeobuf layer holds one feature at least, and this one has none" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const CalcRun run = calc({ "--levels", kLevels, "--segments", c.input, "--out", out, "--lang", "en" });
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("cannot write " + out + ": " + c.reason), std::string::npos) << run.err;
        EXPECT_EQ(readBytes(out), "earlier");
    }
    // A geometry GDAL cannot read was left out of the feature written.
    writeBytes((dir / "badgeometry.geojson").string(),
        R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "geometry": {"type": "LineString", "coordinates": [["x", 0], [1, 1]]}, "properties": {"id": "a", "class": "commercial", "length": 10, "width": 2, "flow": 30}}]})");
    // A GeoPackage is used because it does accept rows without a geometry, as the table written
    // from CSV shows. The refusal here can therefore only come from the coordinate "x".
    const std::string gpkg = (dir / "out.gpkg").string();
    writeBytes(gpkg, "earlier");
    const CalcRun bad
        = calc({ "--levels", kLevels, "--segments", (dir / "badgeometry.geojson").string(), "--out", gpkg, "--lang", "en" });
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("cannot write " + gpkg + ": a feature's geometry is no geometry GDAL reads ("), std::string::npos)
        << bad.err;
    EXPECT_EQ(readBytes(gpkg), "earlier");
    // A Shapefile's name in mixed case would be written as "out.shp".
    const CalcRun mixed = calc({ "--levels", kLevels, "--segments", kExample, "--out", (dir / "out.Shp").string() });
    // Refused as a usage error, and the check below makes sure that no file appeared under the
    // lower-case name either.
    EXPECT_EQ(mixed.status, 2);
    EXPECT_FALSE(fs::exists(dir / "out.shp"));
}

TEST(CalcGisLayers, FieldNamesALayerHoldsOnceAreRenamedAndItsTextsWrittenAsUtf8)
{
    const fs::path dir = pedtest::scratchDir("fieldnames");
    // Names alike in any case: a GeoPackage or Shapefile refused the whole layer.
    const std::string table = (dir / "names.csv").string();
    // Two kinds of clash in one header: note and NOTE differ in case only, dup and dup are the
    // same. The values a to d differ, so the checks show which column went where.
    writeBytes(table, "id,class,length,width,flow,note,NOTE,dup,dup\nA,commercial,100,3,50,a,b,c,d\n");
    for (const char *ext : { ".gpkg", ".shp" }) {
        SCOPED_TRACE(ext);
        const std::string out = (dir / (std::string("names") + ext)).string();
        const CalcRun run = calc({ "--levels", kLevels, "--segments", table, "--out", out, "--lang", "en" });
        EXPECT_EQ(run.status, 0) << run.err;
        // The first of two equal names keeps it and the later one gets _1. The user is told, since
        // a lookup under the old name would give the other column.
        EXPECT_NE(run.err.find("NOTE → NOTE_1, dup → dup_1"), std::string::npos) << run.err;
        // (a table as a Shapefile is its .dbf alone)
        const Layer back = readLayer(fs::path(out).replace_extension(std::string(ext) == ".shp" ? ".dbf" : ext).string());
        EXPECT_EQ(back.field("note"), (std::vector<std::string> { "a" }));
        EXPECT_EQ(back.field("NOTE_1"), (std::vector<std::string> { "b" }));
        EXPECT_EQ(back.field("dup"), (std::vector<std::string> { "c" }));
        EXPECT_EQ(back.field("dup_1"), (std::vector<std::string> { "d" }));
        EXPECT_EQ(back.field("los"), (std::vector<std::string> { "A" }));
    }
    // A Shapefile without a code page gives its bytes as they are; what is no UTF-8 becomes
    // U+FFFD in every output, names too.
    const auto files = exampleLayers(dir);
    const fs::path shp = dir / "bytes.shp";
    // Only the .shp and .shx are copied. Without a .cpg nothing says how the text of the table is
    // encoded, and the .dbf is written by hand below.
    fs::copy_file(files.at(".shp"), shp);
    fs::copy_file(fs::path(files.at(".shp")).replace_extension(".shx"), dir / "bytes.shx");
    std::vector<std::vector<std::string>> rows;
    // Eight rows, one for each geometry in the copied .shp. Only the first holds bytes that are
    // not UTF-8, so the others show that plain text stays as it is.
    for (int i = 0; i < 8; ++i)
        rows.push_back({ "S" + std::to_string(i), "commercial", "100", "3", "50", i == 0 ? "\xa4\xa4\xa4\xe5" : "ok", "x" });
    writeBytes((dir / "bytes.dbf").string(),
        dbaseTable({ { "id", 10 }, { "class", 12 }, { "length", 6 }, { "width", 6 }, { "flow", 6 }, { "note", 8 },
                       { "n\xff", 4 } },
            rows));
    for (const char *ext : { ".csv", ".gpkg" }) {
        SCOPED_TRACE(ext);
        const std::string out = (dir / (std::string("bytes") + ext)).string();
        const CalcRun run = calc({ "--levels", kLevels, "--segments", shp.string(), "--out", out, "--lang", "en" });
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("UTF-8"), std::string::npos) << run.err; // GDAL had nothing to say of it
        if (std::string(ext) == ".csv") {
            const std::string bytes = readBytes(out);
            // fromUtf8 puts a replacement character for each wrong sequence, so the text comes
            // back equal only if the whole file is valid UTF-8 already.
            EXPECT_TRUE(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8().toStdString() == bytes);
            // None of the four bytes can start a UTF-8 character, so each becomes one U+FFFD and
            // the length of the text still tells how much was lost.
            EXPECT_EQ(csvColumn(bytes, "note").at(0), "\uFFFD\uFFFD\uFFFD\uFFFD");
            EXPECT_EQ(csvColumn(bytes, "n\uFFFD").at(0), "x");
        } else {
            const Layer back = readLayer(out);
            EXPECT_EQ(back.field("note").at(0), "\uFFFD\uFFFD\uFFFD\uFFFD");
            EXPECT_EQ(back.field("n\uFFFD").at(0), "x");
        }
    }
}

TEST(CalcGisLayers, WhatTheRunReadsAndWhatSqliteKeepsBesideAnOldOutputAreNeverTakenForIt)
{
    const fs::path dir = pedtest::scratchDir("readtoo");
    // The threshold file and the standard files graded under are inputs of the run as well.
    const std::string levels = (dir / "levels.ini").string();
    fs::copy_file(kLevels, levels);
    fs::create_directory(dir / "standards");
    const fs::path standard = dir / "standards" / "hcm-walkway.ini";
    // A copy in the scratch folder, because the second case names it as the output: a failing test
    // would otherwise overwrite the delivered file.
    fs::copy_file(PED_BINARY_DIR "/share/pedestrian/standards/hcm-walkway.ini", standard);
    const std::string table = PED_DATA_DIR "/examples/walkways.csv";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        { { "--levels", levels }, levels },
        { { "--levels", levels, "--standard", "hcm-walkway" }, standard.string() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.out);
        const std::string before = readBytes(c.out);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), { "--segments", table, "--out", c.out, "--lang", "en" });
        // Run in dir so that the standards folder made above is the one the program reads from;
        // the file named as output is then truly an input of the run.
        const CalcRun run = calc(args, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "the output file " + c.out + " is the input file " + c.out + " of this run; not replaced\n");
        EXPECT_EQ(readBytes(c.out), before);
    }

    // An old GeoPackage's journal and write-ahead log go with it: SQLite would apply them to the
    // new file (a write-ahead log of the old one made the new one unreadable). A pipe there is
    // refused as the file itself would be.
    const std::string out = (dir / "old.gpkg").string();
    writeBytes(out, "the old layer");
    writeBytes(out + "-wal", "the old layer's log");
    writeBytes(out + "-journal", "the old layer's journal");
    CalcRun run = calc({ "--levels", kLevels, "--segments", PED_DATA_DIR "/examples/walkways.gpkg", "--out", out });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(out + "-wal"));
    EXPECT_FALSE(fs::exists(out + "-journal"));
    EXPECT_EQ(readLayer(out).features.size(), 8u);
    // The earlier run removed plain files beside the output, but a pipe is not the program's to
    // delete. The refusal must come before the good layer from that run is touched.
    ASSERT_EQ(mkfifo((out + "-shm").c_str(), 0600), 0);
    const std::string layer = readBytes(out);
    run = calc({ "--levels", kLevels, "--segments", kExample, "--out", out, "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cannot write " + out + ": " + out + "-shm: not a regular file (a pipe, a device or a socket); not replaced\n");
    // EXPECT_TRUE keeps a failure from printing two whole GeoPackages into the log.
    EXPECT_TRUE(readBytes(out) == layer); // (unchanged)
    fs::remove(out + "-shm");

    // A table as a Shapefile is its attribute table alone, and the run says so; GDAL's long
    // messages are said with their start and end.
    run = calc({ "--levels", kLevels, "--segments", table, "--out", (dir / "table.shp").string(), "--lang", "en" });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("table.shp: a table without geometry is written as a Shapefile's attribute table alone: "
                  + (dir / "table.dbf").string() + " (no .shp)"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(readLayer((dir / "table.dbf").string()).features.size(), 8u);
    std::string wide = "id,class,length,width,flow";
    std::string row = "A,commercial,100,3,50";
    // With the five fields above this makes 2005 columns, more than the 2000 SQLite allows by
    // default. Its message repeats the statement with every column name, so it is long enough to
    // need shortening.
    for (int i = 0; i < 2000; ++i) {
        wide += ",f" + std::to_string(i);
        row += ",x";
    }
    writeBytes((dir / "wide.csv").string(), wide + "\n" + row + "\n");
    run = calc({ "--levels", kLevels, "--segments", (dir / "wide.csv").string(), "--out", (dir / "wide.gpkg").string(),
        "--lang", "en" });
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.err.size(), 700u) << run.err.size();
    // The mark stands where the middle was cut out. The end is checked below because that is where
    // SQLite gives the actual reason.
    EXPECT_NE(run.err.find(" … "), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("failed: too many columns on wide\n")) << run.err;
}

} // namespace
