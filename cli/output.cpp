/*
 * Prepares text for CSV rows and aligned terminal columns. A row is built field by field, and each
 * field is first made valid UTF-8, then quoted if needed.
 */
#include "cli/output.h"

#include "document/cp950.h"

namespace ped {

std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (decodeUtf8(text, pos)) {
            out += text.substr(start, pos - start);
        } else {
            // One byte is skipped per failure, so three bad bytes in a row become three
            // replacement characters.
            ++pos;
            out += "\uFFFD";
        }
    }
    return out;
}

void appendCsvField(std::string &out, std::string_view raw)
{
    const std::string value = validUtf8(raw);
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    out += '"';
    // Quotes inside are doubled: a"b is written as "a""b".
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendCsv(std::string &out, const std::vector<std::optional<std::string>> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        if (values[i])
            appendCsvField(out, *values[i]);
    }
    out += "\r\n";
}

std::size_t displayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = decodeUtf8(utf8, pos);
        if (!c) {
            ++pos;
            // A bad byte takes one column, the same as the U+FFFD that validUtf8 puts in its
            // place.
            ++width;
            continue;
        }
        const char32_t u = *c;
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
        // "A" followed by U+4E2D gives 1 + 2 = 3 columns.
        width += wide ? 2 : 1;
    }
    return width;
}

} // namespace ped
