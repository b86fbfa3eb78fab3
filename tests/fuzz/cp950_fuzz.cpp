// Code page 950 both ways on any bytes: what decodes encodes to the same bytes; what encodes
// decodes to the same text; the length and encodability checks agree with the encoder.

#include "fuzz.h"

#include "document/cp950.h"

#include <cstdint>

using namespace ped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = pedfuzz::bytesOf(data, size);

    // The bytes as code page 950.
    std::size_t bad = 0;
    if (const std::optional<std::string> text = fromCp950(bytes, &bad)) {
        const std::optional<std::string> encoded = toCp950(*text);
        FUZZ_CHECK(encoded.has_value());
        FUZZ_CHECK(*encoded == bytes);
        FUZZ_CHECK(cp950ByteLength(*text) == encoded->size());
        FUZZ_CHECK(isCp950Encodable(*text));
    } else {
        FUZZ_CHECK(bad < bytes.size());
        FUZZ_CHECK(fromCp950(bytes.substr(0, bad)).has_value());
    }

    // The bytes as UTF-8 text.
    std::string badChar;
    if (const std::optional<std::string> encoded = toCp950(bytes, &badChar)) {
        FUZZ_CHECK(fromCp950(*encoded) == std::optional<std::string>(std::string(bytes)));
        FUZZ_CHECK(cp950ByteLength(bytes) == encoded->size());
        FUZZ_CHECK(isCp950Encodable(bytes));
    } else {
        FUZZ_CHECK(!badChar.empty());
        FUZZ_CHECK(!cp950ByteLength(bytes).has_value());
        FUZZ_CHECK(!isCp950Encodable(bytes));
    }

    // UTF-8 decoding: each character read re-encodes to the bytes it was read from.
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = decodeUtf8(bytes, pos);
        if (!c) {
            FUZZ_CHECK(pos == start);
            ++pos;
            continue;
        }
        FUZZ_CHECK(pos > start && pos - start <= 4);
        std::string again;
        appendUtf8(again, *c);
        FUZZ_CHECK(again == bytes.substr(start, pos - start));
        if (*c < 0x10000)
            FUZZ_CHECK(canEncodeCp950(*c) == toCp950(again).has_value());
    }
    return 0;
}
