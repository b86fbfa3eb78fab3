// Number texts on any bytes: the parser agrees with the C library's strtold where it accepts a
// text, the entry-check rule accepts only what parses, and formatting reads back to the value.

#include "fuzz.h"

#include "core/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = pedfuzz::bytesOf(data, size);
    const std::optional<long double> value = parseExtended(text);

    if (value) {
        // What parses is a plain decimal number, read as the C library reads it in the C locale.
        const std::string copy(text);
        char *end = nullptr;
        const long double expected = std::strtold(copy.c_str(), &end);
        std::size_t rest = static_cast<std::size_t>(end - copy.c_str());
        while (rest < copy.size() && copy[rest] == ' ')
            ++rest;
        FUZZ_CHECK(rest == copy.size());
        FUZZ_CHECK(!std::isnan(*value));
        FUZZ_CHECK(*value == expected);

        // %.17g of a double reads back to the same double.
        const double d = static_cast<double>(*value);
        if (std::isfinite(d)) {
            const std::optional<long double> again = parseExtended(formatG(d, 17));
            FUZZ_CHECK(again.has_value());
            FUZZ_CHECK(static_cast<double>(*again) == d);
        }
        const std::optional<float> f = parseFloat32(text);
        FUZZ_CHECK(!f || std::isfinite(*f));
    }

    // The entry-check rule accepts only digits with one point: such a text with a digit parses.
    if (isDigitsWithOnePoint(text) && text.find_first_of("0123456789") != std::string_view::npos)
        FUZZ_CHECK(value.has_value());

    // Formatting any double and any digit count gives a text that parses (or an infinity/NaN name).
    if (size >= sizeof(double) + 1) {
        double d = 0;
        __builtin_memcpy(&d, data, sizeof d);
        const int digits = data[sizeof d] % 20;
        const std::string shown = formatG(d, digits);
        FUZZ_CHECK(!shown.empty());
        if (std::isfinite(d))
            FUZZ_CHECK(parseExtended(shown).has_value());
    }
    return 0;
}
