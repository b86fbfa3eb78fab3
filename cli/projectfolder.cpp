/*
 * Prepares output folders and writes graded segments as project files. ProjectFolder::write picks
 * a name not yet used in the run, refuses guarded files and, unless replacing, existing ones, then
 * encodes and writes; the first failing step ends it with the path and the reason.
 */
#include "cli/projectfolder.h"

#include "document/pff.h"
#include "document/savefile.h"
#include "texts/texts.h"

#include <filesystem>
#include <sys/stat.h>

namespace ped {

bool prepareFolder(const std::string &dir, const std::function<void(const std::string &)> &say)
{
    if (dir.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        say(fillMessage(text("Calc.error.outputFolder"), { dir, ec ? ec.message() : std::string() }));
        return false;
    }
    return true;
}

// The date is taken once, so the projects of one run agree even past midnight. `tables` is kept by
// reference and must outlive this object.
ProjectFolder::ProjectFolder(
    std::string dir, const LevelTables &tables, bool replace, const std::vector<std::string> &guarded)
    : dir_(std::move(dir))
    , tables_(tables)
    , today_(today())
    , replace_(replace)
    , guarded_(guarded)
{
}

namespace {

std::string folded(std::string name)
{
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

} // namespace

std::optional<std::pair<std::string, std::string>> ProjectFolder::write(const GradedSegment &segment, long place)
{
    const std::string stem = safeProjectStem(segment.id, place);
    // With stems `Road` and then `ROAD`, the second file becomes `ROAD-2.PFF`. A name stays taken
    // even when its write fails.
    std::string name = stem + ".PFF";
    // Names differing only in case are one file on the systems projects travel to.
    for (int n = 2; !taken_.insert(folded(name)).second; ++n)
        name = stem + "-" + std::to_string(n) + ".PFF";
    const std::string path = (std::filesystem::path(dir_) / name).string();
    // Tested before `replace_`, so replacing cannot reach a guarded file.
    if (const std::string *input = guarded_.at(path))
        return std::pair { path, fillMessage(text("Segments.project.guarded"), { *input }) };
    // With lstat, a dangling link counts as existing too.
    struct stat st { };
    if (!replace_ && ::lstat(path.c_str(), &st) == 0)
        return std::pair { path, text("Segments.project.exists") };
    const WriteResult encoded = encodeProject(segmentProject(segment, tables_, today_));
    if (!encoded.ok())
        return std::pair { path, encoded.message() };
    if (std::optional<std::string> error = writeOutputFile(path, encoded.bytes))
        return std::pair { path, *error };
    return std::nullopt;
}

} // namespace ped
