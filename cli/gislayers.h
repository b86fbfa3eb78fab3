#pragma once
// --segments with GIS layers through the GDAL module: a GeoPackage, Shapefile or FlatGeobuf
// layer graded feature by feature into any output, and a GIS layer written as the output of any
// input, each feature with its geometry, CRS and fields and the results added.

#include "cli/gis.h"
#include "cli/gisoutput.h"
#include "cli/projectfolder.h"
#include "cli/segmentresults.h"
#include "cli/writers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ped {

// The GIS library, loaded at the first use; says why and returns null when it cannot be.
gis::Library *loadGisLibrary(const std::string &file);

// A GIS output of the run (--out FILE.gpkg, .shp or .fgb).
class GisTarget {
public:
    // Loads the module and prepares the output's files; the reason when it cannot.
    std::optional<std::string> open(const std::string &path);
    // The writer of the layer: the carried input fields (of a GIS input's types, else text) and
    // the results, in the CRS given (WKT, else an authority code; both empty: none). Null, with
    // the reason said, when the layer cannot be made.
    static constexpr int kNoGeometry = 100; // GDAL's type of a layer without geometry
    struct Layout {
        std::string name; // the layer's name
        std::vector<gis::Field> inputFields;
        std::string crsWkt, crsCode;
        int geometryType = 0; // GDAL's: 0 any, 100 none
        bool hasFids = false;
    };
    // The writer's end() closes the layer.
    std::unique_ptr<Writer> writer(Layout layout, const std::vector<Column> &results);
    // After the writer's end(): the style beside a Shapefile, the files moved into place.
    // Returns the reason on failure; the output is then as it was.
    std::optional<std::string> finish();
    const std::string &path() const { return path_; }

private:
    friend class LayerFileWriter;
    std::string path_;
    std::string driver_;
    gis::Library *library_ = nullptr;
    GisOutputFiles files_;
    bool made_ = false; // a writer was made
    bool closed_ = false; // and its layer closed
    std::optional<std::string> error_; // the first failure of the layer
    int geometryType_ = 0;
};

// The input's layer name of a GeoJSON layer or a CSV table for a GIS output: the file's stem.
std::string layerNameOf(const std::string &input);
// The CRS of a GeoJSON layer from its "crs" member (a named CRS), else RFC 7946's CRS84.
std::string geoJsonCrsCode(const std::vector<JsonMember> &members);

struct GisInput {
    std::string path;
    std::string layer; // --layer; empty: the only or the first line layer
};

// Grades the layer: the rows to `out` through a writer of `format`, or to `target`. Returns the
// exit status of a failure before any row (1), else 0, with `stopped` when the layer could not
// be read to its end.
int gradeGisLayer(const GisInput &input, Format format, const LevelTables &tables, const ResultColumns &results,
    Output &out, GisTarget *target, std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped);

} // namespace ped
