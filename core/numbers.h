#pragma once
// Number texts: parsing with "." whatever the C locale says, and printf-style %.ng formatting.

#include <optional>
#include <string>
#include <string_view>

namespace ped {

// printf's "%.ng" of `value` in the C locale (trailing zeros and point dropped, exponent form
// where %g chooses it, ties rounded to even). formatG(46.666668, 4) == "46.67".
std::string formatG(double value, int significantDigits);
// printf's "%.nf" of `value` in the C locale (ties rounded to even); formatFixed(35.29411, 4) ==
// "35.2941".
std::string formatFixed(double value, int decimals);
// The smallest value of `significantDigits` significant digits that is not below `value`, as
// formatG writes it. The value is taken as its shortest decimal text, the digits that give it
// back: a float 2.42 (2.4200000762939453 exactly) stays "2.42", 3.125 gives "3.13" at three digits.
// A width rounded so never falls short of the width computed. Non-finite values as formatG.
std::string formatRoundedUp(float value, int significantDigits);
std::string formatRoundedUp(double value, int significantDigits);

// A decimal number text as the platform's standard conversion reads it: optional blanks,
// optional sign, digits with at most one ".", optional exponent; only ASCII digits; no
// "nan", "inf" or hexadecimal forms. Anything else is not a number (nullopt).
std::optional<long double> parseExtended(std::string_view text);
std::optional<float> parseFloat32(std::string_view text);
// A value read in extended precision, stored as a 32-bit float; nullopt beyond the float range.
std::optional<float> toFloat32(long double extended);

inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The entry-check rule of the windows: only ASCII digits and at most one ".".
bool isDigitsWithOnePoint(std::string_view text);
// A typed entry's value: digits with at most one ".", then parsed; nullopt for anything else.
std::optional<long double> parseEntry(std::string_view text);

} // namespace ped
