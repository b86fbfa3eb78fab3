#include "document/cp950.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace ped {
namespace {

// Every double-byte code has a lead byte 0x81..0xFE and a trail byte 0x40..0x7E or 0xA1..0xFE:
// 157 trail bytes per lead byte.
constexpr int kTrailsPerLead = 157;

bool isLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}
bool isTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}
unsigned char trailByte(int index)
{
    return static_cast<unsigned char>(index < 63 ? 0x40 + index : 0xA1 + index - 63);
}

// The user-defined area of the Windows code page: rows of lead bytes and the first code point of
// the private use area they map to.
struct UserDefinedRows {
    unsigned char firstLead;
    unsigned char lastLead;
    char32_t firstCodePoint;
};
constexpr UserDefinedRows kUserDefined[] = {
    { 0xFA, 0xFE, 0xE000 },
    { 0x8E, 0xA0, 0xE311 },
    { 0x81, 0x8D, 0xEEB8 },
};

// Codes that glibc's table reads as the character of another code, so that writing gives the
// other code: the numerals ten and thirty of the Hangzhou row (A2CC, A2CE: 十, 卅) and the
// box-drawing characters the ETEN extension repeats. Each reads as that character followed by
// the variation selector U+FE00, which shows the same glyph (no font here has the Hangzhou
// numerals U+3038 and U+303A) and writes back to the second code; the first code keeps the
// plain character.
struct Duplicate {
    std::uint16_t code;
    char32_t character;
};
constexpr char32_t kVariationSelector = 0xFE00;
constexpr Duplicate kDuplicates[] = {
    { 0xA2CC, 0x5341 },
    { 0xA2CE, 0x5345 },
    { 0xF9E9, 0x255E },
    { 0xF9EA, 0x256A },
    { 0xF9EB, 0x2561 },
    { 0xF9F9, 0x2550 },
    { 0xF9FA, 0x256D },
    { 0xF9FB, 0x256E },
    { 0xF9FC, 0x2570 },
    { 0xF9FD, 0x256F },
};

// The second code of a character written with the variation selector after it.
std::optional<std::uint16_t> selectedCode(char32_t c)
{
    for (const Duplicate &d : kDuplicates)
        if (d.character == c)
            return d.code;
    return std::nullopt;
}

// Both directions as tables filled from glibc's converter as codes are first used: asking the
// converter for every code of the page up front costs more than a program start may take.
// Decoding is by the two bytes (or the byte itself), encoding by the code point; the code page has
// no characters above the basic multilingual plane.
class Tables {
public:
    Tables()
        : toUnicode_(iconv_open("UTF-32LE", "CP950"))
        , fromUnicode_(iconv_open("CP950", "UTF-32LE"))
    {
        if (toUnicode_ == reinterpret_cast<iconv_t>(-1) || fromUnicode_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("the C library offers no CP950 converter");
        decode_.fill(kUnknown);
        encode_.fill(kUnknown);
    }
    Tables(const Tables &) = delete;
    Tables &operator=(const Tables &) = delete;

    // The character of a single byte (below 0x100) or of lead << 8 | trail; 0 when there is none.
    // A character followed by a variation selector comes as character | selector << 16.
    std::uint32_t decode(unsigned code)
    {
        std::uint32_t &slot = decode_[code];
        if (slot == kUnknown)
            slot = lookUpDecode(code);
        return slot;
    }

    // The code of a character: one byte below 0x100, else lead << 8 | trail.
    std::optional<std::uint16_t> encode(char32_t c)
    {
        if (c < 0x80)
            return static_cast<std::uint16_t>(c);
        if (c >= 0x10000 || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        std::uint32_t &slot = encode_[c];
        if (slot == kUnknown)
            slot = lookUpEncode(c);
        if (slot == kNone)
            return std::nullopt;
        return static_cast<std::uint16_t>(slot);
    }

private:
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    static constexpr std::uint32_t kNone = 0xFFFFFFFE;

    std::uint32_t lookUpDecode(unsigned code)
    {
        if (code < 0x80)
            return code;
        if (code < 0x100) {
            const unsigned char in[1] = { static_cast<unsigned char>(code) };
            return convertToUnicode(toUnicode_, in, 1).value_or(0);
        }
        const unsigned char lead = static_cast<unsigned char>(code >> 8);
        const unsigned char trail = static_cast<unsigned char>(code & 0xFF);
        if (!isLeadByte(lead) || !isTrailByte(trail))
            return 0;
        for (const Duplicate &d : kDuplicates)
            if (d.code == code)
                return d.character | static_cast<std::uint32_t>(kVariationSelector) << 16;
        const unsigned char in[2] = { lead, trail };
        if (auto c = convertToUnicode(toUnicode_, in, 2))
            return *c;
        // The user-defined area maps to the private use area, row after row.
        const int trailIndex = trail < 0xA1 ? trail - 0x40 : 63 + trail - 0xA1;
        for (const UserDefinedRows &rows : kUserDefined)
            if (lead >= rows.firstLead && lead <= rows.lastLead)
                return rows.firstCodePoint + (lead - rows.firstLead) * kTrailsPerLead + trailIndex;
        return 0;
    }

    std::uint32_t lookUpEncode(char32_t c)
    {
        // A character with two codes is written with the one the converter prefers.
        if (auto code = convertFromUnicode(fromUnicode_, c))
            return *code;
        for (const UserDefinedRows &rows : kUserDefined) {
            const char32_t count = static_cast<char32_t>(rows.lastLead - rows.firstLead + 1) * kTrailsPerLead;
            if (c < rows.firstCodePoint || c >= rows.firstCodePoint + count)
                continue;
            const char32_t offset = c - rows.firstCodePoint;
            const unsigned code = static_cast<unsigned>(rows.firstLead + offset / kTrailsPerLead) << 8
                | trailByte(static_cast<int>(offset % kTrailsPerLead));
            // Only where the converter has no character of its own for that code.
            if (decode(code) == c)
                return code;
        }
        return kNone;
    }

    static std::optional<char32_t> convertToUnicode(iconv_t cd, const unsigned char *bytes, std::size_t length)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[2] = { static_cast<char>(bytes[0]), length > 1 ? static_cast<char>(bytes[1]) : '\0' };
        char out[8];
        char *inPtr = in;
        char *outPtr = out;
        std::size_t inLeft = length;
        std::size_t outLeft = sizeof out;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0
            || outLeft != sizeof out - 4)
            return std::nullopt;
        const auto *u = reinterpret_cast<const unsigned char *>(out);
        const char32_t c = u[0] | u[1] << 8 | u[2] << 16 | static_cast<char32_t>(u[3]) << 24;
        if (c == 0 || c >= 0x10000)
            return std::nullopt;
        return c;
    }

    static std::optional<std::uint16_t> convertFromUnicode(iconv_t cd, char32_t c)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[4] = { static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c >> 16 & 0xFF),
            static_cast<char>(c >> 24 & 0xFF) };
        char out[8];
        char *inPtr = in;
        char *outPtr = out;
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return std::nullopt;
        const std::size_t written = sizeof out - outLeft;
        const auto *b = reinterpret_cast<const unsigned char *>(out);
        if (written == 1)
            return b[0];
        if (written == 2 && isLeadByte(b[0]) && isTrailByte(b[1]))
            return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
        return std::nullopt;
    }

    iconv_t toUnicode_;
    iconv_t fromUnicode_;
    std::array<std::uint32_t, 65536> decode_;
    std::array<std::uint32_t, 65536> encode_;
};

Tables &tables()
{
    static Tables t;
    return t;
}

struct Encoded {
    std::optional<char32_t> character; // nullopt: the bytes at the start are not UTF-8
    std::optional<std::uint16_t> code; // nullopt: the character cannot be written
};

// The code of the character of the UTF-8 text at `pos`, which moves past it; a character of a
// repeated code followed by U+FE00 is one character, of the second code.
Encoded encodeNext(Tables &t, std::string_view utf8, std::size_t &pos)
{
    Encoded e;
    e.character = decodeUtf8(utf8, pos);
    if (!e.character)
        return e;
    if (pos < utf8.size() && static_cast<unsigned char>(utf8[pos]) == 0xEF) {
        std::size_t next = pos;
        if (decodeUtf8(utf8, next) == kVariationSelector) {
            if (const std::optional<std::uint16_t> code = selectedCode(*e.character)) {
                pos = next;
                e.code = code;
                return e;
            }
        }
    }
    e.code = t.encode(*e.character);
    return e;
}

} // namespace

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t &pos)
{
    if (pos >= text.size())
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size())
        return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return c;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool canEncodeCp950(char32_t c)
{
    return tables().encode(c).has_value();
}

bool isCp950Encodable(std::string_view utf8)
{
    return cp950ByteLength(utf8).has_value();
}

std::optional<std::string> toCp950(std::string_view utf8, std::string *badChar)
{
    Tables &t = tables();
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) { // the common case: ASCII passes through
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const Encoded e = encodeNext(t, utf8, pos);
        const std::optional<std::uint16_t> code = e.code;
        if (!code) {
            if (badChar) {
                if (e.character) {
                    *badChar = std::string(utf8.substr(start, pos - start));
                } else {
                    static const char hex[] = "0123456789ABCDEF";
                    *badChar = std::string("\\x") + hex[b >> 4] + hex[b & 0xF];
                }
            }
            return std::nullopt;
        }
        if (*code > 0xFF)
            out += static_cast<char>(*code >> 8);
        out += static_cast<char>(*code & 0xFF);
    }
    return out;
}

std::optional<std::string> fromCp950(std::string_view bytes, std::size_t *badOffset)
{
    Tables &t = tables();
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::uint32_t c = 0;
        std::size_t length = 1;
        if (isLeadByte(b) && i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            c = t.decode(b << 8 | static_cast<unsigned char>(bytes[i + 1]));
            length = 2;
        } else {
            c = t.decode(b);
        }
        if (c == 0) {
            if (badOffset)
                *badOffset = i;
            return std::nullopt;
        }
        appendUtf8(out, c & 0xFFFF);
        if (c >> 16)
            appendUtf8(out, c >> 16);
        i += length;
    }
    return out;
}

std::optional<std::size_t> cp950ByteLength(std::string_view utf8)
{
    Tables &t = tables();
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++length;
            ++pos;
            continue;
        }
        const std::optional<std::uint16_t> code = encodeNext(t, utf8, pos).code;
        if (!code)
            return std::nullopt;
        length += *code > 0xFF ? 2 : 1;
    }
    return length;
}

} // namespace ped
