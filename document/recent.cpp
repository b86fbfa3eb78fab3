/*
 * Turns the recent paths into the bytes of pedfile.ini and back, and keeps the list in memory
 * ordered by file time. Reading and writing share the same token rules: a path is written only if
 * it would be read back as one entry. RecentList does no file access of its own; it asks its time
 * source whenever it sorts, and loading or saving the list is left to the caller.
 */
#include "document/recent.h"

#include "document/cp950.h"
#include "document/savefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace ped {
namespace {

// pedfile.ini holds ten paths; anything beyond this is not a recent list worth reading whole.
constexpr std::size_t kMaxRecentFileBytes = 1 << 20;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Split on the raw bytes: code page 950 trail bytes never equal these ASCII bytes, and decoding
// first would also split at the full-width space.
std::vector<std::string_view> tokens(std::string_view bytes)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && isBlank(bytes[i]))
            ++i;
        const std::size_t start = i;
        while (i < bytes.size() && !isBlank(bytes[i]))
            ++i;
        if (i > start)
            out.push_back(bytes.substr(start, i - start));
    }
    return out;
}

bool endsWith(std::string_view token, std::string_view tail)
{
    return token.size() >= tail.size() && token.substr(token.size() - tail.size()) == tail;
}

// A control character other than white space: no path holds a NUL byte, and no list the
// programs write holds any of them.
bool hasControl(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        // Where char is signed, a byte such as 0xA4 is negative without this cast, so it would
        // pass the test below 0x20 and count as a control character.
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && !isBlank(c)) || b == 0x7F;
    });
}

std::optional<QString> decodeEntry(const std::string &bytes)
{
    if (hasControl(bytes))
        return std::nullopt;
    // Code page 950 goes first, so bytes that are valid in both encodings are read as code page
    // 950.
    if (std::optional<std::string> utf8 = fromCp950(bytes))
        return QString::fromStdString(*utf8);
    // A list edited on a UTF-8 desktop: take it as it is rather than lose the entry.
    const QByteArray raw = QByteArray::fromStdString(bytes);
    const QString text = QString::fromUtf8(raw);
    // Invalid bytes decode to U+FFFD and fail the round trip; the second test also refuses a
    // U+FFFD that really stands in the file.
    if (text.toUtf8() == raw && !text.contains(QChar::ReplacementCharacter))
        return text;
    return std::nullopt;
}

} // namespace

QStringList parseRecentFile(std::string_view bytes)
{
    const std::vector<std::string_view> all = tokens(bytes);

    // First pass: count the entries up to the token that ends the list.
    int counted = 0;
    for (std::string_view token : all) {
        if (endsWith(token, "?"))
            ++counted;
        if (endsWith(token, "??"))
            break;
    }

    // Second pass: gather each counted entry's tokens.
    QStringList entries;
    std::size_t next = 0;
    for (int entry = 0; entry < std::min(counted, kRecentCapacity); ++entry) {
        std::string joined;
        bool first = true;
        while (next < all.size()) {
            std::string_view token = all[next++];
            const bool last = endsWith(token, "?");
            if (last)
                token.remove_suffix(endsWith(token, "??") ? 2 : 1);
            // Added even when the token was only the mark, so a path ending in a blank, stored as
            // `a ?`, comes back with that blank.
            if (!first)
                joined += ' ';
            joined.append(token);
            first = false;
            if (last)
                break;
        }
        // A skipped entry still uses up one of the ten turns; an eleventh entry does not move up
        // into its place.
        if (joined.empty())
            continue;
        if (std::optional<QString> path = decodeEntry(joined))
            entries << *path;
    }
    return entries;
}

RecentFileRead readRecentFile(const QString &iniPath)
{
    RecentFileRead result;
    const FileContents file = readWholeFile(QFile::encodeName(iniPath).toStdString(), kMaxRecentFileBytes);
    // An empty file is a successful read with no entries, so callers must test `ok`, not whether
    // the list is empty.
    if (!file.bytes) {
        result.error = QString::fromStdString(file.error);
        return result;
    }
    result.ok = true;
    result.entries = parseRecentFile(*file.bytes);
    return result;
}

bool isStorableRecentPath(const QString &path)
{
    const std::string utf8 = path.toStdString();
    if (path.isEmpty() || hasControl(utf8) || !isCp950Encodable(utf8))
        return false;
    // A path such as `C:\a? b.PFF` would read back as two entries, `C:\a` and `b.PFF`. A "?"
    // inside a piece, as in `a?b.PFF`, does no harm.
    for (std::string_view piece : tokens(utf8))
        if (endsWith(piece, "?"))
            return false;
    return true;
}

std::string encodeRecentFile(const QStringList &entries, const std::function<bool(const QString &)> &written)
{
    std::vector<std::string> lines;
    for (const QString &path : entries) {
        // Counts accepted paths, so a refused one takes no place from those after it.
        if (lines.size() == std::size_t(kRecentCapacity))
            break;
        if (!isStorableRecentPath(path) || !written(path))
            continue;
        // The dereference relies on isStorableRecentPath having checked that code page 950 can
        // hold the path.
        lines.push_back(*toCp950(path.toStdString()));
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += lines[i];
        out += i + 1 == lines.size() ? "??" : "?";
    }
    return out;
}

std::string encodeRecentForExit(const QStringList &entries)
{
    return encodeRecentFile(entries, [](const QString &path) { return !path.isEmpty(); });
}

std::string encodeRecentForClosing(const QStringList &entries, const std::function<bool(const QString &)> &fileExists)
{
    return encodeRecentFile(entries, fileExists);
}

std::optional<QString> writeRecentFile(const QString &iniPath, const std::string &bytes)
{
    // A linked pedfile.ini is written where it points, so the link stays.
    const QFileInfo info(iniPath);
    // A link whose target is missing has an empty canonical path; iniPath itself is then the
    // target.
    const QString target = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : iniPath;
    if (std::optional<std::string> error = writeFileAtomically(target.toStdString(), bytes))
        return QString::fromStdString(*error);
    return std::nullopt;
}

std::optional<QDateTime> fileModificationTime(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    const QDateTime time = info.lastModified();
    if (!time.isValid())
        return std::nullopt;
    return time.toLocalTime();
}

bool recentFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void sortRecent(QStringList &entries, const RecentTimeSource &timeOf)
{
    struct Keyed {
        QString path;
        bool hasTime;
        qint64 day;
        // Number of the two-second slot within the day: 10:00:00 and 10:00:01 both give 18000,
        // 10:00:02 gives 18001. Fixed slots keep the order consistent, which a test for "less than
        // two seconds apart" would not.
        int twoSeconds;
    };
    // Each time is fetched once before sorting, so a file changed meanwhile cannot make the
    // comparisons contradict each other.
    std::vector<Keyed> keyed;
    for (const QString &path : entries) {
        const std::optional<QDateTime> time = timeOf(path);
        if (time)
            keyed.push_back({ path, true, time->date().toJulianDay(), time->time().msecsSinceStartOfDay() / 2000 });
        else
            keyed.push_back({ path, false, 0, 0 });
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.hasTime != b.hasTime)
            return a.hasTime;
        if (a.day != b.day)
            return a.day > b.day;
        return a.twoSeconds > b.twoSeconds;
    });
    entries.clear();
    for (const Keyed &k : keyed)
        entries << k.path;
}

bool hasProjectExtension(const QString &path)
{
    // Taking the file name first keeps a dot in a folder name from counting: `/x.PFF/a` has no
    // extension.
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf('.'));
    return dot >= 0 && name.mid(dot) == QLatin1String(".PFF");
}

void RecentList::assign(const QStringList &entries)
{
    // `entries` must not be this list's own entries(), which this would empty before the copy.
    // Duplicates are kept and nothing is sorted.
    entries_.clear();
    for (const QString &path : entries) {
        if (entries_.size() == kRecentCapacity)
            break;
        if (!path.isEmpty())
            entries_ << path;
    }
}

bool RecentList::add(const QString &path)
{
    if (path.isEmpty() || entries_.contains(path))
        return false;
    // When the list is full the last path gives way. That is the oldest file only if the list was
    // sorted before; assign alone does not see to that.
    if (entries_.size() < kRecentCapacity)
        entries_ << path;
    else
        entries_.last() = path;
    sort();
    return true;
}

} // namespace ped
