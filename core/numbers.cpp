#include "core/numbers.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace ped {

std::string formatG(double value, int significantDigits)
{
    // printf treats a negative precision as absent (6); to_chars follows printf otherwise,
    // including precision 0 counting as 1, and never consults the locale.
    const int precision = significantDigits < 0 ? 6 : significantDigits;
    // The usual few digits are written on the stack; only a long text needs the heap.
    char small[64];
    std::string large;
    char *begin = small;
    std::size_t capacity = sizeof small;
    if (static_cast<std::size_t>(precision) + 32 > capacity) {
        large.resize(static_cast<std::size_t>(precision) + 32);
        begin = large.data();
        capacity = large.size();
    }
    auto [end, ec] = std::to_chars(begin, begin + capacity, value, std::chars_format::general, precision);
    if (ec != std::errc {})
        return {};
    return std::string(begin, end);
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

// A plain decimal ("-12.345": no exponent) of at most 19 significant digits and 27 decimals is
// an integer m below 2^64 over a power of ten below 5^27 < 2^64: both exact in extended
// precision, so one division rounds exactly as strtold does. This spares the conversion through
// the C locale that long tables of numbers would otherwise pay per value.
std::optional<long double> parsePlainDecimal(std::string_view text)
{
    static constexpr int kMaxDigits = 19;
    static constexpr int kMaxDecimals = 27;
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    unsigned long long mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!isAsciiDigit(c))
            return std::nullopt;
        anyDigit = true;
        if (mantissa != 0 || c != '0')
            ++digits;
        if (digits > kMaxDigits)
            return std::nullopt;
        mantissa = mantissa * 10 + static_cast<unsigned long long>(c - '0');
        if (point && ++decimals > kMaxDecimals)
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    static const auto powers = [] {
        std::array<long double, kMaxDecimals + 1> p {};
        p[0] = 1;
        for (int k = 1; k <= kMaxDecimals; ++k)
            p[k] = p[k - 1] * 10;
        return p;
    }();
    const long double value = static_cast<long double>(mantissa) / powers[decimals];
    return negative ? -value : value;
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
    if (number.empty())
        return std::nullopt;
    const bool plus = number.front() == '+';
    if (!(plus && number.size() > 1 && number[1] == '-')) {
        if (const std::optional<long double> quick = parsePlainDecimal(plus ? number.substr(1) : number))
            return quick;
    }
    if (scanDecimal(number) != number.size())
        return std::nullopt;
    if (plus)
        number.remove_prefix(1);
    // from_chars is otherwise the C locale's strtold, whatever the user's locale.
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
