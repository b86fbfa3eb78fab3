#pragma once
// Reading a whole input file with a size limit. Inputs come from anywhere: a pipe or a device
// named as an input would block the program or never end, so only regular files are read.

#include <cstddef>
#include <optional>
#include <string>

namespace ped {

struct FileContents {
    std::optional<std::string> bytes; // nullopt when the file cannot be read (see below)
    bool tooLarge = false; // larger than the limit given
    bool notRegular = false; // a pipe, a device, a socket or a folder: refused without reading
    std::string error; // why it cannot be read, for the user (current language)
};

// Reads the regular file at `path` (bytes, as the system takes them) if it holds at most
// `maxBytes` bytes. Never blocks on a pipe and never reads more than `maxBytes` + 1 bytes.
FileContents readWholeFile(const std::string &path, std::size_t maxBytes);

} // namespace ped
