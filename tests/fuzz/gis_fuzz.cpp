// The GIS reading path on any bytes: a GeoPackage, a FlatGeobuf file or a Shapefile (.shp and
// .dbf) made of the input is opened through the GDAL module's reader, and every feature it gives
// has one text per field, a geometry GDAL reads back, and is graded or says what is wrong.
//
// The first byte picks the format ('g', 'f', anything else a Shapefile); for a Shapefile the
// next four bytes give the lengths of the .shp and the .shx parts (two bytes each, low first),
// which follow, and the rest is the .dbf.

#include "fuzz.h"

#include "cli/gis.h"
#include "document/segments.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cpl_vsi.h>

#include <cstdint>

using namespace ped;

namespace {

const LevelTables &tables()
{
    static const LevelTables t = parseLevelTables("22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999").tables;
    return t;
}

// A file in GDAL's memory file system, removed again at the end of the input.
struct MemoryFile {
    std::string path;
    MemoryFile(std::string name, std::string_view bytes)
        : path("/vsimem/" + std::move(name))
    {
        // GDAL takes its own copy.
        auto *copy = static_cast<GByte *>(VSIMalloc(bytes.size() + 1));
        std::copy(bytes.begin(), bytes.end(), copy);
        VSIFCloseL(VSIFileFromMemBuffer(path.c_str(), copy, bytes.size(), TRUE));
    }
    ~MemoryFile() { VSIUnlink(path.c_str()); }
};

constexpr long kMostFeatures = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static gis::Library *library = pedCreateGisLibrary(nullptr);
    std::string_view bytes = pedfuzz::bytesOf(data, size);
    if (bytes.empty())
        return 0;
    const char kind = bytes[0];
    bytes.remove_prefix(1);
    std::vector<std::unique_ptr<MemoryFile>> files;
    std::string path;
    if (kind == 'g' || kind == 'f') {
        files.push_back(std::make_unique<MemoryFile>(kind == 'g' ? "in.gpkg" : "in.fgb", bytes));
        path = files.back()->path;
    } else {
        if (bytes.size() < 4)
            return 0;
        const auto length = [&](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]))
                | static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        };
        std::string_view rest = bytes.substr(4);
        const std::size_t shp = std::min(rest.size(), length(0));
        files.push_back(std::make_unique<MemoryFile>("in.shp", rest.substr(0, shp)));
        rest.remove_prefix(shp);
        const std::size_t shx = std::min(rest.size(), length(2));
        files.push_back(std::make_unique<MemoryFile>("in.shx", rest.substr(0, shx)));
        files.push_back(std::make_unique<MemoryFile>("in.dbf", rest.substr(shx)));
        path = files.front()->path;
    }

    std::string error;
    gis::OpenedLayer opened = library->open(path, {}, true, &error);
    library->takeWarnings();
    if (!opened.reader)
        return 0;
    const gis::LayerInfo &info = opened.reader->info();
    std::vector<std::string> names;
    for (const gis::Field &f : info.fields)
        names.push_back(f.name);
    const SegmentColumns columns = mapSegmentColumns(names);
    gis::Feature feature;
    long count = 0;
    while (opened.reader->next(feature) == gis::LayerReader::Status::Feature && ++count <= kMostFeatures) {
        FUZZ_CHECK(feature.index == count);
        FUZZ_CHECK(feature.values.size() == names.size());
        FUZZ_CHECK(feature.isNull.size() == names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            FUZZ_CHECK(!feature.isNull[i] || feature.values[i].empty());
        // The geometry as GeoJSON is JSON (the GeoJSON output writes it as it stands).
        FUZZ_CHECK(!QJsonDocument::fromJson(QByteArray::fromStdString("[" + feature.geoJson + "]")).isNull());
        const std::vector<std::string_view> cells(feature.values.begin(), feature.values.end());
        const GradedSegment s = gradeSegment({ cells, names }, columns, tables(), false);
        FUZZ_CHECK(s.ok() || !s.error.empty());
    }
    library->takeWarnings();
    return 0;
}
