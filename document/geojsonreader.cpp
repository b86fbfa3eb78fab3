/*
 * Cuts a GeoJSON feature collection, read as a byte stream, into one JSON text per feature, and
 * turns such a text into named properties and members kept as text. GeoJsonReader::next walks the
 * outer object as a state machine and returns at each feature, while the collection's other
 * members are checked and stored in before_ or after_. It finds only where a feature ends;
 * parseGeoJsonFeature then checks the grammar with JsonSyntax and Qt before ObjectScanner slices
 * the text. Once fail has run, later calls to next keep returning Failed.
 */
#include "document/geojsonreader.h"

#include "document/cp950.h"
#include "texts/texts.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace ped {

namespace {

// Takes an int so that the result of peek(), which may be kEnd, can be passed straight in.
bool isJsonBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Counts the end of input as an end, so loops that run up to it also stop there. Quotes and
// opening brackets end a scalar too: in 12"x" the scalar is 12, and what follows is left for the
// caller to refuse.
bool endsScalar(int c)
{
    return c == ByteStream::kEnd || c == ',' || c == '}' || c == ']' || c == ':' || isJsonBlank(c) || c == '"'
        || c == '{' || c == '[';
}

std::string parseError(const QJsonParseError &error)
{
    return fillMessage(text("Segments.json.invalid"),
        { error.errorString().toStdString(), std::to_string(static_cast<long long>(error.offset)) });
}

// Members of an object whose JSON text Qt has accepted: names and value texts in file order.
class ObjectScanner {
public:
    // Keeps a view, so the text must outlive the scanner and the members it hands out. It checks
    // no grammar itself; parseGeoJsonFeature calls it only after isJsonText has accepted the text.
    explicit ObjectScanner(std::string_view json)
        : json_(json)
    {
    }

    // A member's name (decoded) and its value's text, a view into the scanned text.
    struct Member {
        std::string name;
        std::string_view value;
    };
    // Returns an empty list for anything but an object, which is how "properties": null comes to
    // give no properties. Repeated names are all listed, since nothing is merged here.
    std::vector<Member> members()
    {
        std::vector<Member> out;
        skip();
        if (pos_ >= json_.size() || json_[pos_] != '{')
            return out;
        ++pos_;
        for (;;) {
            skip();
            if (pos_ >= json_.size() || json_[pos_] == '}')
                return out;
            if (json_[pos_] == ',') {
                ++pos_;
                continue;
            }
            // The name is stepped over like any other value, and its slice still has the quotes
            // that nameOf expects.
            const std::size_t nameStart = pos_;
            skipValue();
            Member member;
            member.name = nameOf(json_.substr(nameStart, pos_ - nameStart));
            skip();
            if (pos_ < json_.size() && json_[pos_] == ':')
                ++pos_;
            skip();
            const std::size_t valueStart = pos_;
            skipValue();
            member.value = json_.substr(valueStart, pos_ - valueStart);
            out.push_back(std::move(member));
        }
    }

private:
    // A name's text; one without escapes or control characters is the text between its quotes.
    static std::string nameOf(std::string_view literal)
    {
        if (literal.size() >= 2 && literal.front() == '"' && literal.back() == '"') {
            const std::string_view inner = literal.substr(1, literal.size() - 2);
            if (std::none_of(inner.begin(), inner.end(),
                    [](char c) { return c == '\\' || c == '"' || static_cast<unsigned char>(c) < 0x20; }))
                return std::string(inner);
        }
        // Reached for names with escapes or raw control characters. decodeJsonString refuses the
        // latter, and such a name comes out empty.
        return decodeJsonString(literal).value_or(std::string());
    }
    void skip()
    {
        while (pos_ < json_.size() && isJsonBlank(json_[pos_]))
            ++pos_;
    }
    void skipString()
    {
        ++pos_;
        // A backslash takes the next byte with it, so an escaped quote does not end the string.
        // That step can carry pos_ past the end of the text, which the min below brings back to
        // the size.
        while (pos_ < json_.size() && json_[pos_] != '"')
            pos_ += json_[pos_] == '\\' ? 2 : 1;
        pos_ = std::min(pos_ + 1, json_.size());
    }
    void skipValue()
    {
        if (pos_ >= json_.size())
            return;
        if (json_[pos_] == '"') {
            skipString();
            return;
        }
        if (json_[pos_] == '{' || json_[pos_] == '[') {
            // Only quotes and brackets matter here.
            static const auto kMarks = [] {
                std::array<bool, 256> marks {};
                for (const char c : { '"', '{', '[', '}', ']' })
                    marks[static_cast<unsigned char>(c)] = true;
                return marks;
            }();
            // Brackets are counted without telling the two kinds apart, which is enough in text
            // already known to be well formed. For {"a":[1]} the depth goes 1, 2, 1, 0 and pos_
            // stops just after the last brace. Strings are skipped whole, so a bracket inside one
            // is not counted.
            int depth = 0;
            while (pos_ < json_.size()) {
                while (pos_ < json_.size() && !kMarks[static_cast<unsigned char>(json_[pos_])])
                    ++pos_;
                if (pos_ >= json_.size())
                    return;
                const char c = json_[pos_];
                if (c == '"') {
                    skipString();
                    continue;
                }
                ++pos_;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return;
            }
            return;
        }
        while (pos_ < json_.size() && !endsScalar(static_cast<unsigned char>(json_[pos_])))
            ++pos_;
    }

    std::string_view json_;
    std::size_t pos_ = 0;
};

// Returns -1 for a byte that is no hex digit; callers test for a negative result.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace {

// Checks that a text is one JSON value (RFC 8259): strings, numbers (of any size: the grammar
// sets no range), words, and objects and arrays nested at most kMostJsonDepth deep.
constexpr int kMostJsonDepth = 512;

// A recursive descent over the text that builds nothing: each method starts at pos_, moves it past
// what it accepts and returns false at the first break of the grammar. After false, pos_ has no
// useful meaning. Bytes from 0x80 up pass inside strings without a check that they are UTF-8.
class JsonSyntax {
public:
    // With controlsInStrings, raw control characters inside strings are let through, which the
    // strict grammar forbids. The callers here pass true and run escapeControlsInStrings on what
    // they keep.
    JsonSyntax(std::string_view text, bool controlsInStrings)
        : s_(text)
        , controls_(controlsInStrings)
    {
    }
    bool valid()
    {
        skip();
        if (!value(0))
            return false;
        skip();
        // Anything left over makes the text invalid. This is also what catches 01, where number()
        // stops after the zero, and truex, where value() stops after the word.
        return pos_ == s_.size();
    }

private:
    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    bool digit() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }
    void skip()
    {
        while (pos_ < s_.size() && isJsonBlank(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    bool value(int depth)
    {
        if (pos_ >= s_.size())
            return false;
        const char c = s_[pos_];
        // The outermost value has depth 0, so 512 nested brackets pass and the 513th fails. The
        // limit bounds the recursion between value and nested, and with it the stack that deeply
        // nested input can use.
        if (c == '{' || c == '[')
            return depth < kMostJsonDepth && nested(c, depth + 1);
        if (c == '"')
            return string();
        if (c == '-' || (c >= '0' && c <= '9'))
            return number();
        for (const std::string_view word : { "true", "false", "null" })
            if (s_.substr(pos_, word.size()) == word) {
                pos_ += word.size();
                return true;
            }
        return false;
    }
    bool nested(char open, int depth)
    {
        const char close = open == '{' ? '}' : ']';
        ++pos_;
        skip();
        // The empty object or array is settled here, before the loop, because the loop requires an
        // element after the opening bracket and after each comma. That is why [1,] fails: value()
        // finds the closing bracket where an element must stand.
        if (at(close)) {
            ++pos_;
            return true;
        }
        for (;;) {
            skip();
            if (open == '{') {
                if (!string())
                    return false;
                skip();
                if (!at(':'))
                    return false;
                ++pos_;
                skip();
            }
            if (!value(depth))
                return false;
            skip();
            if (at(',')) {
                ++pos_;
                continue;
            }
            if (!at(close))
                return false;
            ++pos_;
            return true;
        }
    }
    bool string()
    {
        if (!at('"'))
            return false;
        ++pos_;
        while (pos_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"')
                return true;
            if (c < 0x20 && !controls_)
                return false;
            if (c != '\\')
                continue;
            if (pos_ >= s_.size())
                return false;
            const char e = s_[pos_++];
            if (e == 'u') {
                for (int k = 0; k < 4; ++k)
                    if (pos_ >= s_.size() || hexValue(s_[pos_++]) < 0)
                        return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool number()
    {
        if (at('-'))
            ++pos_;
        if (at('0')) {
            ++pos_; // no digits after a leading zero
        } else {
            // At least one digit is required here, after the point and after the exponent sign, so
            // "-", "1." and "1e" fail. The size is not looked at: 1e309 passes although no double
            // can hold it.
            if (!digit())
                return false;
            while (digit())
                ++pos_;
        }
        if (at('.')) {
            ++pos_;
            if (!digit())
                return false;
            while (digit())
                ++pos_;
        }
        if (at('e') || at('E')) {
            ++pos_;
            if (at('+') || at('-'))
                ++pos_;
            if (!digit())
                return false;
            while (digit())
                ++pos_;
        }
        return true;
    }

    std::string_view s_;
    bool controls_;
    std::size_t pos_ = 0;
};

} // namespace

bool isJsonText(std::string_view text, bool controlsInStrings)
{
    return JsonSyntax(text, controlsInStrings).valid();
}

std::string escapeControlsInStrings(std::string_view json)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(json.size());
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        // An escape is copied as a pair; otherwise the quote in \" would flip inString and the
        // rest of the text would be read inside out.
        if (inString && c == '\\' && i + 1 < json.size()) {
            out += json[i];
            out += json[++i];
            continue;
        }
        if (c == '"')
            inString = !inString;
        if (inString && c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

// ---------------------------------------------------------------- splitting the collection

GeoJsonReader::GeoJsonReader(ByteSource source, std::size_t maxFeatureBytes)
    : in_(std::move(source))
    , maxBytes_(maxFeatureBytes)
{
}

// Keeps the first error and its line. A failure of the stream takes precedence over the message
// passed in, because input cut short by a read error would otherwise be reported as bad syntax.
GeoJsonReader::Status GeoJsonReader::fail(const std::string &error)
{
    if (error_.empty()) {
        error_ = in_.failed() ? fillMessage(text("Segments.csv.readError"), { in_.error() }) : error;
        errorLine_ = in_.line();
    }
    state_ = State::Done;
    return Status::Failed;
}

void GeoJsonReader::skipBlanks()
{
    while (isJsonBlank(in_.peek()))
        in_.get();
}

// The byte is appended even when it breaks the limit, so on failure raw is longer than maxBytes_.
// next relies on that to tell a value that is too large from a malformed one.
bool GeoJsonReader::take(std::string &raw, int c)
{
    raw += static_cast<char>(c);
    return raw.size() <= maxBytes_;
}

namespace {

// Bytes that end a run of text taken as it stands: a string's quote, escape and line breaks;
// outside strings in an object or array, what opens or closes strings and nesting, and line
// breaks; after a number or a word, what ends it. (Line breaks are taken one at a time, so that
// the line count follows them.)
struct RunEnds {
    std::array<bool, 256> inString {};
    std::array<bool, 256> nested {};
    std::array<bool, 256> scalar {};
    RunEnds()
    {
        for (const char c : { '"', '\\', '\n', '\r' })
            inString[static_cast<unsigned char>(c)] = true;
        for (const char c : { '"', '{', '[', '}', ']', '\n', '\r' })
            nested[static_cast<unsigned char>(c)] = true;
        // The scalar table is filled from endsScalar, so both ways of finding a scalar's end
        // agree. It includes line breaks because blanks end a scalar, which keeps them out of runs
        // here too.
        for (int c = 0; c < 256; ++c)
            scalar[static_cast<std::size_t>(c)] = endsScalar(c);
    }
};
const RunEnds kRunEnds;

} // namespace

// Takes what it can from the bytes already buffered, in one append. The table passed in must mark
// line breaks, since skipWithinLine is told that the run stays within one line. An empty run is a
// success: the caller then looks at the next byte itself. False means only that the size limit was
// passed.
bool GeoJsonReader::takeRun(std::string &raw, const std::array<bool, 256> &ends)
{
    const std::string_view ahead = in_.buffered();
    std::size_t n = 0;
    while (n < ahead.size() && !ends[static_cast<unsigned char>(ahead[n])])
        ++n;
    if (n == 0)
        return true;
    raw.append(ahead.data(), n);
    in_.skipWithinLine(n);
    return raw.size() <= maxBytes_;
}

bool GeoJsonReader::readString(std::string &raw)
{
    if (in_.peek() != '"')
        return false;
    // The result can be ignored: if the opening quote passes the limit, raw stays too long and the
    // next take fails.
    take(raw, in_.get());
    for (;;) {
        if (!takeRun(raw, kRunEnds.inString))
            return false;
        // This is usually a byte marked in the table, but it may be an ordinary one when the run
        // stopped at the end of the buffer. Both are simply appended.
        const int c = in_.get();
        if (c == ByteStream::kEnd)
            return false;
        if (!take(raw, c))
            return false;
        if (c == '"')
            return true;
        if (c == '\\') {
            // The escaped byte is taken at once, so that an escaped quote does not close the
            // string, even where the buffer ends between the two bytes.
            const int escaped = in_.get();
            if (escaped == ByteStream::kEnd || !take(raw, escaped))
                return false;
        }
    }
}

// Takes one value's text: strings and nesting are followed, the rest is left to the parser.
bool GeoJsonReader::readValue(std::string &raw)
{
    raw.clear();
    skipBlanks();
    int c = in_.peek();
    if (c == '"')
        return readString(raw);
    if (c == '{' || c == '[') {
        // A counter instead of recursion, so nesting costs no stack. As the kinds of bracket are
        // not matched, [} is taken as a whole value here and refused later by the grammar check.
        long depth = 0;
        for (;;) {
            if (!takeRun(raw, kRunEnds.nested))
                return false;
            c = in_.peek();
            if (c == ByteStream::kEnd)
                return false;
            if (c == '"') {
                if (!readString(raw))
                    return false;
                continue;
            }
            in_.get();
            if (!take(raw, c))
                return false;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
    }
    while (!endsScalar(in_.peek())) {
        if (!takeRun(raw, kRunEnds.scalar))
            return false;
    }
    // Nothing taken means that a separator or closing bracket stood where a value was due, as
    // after the comma in [1,].
    return !raw.empty();
}

GeoJsonReader::Status GeoJsonReader::next(GeoJsonFeatureText &feature)
{
    // What went wrong with a value that could not be taken whole.
    const auto notTaken = [this](const std::string &taken) {
        // The size tells the two failures apart, as take and takeRun leave raw above the limit
        // when they refuse. The message gives the limit in whole MiB: 67108864 >> 20 is 64.
        return taken.size() > maxBytes_ ? fillMessage(text("Segments.json.tooLarge"), { std::to_string(maxBytes_ >> 20) })
                                        : text("Segments.json.badSyntax");
    };
    if (state_ == State::Start) {
        if (in_.buffered().starts_with("\xEF\xBB\xBF")) {
            in_.get();
            in_.get();
            in_.get();
        }
        skipBlanks();
        if (in_.get() != '{')
            return fail(text("Segments.json.notCollection"));
        state_ = State::Members;
    }
    std::string raw;
    while (state_ != State::Done) {
        skipBlanks();
        const int c = in_.peek();
        if (state_ == State::Features) {
            // needComma_ is set after each value. While it holds, only a comma or the closing
            // bracket is accepted; after a comma it is cleared and a value must come.
            if (needComma_) {
                in_.get();
                if (c == ',') {
                    needComma_ = false;
                    continue;
                }
                if (c != ']')
                    return fail(text("Segments.json.badSyntax"));
                // Back in the outer object, the finished array counts as a member's value, so
                // needComma_ stays set and a comma or closing brace must follow.
                state_ = State::Members;
                needComma_ = true;
                continue;
            }
            // An empty array is accepted only before the first feature. Later, a bracket right
            // after a comma falls through to readValue, which takes nothing and fails.
            if (c == ']' && count_ == 0) {
                in_.get();
                state_ = State::Members;
                needComma_ = true;
                continue;
            }
            // Blanks have been skipped, so this is the line on which the feature itself begins.
            feature.line = in_.line();
            feature.json.clear();
            if (!readValue(feature.json))
                return fail(notTaken(feature.json));
            // Features are numbered from 1. The count runs through the whole reading, as names_
            // lets only one "features" array in.
            feature.index = ++count_;
            needComma_ = true;
            return Status::Feature;
        }
        // The members of the collection.
        if (needComma_ || c == '}') {
            in_.get();
            if (c == ',' && needComma_) {
                needComma_ = false;
                continue;
            }
            if (c != '}')
                return fail(text("Segments.json.badSyntax"));
            skipBlanks();
            // Only blanks may follow the outer object. A read error can look like the end of
            // input, hence the separate test of failed() before End is returned.
            if (in_.peek() != ByteStream::kEnd)
                return fail(text("Segments.json.trailing"));
            if (in_.failed())
                return fail({});
            if (!sawFeatures_)
                return fail(text("Segments.json.notCollection"));
            state_ = State::Done;
            return Status::End;
        }
        raw.clear();
        if (!readString(raw))
            return fail(text("Segments.json.badSyntax"));
        const std::optional<std::string> decoded = decodeJsonString(raw);
        if (!decoded)
            return fail(text("Segments.json.badSyntax"));
        // A second member of a name would have readers disagree on which counts (a second
        // "features" was once copied through ungraded).
        if (!names_.insert(*decoded).second)
            return fail(fillMessage(text("Segments.json.duplicateMember"), { *decoded }));
        raw.clear();
        skipBlanks();
        if (in_.get() != ':')
            return fail(text("Segments.json.badSyntax"));
        skipBlanks();
        if (*decoded == "features") {
            if (in_.get() != '[')
                return fail(text("Segments.json.featuresNotArray"));
            // From here on, further members go to after_ instead of before_, which records on
            // which side of the features each one stood.
            sawFeatures_ = true;
            state_ = State::Features;
            needComma_ = false;
            continue;
        }
        if (!readValue(raw))
            return fail(notTaken(raw));
        // Each kept member must be JSON, as the layer written back repeats it.
        QJsonParseError error {};
        // The brackets let Qt parse a bare string, number or word, as its documents hold an object
        // or an array at the top. The value is then element 0.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[" + QByteArray::fromStdString(raw) + "]"), &error);
        if (error.error != QJsonParseError::NoError)
            return fail(parseError(error));
        if (!isJsonText(raw, true))
            return fail(text("Segments.json.badSyntax"));
        if (*decoded == "type") {
            const QJsonValue type = doc.array().at(0);
            // toString gives an empty string for a value that is no string, so "type": 5 is
            // refused here as well.
            if (type.toString() != QLatin1String("FeatureCollection"))
                return fail(fillMessage(text("Segments.json.wrongType"), { raw }));
        }
        (sawFeatures_ ? after_ : before_).push_back({ *decoded, escapeControlsInStrings(raw) });
        needComma_ = true;
    }
    // Reached when next is called again after the end or after a failure; the stored error decides
    // which of the two is repeated.
    return error_.empty() ? Status::End : Status::Failed;
}

// ---------------------------------------------------------------- one feature

std::optional<std::string> decodeJsonString(std::string_view literal)
{
    // Expects the quotes to be part of the literal. Returns nullopt for missing quotes, a bare
    // quote or raw control character inside, an unknown escape or incomplete hex digits. Bytes
    // from 0x80 up are copied as they are.
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return std::nullopt;
    std::string out;
    out.reserve(literal.size());
    std::size_t i = 1;
    // The index of the closing quote. Escapes are measured against it, so the closing quote is
    // never taken for part of one: the three bytes "\" are refused.
    const std::size_t end = literal.size() - 1;
    const auto hex4 = [&](std::size_t at) -> long {
        if (at + 4 > end)
            return -1;
        long v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int h = hexValue(literal[at + k]);
            if (h < 0)
                return -1;
            v = v * 16 + h;
        }
        return v;
    };
    while (i < end) {
        const char c = literal[i];
        if (c == '"' || static_cast<unsigned char>(c) < 0x20)
            return std::nullopt;
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= end)
            return std::nullopt;
        const char e = literal[i + 1];
        i += 2;
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            long u = hex4(i);
            if (u < 0)
                return std::nullopt;
            i += 4;
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < end && literal[i] == '\\' && literal[i + 1] == 'u') {
                const long low = hex4(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            if (u >= 0xD800 && u <= 0xDFFF)
                u = 0xFFFD; // a lone surrogate, as Qt reads it
            appendUtf8(out, static_cast<char32_t>(u));
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Failure is reported in feature.error rather than by a separate result. When only the properties
// have the wrong kind, the other members are already filled in by then.
GeoJsonFeature parseGeoJsonFeature(std::string_view json)
{
    GeoJsonFeature feature;
    QJsonParseError error {};
    // fromRawData does not copy, so the feature's text is not duplicated just to be parsed.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())), &error);
    // Qt refuses numbers beyond a double ("width": 1e309); such a feature is JSON all the same
    // and is read from its text, so that it keeps its geometry and says what is wrong.
    // Qt also takes what JSON is not (".5" for a number): what is kept must be JSON.
    const bool readByQt = error.error == QJsonParseError::NoError;
    if (!isJsonText(json, true)) {
        // If Qt accepted the text there is no Qt message to show, so the general one is used; else
        // Qt's own reason and offset are given.
        feature.error = readByQt ? text("Segments.json.badSyntax") : parseError(error);
        return feature;
    }
    const std::size_t first = json.find_first_not_of(" \t\r\n");
    // Without a document from Qt, the first byte that is not blank decides. The grammar has
    // already been checked, so a brace there means an object.
    if (readByQt ? !doc.isObject() : first == std::string_view::npos || json[first] != '{') {
        feature.error = text("Segments.json.featureNotObject");
        return feature;
    }
    // Stays empty when Qt refused the text; the branches below then work from the JSON text alone
    // and do not consult it.
    const QJsonObject values = readByQt ? doc.object().value(QLatin1String("properties")).toObject() : QJsonObject();
    std::vector<ObjectScanner::Member> members = ObjectScanner(json).members();
    // With several "properties" members, Qt's single object cannot stand for each of them, so the
    // short way by plain text is switched off below.
    const bool oneProperties
        = std::count_if(members.begin(), members.end(), [](const auto &m) { return m.name == "properties"; }) == 1;
    // Every member but the properties is kept as written, whatever is wrong with them.
    for (ObjectScanner::Member &member : members)
        if (member.name != "properties")
            feature.members.push_back({ member.name, escapeControlsInStrings(member.value) });
    // Runs over all members before any property is read, so a wrong kind in a second "properties"
    // leaves feature.properties empty.
    for (const ObjectScanner::Member &member : members) {
        if (member.name == "properties" && member.value != "null" && !member.value.starts_with('{')) {
            feature.error = text("Segments.json.propertiesNotObject");
            return feature;
        }
    }
    for (ObjectScanner::Member &member : members) {
        if (member.name != "properties")
            continue;
        std::vector<ObjectScanner::Member> list = ObjectScanner(member.value).members();
        // Where a name stands once, unescaped, in the one properties object, the value's kind
        // and text are plain from its JSON text (a string without escapes is its own text, as
        // Qt gives it back). Else Qt's reading of the name, or the text decoded.
        bool plainNames = oneProperties;
        // One repeated name, or one backslash in a name, turns the short way off for the whole
        // object: in {"a":1,"b":2,"a":3} the third name matches the first. Each name is compared
        // with all before it, so the cost grows with the square of their number.
        for (std::size_t i = 0; plainNames && i < list.size(); ++i) {
            plainNames = list[i].name.find('\\') == std::string::npos;
            for (std::size_t k = 0; plainNames && k < i; ++k)
                plainNames = list[k].name != list[i].name;
        }
        for (ObjectScanner::Member &property : list) {
            FeatureProperty p;
            const std::string_view raw = property.value;
            const char first = raw.empty() ? '\0' : raw.front();
            // With no backslash in it, the string's text is what stands between the quotes. The
            // grammar check guarantees the closing quote, so the size is at least 2.
            if ((plainNames || !readByQt) && first == '"' && raw.find('\\') == std::string_view::npos) {
                p.text = raw.substr(1, raw.size() - 2);
            } else if ((plainNames || !readByQt) && (first == '{' || first == '[')) {
                p.isStructured = true;
            } else if ((plainNames || !readByQt) && raw == "null") {
                p.isNull = true;
            } else if ((plainNames || !readByQt) && first != '"' && !raw.empty()) {
                p.text = raw; // a number as written, "true" or "false"
            } else if (!readByQt) {
                // Only a string with escapes in a feature Qt refused gets here. If
                // decodeJsonString rejects it, the text is left empty.
                p.text = decodeJsonString(raw).value_or(std::string());
            } else {
                // Left for Qt are strings with escapes and, when plainNames is false, every value.
                // Numbers still take their text from the file, so 1.50 does not become 1.5.
                const QJsonValue value = values.value(QString::fromStdString(property.name));
                if (value.isString()) {
                    p.text = value.toString().toStdString();
                } else if (value.isDouble() || value.isBool()) {
                    p.text = raw; // a number as written, "true" or "false"
                } else if (value.isNull() || value.isUndefined()) {
                    p.isNull = true;
                } else {
                    p.isStructured = true;
                }
            }
            // The name may be moved only here, after the look-up above has used it.
            p.name = std::move(property.name);
            p.json = escapeControlsInStrings(raw);
            feature.properties.push_back(std::move(p));
        }
    }
    return feature;
}

// Appends to out without clearing it, quotes included. Valid UTF-8 beyond ASCII is written
// unescaped.
void appendJsonString(std::string &out, std::string_view value)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t pos = 0;
    while (pos < value.size()) {
        // A run of printable ASCII other than the quote and the backslash goes as it is.
        std::size_t plain = pos;
        while (plain < value.size()) {
            const unsigned char b = static_cast<unsigned char>(value[plain]);
            if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\')
                break;
            ++plain;
        }
        if (plain > pos) {
            out.append(value.data() + pos, plain - pos);
            pos = plain;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(value[pos]);
        // Only the quote and the backslash get this far within this range, as the run above has
        // taken all other bytes of it.
        if (b >= 0x20 && b < 0x80) {
            if (b == '"' || b == '\\')
                out += '\\';
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        if (b < 0x20) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        if (!decodeUtf8(value, pos)) {
            ++pos;
            out += "\\ufffd";
            continue;
        }
        // Decoding served only to check the character and find its length; its original bytes are
        // copied.
        out += value.substr(start, pos - start);
    }
    out += '"';
}

} // namespace ped
