#pragma once
// The list of recently used project files (at most ten full paths, newest file first) and its
// file pedfile.ini: code page 950, CR LF line ends, each entry its path followed by "?", the
// entries separated by a line end and the last one ending with "??". An empty list is an empty
// file.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ped {

constexpr int kRecentCapacity = 10;

// ---- the file

// The entries of pedfile.ini's bytes in file order, at most ten. The file is split into tokens
// at white space; the tokens up to one that ends with "?" form an entry, joined with single
// blanks, so runs of blanks or tabs inside a path come back as one blank. Reading stops after a
// token ending with "??" or at the end of the file. Entries that are empty, hold a control
// character or whose bytes are neither code page 950 nor UTF-8 are left out.
QStringList parseRecentFile(std::string_view bytes);

struct RecentFileRead {
    bool ok = false; // false when the file could not be read
    QStringList entries; // in file order
    QString error; // the system's reason when it could not be read
};
// Reads pedfile.ini: a regular file of at most 1 MiB (a pipe, a device or a larger file is an
// error, and the list is then neither read nor stored).
RecentFileRead readRecentFile(const QString &iniPath);

// Whether pedfile.ini can hold the path so that it reads back as one entry: code page 950 holds
// every character, it holds no control character other than white space, and no piece of it
// between white space ends with "?".
bool isStorableRecentPath(const QString &path);

// The bytes of pedfile.ini holding those of `entries` (in order) that `written` accepts and that
// the file can hold. The first written entry starts the file, every later one follows a line
// end; the last written one ends with "??", every other with "?". Nothing written: empty.
std::string encodeRecentFile(const QStringList &entries, const std::function<bool(const QString &)> &written);
// The Exit command's form: every entry.
std::string encodeRecentForExit(const QStringList &entries);
// The form at the end of the program: the entries whose file exists at that moment.
std::string encodeRecentForClosing(const QStringList &entries, const std::function<bool(const QString &)> &fileExists);

// Replaces the file's contents (through a temporary file, so a failure leaves it as it was).
// Returns the system's reason on failure.
std::optional<QString> writeRecentFile(const QString &iniPath, const std::string &bytes);

// ---- the list

// The time a file was last changed, local time; nullopt when it is not a readable file.
using RecentTimeSource = std::function<std::optional<QDateTime>(const QString &path)>;
std::optional<QDateTime> fileModificationTime(const QString &path);
bool recentFileExists(const QString &path);

// Newest file first, comparing year, month, day and the time of day at a resolution of two
// seconds; equal times keep their order; entries without a time (a missing file) come last.
void sortRecent(QStringList &entries, const RecentTimeSource &timeOf);

// True when the path's extension is exactly ".PFF" (case counts).
bool hasProjectExtension(const QString &path);

class RecentList {
public:
    explicit RecentList(RecentTimeSource timeOf = fileModificationTime)
        : timeOf_(std::move(timeOf))
    {
    }

    const QStringList &entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    bool contains(const QString &path) const { return entries_.contains(path); }

    // Takes the first ten non-empty paths, in their order.
    void assign(const QStringList &entries);
    void sort() { sortRecent(entries_, timeOf_); }
    // A path already listed (exact comparison) changes nothing and gives false. Otherwise the
    // path follows the last entry, or replaces the tenth when all ten are used, and the list
    // is sorted.
    bool add(const QString &path);

private:
    RecentTimeSource timeOf_;
    QStringList entries_;
};

} // namespace ped
