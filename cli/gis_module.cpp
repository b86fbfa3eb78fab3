// The batch program's GIS module: layers read and written through GDAL's vector drivers. Only
// the three formats the program offers are ever opened, so that no other driver (nor a network
// or archive path) reads a file given as a layer.
#include "cli/gis.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <utility>
#include <algorithm>

namespace {

using namespace ped::gis;

// GDAL's messages are collected, never printed: a failure's text becomes the error of the call
// that failed, warnings are handed to the program, which says them once.
struct Messages {
    // The last failure not yet taken. Calls that judge by it empty it first, so that an old text
    // is not taken for their own.
    std::string lastError;
    std::vector<std::string> warnings;
};
// One store for the module: GDAL's handler is a plain function and has no object of ours to write
// to.
Messages &messages()
{
    static Messages m;
    return m;
}

// A message of GDAL's as said: its start and its end where it is long (a failed SQL statement
// is quoted whole, and a layer of many fields makes it tens of kilobytes; the reason is at the end).
std::string shortened(const char *text)
{
    // A text of up to 496 bytes (2 * 240 + 16) stays whole, so that a cut leaves out more than the
    // few bytes its mark adds.
    constexpr std::size_t kKept = 240;
    std::string message = text ? text : "";
    if (message.size() <= 2 * kKept + 16)
        return message;
    std::size_t head = kKept, tail = message.size() - kKept;
    // Bytes 0x80 to 0xBF continue a UTF-8 character, so both cuts move until they stand at a
    // character's start, which widens the gap. After one ASCII byte and then three-byte
    // characters, `head` goes from 240 back to 238.
    while (head > 0 && (static_cast<unsigned char>(message[head]) & 0xC0) == 0x80)
        --head;
    while (tail < message.size() && (static_cast<unsigned char>(message[tail]) & 0xC0) == 0x80)
        ++tail;
    return message.substr(0, head) + " … " + message.substr(tail);
}

// Called by GDAL for its messages. Of several failures the last one's text stays; warnings beyond
// a hundred are dropped until takeWarnings() empties the list, and debug messages are not kept.
void CPL_STDCALL collect(CPLErr level, CPLErrorNum, const char *text)
{
    Messages &m = messages();
    if (level == CE_Failure || level == CE_Fatal)
        m.lastError = shortened(text);
    else if (level == CE_Warning && text && m.warnings.size() < 100)
        m.warnings.push_back(shortened(text));
}

// The reason of a failure: GDAL's last error, or `fallback` when it said none.
std::string failure(const std::string &fallback)
{
    // A reference to the stored text: the reason is copied before it is cleared, and cleared it
    // cannot be given again for a later failure.
    std::string &last = messages().lastError;
    std::string reason = last.empty() ? fallback : last;
    last.clear();
    return reason;
}

const char *const kDrivers[] = { "GPKG", "ESRI Shapefile", "FlatGeobuf", nullptr };

// GDALClose writes out what is still held and frees the dataset with its layers, so no OGRLayer
// pointer may be used after it.
struct DatasetCloser {
    void operator()(GDALDataset *d) const { GDALClose(GDALDataset::ToHandle(d)); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

// Lists and binary fields become Other; the reader gives their values as GDAL's text.
FieldType fieldType(const OGRFieldDefn &d)
{
    switch (d.GetType()) {
    case OFTString:
        return FieldType::String;
    case OFTInteger:
        return FieldType::Integer;
    case OFTInteger64:
        return FieldType::Integer64;
    case OFTReal:
        return FieldType::Real;
    case OFTDate:
        return FieldType::Date;
    case OFTTime:
        return FieldType::Time;
    case OFTDateTime:
        return FieldType::DateTime;
    default:
        return FieldType::Other;
    }
}

// The way back from fieldType() for a layer to be made. Other becomes a text field, which holds
// the text the reader gave.
OGRFieldType ogrType(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
        return OFTInteger;
    case FieldType::Integer64:
        return OFTInteger64;
    case FieldType::Real:
        return OFTReal;
    case FieldType::Date:
        return OFTDate;
    case FieldType::Time:
        return OFTTime;
    case FieldType::DateTime:
        return OFTDateTime;
    case FieldType::String:
    case FieldType::Other:
        break;
    }
    return OFTString;
}

// Flattening drops Z and M, so a LineString Z counts as a line too. A layer declared of any
// geometry type (wkbUnknown) does not, even if it holds lines alone.
bool isLineType(OGRwkbGeometryType t)
{
    const OGRwkbGeometryType flat = wkbFlatten(t);
    return flat == wkbLineString || flat == wkbMultiLineString || flat == wkbCompoundCurve
        || flat == wkbMultiCurve || flat == wkbCircularString;
}

// Without a precision, to_chars gives the shortest digits that read back as the same double, in
// any locale: 0.1 gives "0.1". The longest double takes 24 characters, so 32 are enough.
std::string shortest(double v)
{
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    return ec == std::errc() ? std::string(digits, end) : std::string();
}

void describeCrs(const OGRSpatialReference *srs, LayerInfo &info)
{
    if (!srs)
        return;
    // GDAL allocates the text, so it is freed here whether or not the export succeeded; CPLFree
    // takes null.
    char *wkt = nullptr;
    const char *const options[] = { "FORMAT=WKT2_2018", nullptr };
    if (srs->exportToWkt(&wkt, options) == OGRERR_NONE && wkt)
        info.crsWkt = wkt;
    CPLFree(wkt);
    // Null asks for the code of the CRS as a whole, not of a part such as its datum. A CRS of
    // one's own has none and keeps its WKT alone.
    const char *authority = srs->GetAuthorityName(nullptr);
    const char *code = srs->GetAuthorityCode(nullptr);
    if (authority && code)
        info.crsCode = std::string(authority) + ":" + code;
}

// A single pass through one layer. The reader owns the dataset, which owns the layer, so both last
// as long as the reader does.
class GdalLayerReader final : public LayerReader {
public:
    GdalLayerReader(DatasetPtr dataset, OGRLayer *layer, bool wantGeoJson)
        : dataset_(std::move(dataset))
        , layer_(layer)
        , wantGeoJson_(wantGeoJson)
    {
        info_.name = layer->GetName();
        // The member is asked, not the parameter, which was moved from above.
        info_.driver = dataset_->GetDriver() ? dataset_->GetDriver()->GetDescription() : "";
        info_.geometryType = static_cast<int>(layer->GetGeomType());
        info_.hasFids = info_.driver == "GPKG";
        describeCrs(layer->GetSpatialRef(), info_);
        const OGRFeatureDefn *defn = layer->GetLayerDefn();
        // Fields are described in GDAL's order, so that index i means the same field here and in
        // the values of next().
        for (int i = 0; i < defn->GetFieldCount(); ++i) {
            const OGRFieldDefn *d = defn->GetFieldDefn(i);
            info_.fields.push_back({ d->GetNameRef(), fieldType(*d), d->GetWidth(), d->GetPrecision(),
                d->GetType() == OFTInteger && d->GetSubType() == OFSTBoolean });
        }
        layer_->ResetReading();
    }

    const LayerInfo &info() const override { return info_; }

    Status next(Feature &out) override
    {
        // GetNextFeature() returns null both at the end and on a failure. Only a message said
        // during this very call tells them apart, hence the clearing before it.
        messages().lastError.clear();
        OGRFeatureUniquePtr f(layer_->GetNextFeature());
        if (!f) {
            if (!messages().lastError.empty()) {
                error_ = failure({});
                return Status::Failed;
            }
            return Status::End;
        }
        // Counted here, because feature ids may have gaps or start at 0.
        out.index = ++count_;
        out.fid = f->GetFID();
        const int n = f->GetFieldCount();
        out.values.resize(static_cast<std::size_t>(n));
        out.isNull.assign(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            std::string &v = out.values[static_cast<std::size_t>(i)];
            // A field never set and one set to null are both given as null with an empty value; an
            // empty text has the flag 0.
            if (!f->IsFieldSetAndNotNull(i)) {
                v.clear();
                out.isNull[static_cast<std::size_t>(i)] = 1;
                continue;
            }
            // Integers of both sizes go through 64 bits, a boolean thus giving "0" or "1". Reals
            // avoid GetFieldAsString(), which may round them to the field's width and precision.
            switch (info_.fields[static_cast<std::size_t>(i)].type) {
            case FieldType::Integer:
            case FieldType::Integer64:
                v = std::to_string(f->GetFieldAsInteger64(i));
                break;
            case FieldType::Real:
                v = shortest(f->GetFieldAsDouble(i));
                break;
            default:
                v = f->GetFieldAsString(i);
                break;
            }
        }
        out.wkb.clear();
        out.geoJson = "null";
        if (const OGRGeometry *g = f->GetGeometryRef()) {
            // exportToWkb() writes into the buffer without knowing its size, so it must be made
            // large enough first. ISO WKB marks Z by adding 1000 to the type (a LineString Z is
            // 1002); write() reads the same variant.
            out.wkb.resize(g->WkbSize());
            if (g->exportToWkb(wkbNDR, reinterpret_cast<unsigned char *>(out.wkb.data()), wkbVariantIso) != OGRERR_NONE)
                out.wkb.clear();
            if (wantGeoJson_) {
                // The text is GDAL's to allocate and ours to free; when it is null, `geoJson`
                // keeps the "null" set above.
                char *json = g->exportToJson();
                if (json)
                    out.geoJson = json;
                CPLFree(json);
            }
        }
        return Status::Feature;
    }

    std::string error() const override { return error_; }

private:
    DatasetPtr dataset_;
    OGRLayer *layer_;
    bool wantGeoJson_;
    LayerInfo info_;
    long count_ = 0;
    std::string error_;
};

// Takes features in order and groups them in transactions where the format has them. close() must
// be called to keep the last group: destroyed without it, the writer rolls back the open
// transaction.
class GdalLayerWriter final : public LayerWriter {
public:
    GdalLayerWriter(DatasetPtr dataset, OGRLayer *layer, LayerInfo layout, std::string styleQml)
        : dataset_(std::move(dataset))
        , layer_(layer)
        , layout_(std::move(layout))
        , styleQml_(std::move(styleQml))
        , transactions_(dataset_->TestCapability(ODsCTransactions))
    {
        // The type of each field by its index, which is also the index of its cell in write().
        for (const Field &f : layout_.fields)
            types_.push_back(ogrType(f.type));
        begin();
    }
    ~GdalLayerWriter() override
    {
        // After close() the dataset is gone and there is nothing to roll back. The destructor's
        // body runs before the members go, so the rollback comes before the dataset is closed.
        if (dataset_ && inTransaction_)
            dataset_->RollbackTransaction();
    }

    std::optional<std::string> write(
        const std::vector<std::optional<std::string_view>> &cells, std::string_view wkb, std::string_view geoJson,
        long long fid) override
    {
        OGRFeature feature(layer_->GetLayerDefn());
        // Other formats number the features themselves.
        if (layout_.hasFids && layout_.driver == "GPKG")
            feature.SetFID(fid);
        // Cells beyond the layer's fields are ignored; fields without a cell stay unset.
        const std::size_t n = std::min(cells.size(), types_.size());
        std::string text;
        for (std::size_t i = 0; i < n; ++i) {
            const int at = static_cast<int>(i);
            if (!cells[i]) {
                feature.SetFieldNull(at);
                continue;
            }
            // A string_view need not end in a zero byte, which CPLStrtod() and SetField() rely on.
            // The one string serves all cells of the feature.
            text.assign(cells[i]->data(), cells[i]->size());
            switch (types_[i]) {
            case OFTReal: {
                char *end = nullptr;
                // CPLStrtod() takes a decimal point whatever the locale. The whole text must be
                // the number: "12.5" is written as 12.5, while "12.5 m" and an empty text become
                // null.
                const double v = CPLStrtod(text.c_str(), &end);
                if (text.empty() || *end != '\0')
                    feature.SetFieldNull(at);
                else
                    feature.SetField(at, v);
                break;
            }
            case OFTInteger:
            case OFTInteger64: {
                long long v = 0;
                // The same rule for whole numbers: "42" is written, while "3.0", "+5" or a number
                // beyond 64 bits becomes null.
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                if (text.empty() || ec != std::errc() || end != text.data() + text.size())
                    feature.SetFieldNull(at);
                else
                    feature.SetField(at, static_cast<GIntBig>(v));
                break;
            }
            default:
                feature.SetField(at, text.c_str());
                break;
            }
        }
        OGRGeometry *geometry = nullptr;
        if (!wkb.empty()) {
            if (OGRGeometryFactory::createFromWkb(wkb.data(), nullptr, &geometry, wkb.size(), wkbVariantIso)
                != OGRERR_NONE)
                geometry = nullptr;
        } else if (!geoJson.empty() && geoJson != "null") {
            // Cleared so that failure() below tells of this geometry and not of an earlier
            // message.
            messages().lastError.clear();
            geometry = OGRGeometryFactory::createFromGeoJson(std::string(geoJson).c_str());
            // Written without it, the feature would lose its geometry without a word.
            if (!geometry)
                return "a feature's geometry is no geometry GDAL reads (" + failure("not understood") + ")";
        }
        // SetGeometryDirectly() hands the geometry over to the feature, which frees it; it must
        // not be deleted here as well.
        if (geometry) {
            geometry->assignSpatialReference(layer_->GetSpatialRef());
            feature.SetGeometryDirectly(geometry);
        } else if (layout_.driver == "FlatGeobuf") {
            // GDAL's FlatGeobuf writer leaves out, without a word, a feature without a geometry.
            return std::string("a FlatGeobuf layer holds features with a geometry only, and one has none");
        }
        if (layer_->CreateFeature(&feature) != OGRERR_NONE)
            return failure("the feature could not be written");
        // close() needs this count to know a FlatGeobuf layer without features.
        ++written_;
        if (transactions_ && ++pending_ >= kTransactionFeatures) {
            if (dataset_->CommitTransaction() != OGRERR_NONE)
                return failure("the features could not be written");
            // Cleared only once the commit succeeded: after a failed one the destructor still
            // rolls back.
            inTransaction_ = false;
            begin();
        }
        return std::nullopt;
    }

    // The order matters: the last features are committed, then the style is added while the
    // dataset is still open, then the dataset is closed.
    std::optional<std::string> close() override
    {
        if (inTransaction_) {
            // Cleared before the attempt, so that the destructor leaves this transaction alone
            // whatever the commit gives.
            inTransaction_ = false;
            if (dataset_->CommitTransaction() != OGRERR_NONE)
                return failure("the features could not be written");
        }
        // Of a layer without features GDAL's FlatGeobuf writer makes an empty file, which is none.
        if (layout_.driver == "FlatGeobuf" && written_ == 0)
            return std::string("a FlatGeobuf layer holds one feature at least, and this one has none");
        if (layout_.driver == "GPKG" && !styleQml_.empty())
            if (std::optional<std::string> error = writeStyle())
                return error;
        // Closing can still write, and the deleter passes no result on, so a failure shows only in
        // the message collected meanwhile. From here `layer_` points to nothing, and write() must
        // not be called again.
        messages().lastError.clear();
        dataset_.reset();
        if (!messages().lastError.empty())
            return failure({});
        return std::nullopt;
    }

private:
    // Outside a transaction SQLite commits each feature on its own, which is slow. With 45000
    // features there are two commits in write(), and close() commits the last 5000.
    static constexpr int kTransactionFeatures = 20000;

    void begin()
    {
        pending_ = 0;
        if (transactions_)
            inTransaction_ = dataset_->StartTransaction() == OGRERR_NONE;
    }

    // QGIS's table of layer styles, with this style as the layer's default.
    std::optional<std::string> writeStyle()
    {
        // Names the table's key column "id" in place of GDAL's default "fid".
        const char *const options[] = { "FID=id", nullptr };
        OGRLayer *styles = dataset_->CreateLayer("layer_styles", nullptr, wkbNone, const_cast<char **>(options));
        if (!styles)
            return failure("the layer style could not be written");
        struct Column {
            const char *name;
            OGRFieldType type;
            int width;
        };
        const Column columns[] = { { "f_table_catalog", OFTString, 256 }, { "f_table_schema", OFTString, 256 },
            { "f_table_name", OFTString, 256 }, { "f_geometry_column", OFTString, 256 }, { "styleName", OFTString, 30 },
            { "styleQML", OFTString, 0 }, { "styleSLD", OFTString, 0 }, { "useAsDefault", OFTInteger, 0 },
            { "description", OFTString, 0 }, { "owner", OFTString, 30 }, { "ui", OFTString, 30 },
            { "update_time", OFTDateTime, 0 } };
        // A width of 0 sets no limit, as the style document needs.
        for (const Column &c : columns) {
            OGRFieldDefn d(c.name, c.type);
            d.SetWidth(c.width);
            if (std::string_view(c.name) == "useAsDefault")
                d.SetSubType(OFSTBoolean);
            if (styles->CreateField(&d) != OGRERR_NONE)
                return failure("the layer style could not be written");
        }
        OGRFeature row(styles->GetLayerDefn());
        row.SetField("f_table_catalog", "");
        row.SetField("f_table_schema", "");
        row.SetField("f_table_name", layout_.name.c_str());
        // QGIS finds a layer's style by table and geometry column, so both must be those of the
        // layer made.
        row.SetField("f_geometry_column", layer_->GetGeometryColumn());
        row.SetField("styleName", layout_.name.c_str());
        row.SetField("styleQML", styleQml_.c_str());
        row.SetField("styleSLD", "");
        row.SetField("useAsDefault", 1);
        row.SetField("description", "los");
        row.SetField("owner", "");
        row.SetField("ui", "");
        const std::time_t now = std::time(nullptr);
        std::tm utc {};
        gmtime_r(&now, &utc);
        // std::tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1. The
        // last argument, 100, is GDAL's flag for UTC, which matches gmtime_r().
        row.SetField("update_time", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
            static_cast<float>(utc.tm_sec), 100);
        if (styles->CreateFeature(&row) != OGRERR_NONE)
            return failure("the layer style could not be written");
        return std::nullopt;
    }

    DatasetPtr dataset_;
    OGRLayer *layer_;
    LayerInfo layout_;
    std::string styleQml_;
    std::vector<OGRFieldType> types_;
    bool transactions_;
    bool inTransaction_ = false;
    int pending_ = 0;
    long long written_ = 0;
};

class GdalLibrary final : public Library {
public:
    GdalLibrary()
    {
        // Set before the drivers are registered, so that messages given while registering are
        // collected too.
        CPLSetErrorHandler(collect);
        GDALAllRegister();
    }

    OpenedLayer open(const std::string &path, const std::string &wanted, bool wantGeoJson, std::string *error) override
    {
        OpenedLayer opened;
        messages().lastError.clear();
        DatasetPtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, kDrivers, nullptr, nullptr));
        if (!dataset) {
            *error = failure("not a GeoPackage, Shapefile or FlatGeobuf file");
            return opened;
        }
        // Without a name: the only layer, else the first of lines, else the only one with a
        // geometry; QGIS's table of styles is no candidate.
        std::vector<OGRLayer *> candidates;
        // Every layer is named in `layers`, chosen or not, so that the caller can list them when
        // none fits. Asked for by name, "layer_styles" can be opened as well.
        for (int i = 0; i < dataset->GetLayerCount(); ++i) {
            OGRLayer *l = dataset->GetLayer(i);
            if (!l)
                continue;
            opened.layers.emplace_back(l->GetName());
            if (wanted.empty() ? opened.layers.back() != "layer_styles" : opened.layers.back() == wanted)
                candidates.push_back(l);
        }
        OGRLayer *chosen = nullptr;
        // A sole candidate is taken even if it is a plain table. Of points, roads and rivers, the
        // last two of lines, roads is taken; of points and areas none, as the choice would be
        // arbitrary.
        if (candidates.size() == 1) {
            chosen = candidates.front();
        } else if (wanted.empty()) {
            std::vector<OGRLayer *> withGeometry;
            for (OGRLayer *l : candidates) {
                if (!chosen && isLineType(l->GetGeomType()))
                    chosen = l;
                if (l->GetGeomType() != wkbNone)
                    withGeometry.push_back(l);
            }
            if (!chosen && withGeometry.size() == 1)
                chosen = withGeometry.front();
        } else if (!candidates.empty()) {
            chosen = candidates.front();
        }
        if (!chosen) {
            *error = {}; // the caller names the layers
            return opened;
        }
        // Moving the pointer leaves the dataset where it is, so `chosen` stays valid inside the
        // reader.
        opened.reader = std::make_unique<GdalLayerReader>(std::move(dataset), chosen, wantGeoJson);
        return opened;
    }

    std::unique_ptr<LayerWriter> create(
        const std::string &path, const LayerInfo &layout, const std::string &styleQml, std::string *error) override
    {
        messages().lastError.clear();
        GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(layout.driver.c_str());
        if (!driver) {
            *error = "no GDAL driver " + layout.driver;
            return nullptr;
        }
        // Refused before Create(), so that no file is begun for it.
        if (layout.driver == "FlatGeobuf" && layout.geometryType == wkbNone) {
            *error = "a FlatGeobuf layer holds features with a geometry only, and a table has none";
            return nullptr;
        }
        // No raster size and no bands: a dataset for vector layers alone.
        DatasetPtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!dataset) {
            *error = failure("the file could not be made");
            return nullptr;
        }
        // A CRS is counted by reference and the layer may keep its own hold on it, so it is
        // released, not deleted.
        std::unique_ptr<OGRSpatialReference, void (*)(OGRSpatialReference *)> srs(
            nullptr, [](OGRSpatialReference *s) { s->Release(); });
        if (!layout.crsWkt.empty() || !layout.crsCode.empty()) {
            srs.reset(new OGRSpatialReference());
            // Keeps x before y as the geometries have it, also for a CRS such as EPSG:4326, whose
            // definition puts latitude first.
            srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            const std::string &given = layout.crsWkt.empty() ? layout.crsCode : layout.crsWkt;
            // The WKT goes before the code, as it describes a CRS without a code too. The
            // limitations keep GDAL from taking the text for a file or a web address to read.
            if (srs->SetFromUserInput(given.c_str(), OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS)
                != OGRERR_NONE) {
                *error = failure("the layer's CRS is not understood: " + given);
                return nullptr;
            }
        }
        std::vector<const char *> options;
        if (layout.driver == "ESRI Shapefile")
            options.push_back("ENCODING=UTF-8");
        // With its spatial index a FlatGeobuf file holds the features in the index's order; the
        // results keep the input's order (and the file is written as it goes).
        if (layout.driver == "FlatGeobuf")
            options.push_back("SPATIAL_INDEX=NO");
        // GDAL reads the options up to a null pointer.
        options.push_back(nullptr);
        OGRLayer *layer = dataset->CreateLayer(layout.name.c_str(), srs.get(),
            static_cast<OGRwkbGeometryType>(layout.geometryType), const_cast<char **>(options.data()));
        if (!layer) {
            *error = failure("the layer could not be made");
            return nullptr;
        }
        // Made in the layout's order, on which write() relies to match cells with fields. FALSE
        // asks for each field as described, with no approximation by the format.
        for (const Field &f : layout.fields) {
            OGRFieldDefn d(f.name.c_str(), ogrType(f.type));
            d.SetWidth(f.width);
            d.SetPrecision(f.precision);
            if (f.boolean)
                d.SetSubType(OFSTBoolean);
            if (layer->CreateField(&d, FALSE) != OGRERR_NONE) {
                *error = failure("the field " + f.name + " could not be made");
                return nullptr;
            }
        }
        return std::make_unique<GdalLayerWriter>(std::move(dataset), layer, layout, styleQml);
    }

    // Leaves an empty list behind, so that no warning is handed over twice and there is room for a
    // hundred more.
    std::vector<std::string> takeWarnings() override { return std::exchange(messages().warnings, {}); }
};

} // namespace

// Plain C linkage and default visibility let the program find the function by its name. The caller
// owns the object returned.
extern "C" __attribute__((visibility("default"))) ped::gis::Library *pedCreateGisLibrary(std::string *)
{
    return new GdalLibrary();
}
