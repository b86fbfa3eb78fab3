#include "core/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace ped {

namespace {

using u128 = unsigned __int128;

// 10^k as a 128-bit integer, k <= 38.
u128 powerOfTen(int k)
{
    static constexpr auto kPowers = [] {
        std::array<u128, 39> p {};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return kPowers[static_cast<std::size_t>(k)];
}

int bitLength(u128 v)
{
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high)
        return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// A finite, non-zero double as m x 2^e with m odd.
struct BinaryValue {
    std::uint64_t mantissa;
    int exponent;
};

std::optional<BinaryValue> binaryValue(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t { 1 } << 52) - 1);
    if (biased == 0x7FF || (biased == 0 && m == 0))
        return std::nullopt;
    int e = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0)
        m |= std::uint64_t { 1 } << 52;
    const int zeros = std::countr_zero(m);
    return BinaryValue { m >> zeros, e + zeros };
}

// |value| x 10^k, split into its integer part and how the rest compares with one half (-1, 0,
// +1), computed exactly; nullopt where the numbers do not fit 128 bits or the integer part 64.
struct Scaled {
    std::uint64_t whole;
    int half;
};

// scaleExactly beyond 64 bits.
[[gnu::noinline]] std::optional<Scaled> scaleExactlyWide(const BinaryValue &v, int k)
{
    if (k > 38 || k < -38)
        return std::nullopt;
    u128 numerator = v.mantissa;
    u128 denominator = 1;
    int shift = 0; // the denominator's power of two, kept apart while it is one
    if (k >= 0) {
        if (bitLength(numerator) + bitLength(powerOfTen(k)) > 127)
            return std::nullopt;
        numerator *= powerOfTen(k);
    } else {
        denominator = powerOfTen(-k);
    }
    if (v.exponent >= 0) {
        if (bitLength(numerator) + v.exponent > 127)
            return std::nullopt;
        numerator <<= v.exponent;
    } else if (denominator == 1) {
        if (-v.exponent > 127)
            return std::nullopt;
        shift = -v.exponent;
    } else {
        if (bitLength(denominator) - v.exponent > 126)
            return std::nullopt;
        denominator <<= -v.exponent;
    }
    u128 whole, rest;
    int half;
    if (shift > 0) {
        whole = numerator >> shift;
        rest = numerator & ((u128 { 1 } << shift) - 1);
        const u128 halfWay = u128 { 1 } << (shift - 1);
        half = rest < halfWay ? -1 : rest > halfWay ? 1 : 0;
    } else {
        whole = numerator / denominator;
        rest = numerator % denominator;
        const u128 twice = rest * 2; // below 2^127 as the denominator is
        half = twice < denominator ? -1 : twice > denominator ? 1 : 0;
    }
    if (whole > std::numeric_limits<std::uint64_t>::max() - 1)
        return std::nullopt;
    return Scaled { static_cast<std::uint64_t>(whole), half };
}

inline std::optional<Scaled> scaleExactly(const BinaryValue &v, int k)
{
    // The usual case in 64 bits: few significant bits times a small power of ten, over a power
    // of two.
    if (k >= 0 && k <= 19 && v.exponent < 0 && v.exponent > -64) {
        static constexpr auto kPowerBits = [] {
            std::array<int, 20> bits {};
            std::uint64_t p = 1;
            for (std::size_t i = 0; i < bits.size(); ++i, p *= 10)
                bits[i] = 64 - std::countl_zero(p);
            return bits;
        }();
        if (64 - std::countl_zero(v.mantissa) + kPowerBits[static_cast<std::size_t>(k)] <= 64) {
            const std::uint64_t n = v.mantissa * static_cast<std::uint64_t>(powerOfTen(k));
            const int shift = -v.exponent;
            const std::uint64_t rest = n & ((std::uint64_t { 1 } << shift) - 1);
            const std::uint64_t halfWay = std::uint64_t { 1 } << (shift - 1);
            return Scaled { n >> shift, rest < halfWay ? -1 : rest > halfWay ? 1 : 0 };
        }
    }
    return scaleExactlyWide(v, k);
}

// The whole part rounded to nearest, ties to even, as printf rounds an exact value.
std::uint64_t rounded(const Scaled &s)
{
    return s.whole + ((s.half > 0 || (s.half == 0 && s.whole % 2 == 1)) ? 1 : 0);
}

// A few characters: a plain loop, cheaper here than a call to memmove.
char *copyShort(const char *from, const char *to, char *out)
{
    while (from != to)
        *out++ = *from++;
    return out;
}

char *fillShort(char *out, int count, char c)
{
    for (int i = 0; i < count; ++i)
        *out++ = c;
    return out;
}

char *writeDigits(char *out, std::uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
}

// printf's "%.Pg" for the usual magnitudes, from the exact binary value rather than through
// the general conversion, into `text` (room for 32 bytes); the end of what was written, or null
// to leave the value to the general conversion. Same text by construction: the digits
// are the exact value rounded to P significant digits (ties to even), the exponent is that of
// the rounded value, and the form and the trailing zeros follow %g's rules.
char *formatGQuick(char *text, double value, int precision)
{
    if (precision > 17)
        return nullptr;
    const std::optional<BinaryValue> v = binaryValue(value);
    if (!v)
        return nullptr;
    const int p = precision == 0 ? 1 : precision;
    // floor(log10 |value|), first from the binary exponent (floor(log2 x log10 2), which is at
    // most one too small), then set right by the digits.
    const int log2 = 63 - std::countl_zero(v->mantissa) + v->exponent;
    int exponent = (log2 * 78913) >> 18;
    std::optional<Scaled> s;
    for (int attempt = 0; attempt < 3; ++attempt) {
        s = scaleExactly(*v, p - 1 - exponent);
        if (!s)
            return nullptr;
        if (s->whole >= static_cast<std::uint64_t>(powerOfTen(p)))
            ++exponent;
        else if (s->whole < static_cast<std::uint64_t>(powerOfTen(p - 1)))
            --exponent;
        else
            break;
        s.reset();
    }
    if (!s)
        return nullptr;
    std::uint64_t digits = rounded(*s);
    if (digits == static_cast<std::uint64_t>(powerOfTen(p))) {
        digits /= 10;
        ++exponent;
    }
    char *out = text;
    if (value < 0)
        *out++ = '-';
    char all[20];
    writeDigits(all, digits, p);
    int kept = p; // significant digits left after the trailing zeros are dropped
    if (exponent < p && exponent >= -4) {
        // Fixed form: the decimals are the digits after the first exponent + 1.
        const int integral = exponent + 1;
        const int lastNeeded = std::max(integral, 1);
        while (kept > lastNeeded && kept > 0 && all[kept - 1] == '0')
            --kept;
        if (integral > 0) {
            out = copyShort(all, all + integral, out);
            if (kept > integral) {
                *out++ = '.';
                out = copyShort(all + integral, all + kept, out);
            }
        } else {
            while (kept > 0 && all[kept - 1] == '0')
                --kept;
            *out++ = '0';
            *out++ = '.';
            out = fillShort(out, -integral, '0');
            out = copyShort(all, all + kept, out);
        }
    } else {
        while (kept > 1 && all[kept - 1] == '0')
            --kept;
        *out++ = all[0];
        if (kept > 1) {
            *out++ = '.';
            out = copyShort(all + 1, all + kept, out);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        out = writeDigits(out, static_cast<std::uint64_t>(magnitude), magnitude >= 100 ? 3 : 2);
    }
    return out;
}

} // namespace

std::string formatG(double value, int significantDigits)
{
    // printf treats a negative precision as absent (6); to_chars follows printf otherwise,
    // including precision 0 counting as 1, and never consults the locale.
    const int precision = significantDigits < 0 ? 6 : significantDigits;
    char text[32];
    if (char *end = formatGQuick(text, value, precision))
        return std::string(text, end);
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

// Rounds the shortest decimal text of a value up (towards +infinity) to n significant digits.
std::string roundedUpText(const char *begin, const char *end, double value, int significantDigits)
{
    const int n = significantDigits < 1 ? 1 : significantDigits;
    if (!std::isfinite(value) || value == 0 || n > 17)
        return formatG(value, significantDigits);
    // The text's digits and the power of ten of its first one: "2.4200001" is 24200001 at 0,
    // "1.5e-05" 15 at -5.
    const bool negative = *begin == '-';
    std::string digits;
    int exponent = 0; // of the first digit written, before leading zeros are dropped
    int pointAt = -1;
    const char *p = negative ? begin + 1 : begin;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.')
            pointAt = static_cast<int>(digits.size());
        else
            digits += *p;
    }
    if (p < end) {
        const char *from = p[1] == '+' ? p + 2 : p + 1;
        std::from_chars(from, end, exponent);
    }
    if (pointAt < 0)
        pointAt = static_cast<int>(digits.size());
    const std::size_t first = digits.find_first_not_of('0');
    exponent += pointAt - 1 - static_cast<int>(first);
    digits.erase(0, first);
    // Cut to n digits; anything non-zero cut away moves the kept digits one unit up (a negative
    // value's magnitude moves down, which is up as well).
    bool cutNonZero = false;
    if (digits.size() > static_cast<std::size_t>(n)) {
        cutNonZero = digits.find_first_not_of('0', static_cast<std::size_t>(n)) != std::string::npos;
        digits.resize(static_cast<std::size_t>(n));
    }
    long long kept = std::stoll(digits);
    const int keptExponent = exponent - static_cast<int>(digits.size()) + 1; // of the last kept digit
    if (cutNonZero && !negative)
        ++kept;
    // kept x 10^keptExponent has at most n + 1 digits; formatG(…, n) writes it back exactly.
    const std::string text = std::to_string(negative ? -kept : kept) + 'e' + std::to_string(keptExponent);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return formatG(rounded, significantDigits);
}

// The shortest text of a float or a double (the digits that read back as it), rounded up.
template <typename T> std::string shortestRoundedUp(T value, int significantDigits)
{
    char text[48];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc {})
        return formatG(value, significantDigits);
    return roundedUpText(text, end, value, significantDigits);
}

} // namespace

std::string formatRoundedUp(float value, int significantDigits)
{
    return shortestRoundedUp(value, significantDigits);
}

std::string formatRoundedUp(double value, int significantDigits)
{
    return shortestRoundedUp(value, significantDigits);
}

std::string formatFixed(double value, int decimals)
{
    if (decimals >= 0 && decimals <= 17) {
        if (const std::optional<BinaryValue> v = binaryValue(value)) {
            if (const std::optional<Scaled> s = scaleExactly(*v, decimals)) {
                const std::uint64_t digits = rounded(*s);
                char text[48];
                char *out = text;
                if (value < 0)
                    *out++ = '-';
                char all[24];
                const auto [end, ec] = std::to_chars(all, all + sizeof all, digits);
                const int count = static_cast<int>(end - all);
                const int integral = count - decimals; // digits before the point; at least "0"
                if (integral > 0)
                    out = copyShort(all, all + integral, out);
                else
                    *out++ = '0';
                if (decimals > 0) {
                    *out++ = '.';
                    if (integral < 0)
                        out = fillShort(out, -integral, '0');
                    out = copyShort(all + std::max(integral, 0), end, out);
                }
                return std::string(text, out);
            }
        }
    }
    std::string text(512 + static_cast<std::size_t>(std::max(decimals, 0)), '\0');
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (ec != std::errc {})
        return {};
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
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
// The value goes straight into `value` (false: not this form), not through a returned copy:
// an extended value copied right after it was stored makes the processor wait.
bool parsePlainDecimal(std::string_view text, std::optional<long double> &value)
{
    static constexpr int kMaxDigits = 19;
    static constexpr int kMaxDecimals = 27;
    static constexpr auto kPowers = [] {
        std::array<long double, kMaxDecimals + 1> p {};
        p[0] = 1;
        for (int k = 1; k <= kMaxDecimals; ++k)
            p[k] = p[k - 1] * 10;
        return p;
    }();
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0; // significant: from the first digit that is not 0
    const auto readDigits = [&]() -> bool {
        for (; p != end && isAsciiDigit(*p); ++p) {
            // Counted before the digit is taken: a twentieth digit could wrap the mantissa to 0.
            if ((mantissa != 0 || *p != '0') && ++digits > kMaxDigits)
                return false;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        return true;
    };
    const char *const integral = p;
    if (!readDigits())
        return false;
    bool anyDigit = p != integral;
    int decimals = 0;
    if (p != end && *p == '.') {
        const char *const fraction = ++p;
        if (!readDigits())
            return false;
        decimals = static_cast<int>(p - fraction);
        anyDigit |= decimals > 0;
        if (decimals > kMaxDecimals)
            return false;
    }
    if (p != end || !anyDigit)
        return false;
    // (A whole number needs no division: dividing by 1 is exact.)
    const long double magnitude = decimals == 0
        ? static_cast<long double>(mantissa)
        : static_cast<long double>(mantissa) / kPowers[static_cast<std::size_t>(decimals)];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

std::optional<long double> parseExtended(std::string_view text)
{
    std::optional<long double> value; // returned as it is (no copy)
    std::size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    std::size_t end = text.size();
    while (end > begin && text[end - 1] == ' ')
        --end;
    std::string_view number = text.substr(begin, end - begin);
    if (number.empty())
        return value;
    const bool plus = number.front() == '+';
    if (!(plus && number.size() > 1 && number[1] == '-')) {
        if (parsePlainDecimal(plus ? number.substr(1) : number, value))
            return value;
    }
    if (scanDecimal(number) != number.size())
        return value;
    if (plus)
        number.remove_prefix(1);
    // from_chars is otherwise the C locale's strtold, whatever the user's locale.
    long double general = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), general, std::chars_format::general);
    if (ec == std::errc {} && ptr == number.data() + number.size())
        value = general;
    return value;
}

std::optional<float> parseFloat32(std::string_view text)
{
    // Converted in extended precision first, then stored as a 32-bit float, as the computations do.
    const auto extended = parseExtended(text);
    if (!extended)
        return std::nullopt;
    return toFloat32(*extended);
}

std::optional<float> toFloat32(long double extended)
{
    const long double limit = std::numeric_limits<float>::max();
    if (extended > limit || extended < -limit)
        return std::nullopt;
    return static_cast<float>(extended);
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
