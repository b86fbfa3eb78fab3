/*
 * Gives the targets one way to turn the fuzzer's buffer into text and one check that prints the
 * failed condition and its place.
 */
#pragma once
// Shared by the fuzz targets: a property that does not hold aborts, and libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <string_view>

// The do-while wrapper makes the check a single statement, so it can be the body of an unbraced if
// or for.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace pedfuzz {

inline std::string_view bytesOf(const unsigned char *data, std::size_t size)
{
    // The view borrows the buffer and keeps zero bytes, since the length comes from size; it must
    // not outlive data.
    return { reinterpret_cast<const char *>(data), size };
}

} // namespace pedfuzz
