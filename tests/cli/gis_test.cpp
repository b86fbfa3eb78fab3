// The GIS module with the real GDAL: layers written and read back (values, geometry, CRS, the
// default style), the files of an output, the names a Shapefile holds.

#include "../document/test_files.h"
#include "cli/gis.h"
#include "cli/gisoutput.h"
#include "cli/gisstyle.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace ped;
namespace fs = std::filesystem;
using pedtest::readBytes;
using pedtest::writeBytes;

namespace {

// Hands out the GIS module by reference, loaded with PED_BINARY_DIR as the place to look. ASSERT_*
// needs a void function, so a failed load is recorded with EXPECT_NE and the process then aborts:
// going on would dereference a null pointer.
gis::Library &library()
{
    std::string error;
    gis::Library *l = gis::gisLibrary(PED_BINARY_DIR, &error);
    EXPECT_NE(l, nullptr) << error;
    if (!l)
        std::abort();
    return *l;
}

// A line in little-endian ISO WKB: (x0 y0, x1 y1).
std::string lineWkb(double x0, double y0, double x1, double y1)
{
    std::string wkb;
    // The leading byte 1 marks little-endian order, but the numbers after it are copied straight
    // from memory, so the two agree only on a little-endian host. The result is 1 + 4 + 4 + 4 × 8
    // = 41 bytes.
    wkb += '\x01';
    const std::uint32_t type = 2, count = 2;
    wkb.append(reinterpret_cast<const char *>(&type), 4);
    wkb.append(reinterpret_cast<const char *>(&count), 4);
    for (const double v : { x0, y0, x1, y1 })
        wkb.append(reinterpret_cast<const char *>(&v), 8);
    return wkb;
}

// The layout shared by the tests that write layers. The order of the fields is part of the
// contract, since writeTwo passes its values by position: id, count, width, los.
gis::LayerInfo walkwayLayout(const std::string &driver)
{
    gis::LayerInfo layout;
    layout.name = "walkways";
    layout.driver = driver;
    layout.crsCode = "EPSG:3826";
    layout.geometryType = 2; // lines
    layout.hasFids = true; // kept by a GeoPackage only
    layout.fields = { { "id", gis::FieldType::String }, { "count", gis::FieldType::Integer64 },
        { "width", gis::FieldType::Real }, { "los", gis::FieldType::String } };
    return layout;
}

// What readAll could get from one layer. The list of layers is filled even when no reader was
// opened; info and features then stay empty.
struct ReadBack {
    gis::LayerInfo info;
    std::vector<gis::Feature> features;
    std::vector<std::string> layers;
};

ReadBack readAll(const std::string &path, const std::string &layer = {})
{
    ReadBack back;
    std::string error;
    gis::OpenedLayer opened = library().open(path, layer, true, &error);
    back.layers = opened.layers;
    // The function returns a value, so ASSERT_TRUE cannot be used here. The failure is recorded
    // and the early return keeps the null reader from being used.
    EXPECT_TRUE(opened.reader) << error;
    if (!opened.reader)
        return back;
    back.info = opened.reader->info();
    gis::Feature f;
    gis::LayerReader::Status status;
    // One Feature is reused for each call of next, so it is copied into the list before the next
    // call overwrites it.
    while ((status = opened.reader->next(f)) == gis::LayerReader::Status::Feature)
        back.features.push_back(f);
    // The loop stops at the end of the layer and also on a read error. Without this check a layer
    // that broke off half way would pass for a short one.
    EXPECT_EQ(status, gis::LayerReader::Status::End) << opened.reader->error();
    return back;
}

// Writes the two features that the read-back tests expect, with ids 7 and 9. A failed ASSERT_TRUE
// here leaves only this helper, and the calling test runs on to its own checks.
void writeTwo(const std::string &path, const gis::LayerInfo &layout, const std::string &style = {})
{
    std::string error;
    std::unique_ptr<gis::LayerWriter> w = library().create(path, layout, style, &error);
    ASSERT_TRUE(w) << error;
    const std::string a = lineWkb(302000, 2770000, 302120, 2770010);
    // The arguments are the values in field order, the geometry as WKB, the geometry as GeoJSON,
    // and the feature id. One of the two geometries is left empty, and std::nullopt as the result
    // means no error.
    EXPECT_EQ(w->write({ "XY-01", "3", "3.5", "C" }, a, {}, 7), std::nullopt);
    // null fields, a geometry as GeoJSON, a number that is not one
    EXPECT_EQ(w->write({ "忠孝東路", std::nullopt, "wide", std::nullopt }, {},
                  R"({"type": "LineString", "coordinates": [[302200, 2770100], [302300, 2770150]]})", 9),
        std::nullopt);
    // Closing can fail by itself, so its result is checked too, and it has to come before the
    // callers read the file back.
    EXPECT_EQ(w->close(), std::nullopt);
}

TEST(GisModule, LayersOfEachFormatReadBackWithTheirFieldsGeometryAndCrs)
{
    const fs::path dir = pedtest::scratchDir("formats");
    // The same two features go through each driver in turn, in one folder but with different
    // extensions, so the outputs do not overwrite each other.
    for (const std::string &driver : std::vector<std::string> { "GPKG", "ESRI Shapefile", "FlatGeobuf" }) {
        SCOPED_TRACE(driver);
        const std::string ext = driver == "GPKG" ? ".gpkg" : driver == "FlatGeobuf" ? ".fgb" : ".shp";
        const std::string path = (dir / ("walkways" + ext)).string();
        writeTwo(path, walkwayLayout(driver));
        const ReadBack back = readAll(path);
        EXPECT_EQ(back.info.driver, driver);
        EXPECT_EQ(back.info.crsCode, "EPSG:3826");
        ASSERT_EQ(back.info.fields.size(), 4u);
        EXPECT_EQ(back.info.fields[0].name, "id");
        EXPECT_EQ(back.info.fields[2].type, gis::FieldType::Real);
        ASSERT_EQ(back.features.size(), 2u);
        EXPECT_EQ(back.features[0].values, (std::vector<std::string> { "XY-01", "3", "3.5", "C" }));
        // The comparison is byte for byte, so the line must come back as a plain two-dimensional
        // LineString in little-endian order with its coordinates unchanged. A MultiLineString or
        // an added Z value would fail.
        EXPECT_EQ(back.features[0].wkb, lineWkb(302000, 2770000, 302120, 2770010));
        EXPECT_EQ(back.features[1].values[0], "忠孝東路");
        // A Shapefile has no nulls in numbers of its own kind; the others keep them.
        if (driver != "ESRI Shapefile") {
            // The flags follow the field order: id has a value, count was written as null, "wide"
            // is no number for the Real field and so ends as null, and los was written as null.
            EXPECT_EQ(back.features[1].isNull, (std::vector<char> { 0, 1, 1, 1 }));
        }
        EXPECT_EQ(back.features[1].wkb, lineWkb(302200, 2770100, 302300, 2770150));
        EXPECT_NE(back.features[1].geoJson.find("302300"), std::string::npos) << back.features[1].geoJson;
        if (driver == "GPKG") {
            EXPECT_TRUE(back.info.hasFids);
            // 7 and 9 are neither consecutive nor counted from 1, so ids renumbered on writing
            // would be noticed.
            EXPECT_EQ(back.features[0].fid, 7);
            EXPECT_EQ(back.features[1].fid, 9);
        }
    }
    // The Shapefile says its code page: UTF-8.
    EXPECT_EQ(readBytes((dir / "walkways.cpg").string()), "UTF-8");
}

TEST(GisModule, AGeoPackageCarriesItsStyleAsTheLayersDefault)
{
    setLanguage(Language::English);
    const fs::path dir = pedtest::scratchDir("style");
    const std::string path = (dir / "graded.gpkg").string();
    const std::string qml = gradeStyleQml(2);
    writeTwo(path, walkwayLayout("GPKG"), qml);
    // The graded layer is found first; the style table is a layer of its own.
    const ReadBack back = readAll(path);
    EXPECT_EQ(back.layers, (std::vector<std::string> { "walkways", "layer_styles" }));
    EXPECT_EQ(back.info.name, "walkways");
    const ReadBack styles = readAll(path, "layer_styles");
    ASSERT_EQ(styles.features.size(), 1u);
    // Finds a column by its name, so the test does not depend on the column order of the style
    // table. It reads the first feature, which the size check above guarantees. An unknown name is
    // a failure and gives an empty string.
    const auto value = [&](const std::string &name) {
        for (std::size_t i = 0; i < styles.info.fields.size(); ++i)
            if (styles.info.fields[i].name == name)
                return styles.features[0].values[i];
        ADD_FAILURE() << name;
        return std::string();
    };
    EXPECT_EQ(value("f_table_name"), "walkways");
    // "geom" is the name GDAL gives the geometry column of a GeoPackage by default; the layout
    // sets no name of its own.
    EXPECT_EQ(value("f_geometry_column"), "geom");
    EXPECT_EQ(value("useAsDefault"), "1");
    EXPECT_EQ(value("styleQML"), qml);
}

TEST(GisModule, TheStyleColoursEachGradeWithTheProgramsColoursAndALegend)
{
    // The legend labels checked below are English text, so the language is set before any style is
    // made.
    setLanguage(Language::English);
    // The numbers are WKB geometry types: 2 line, 5 multi-line, 1 point, 3 polygon. Type 5 must
    // get the same line symbol as type 2.
    for (const int type : { 2, 5, 1, 3 }) {
        const std::string qml = gradeStyleQml(type);
        QXmlStreamReader xml(QByteArray::fromStdString(qml));
        QStringList values, labels, colours;
        QString renderer, attr, symbolType;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == u"renderer-v2") {
                renderer = a.value("type").toString();
                attr = a.value("attr").toString();
            } else if (xml.name() == u"category") {
                values << a.value("value").toString();
                // Values and labels are gathered in document order, so the lists below also check
                // the order of the legend. The last category has an empty value and stands for
                // features without a grade.
                labels << a.value("label").toString();
            } else if (xml.name() == u"symbol" && symbolType.isEmpty()) {
                symbolType = a.value("type").toString();
            } else if (xml.name() == u"Option" && (a.value("name") == u"line_color" || a.value("name") == u"color")) {
                // The colour sits under a different option name depending on the kind of symbol,
                // so both names are accepted. Index 0 is then grade A and index 5 grade F.
                colours << a.value("value").toString();
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(renderer, "categorizedSymbol");
        EXPECT_EQ(attr, "los");
        EXPECT_EQ(values, (QStringList { "A", "B", "C", "D", "E", "F", "" }));
        EXPECT_EQ(labels, (QStringList { "LOS A", "LOS B", "LOS C", "LOS D", "LOS E", "LOS F", "not graded" }));
        // A pale yellow to F dark purple, then grey for the rest (and the source symbol).
        ASSERT_GE(colours.size(), 7);
        EXPECT_EQ(colours[0], "253,231,37,255");
        EXPECT_EQ(colours[5], "68,1,84,255");
        EXPECT_EQ(symbolType, type == 1 ? "marker" : type == 3 ? "fill" : "line");
    }
}

TEST(GisModule, FilesThatAreNotLayersOrLayersNotThereAreSaid)
{
    const fs::path dir = pedtest::scratchDir("bad");
    std::string error;
    writeBytes((dir / "text.gpkg").string(), "id,class\nA,commercial\n");
    EXPECT_FALSE(library().open((dir / "text.gpkg").string(), {}, false, &error).reader);
    EXPECT_FALSE(error.empty());
    // The first 3000 bytes keep the SQLite header, so the file looks like a GeoPackage at its
    // start but its content is cut off.
    writeBytes((dir / "cut.gpkg").string(), readBytes(PED_DATA_DIR "/examples/walkways.gpkg").substr(0, 3000));
    // Cleared before each new attempt, or the message of the previous failure would satisfy the
    // check that follows.
    error.clear();
    EXPECT_FALSE(library().open((dir / "cut.gpkg").string(), {}, false, &error).reader);
    EXPECT_FALSE(error.empty());
    // A GeoJSON layer is not opened here: the program reads those itself.
    error.clear();
    EXPECT_FALSE(library().open(PED_DATA_DIR "/examples/walkways.geojson", {}, false, &error).reader);

    const std::string path = (dir / "graded.gpkg").string();
    writeTwo(path, walkwayLayout("GPKG"), "<qgis/>");
    error.clear();
    gis::OpenedLayer none = library().open(path, "sidewalks", false, &error);
    EXPECT_FALSE(none.reader);
    // The names of the layers come back even though the one asked for is missing, so a caller can
    // tell the user what the file does hold.
    EXPECT_EQ(none.layers, (std::vector<std::string> { "walkways", "layer_styles" }));
}

TEST(GisOutput, FormatsByExtensionAndTheFilesOfAShapefile)
{
    EXPECT_EQ(gisFormatOf("a/b.GPKG"), "GPKG");
    EXPECT_EQ(gisFormatOf("b.shp"), "ESRI Shapefile");
    EXPECT_EQ(gisFormatOf("b.fgb"), "FlatGeobuf");
    EXPECT_EQ(gisFormatOf("b.geojson"), "");
    // Without a dot "gpkg" is a file name and not an extension, so no format is found.
    EXPECT_EQ(gisFormatOf("gpkg"), "");
    EXPECT_EQ(gisFileSet("x/out.gpkg"), (std::vector<std::string> { "x/out.gpkg" }));
    const std::vector<std::string> shp = gisFileSet("x/OUT.SHP");
    EXPECT_EQ(shp.front(), "x/OUT.SHP");
    // The sidecars follow the case of the given extension: .SHP leads to .DBF and .QML. On a
    // case-sensitive file system lower-case names would be other files.
    EXPECT_NE(std::find(shp.begin(), shp.end(), "x/OUT.DBF"), shp.end());
    EXPECT_NE(std::find(shp.begin(), shp.end(), "x/OUT.QML"), shp.end());
}

TEST(GisOutput, ShapefileNamesAreCutToTenBytesUniqueAndSaid)
{
    const auto [names, changed] = shapefileFieldNames({ "id", "flow_per_width", "los_desc_index", "design_grade",
        "design_width", "grade_hcm_walkway", "grade_hcm_walkway_platoon", "GRADE_HCM_", "人行道寬度備註", "street" });
    // Plain cutting would make "grade_hcm_" of both long grade names, which equals GRADE_HCM_ when
    // case is ignored, so they are numbered within ten bytes while the name that already fits is
    // kept. The Chinese characters take three bytes each: three make 9 bytes, a fourth would make
    // 12 and is dropped whole.
    EXPECT_EQ(names,
        (std::vector<std::string> { "id", "flow_per_w", "los_desc", "des_grade", "des_width", "grade_hc_1",
            "grade_hc_2", "GRADE_HCM_", "人行道", "street" }));
    // Seven of the ten names differ from their originals; id, GRADE_HCM_ and street already fit
    // and are not reported.
    EXPECT_EQ(changed.size(), 7u);
    EXPECT_EQ(changed[0], (std::pair<std::string, std::string> { "flow_per_width", "flow_per_w" }));
    for (const std::string &n : names)
        EXPECT_LE(n.size(), 10u) << n;
}

TEST(GisOutput, OnlyRegularFilesAreReplacedAndNothingOnFailure)
{
    const fs::path dir = pedtest::scratchDir("files");
    // A link or a device where the output goes is refused before anything is made.
    fs::create_symlink("/dev/null", dir / "link.gpkg");
    GisOutputFiles link;
    EXPECT_TRUE(link.open((dir / "link.gpkg").string()).has_value());
    fs::create_directory(dir / "folder.shp");
    GisOutputFiles folder;
    EXPECT_TRUE(folder.open((dir / "folder.shp").string()).has_value());
    // A Shapefile whose old .dbf is a link to a device, or cannot be written: refused too.
    fs::create_symlink("/dev/zero", dir / "old.dbf");
    GisOutputFiles sidecar;
    // old.shp itself does not exist, so the refusal can only come from looking at its sidecar
    // old.dbf.
    EXPECT_TRUE(sidecar.open((dir / "old.shp").string()).has_value());
    writeBytes((dir / "locked.gpkg").string(), "read only");
    // Replacing a file by renaming needs write permission on the folder only, so a read-only
    // output has to be refused by open itself.
    fs::permissions(dir / "locked.gpkg", fs::perms::owner_read | fs::perms::group_read);
    GisOutputFiles locked;
    EXPECT_TRUE(locked.open((dir / "locked.gpkg").string()).has_value());

    // Not committed: the old output stays, nothing else is left.
    writeBytes((dir / "kept.gpkg").string(), "old");
    {
        // The inner scope destroys the object without a commit, before the old content is checked
        // below.
        GisOutputFiles files;
        ASSERT_EQ(files.open((dir / "kept.gpkg").string()), std::nullopt);
        writeBytes(files.temporaryPath(), "new");
    }
    EXPECT_EQ(readBytes((dir / "kept.gpkg").string()), "old");

    // Committed: the new files replace the old, and the old one's sidecar the new has not goes.
    writeBytes((dir / "net.prj").string(), "old projection");
    writeBytes((dir / "net.shp").string(), "old");
    GisOutputFiles files;
    ASSERT_EQ(files.open((dir / "net.shp").string()), std::nullopt);
    writeBytes(files.temporaryPath(), "new");
    // The table is written beside the temporary .shp under the same stem; commit brings it over as
    // net.dbf, named after the output.
    writeBytes(fs::path(files.temporaryPath()).replace_extension(".dbf").string(), "table");
    EXPECT_EQ(files.addBeside(".qml", "<qgis/>"), std::nullopt);
    EXPECT_EQ(files.commit(), std::nullopt);
    EXPECT_EQ(readBytes((dir / "net.shp").string()), "new");
    EXPECT_EQ(readBytes((dir / "net.dbf").string()), "table");
    EXPECT_EQ(readBytes((dir / "net.qml").string()), "<qgis/>");
    EXPECT_FALSE(fs::exists(dir / "net.prj"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir))
        ++entries;
    // The eight are link.gpkg, folder.shp, old.dbf, locked.gpkg, kept.gpkg, net.shp, net.dbf and
    // net.qml. The committed object is still alive here, so its temporary files must be gone after
    // commit and not only after its destructor.
    EXPECT_EQ(entries, 8u) << "no new folder left behind";
}

} // namespace
