#pragma once
// Writing a whole file so that a failure never leaves it half written.

#include "core/files.h"

#include <optional>
#include <string>
#include <string_view>

namespace ped {

// Writes `bytes` to a temporary file beside `path` and renames it into place. Returns nullopt on
// success, else the system's reason; the file at `path` is then as it was. `path` is UTF-8.
// A link at `path` is written through (the user's own project saved as editors save it). What
// is not a regular file (a device, a pipe, a socket) and a file whose mode forbids writing (even
// to root) are refused and left as they are.
std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view bytes);

// Writes an output of the programs (a report, a resaved project, an exported PDF) so that only
// the entry named like the output in its folder changes: the bytes go to a new file in that
// folder, which is then renamed over the entry. A link there is replaced and its target left
// untouched; a folder there is an error. `path` is taken as bytes, so names that are not UTF-8
// stay as they are. An entry that is not a regular file (a device, a pipe, a socket, or a link
// to one) and a file whose mode forbids writing (even to root, as cp refuses it to others) are
// refused and left as they are. Returns nullopt on success, else the system's reason; the entry is then
// unchanged. `toDisk`: wait until the bytes are on the disk before the rename (not needed for
// the reports of the report folder, which are rewritten at every entry and never kept).
std::optional<std::string> writeOutputFile(const std::string &path, std::string_view bytes, bool toDisk = true);

// Why an output at `path` would be refused, as writeOutputFile refuses it (not a regular file or
// a link to one, a folder, a file whose mode forbids writing); nullopt when it may be written.
// For an output of several files (a Shapefile's) checked file by file before any is written.
std::optional<std::string> refusedOutput(const std::string &path);

// The same for an output written piece by piece (a long table of results): the pieces go to a
// new file in the output's folder, which replaces the entry only at commit(). Destroyed without
// a commit, or after a failure, it removes the new file and leaves the entry as it was. Each
// call returns nullopt on success, else the system's reason.
class OutputFileStream {
public:
    OutputFileStream() = default;
    ~OutputFileStream();
    OutputFileStream(const OutputFileStream &) = delete;
    OutputFileStream &operator=(const OutputFileStream &) = delete;

    std::optional<std::string> open(const std::string &path);
    std::optional<std::string> write(std::string_view bytes);
    std::optional<std::string> commit(bool toDisk = true);

private:
    std::optional<std::string> fail(int error);

    int folder_ = -1;
    int file_ = -1;
    std::string name_;
    std::string temporary_;
};

} // namespace ped
