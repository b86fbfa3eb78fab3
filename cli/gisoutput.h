#pragma once
// Where a GIS layer written by --segments goes: its format from the output's extension, the
// field names a Shapefile can hold, and the files made in a new folder beside the output and
// moved into place only when the whole layer was written.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ped {

// GDAL's name of the format of a GIS output (".gpkg", ".shp", ".fgb", any case), else empty.
std::string gisFormatOf(const std::string &path);
// True for a file read through GDAL (the same extensions).
bool isGisPath(const std::string &path);

// The files a Shapefile `path` consists of (the .shp itself first), for the extensions it may
// have beside it; a GeoPackage or FlatGeobuf file is just itself.
std::vector<std::string> gisFileSet(const std::string &path);
// The files an output `path` replaces or removes: its file set, and for a GeoPackage what SQLite
// keeps beside it (an old file's journal or write-ahead log would be applied to the new one).
std::vector<std::string> gisReplacedFiles(const std::string &path);

// Every file GDAL may open to read the GIS input `path`: the file itself; for a Shapefile its
// parts in either case (GDAL looks for "x.dbf", then "x.DBF"); for a GeoPackage the journal,
// write-ahead log and shared memory SQLite keeps beside it. None may be replaced by an output
// of the run, and none may be anything but a regular file (a pipe would hang the reading).
std::vector<std::string> gisInputFiles(const std::string &path);

// A Shapefile output's extension is ".shp" or ".SHP": GDAL names the other parts in the
// extension's case, and writes "x.Shp" as "x.shp".
bool isShapefileCaseMixed(const std::string &path);

// Field names cut to the ten bytes a Shapefile holds, whole UTF-8 characters, unique (a
// number at the end where two would meet, any case). The program's own result names have
// shorter forms of their own. Returns the names, and the (long, short) pairs that changed.
std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>> shapefileFieldNames(
    const std::vector<std::string> &names);
// The same rule for any layer: names of at most `bytes` bytes, no two alike in any case (a
// GeoPackage's and a Shapefile's field names are; a table's or GeoJSON's may not be).
std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>> layerFieldNames(
    const std::vector<std::string> &names, std::size_t bytes);

// The files of one GIS output. open() checks that each entry it will replace may be replaced (a
// regular file the user may write, or a link, which is replaced and its target left alone; or
// nothing) and makes the new folder; the layer is written at temporaryPath(); commit() moves
// each file made into the output's folder (and removes the old output's sidecar files the new
// one has not). Destroyed without a commit, it removes what it made and the output stays as it was.
class GisOutputFiles {
public:
    GisOutputFiles() = default;
    ~GisOutputFiles();
    GisOutputFiles(const GisOutputFiles &) = delete;
    GisOutputFiles &operator=(const GisOutputFiles &) = delete;

    std::optional<std::string> open(const std::string &path);
    const std::string &temporaryPath() const { return temporary_; }
    // A file beside the layer (the .qml style beside a Shapefile), with the same stem.
    std::optional<std::string> addBeside(const std::string &extension, const std::string &bytes);
    std::optional<std::string> commit();

private:
    void discard();
    std::string path_;
    std::string folder_; // the new folder
    std::string temporary_;
};

} // namespace ped
