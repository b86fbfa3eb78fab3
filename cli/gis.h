#pragma once
// GIS layers (GeoPackage, Shapefile, FlatGeobuf) read and written through GDAL. GDAL and what it
// brings (PROJ, SQLite, GEOS ...) is large and most runs never need it: it lives in its own module
// (libpedgis.so), loaded at the first GIS file a run reads or writes, so that the batch program
// starts, and grades CSV tables and GeoJSON layers, without it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped::gis {

enum class FieldType { String, Integer, Integer64, Real, Date, Time, DateTime, Other };

struct Field {
    std::string name;
    FieldType type = FieldType::String;
    int width = 0; // 0: the format's own
    int precision = 0;
    bool boolean = false; // an integer field of the boolean kind
};

// A layer: as read from an input, or as an output is to be made.
struct LayerInfo {
    std::string name;
    std::string driver; // GDAL's name of the format: "GPKG", "ESRI Shapefile", "FlatGeobuf"
    std::vector<Field> fields;
    std::string crsWkt; // empty: the layer has no CRS
    std::string crsCode; // "EPSG:3826" where the CRS has an authority code; "OGC:CRS84"
    int geometryType = 0; // GDAL's geometry type: 0 any, 100 none
    bool hasFids = false; // the features' ids are a GeoPackage's own: a GeoPackage written keeps them
};

struct Feature {
    long index = 0; // the place in the layer, from 1
    long long fid = 0;
    std::vector<std::string> values; // by field; numbers in their shortest exact form
    std::vector<char> isNull; // by field
    std::string wkb; // the geometry, ISO WKB; empty when the feature has none
    std::string geoJson; // the geometry as a GeoJSON object, when asked for; "null" without one
};

class LayerReader {
public:
    enum class Status { Feature, End, Failed };
    virtual ~LayerReader() = default;
    virtual const LayerInfo &info() const = 0;
    virtual Status next(Feature &feature) = 0;
    // Why the last next() failed.
    virtual std::string error() const = 0;
};

class LayerWriter {
public:
    virtual ~LayerWriter() = default;
    // One feature: the cells by field of the layer made (an empty optional is null), the
    // geometry as WKB or else as GeoJSON text (both empty: none), the input's feature id where
    // the layout keeps them. Returns the reason on failure.
    virtual std::optional<std::string> write(const std::vector<std::optional<std::string_view>> &cells,
        std::string_view wkb, std::string_view geoJson, long long fid)
        = 0;
    // Ends the file; a GeoPackage gets the style as its layer's default. Returns the reason on failure.
    virtual std::optional<std::string> close() = 0;
};

struct OpenedLayer {
    std::unique_ptr<LayerReader> reader;
    std::vector<std::string> layers; // every layer of the file, in order
};

class Library {
public:
    virtual ~Library() = default;
    // Opens `path` (a GeoPackage, a Shapefile or a FlatGeobuf file, nothing else) and the layer
    // named `layer`, or when empty its only layer, or else its first line layer. No reader, with
    // `error` set, when the file or the layer cannot be read; `layers` names the file's layers
    // whenever the file could be opened.
    virtual OpenedLayer open(const std::string &path, const std::string &layer, bool wantGeoJson, std::string *error)
        = 0;
    // Makes a new file `path` of the format `layout.driver` with one layer as `layout` says.
    // `styleQml` (QGIS's style document) becomes the default style of a GeoPackage's layer.
    virtual std::unique_ptr<LayerWriter> create(const std::string &path, const LayerInfo &layout,
        const std::string &styleQml, std::string *error)
        = 0;
    // The warnings GDAL gave since the last call (a value shortened to fit a Shapefile, say).
    virtual std::vector<std::string> takeWarnings() = 0;
};

// The library, its module loaded at the first call (and kept until the program ends). Null, with
// `error` set, when the module cannot be loaded. `programFolder` is where it is looked for first.
Library *gisLibrary(const std::string &programFolder, std::string *error);

} // namespace ped::gis

// The module's entry point.
extern "C" ped::gis::Library *pedCreateGisLibrary(std::string *error);
