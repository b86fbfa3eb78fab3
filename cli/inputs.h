#pragma once
// The files a run of pedestrian-calc reads, noted before it writes anything, so that no output of
// the run replaces one of them.

#include "document/bytestream.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ped {

class RunInputs {
public:
    explicit RunInputs(const std::vector<std::string> &files);

    // The input (as it was named) that an output written at `path` would replace: the same file
    // (device and inode, of the name and, for a link, of what it leads to; so also through a
    // link or a hard link), or, for an input that does not exist, the same full path. nullptr
    // when there is none.
    const std::string *at(const std::string &path) const;

private:
    std::map<std::pair<dev_t, ino_t>, std::string> files_;
    std::map<std::string, std::string> paths_;
};

// The input of --segments: a file, or "-" for standard input, its first bytes read ahead to tell
// a table from a layer.
class SegmentInput {
public:
    SegmentInput() = default;
    SegmentInput(const SegmentInput &) = delete;
    SegmentInput &operator=(const SegmentInput &) = delete;
    ~SegmentInput();
    // Opens the input and reads ahead; says why and returns false when it cannot be read, is
    // empty or is no text.
    bool open(const std::string &path);
    // A GeoJSON layer (its first character opens a JSON object or array), else a table.
    bool isJson() const { return json_; }
    // The whole input, the bytes read ahead first.
    ByteSource source();

private:
    // Reads on past a start of blanks longer than what was read ahead; head_ is then what
    // follows the last line break among them.
    bool skipBlanks(const ByteSource &raw, const std::string &path);

    int fd_ = -1;
    std::string head_;
    bool json_ = false;
    bool skipped_ = false; // blanks were read past
    unsigned long long blankLines_ = 0; // line breaks read past
    std::size_t blankTail_ = 0; // blanks after the last of them
};

} // namespace ped
