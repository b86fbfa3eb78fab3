/*
 * Recognises an output path that names one of the run's inputs. The constructor records each input
 * by device and inode, or by full path when lstat finds nothing there, and the lookup tries the
 * same keys in the same order.
 */
#include "cli/inputs.h"

#include <filesystem>
#include <sys/stat.h>

namespace ped {
namespace {

std::pair<dev_t, ino_t> fileKey(const struct stat &st)
{
    return { st.st_dev, st.st_ino };
}

// The path made absolute, with its existing part's links and "." and ".." resolved.
std::string fullPath(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::filesystem::path full = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : full.string();
}

} // namespace

RunInputs::RunInputs(const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        struct stat st { };
        if (::stat(file.c_str(), &st) == 0)
            files_.emplace(fileKey(st), file);
        // lstat adds the link itself, so a link that leads nowhere is still known. For a plain
        // file both calls give the same key, and emplace keeps the first name.
        if (::lstat(file.c_str(), &st) == 0)
            files_.emplace(fileKey(st), file);
        else
            paths_.emplace(fullPath(file), file);
    }
}

const std::string *RunInputs::at(const std::string &path) const
{
    struct stat st { };
    for (const auto look : { ::stat, ::lstat }) {
        if (look(path.c_str(), &st) == 0)
            if (const auto it = files_.find(fileKey(st)); it != files_.end())
                return &it->second;
    }
    if (const auto it = paths_.find(fullPath(path)); it != paths_.end())
        return &it->second;
    return nullptr;
}

} // namespace ped
