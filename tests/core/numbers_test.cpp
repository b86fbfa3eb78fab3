#include "core/numbers.h"
#include "core/trim.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace ped {
namespace {

struct FormatCase {
    // Float literals in the table widen to double without change, so their rounding error stays
    // visible: 16.4f with 15 digits gives 16.3999996185303.
    double value;
    // Significant digits, not decimals.
    int digits;
    const char *expected;
};

// The general form drops trailing zeros and turns to an exponent when the rounded value's exponent
// is below -4 or not below the digit count. 9999 with four digits has exponent 3 and stays plain;
// with three digits it rounds up to 1e+04.
TEST(FormatG, GivesPrintfGeneralForm)
{
    const FormatCase cases[] = {
        { 1.5, 3, "1.5" },
        { 50.0, 4, "50" },
        { 46.666668f, 4, "46.67" },
        { 0.30000001f, 3, "0.3" },
        { 233.33333f, 4, "233.3" },
        { 0.93333f, 3, "0.933" },
        { 100.5, 3, "100" }, // an exact tie rounds to even
        { 101.5, 3, "102" },
        { 10000, 3, "1e+04" },
        { 9999, 4, "9999" },
        { 9999, 3, "1e+04" },
        { 300000, 4, "3e+05" },
        { 1234, 3, "1.23e+03" },
        { 0.0001, 3, "0.0001" },
        { 0.00001, 3, "1e-05" },
        { 0.0, 3, "0" },
        { 0.0, 4, "0" },
        { -2.5, 2, "-2.5" },
        { -0.2f, 3, "-0.2" },
        { 16.4f, 4, "16.4" },
        { 16.4f, 15, "16.3999996185303" },
        { 72.4f, 3, "72.4" },
        { 72.4f, 2, "72" },
        { 1.2f, 4, "1.2" },
        { 14.836f, 3, "14.8" },
        { 4.9267f, 3, "4.93" },
        { 0.5, 0, "0.5" }, // precision 0 counts as 1
        { 0.25, 0, "0.2" }, // and still rounds ties to even
        { 1234567, 6, "1.23457e+06" },
        { 123456, 6, "123456" },
        { 1e-300, 3, "1e-300" },
        { 1.5, -1, "1.5" }, // a negative precision means printf's default of 6
        { 3.14159265, -1, "3.14159" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatG(c.value, c.digits), c.expected) << c.value << " with " << c.digits << " digits";
}

TEST(FormatG, MatchesSnprintfInTheCLocale)
{
    // The test process runs in the C locale, so snprintf is the reference here.
    const double values[] = { 0.0, -0.0, 1.0, 0.1, 0.76, 1.22, 3.05, 22.01, 46.666668, 72.4, 99.95, 999.5, 1000.5,
        9999.5, 12345, 0.000123, 1e-5, 1e100, -7.125, 2.675, 1.0 / 3, 123456789, 5e-324, 1.7e308, 0.045, 0.0455,
        16.399999618530273 };
    for (double v : values) {
        // Seventeen significant digits are enough to tell any two doubles apart, so the range
        // covers all the useful precisions along with the special case of 0.
        for (int digits = 0; digits <= 17; ++digits) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*g", digits, v);
            EXPECT_EQ(formatG(v, digits), expected) << v << " with " << digits << " digits";
        }
    }
}

// The computations write 32-bit results with 3 and 4 digits: a sweep over floats of every
// magnitude they produce (and beyond), and doubles of every kind, against snprintf.
TEST(FormatG, MatchesSnprintfOverASweepOfFloatsAndDoubles)
{
    // The result is returned as well as checked so that the loops can stop at the first mismatch
    // instead of reporting thousands. The value is printed in hexadecimal form because that shows
    // it exactly.
    const auto check = [](double v, int digits) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.*g", digits, v);
        const std::string got = formatG(v, digits);
        EXPECT_EQ(got, expected) << std::hexfloat << v << " with " << digits << " digits";
        return got == expected;
    };
    // Every 4099th float from 1e-7 to 1e9, both signs.
    const std::uint32_t from = std::bit_cast<std::uint32_t>(1e-7f), to = std::bit_cast<std::uint32_t>(1e9f);
    // The bit patterns of positive floats rise in the same order as their values. Stepping through
    // the patterns therefore samples each power of two about equally, roughly 2046 times (2^23 /
    // 4099), where a fixed step in value would hardly touch the small ones.
    for (std::uint32_t bits = from; bits < to; bits += 4099) {
        const double v = std::bit_cast<float>(bits);
        for (const double signed_ : { v, -v })
            for (const int digits : { 3, 4 })
                if (!check(signed_, digits))
                    return;
    }
    // Exact ties at 3 and 4 digits (x.5 units in the last place) round to even.
    for (int i = 1; i < 20000; ++i)
        for (const double v : { i + 0.5, i / 8.0, i / 1024.0 })
            if (!check(v, 3) || !check(v, 4))
                return;
    std::mt19937_64 random(28);
    for (int i = 0; i < 20000; ++i) {
        // Any 64-bit pattern may come up, including infinities, subnormals and very large values.
        // NaNs are left out because a C library may print their sign, as in "-nan".
        const double v = std::bit_cast<double>(random());
        if (std::isnan(v))
            continue;
        for (int digits = 0; digits <= 17; ++digits)
            if (!check(v, digits))
                return;
    }
}

struct FixedCase {
    double value;
    // Digits after the point, with zeros kept: 30 with 4 gives "30.0000".
    int decimals;
    const char *expected;
};

// Rounding follows the exact binary value, not the decimal that was typed, and only an exact tie
// goes to the even digit. The sign survives rounding to zero, so -0.00001 with four decimals is
// "-0.0000".
TEST(FormatFixed, GivesPrintfFixedForm)
{
    const FixedCase cases[] = {
        { 35.294117647058826, 4, "35.2941" },
        { 30, 4, "30.0000" },
        { 0.00005, 4, "0.0001" }, // 5.0000000000000002e-05: above the tie
        { 0.00015, 4, "0.0001" }, // 1.4999999999999999e-04: below it
        { 0.5, 0, "0" }, // an exact tie rounds to even
        { 1.5, 0, "2" },
        { 2.5, 0, "2" },
        { 0.125, 2, "0.12" },
        { 0.375, 2, "0.38" },
        { -0.00001, 4, "-0.0000" },
        { 0.0, 4, "0.0000" },
        { -0.0, 1, "-0.0" },
        { 123.456, 0, "123" },
        { 1e20, 2, "100000000000000000000.00" },
        { 1e22, 1, "10000000000000000000000.0" }, // beyond 64 bits: the general conversion
        { INFINITY, 4, "inf" },
        { -INFINITY, 2, "-inf" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals << " decimals";
}

TEST(FormatFixed, MatchesSnprintfOverASweep)
{
    const auto check = [](double v, int decimals) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
        const std::string got = formatFixed(v, decimals);
        EXPECT_EQ(got, expected) << std::hexfloat << v << " with " << decimals << " decimals";
        return got == expected;
    };
    // Flows from counts: count / 15 and hourly / (60 x factor), four decimals.
    for (int count = 0; count < 30000; ++count) {
        // Both quotients are computed in long double and narrowed to double once, on the way into
        // the check. A count of 20 gives 20 / 15, written as "1.3333".
        if (!check(count / 15.0L, 4) || !check(static_cast<double>(count / (60 * 0.85L)), 4))
            return;
    }
    std::mt19937_64 random(28);
    for (int i = 0; i < 20000; ++i) {
        // The shift leaves 53 random bits, which a double holds exactly, and the exponent runs
        // from -100 to 19. Magnitudes thus reach from 0 or 2^-100 up to just under 2^72, about
        // 4.7e21.
        const double v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100);
        for (int decimals = 0; decimals <= 17; ++decimals)
            if (!check(v, decimals) || !check(-v, decimals))
                return;
    }
}

TEST(FormatG, NonFiniteValuesAsPrintfWritesThem)
{
    EXPECT_EQ(formatG(INFINITY, 4), "inf");
    EXPECT_EQ(formatG(-INFINITY, 4), "-inf");
    // A quiet NaN is written without a sign.
    EXPECT_EQ(formatG(NAN, 4), "nan");
}

TEST(FormatRoundedUp, TheSmallestValueOfTheDigitsNotBelowTheShortestText)
{
    const struct {
        double value;
        bool single; // taken as a float
        int digits;
        const char *expected;
    } cases[] = {
        { 3.125, true, 3, "3.13" }, // formatG's tie to even gives 3.12
        { 1.5727, true, 3, "1.58" },
        { 2.42, true, 3, "2.42" }, // the float is 2.4200000762939453; its shortest text is 2.42
        { 2.12f + 0.3f, true, 3, "2.42" }, // the float sum prints as 2.42
        { 1.5, true, 3, "1.5" },
        { 1.45833337, true, 3, "1.46" },
        { 14.836, true, 3, "14.9" },
        { 9.995, true, 3, "10" }, // the carry adds a digit
        { 99.91, true, 3, "100" },
        { 123, true, 3, "123" },
        { 100.5, true, 3, "101" }, // formatG gives 100
        { 1234.5, true, 3, "1.24e+03" }, // the form formatG writes
        { 0.0012341, true, 3, "0.00124" },
        { 0.0, true, 3, "0" },
        { -1.237, true, 3, "-1.23" }, // up is towards zero below it
        { 2.4200000762939453, false, 3, "2.43" }, // a double's shortest text is all of it
        { 1.8217391304347826, false, 3, "1.83" },
        { 4.2672, false, 3, "4.27" },
        { 5.8875, false, 4, "5.888" },
        { 7.5, false, 1, "8" },
        { 7.0, false, 1, "7" },
    };
    for (const auto &c : cases) {
        const std::string got
            = c.single ? formatRoundedUp(static_cast<float>(c.value), c.digits) : formatRoundedUp(c.value, c.digits);
        EXPECT_EQ(got, c.expected) << c.value << (c.single ? "f" : "") << " with " << c.digits << " digits";
    }
    EXPECT_EQ(formatRoundedUp(static_cast<float>(INFINITY), 3), "inf");
    EXPECT_EQ(formatRoundedUp(NAN, 3), "nan");
}

// Against formatG on random values: never below the value, never a unit above what rounding to
// nearest gives, and equal to it whenever the value already has no more digits.
TEST(FormatRoundedUp, NeverBelowAndAtMostOneUnitAboveRoundingToNearest)
{
    std::mt19937_64 random(40);
    for (int i = 0; i < 20000; ++i) {
        const float v = static_cast<float>(random() % 3000000) / 1000.0f;
        const std::string up = formatRoundedUp(v, 3);
        const double shown = std::strtod(up.c_str(), nullptr);
        char shortest[32];
        *std::to_chars(shortest, shortest + sizeof shortest, v).ptr = '\0';
        ASSERT_GE(shown, std::strtod(shortest, nullptr)) << shortest;
        const double nearest = std::strtod(formatG(v, 3).c_str(), nullptr);
        ASSERT_LE(shown - nearest, std::pow(10.0, std::floor(std::log10(nearest)) - 2) * 1.0001) << shortest;
    }
}

struct ParseCase {
    const char *text;
    // The expected values carry the L suffix; without it they would be rounded to double before
    // the comparison.
    long double expected;
};

// A number may lack digits on one side of the point, but not on both, and spaces around it are
// allowed.
TEST(ParseExtended, ReadsDecimalTexts)
{
    const ParseCase cases[] = {
        { "1.5", 1.5L },
        { "0", 0.0L },
        { "0.0", 0.0L },
        { "70", 70.0L },
        { "007", 7.0L },
        { ".5", 0.5L },
        { "5.", 5.0L },
        { "-0.5", -0.5L },
        { "+3", 3.0L },
        { "1e3", 1000.0L },
        { "1E-2", 0.01L },
        { "2.5e+1", 25.0L },
        { " 2 ", 2.0L },
        { "  1.2", 1.2L },
        { "0.76", 0.76L },
        { "0.1", 0.1L },
        { "1.e2", 100.0L },
        { "300", 300.0L },
        { "1.499", 1.499L },
        { "16.3999996185303", 16.3999996185303L },
    };
    for (const auto &c : cases) {
        const auto value = parseExtended(c.text);
        // Stops the test on an empty result, since reading the value of an empty optional is
        // undefined.
        ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*value, c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseExtended, KeepsExtendedPrecision)
{
    // 0.1 as a long double differs from 0.1 read as a double and widened.
    const auto value = parseExtended("0.1");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 0.1L);
    // This needs a long double with more precision than double; where the two types are alike, the
    // values would be equal.
    EXPECT_NE(*value, static_cast<long double>(0.1));
}

// Plain decimals take a shorter way than strtold; they must read to the very same value, also at
// the edges of that way (19 significant digits, 27 decimals) and just beyond them.
TEST(ParseExtended, PlainDecimalsReadAsStrtoldReadsThem)
{
    // Nineteen digits always fit into 64 bits, while twenty may not: 18446744073709551615 is the
    // largest value that fits, and the next one wraps to 0. Leading zeros are not significant
    // digits, so the long run of them before 12.5 must not spoil the result.
    const char *const texts[] = { "0", "-0", "5.", ".5", "-.5", "+2.5", "0.1", "0.3", "46.666668", "1.2",
        "9999999999999999999", "18446744073709551615", "12345678901234567890", "0.000000000000000000000000001",
        "0.0000000000000000000000000001", "1.000000000000000000000000000", "3.141592653589793238",
        "0000000000000000000000000000000012.5", "123456789.123456789", "99999.99999999999999", "-7.0000000000000000001",
        // Twenty digits that wrap a 64-bit mantissa to 0 (2^64) or to 1.
        "18446744073709551616", "0000000000000000018446744073709551616", "18446744073709551617", "1844674407370955161.6" };
    for (const char *text : texts) {
        const std::optional<long double> value = parseExtended(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(*value, std::strtold(text, nullptr)) << text;
        // Zero and minus zero compare equal, so the sign of "-0" has to be checked separately.
        EXPECT_EQ(std::signbit(*value), std::signbit(std::strtold(text, nullptr))) << text;
    }
}

// Nothing may be left over once surrounding spaces are taken off, and a tab or line feed is not
// taken off. Values too large for the type are refused rather than returned as infinity.
TEST(ParseExtended, RejectsWhatIsNotADecimalNumber)
{
    // The last text is split in two because a hexadecimal escape takes in every hexadecimal digit
    // that follows, so the 5 would otherwise become part of the byte before it.
    const char *const texts[] = {
        "", " ", ".", "-", "+", "e5", "1e", "1e+", "1.2.3", "1a", "a1", "1,5", "1 2", "--1", "+-1", "\t1", "1\n", "nan",
        "NaN", "inf", "-inf", "Infinity", "0x10", "0x1p3", "1e99999", "-1e99999",
        "\xEF\xBC\x97", // full-width digit seven
        "\xD9\xA1", // Arabic-Indic digit one
        "1\xEF\xBC\x8E"
        "5", // full-width full stop
    };
    for (const char *text : texts)
        EXPECT_FALSE(parseExtended(text).has_value()) << '"' << text << '"';
}

TEST(ParseFloat32, RoundsTheExtendedValueToSinglePrecision)
{
    const struct {
        const char *text;
        float expected;
    } cases[] = { { "16.4", 16.4f }, { "0.3", 0.3f }, { "1.2", 1.2f }, { "48", 48.0f }, { "-0.76", -0.76f } };
    for (const auto &c : cases) {
        const auto value = parseFloat32(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text;
    }
    // Beyond the largest float, about 3.4e38, there is no value at all, not an infinity.
    EXPECT_FALSE(parseFloat32("1e39").has_value());
    EXPECT_FALSE(parseFloat32("-1e39").has_value());
    EXPECT_FALSE(parseFloat32("abc").has_value());
}

// This tests characters, not whether the text is a number: the empty text and a lone point pass
// here, though parseExtended refuses both.
TEST(IsDigitsWithOnePoint, AcceptsAsciiDigitsAndOnePoint)
{
    const struct {
        const char *text;
        bool expected;
    } cases[] = {
        { "", true },
        { "12", true },
        { "1.5", true },
        { ".", true },
        { "5.", true },
        { "1.2.3", false },
        { "1..", false },
        { "1a", false },
        { "-1", false },
        { "+1", false },
        { " 1", false },
        { "1e3", false },
        { "1,5", false },
        { "\xEF\xBC\x97", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isDigitsWithOnePoint(c.text), c.expected) << '"' << c.text << '"';
}

// Restores the C locale however the test ends.
struct LocaleScope {
    // The locale belongs to the whole process, so a comma locale left behind would change what
    // snprintf writes in tests that run later.
    ~LocaleScope() { std::setlocale(LC_ALL, "C"); }
};

TEST(NumbersUnderDecimalCommaLocale, ParseAndFormatKeepThePoint)
{
    // Declared before the locale changes, so the C locale also comes back when the test is skipped
    // or an assertion leaves it early.
    LocaleScope scope;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup generates it)";
    // The locale really is in force: the C library now writes a comma.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Without a comma here the checks below would prove nothing, so the test ends at once.
    ASSERT_STREQ(probe, "1,5");

    EXPECT_EQ(formatG(1.5, 3), "1.5");
    EXPECT_EQ(formatG(46.666668f, 4), "46.67");
    EXPECT_EQ(formatG(16.4f, 15), "16.3999996185303");
    EXPECT_EQ(formatG(12345.0, 3), "1.23e+04");

    const auto value = parseExtended("1.5");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 1.5L);
    // An empty optional never equals a value, so this also checks that a number was read.
    EXPECT_EQ(parseFloat32("0.76"), 0.76f);
    // A comma is refused even where it is the locale's own decimal sign.
    EXPECT_FALSE(parseExtended("1,5").has_value());
}

// The one rule for the blanks around a field, wherever a field is read (counts, standard
// files, segment tables): spaces, tabs and line ends, nothing else.
TEST(Blanks, SpacesTabsAndLineEndsAroundAFieldAreDropped)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { " 35 ", "35" },
        { "\t1.5\r\n", "1.5" },
        { "\r\nkey = value\r", "key = value" },
        { "a b", "a b" }, // inside a field they stay
        { " \t\r\n", "" },
        { "", "" },
        { "\xE3\x80\x80x\xE3\x80\x80", "\xE3\x80\x80x\xE3\x80\x80" }, // a full-width blank is text
        { "\v5\f", "\v5\f" },
    };
    for (const auto &[text, field] : cases)
        EXPECT_EQ(trimBlanks(text), field) << text;
}

} // namespace
} // namespace ped
