/*
 * Works out from an output's extension which GIS format it is, which files on disk belong to it
 * and which field names it can hold, and puts a finished layer in place. The format name from
 * gisFormatOf() steers the file lists, and the lists for replacing and for reading differ because
 * an output writes one spelling of each part while an input may have either. GisOutputFiles uses
 * the replace list twice: open() checks those entries before making a new folder, and commit()
 * matches what was made there against them. The calls run open(), writing at temporaryPath(), any
 * addBeside(), then commit().
 */
#include "cli/gisoutput.h"

#include "document/savefile.h"
#include "texts/texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ped {
namespace {

namespace fs = std::filesystem;

// Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through intact.
std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string extensionOf(const std::string &path)
{
    return lower(fs::path(path).extension().string());
}

// The sidecar files of a Shapefile, as GDAL and QGIS make them.
const char *const kShapefileParts[] = { ".shp", ".shx", ".dbf", ".prj", ".cpg", ".qml", ".qix", ".sbn", ".sbx", ".fix" };

// The longest start of `name` of at most `bytes` bytes that ends on a whole UTF-8 character.
std::string cut(const std::string &name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    std::size_t end = bytes;
    // name[end] is the first byte left out. If it is a continuation byte (10xxxxxx) the cut would
    // split a character, so the end moves back to that character's lead byte: "Straße" cut to 5
    // bytes gives "Stra", as the ß takes bytes 4 and 5.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

} // namespace

std::string gisFormatOf(const std::string &path)
{
    const std::string ext = extensionOf(path);
    if (ext == ".gpkg")
        return "GPKG";
    if (ext == ".shp")
        return "ESRI Shapefile";
    if (ext == ".fgb")
        return "FlatGeobuf";
    return {};
}

bool isGisPath(const std::string &path)
{
    return !gisFormatOf(path).empty();
}

namespace {

// What SQLite keeps beside a database: the journal, the write-ahead log and its shared memory.
// Left beside an old GeoPackage they belong to it; beside a new one, SQLite would apply them to it.
const char *const kSqliteCompanions[] = { "-journal", "-wal", "-shm" };

bool isSqliteCompanion(const std::string &name)
{
    return std::any_of(std::begin(kSqliteCompanions), std::end(kSqliteCompanions),
        [&](const char *companion) { return name.ends_with(companion); });
}

} // namespace

// The companions are added to the whole file name, not put in place of its extension: "a.gpkg"
// gives "a.gpkg-wal". Names are listed whether or not the files exist.
std::vector<std::string> gisReplacedFiles(const std::string &path)
{
    std::vector<std::string> files = gisFileSet(path);
    if (gisFormatOf(path) == "GPKG")
        for (const char *companion : kSqliteCompanions)
            files.push_back(path + companion);
    return files;
}

std::vector<std::string> gisFileSet(const std::string &path)
{
    if (gisFormatOf(path) != "ESRI Shapefile")
        return { path };
    const std::string ext = fs::path(path).extension().string();
    // Only ".SHP" gives capital parts. Any other mix falls to lower case, so the set for "x.Shp"
    // holds "x.shp" and not the path itself; isShapefileCaseMixed() tells such paths apart.
    const bool upper = ext == ".SHP";
    std::vector<std::string> files;
    for (const char *part : kShapefileParts) {
        std::string e = part;
        if (upper)
            for (char &c : e)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        files.push_back(fs::path(path).replace_extension(e).string());
    }
    return files;
}

std::vector<std::string> gisInputFiles(const std::string &path)
{
    const std::string format = gisFormatOf(path);
    std::vector<std::string> files { path };
    if (format == "GPKG") {
        for (const char *companion : kSqliteCompanions)
            files.push_back(path + companion);
    } else if (format == "ESRI Shapefile") {
        for (const char *part : kShapefileParts) {
            std::string upper = part;
            for (char &c : upper)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            for (const std::string &e : { std::string(part), upper }) {
                const std::string file = fs::path(path).replace_extension(e).string();
                // The path is already first in the list, so its own extension would otherwise come
                // up twice.
                if (std::find(files.begin(), files.end(), file) == files.end())
                    files.push_back(file);
            }
        }
    }
    return files;
}

bool isShapefileCaseMixed(const std::string &path)
{
    const std::string ext = fs::path(path).extension().string();
    return gisFormatOf(path) == "ESRI Shapefile" && ext != ".shp" && ext != ".SHP";
}

std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>> layerFieldNames(
    const std::vector<std::string> &names, std::size_t bytes)
{
    // These forms replace a plain cut, which would turn "design_width" into "design_wid". They are
    // up to ten bytes long and are not cut again, so they suit limits of ten or more.
    static const std::pair<const char *, const char *> kOwn[] = { { "flow_per_width", "flow_per_w" },
        { "los_desc_index", "los_desc" }, { "design_grade", "des_grade" }, { "design_width", "des_width" } };
    std::vector<std::string> out;
    std::vector<std::pair<std::string, std::string>> changed;
    // Names that fit stay as they are, the first of each (any case); a name made for another
    // never takes one of them.
    std::set<std::string> fitting;
    for (const std::string &n : names)
        if (n.size() <= bytes)
            fitting.insert(lower(n));
    std::set<std::string> taken;
    for (const std::string &name : names) {
        // The second of two fitting names that differ only in case fails the insert and goes on to
        // be renamed: "Name", "NAME" become "Name", "NAME_1".
        if (name.size() <= bytes && taken.insert(lower(name)).second) {
            out.push_back(name);
            continue;
        }
        std::string shortName;
        if (name.size() > bytes)
            for (const auto &[longName, own] : kOwn)
                if (name == longName && !fitting.contains(own) && !taken.contains(own))
                    shortName = own;
        if (shortName.empty()) {
            shortName = cut(name, bytes);
            // The name is cut further to make room for the suffix, which keeps the result within
            // the limit. At ten bytes "population_2010" becomes "population", and
            // "population_2020" then finds that taken and becomes "populati_1".
            for (int n = 1; taken.contains(lower(shortName)) || fitting.contains(lower(shortName)); ++n) {
                const std::string suffix = "_" + std::to_string(n);
                shortName = cut(name, bytes - std::min(bytes, suffix.size())) + suffix;
            }
        }
        taken.insert(lower(shortName));
        changed.emplace_back(name, shortName);
        out.push_back(shortName);
    }
    return { out, changed };
}

std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>> shapefileFieldNames(
    const std::vector<std::string> &names)
{
    return layerFieldNames(names, 10);
}

GisOutputFiles::~GisOutputFiles()
{
    discard();
}

void GisOutputFiles::discard()
{
    // The folder's name is set only once it has been made and is cleared after removal, so a
    // failed open() or a second call removes nothing.
    if (folder_.empty())
        return;
    // The error is dropped: the destructor calls this and has nobody to report to.
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
}

std::optional<std::string> GisOutputFiles::open(const std::string &path)
{
    path_ = path;
    for (const std::string &file : gisReplacedFiles(path))
        if (std::optional<std::string> refused = refusedOutput(file))
            return file + ": " + *refused;
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        parent = ".";
    // The folder is made beside the output because rename() in commit() cannot cross file systems.
    // mkdtemp() writes the unique name over the X's in this string.
    std::string pattern = (parent / ("." + fs::path(path).filename().string() + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return std::string(std::strerror(errno));
    folder_ = pattern;
    // The layer keeps its final file name inside the folder, since commit() finds each file's
    // target by name.
    temporary_ = (fs::path(folder_) / fs::path(path).filename()).string();
    return std::nullopt;
}

std::optional<std::string> GisOutputFiles::addBeside(const std::string &extension, const std::string &bytes)
{
    // commit() moves the file only if its name is among the output's replaced files, as ".qml" is
    // for a Shapefile.
    return writeOutputFile(fs::path(temporary_).replace_extension(extension).string(), bytes);
}

std::optional<std::string> GisOutputFiles::commit()
{
    // Made in the new folder: each file there moves to the output's folder under its name.
    const std::vector<std::string> targets = gisReplacedFiles(path_);
    std::vector<std::pair<std::string, std::string>> moves;
    std::set<std::string> made;
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(folder_, ec)) {
        const std::string name = e.path().filename().string();
        // Names are compared without case, and the file takes the target's spelling when it moves.
        const auto target = std::find_if(targets.begin(), targets.end(), [&](const std::string &t) {
            return lower(fs::path(t).filename().string()) == lower(name);
        });
        // Companions are among the targets so that old ones get removed, but one made with the new
        // layer must not be moved.
        if (target == targets.end() || isSqliteCompanion(name))
            continue; // a file of GDAL's own (a journal left behind)
        made.insert(*target);
        moves.emplace_back(e.path().string(), *target);
    }
    if (ec)
        return ec.message();
    // Written to the disk before any of them replaces a file.
    for (const auto &[from, to] : moves) {
        const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const std::string reason = std::strerror(errno);
            if (fd >= 0)
                ::close(fd);
            return reason;
        }
        ::close(fd);
    }
    // The layer's own file last: a reader never finds the new .shp with the old .dbf.
    std::stable_partition(moves.begin(), moves.end(), [&](const auto &m) { return m.second != path_; });
    // This comes before the renames, so an old write-ahead log is gone when the new database takes
    // its name. lstat() looks at the entry itself, so a link is not taken for a regular file.
    for (const std::string &t : targets) {
        struct stat st { };
        if (!made.contains(t) && ::lstat(t.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(t.c_str()); // a sidecar of the old output that the new one has not
    }
    for (const auto &[from, to] : moves) {
        // Checked again because the entry may have changed while the layer was being written.
        // rename() replaces a link itself, not the file it points to.
        if (std::optional<std::string> refused = refusedOutput(to))
            return to + ": " + *refused;
        if (::rename(from.c_str(), to.c_str()) != 0)
            return std::string(std::strerror(errno));
    }
    discard();
    return std::nullopt;
}

} // namespace ped
