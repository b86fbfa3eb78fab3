#pragma once
// Writing a whole file so that a failure never leaves it half written.

#include <optional>
#include <string>
#include <string_view>

namespace ped {

// Writes `bytes` to a temporary file beside `path` and renames it into place. Returns nullopt on
// success, else the system's reason; the file at `path` is then as it was. `path` is UTF-8.
std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view bytes);

struct FileContents {
    std::optional<std::string> bytes; // nullopt when the file cannot be opened or read, or is too large
    bool tooLarge = false; // larger than the limit given
    std::string error; // the system's reason when it cannot be opened or read
};
// Reads a whole file of at most `maxBytes` bytes.
FileContents readWholeFile(const std::string &path, std::size_t maxBytes);

} // namespace ped
