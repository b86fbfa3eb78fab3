#include "core/numbers.h"

#include <charconv>
#include <limits>
#include <string>

namespace ped {

std::string formatG(double value, int significantDigits)
{
    // printf treats a negative precision as absent (6); to_chars follows printf otherwise,
    // including precision 0 counting as 1, and never consults the locale.
    const int precision = significantDigits < 0 ? 6 : significantDigits;
    std::string out(static_cast<std::size_t>(precision) + 32, '\0');
    auto [end, ec] = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::general, precision);
    if (ec != std::errc {})
        return {};
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

namespace {

// Length of the decimal number at the start of `text` (sign, digits with at most one ".",
// optional exponent), or 0 when there is none. Only ASCII digits count.
std::size_t scanDecimal(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t expStart = j;
        while (j < text.size() && isAsciiDigit(text[j]))
            ++j;
        if (j > expStart)
            i = j;
    }
    return i;
}

} // namespace

std::optional<long double> parseExtended(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    std::size_t end = text.size();
    while (end > begin && text[end - 1] == ' ')
        --end;
    std::string_view number = text.substr(begin, end - begin);
    if (number.empty() || scanDecimal(number) != number.size())
        return std::nullopt;
    // from_chars takes no "+" but is otherwise the C locale's strtold, whatever the user's locale.
    if (number.front() == '+')
        number.remove_prefix(1);
    long double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (ec != std::errc {} || ptr != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::optional<float> parseFloat32(std::string_view text)
{
    // Converted in extended precision first, then stored as a 32-bit float, as the computations do.
    const auto extended = parseExtended(text);
    if (!extended)
        return std::nullopt;
    const long double limit = std::numeric_limits<float>::max();
    if (*extended > limit || *extended < -limit)
        return std::nullopt;
    return static_cast<float>(*extended);
}

bool isDigitsWithOnePoint(std::string_view text)
{
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            if (++points > 1)
                return false;
        } else if (!isAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

std::optional<long double> parseEntry(std::string_view text)
{
    return isDigitsWithOnePoint(text) ? parseExtended(text) : std::nullopt;
}

} // namespace ped
