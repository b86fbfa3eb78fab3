#pragma once
// A streaming reader of GeoJSON feature collections: it splits the collection into its
// features, one at a time, so memory is bounded by the largest feature, and Qt's JSON parser
// reads each feature. Members of the collection other than "features" ("crs", "name", "bbox"
// ...) are kept as they stand, for a layer written back.

#include "document/bytestream.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

constexpr std::size_t kMaxGeoJsonFeatureBytes = 64u << 20;

// A member of a JSON object: its name (decoded) and its value as the JSON text of the input.
struct JsonMember {
    std::string name;
    std::string value;
};

struct GeoJsonFeatureText {
    std::string json; // the feature's JSON text as it stands in the file
    long line = 0; // the line it starts on (1-based)
    long index = 0; // its place in "features", counting from 1
};

class GeoJsonReader {
public:
    enum class Status { Feature, End, Failed };

    explicit GeoJsonReader(ByteSource source, std::size_t maxFeatureBytes = kMaxGeoJsonFeatureBytes);

    Status next(GeoJsonFeatureText &feature);

    // The collection's other members in file order: those before "features" are known when the
    // first feature is read, the rest at the end.
    const std::vector<JsonMember> &membersBefore() const { return before_; }
    const std::vector<JsonMember> &membersAfter() const { return after_; }
    const std::string &error() const { return error_; }
    long errorLine() const { return errorLine_; }

private:
    enum class State { Start, Members, Features, Done };
    Status fail(const std::string &error);
    void skipBlanks();
    bool readString(std::string &raw);
    bool readValue(std::string &raw);
    bool take(std::string &raw, int c);
    // Takes the bytes buffered up to the first of `ends` (or all of them); false once the text
    // taken is too large.
    bool takeRun(std::string &raw, const std::array<bool, 256> &ends);

    ByteStream in_;
    std::size_t maxBytes_;
    State state_ = State::Start;
    bool needComma_ = false;
    bool sawFeatures_ = false;
    long count_ = 0;
    std::vector<JsonMember> before_, after_;
    std::set<std::string, std::less<>> names_; // of the collection's members so far
    std::string error_;
    long errorLine_ = 0;
};

// A JSON string literal (with its quotes) as UTF-8; nullopt when it is not one.
std::optional<std::string> decodeJsonString(std::string_view literal);

// One property of a feature: its text as a field value and its JSON text for the output.
struct FeatureProperty {
    std::string name;
    std::string json; // the value's JSON text as it stands
    std::string text; // a string's text, a number as written, "true"/"false"; empty for null
    bool isNull = false;
    bool isStructured = false; // an object or an array: no field value
};

struct GeoJsonFeature {
    std::string error; // empty when the feature was read (current language)
    // Every member except "properties", in file order, as written (control characters in
    // strings escaped); kept also when the feature has an error, unless it is no JSON object.
    std::vector<JsonMember> members;
    std::vector<FeatureProperty> properties; // in file order
};

// Reads one feature's JSON text with Qt's parser (or from its text, where Qt refuses a number
// too large for a double): an object whose "properties" is an object or null (or absent).
GeoJsonFeature parseGeoJsonFeature(std::string_view json);

// Whether `text` is one JSON value as the grammar has it (numbers of any size; objects and arrays
// nested at most 512 deep); `controlsInStrings`: control characters inside strings let through,
// as Qt's parser lets them through.
bool isJsonText(std::string_view text, bool controlsInStrings = false);
// The JSON text with each control character inside a string escaped (\u00XX): JSON again.
std::string escapeControlsInStrings(std::string_view json);

// A JSON string literal of UTF-8 text; bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string &out, std::string_view value);

} // namespace ped
