#pragma once
// The files a run of pedestrian-calc reads, noted before it writes anything, so that no output of
// the run replaces one of them.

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

} // namespace ped
