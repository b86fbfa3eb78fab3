/*
 * Checks the conversion between UTF-8 and code page 950 in both directions, and that the measuring
 * and asking functions agree with it. A table gives known pairs, and a sweep over lead and trail
 * bytes checks that what decodes also encodes to the same bytes. Other cases cover codes that
 * share a glyph, refusals that name the bad text or its offset, and the UTF-8 decoder the sweep
 * relies on.
 */
#include "document/cp950.h"

#include <gtest/gtest.h>

#include <string>

using namespace ped;

namespace {

std::string utf8Of(char32_t c)
{
    std::string s;
    appendUtf8(s, c);
    return s;
}

struct Pair {
    const char *utf8;
    const char *cp950;
};

// Ordinary characters, the full-width forms the files and reports use, and both ends of every
// row range of the user-defined area (private use area on the Unicode side).
const Pair kPairs[] = {
    { "abc 123\r\n", "abc 123\r\n" },
    { "路燈", "\xB8\xF4\xBF\x4F" },
    { "\u3000", "\xA1\x40" },
    { "：", "\xA1\x47" },
    { "€", "\xA3\xE1" },
    { "十", "\xA4\x51" },
    { "\uF6B1", "\xC6\xA1" },
    { "\uE000", "\xFA\x40" },
    { "\uE310", "\xFE\xFE" },
    { "\uE311", "\x8E\x40" },
    { "\uEEB7", "\xA0\xFE" },
    { "\uEEB8", "\x81\x40" },
    { "\uF6B0", "\x8D\xFE" },
    { "十\uFE00", "\xA2\xCC" },
    { "卅\uFE00", "\xA2\xCE" },
    { "卅", "\xA4\xCA" },
    { "═", "\xA2\xA4" },
    { "═\uFE00", "\xF9\xF9" },
    { "╭╭\uFE00╭", "\xA2\x7E\xF9\xFA\xA2\x7E" },
    { "標楷體 Light Pole(0.76公尺)", "\xBC\xD0\xB7\xA2\xC5\xE9 Light Pole(0.76\xA4\xBD\xA4\xD8)" },
};

TEST(Cp950, KnownCharactersConvertBothWays)
{
    for (const Pair &p : kPairs) {
        SCOPED_TRACE(p.utf8);
        EXPECT_EQ(toCp950(p.utf8), std::optional<std::string>(p.cp950));
        EXPECT_EQ(fromCp950(p.cp950), std::optional<std::string>(p.utf8));
        EXPECT_EQ(cp950ByteLength(p.utf8), std::optional<std::size_t>(std::string(p.cp950).size()));
        EXPECT_TRUE(isCp950Encodable(p.utf8));
    }
}

TEST(Cp950, EveryCodeThatReadsWritesBackAsTheSameBytes)
{
    int decodable = 0;
    int userDefined = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // Trail bytes run from 0x40 to 0x7E and from 0xA1 to 0xFE, which is 63 + 94 = 157 per
            // lead byte; the gap between them is skipped.
            if (trail > 0x7E && trail < 0xA1)
                continue;
            const std::string bytes { static_cast<char>(lead), static_cast<char>(trail) };
            const std::optional<std::string> text = fromCp950(bytes);
            if (!text)
                continue;
            ++decodable;
            std::size_t pos = 0;
            // Only the first character is decoded. For a duplicate code the text holds a second
            // one, the selector, and must still measure two bytes below.
            const std::optional<char32_t> c = decodeUtf8(*text, pos);
            ASSERT_TRUE(c);
            EXPECT_TRUE(canEncodeCp950(*c)) << std::hex << lead << trail;
            const std::optional<std::string> back = toCp950(*text);
            ASSERT_TRUE(back) << std::hex << lead << trail;
            EXPECT_EQ(*back, bytes) << std::hex << lead << trail;
            EXPECT_EQ(cp950ByteLength(*text), std::optional<std::size_t>(2));
            // Lead bytes 0x81 to 0xA0 give 32 rows and 0xFA to 0xFE give 5, the 37 rows counted at
            // the end. Their 5809 codes just fill U+E000 to U+F6B0, since 0xE000 + 5808 = 0xF6B0.
            const bool inUserArea = (lead >= 0x81 && lead <= 0xA0) || lead >= 0xFA;
            if (inUserArea) {
                ++userDefined;
                EXPECT_GE(*c, 0xE000u);
                EXPECT_LE(*c, 0xF6B0u);
            }
        }
    }
    for (int b = 0; b < 0x100; ++b) {
        // The count constructor makes a one-byte string even for byte 0. Bytes that do not decode
        // alone are passed over.
        const std::string bytes(1, static_cast<char>(b));
        if (const std::optional<std::string> text = fromCp950(bytes)) {
            EXPECT_EQ(toCp950(*text), std::optional<std::string>(bytes)) << std::hex << b;
        }
    }
    // Big5 proper has 13,000 and more characters; the user-defined area 37 rows of 157.
    EXPECT_GT(decodable, 13000);
    EXPECT_EQ(userDefined, 37 * 157);
}

// Ten codes repeat the character of another code. Each reads as that character followed by the
// variation selector U+FE00, which shows the same glyph and writes back to it; the other code
// keeps the plain character.
TEST(Cp950, DuplicateCodesKeepTheirBytesAndTheirGlyph)
{
    const struct {
        const char *duplicate;
        const char *read;
        const char *other;
        const char *otherRead;
    } cases[] = {
        { "\xA2\xCC", "十\uFE00", "\xA4\x51", "十" },
        { "\xA2\xCE", "卅\uFE00", "\xA4\xCA", "卅" },
        { "\xF9\xE9", "╞\uFE00", "\xA2\xA5", "╞" },
        { "\xF9\xEA", "╪\uFE00", "\xA2\xA6", "╪" },
        { "\xF9\xEB", "╡\uFE00", "\xA2\xA7", "╡" },
        { "\xF9\xF9", "═\uFE00", "\xA2\xA4", "═" },
        { "\xF9\xFA", "╭\uFE00", "\xA2\x7E", "╭" },
        { "\xF9\xFB", "╮\uFE00", "\xA2\xA1", "╮" },
        { "\xF9\xFC", "╰\uFE00", "\xA2\xA2", "╰" },
        { "\xF9\xFD", "╯\uFE00", "\xA2\xA3", "╯" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(fromCp950(c.duplicate), std::optional<std::string>(c.read));
        EXPECT_EQ(toCp950(c.read), std::optional<std::string>(c.duplicate));
        EXPECT_EQ(fromCp950(c.other), std::optional<std::string>(c.otherRead));
        EXPECT_EQ(toCp950(c.otherRead), std::optional<std::string>(c.other));
        // In a text, next to each other and to ASCII.
        const std::string bytes = std::string("a") + c.duplicate + c.other + c.duplicate + "z";
        // The mixed text is 1 + 2 + 2 + 2 + 1 = 8 bytes. A selector applied to the wrong neighbour
        // would change a code, and the bytes would not come back.
        const std::optional<std::string> text = fromCp950(bytes);
        ASSERT_TRUE(text);
        EXPECT_EQ(toCp950(*text), std::optional<std::string>(bytes));
        EXPECT_EQ(cp950ByteLength(*text), std::optional<std::size_t>(bytes.size()));
    }
    // The selector is written only after a character that has a second code.
    for (const char *text : { "\uFE00", "路\uFE00", "a\uFE00", "═\uFE00\uFE00", "卄\uFE00" }) {
        // In the fourth text the first selector belongs to the character before it, and the second
        // is left with none. The reported text is the selector itself, not the character in front
        // of it.
        SCOPED_TRACE(text);
        std::string bad;
        EXPECT_EQ(toCp950(text, &bad), std::nullopt);
        EXPECT_EQ(bad, "\uFE00");
        EXPECT_FALSE(isCp950Encodable(text));
    }
    // The question is about one code point, so the selector alone gets a no although a pair with
    // it is accepted.
    EXPECT_FALSE(canEncodeCp950(0xFE00));
}

TEST(Cp950, CharactersOutsideTheCodePageAreRefusedAndNamed)
{
    const struct {
        const char *utf8;
        const char *bad;
    } cases[] = {
        { "Café", "é" }, { "路燈한", "한" }, { "a😀b", "😀" }, { "x\xFFy", "\\xFF" }, // not UTF-8 at all
        { "x\xE8\xB7", "\\xE8" }, // a cut-off UTF-8 sequence
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string bad;
        EXPECT_EQ(toCp950(c.utf8, &bad), std::nullopt);
        // Bytes that are not UTF-8 are reported as a backslash, an x and two hex digits. Of a
        // cut-off sequence only the first byte is named: E8 B7 gives E8.
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(cp950ByteLength(c.utf8), std::nullopt);
        EXPECT_FALSE(isCp950Encodable(c.utf8));
    }
    EXPECT_FALSE(canEncodeCp950(U'é'));
    EXPECT_FALSE(canEncodeCp950(0x1F600));
    EXPECT_TRUE(canEncodeCp950(U'路'));
    EXPECT_TRUE(canEncodeCp950(U'A'));
}

TEST(Cp950, BytesThatAreNotCodePage950AreRefusedWithTheirOffset)
{
    const struct {
        std::string bytes;
        std::size_t offset;
    } cases[] = {
        { "ab\xA4", 2 }, // lead byte at the end
        { "ab\xA4 c", 2 }, // lead byte before a blank
        { "\xB8\xF4\xA3\xC0", 2 }, // unassigned code
        { "a\xFF", 1 }, // never a lead byte
        { "\xC8\x80", 0 }, // trail byte out of range
    };
    for (const auto &c : cases) {
        // 99 is no offset in the table, so a call that leaves it untouched fails. The offset is
        // that of the first byte of a bad pair, even when the trail byte is at fault: C8 80 gives
        // 0.
        std::size_t offset = 99;
        EXPECT_EQ(fromCp950(c.bytes, &offset), std::nullopt);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(Cp950, Utf8HelpersRoundTripTheWholeRange)
{
    // These sit at the edges of the encoded lengths: U+07FF is the last with two bytes, U+0800 the
    // first with three and U+10000 the first with four.
    for (char32_t c : { U'\0', U'a', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF' }) {
        const std::string s = utf8Of(c);
        std::size_t pos = 0;
        EXPECT_EQ(decodeUtf8(s, pos), std::optional<char32_t>(c));
        EXPECT_EQ(pos, s.size());
    }
    for (const char *bad : { "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80" }) {
        std::size_t pos = 0;
        EXPECT_EQ(decodeUtf8(bad, pos), std::nullopt) << "overlong, surrogate, too large or stray";
        // A refused sequence must not move the position, so the caller still knows where the bad
        // bytes begin.
        EXPECT_EQ(pos, 0u);
    }
}

} // namespace
