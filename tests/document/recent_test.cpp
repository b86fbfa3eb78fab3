// The recent-file list: pedfile.ini's reader and writer, the order by file time and adding.
#include "document/recent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace ped;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Has to stay in step with tenPathsFile(), which spells out the same ten paths as file bytes.
QStringList tenPaths()
{
    QStringList paths;
    for (int i = 1; i <= 10; ++i)
        paths << QString("C:\\data\\case%1.PFF").arg(i);
    return paths;
}

std::string tenPathsFile()
{
    std::string out;
    for (int i = 1; i <= 10; ++i)
        out += "C:\\data\\case" + std::to_string(i) + (i < 10 ? ".PFF?\r\n" : ".PFF??");
    return out;
}

struct ReadCase {
    const char *name;
    std::string bytes;
    QStringList entries;
};

TEST(RecentFile, ReaderTakesTheEntriesOfTheFile)
{
    // In the code page 950 row the second byte of 許 is 0x5C, the same as a backslash, so the bytes
    // must be decoded in pairs before anything looks for separators. In the last row only the
    // entry that cannot be decoded is lost, not the ones after it.
    const ReadCase cases[] = {
        { "empty file", "", {} },
        { "only white space", " \r\n\t", {} },
        { "one entry", "C:\\data\\case1.PFF??", { "C:\\data\\case1.PFF" } },
        { "two entries", "C:\\data\\case1.PFF?\r\nC:\\data\\case 2.PFF??",
            { "C:\\data\\case1.PFF", "C:\\data\\case 2.PFF" } },
        { "ten entries", tenPathsFile(), tenPaths() },
        { "eleven entries: ten are taken", "C:\\x.PFF?\r\n" + tenPathsFile(),
            QStringList { "C:\\x.PFF" } + tenPaths().mid(0, 9) },
        { "a blank in a path", "C:\\my data\\a.PFF??", { "C:\\my data\\a.PFF" } },
        { "two blanks come back as one", "C:\\my  data\\a.PFF??", { "C:\\my data\\a.PFF" } },
        { "a tab and a line end come back as one blank", "C:\\my\t\r\ndata\\a.PFF?\r\nb.PFF??",
            { "C:\\my data\\a.PFF", "b.PFF" } },
        { "no final ??: read to the end", "a.PFF?\r\nb.PFF?", { "a.PFF", "b.PFF" } },
        { "no final ?? and a piece without ? at the end", "a.PFF?\r\nb c", { "a.PFF" } },
        { "reading stops after ??", "a.PFF??\r\nb.PFF??", { "a.PFF" } },
        { "a leading line end", "\r\nb.PFF??", { "b.PFF" } },
        { "no line ends at all", "a.PFF? b.PFF??", { "a.PFF", "b.PFF" } },
        { "a question mark inside a piece stays", "C:\\a?b.PFF??", { "C:\\a?b.PFF" } },
        { "an empty entry is left out", "a.PFF?\r\n??", { "a.PFF" } },
        { "code page 950", "C:\\\xB8\xEA\xAE\xC6\\\xB3\\.PFF??", { u("C:\\資料\\許.PFF") } },
        { "UTF-8 from another desktop", "/home/\xE8\xB3\x87\xE6\x96\x99/a.PFF??", { u("/home/資料/a.PFF") } },
        { "bytes of neither code page are left out", "/x/\x80\xFF.PFF?\r\n/y.PFF??", { "/y.PFF" } },
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseRecentFile(c.bytes), c.entries);
    }
}

struct WriteCase {
    const char *name;
    QStringList entries;
    std::set<QString> existing; // closing form: the files that exist
    // Written without asking whether the files exist, so missing ones stay in the list.
    std::string exitForm;
    // Leaves out the entries whose file is missing.
    std::string closingForm;
};

TEST(RecentFile, WriterMarksEachEntryAndTheLastOneTwice)
{
    const QStringList ten = tenPaths();
    const std::set<QString> allTen(ten.begin(), ten.end());
    const WriteCase cases[] = {
        { "empty list", {}, {}, "", "" },
        { "one entry", { "C:\\data\\case1.PFF" }, { "C:\\data\\case1.PFF" }, "C:\\data\\case1.PFF??",
            "C:\\data\\case1.PFF??" },
        { "two entries, one with a blank", { "C:\\data\\case1.PFF", "C:\\data\\case 2.PFF" },
            { "C:\\data\\case1.PFF", "C:\\data\\case 2.PFF" }, "C:\\data\\case1.PFF?\r\nC:\\data\\case 2.PFF??",
            "C:\\data\\case1.PFF?\r\nC:\\data\\case 2.PFF??" },
        { "ten entries", ten, allTen, tenPathsFile(), tenPathsFile() },
        { "first file missing: the first written entry starts the file", { "a.PFF", "b.PFF", "c.PFF" },
            { "b.PFF", "c.PFF" }, "a.PFF?\r\nb.PFF?\r\nc.PFF??", "b.PFF?\r\nc.PFF??" },
        { "last file missing: the ? goes after the last written entry", { "a.PFF", "b.PFF", "c.PFF" },
            { "a.PFF", "b.PFF" }, "a.PFF?\r\nb.PFF?\r\nc.PFF??", "a.PFF?\r\nb.PFF??" },
        { "middle file missing", { "a.PFF", "b.PFF", "c.PFF" }, { "a.PFF", "c.PFF" }, "a.PFF?\r\nb.PFF?\r\nc.PFF??",
            "a.PFF?\r\nc.PFF??" },
        { "only the tenth file exists", ten, { ten[9] }, tenPathsFile(), "C:\\data\\case10.PFF??" },
        { "no file exists", { "a.PFF", "b.PFF" }, {}, "a.PFF?\r\nb.PFF??", "" },
        { "code page 950", { u("C:\\資料\\許.PFF") }, { u("C:\\資料\\許.PFF") }, "C:\\\xB8\xEA\xAE\xC6\\\xB3\\.PFF??",
            "C:\\\xB8\xEA\xAE\xC6\\\xB3\\.PFF??" },
        { "a path code page 950 cannot hold is left out", { u("/tmp/😀.PFF"), "b.PFF" }, { u("/tmp/😀.PFF"), "b.PFF" },
            "b.PFF??", "b.PFF??" },
        { "a path with a piece ending in ? is left out", { "/tmp/what? now.PFF", "b.PFF" },
            { "/tmp/what? now.PFF", "b.PFF" }, "b.PFF??", "b.PFF??" },
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeRecentForExit(c.entries), c.exitForm);
        // The existence check is passed in, so the rows can name any path without touching the
        // disk.
        EXPECT_EQ(encodeRecentForClosing(c.entries, [&](const QString &p) { return c.existing.count(p) != 0; }),
            c.closingForm);
    }
}

TEST(RecentFile, StoredPathsReadBackThroughTheFile)
{
    // The folder and all that is written to it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("pedfile.ini");
    const QStringList paths = { "C:\\my data\\a.PFF", u("/home/使用者/案 例.PFF"), "C:\\my  data\\b.PFF" };
    // std::nullopt means success; a failed write returns a value.
    ASSERT_EQ(writeRecentFile(ini, encodeRecentForExit(paths)), std::nullopt);
    const RecentFileRead read = readRecentFile(ini);
    ASSERT_TRUE(read.ok);
    // The double blank in the third path comes back as one, because the format cannot tell runs of
    // white space apart.
    EXPECT_EQ(read.entries, (QStringList { "C:\\my data\\a.PFF", u("/home/使用者/案 例.PFF"), "C:\\my data\\b.PFF" }));

    // A linked list file is written where the link points; the link stays.
    const QString target = dir.filePath("real.ini");
    const QString link = dir.filePath("link.ini");
    ASSERT_EQ(writeRecentFile(target, ""), std::nullopt);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(writeRecentFile(link, "x.PFF??"), std::nullopt);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Read through the target and not the link, to prove that the bytes landed in the linked file.
    EXPECT_EQ(readRecentFile(target).entries, QStringList { "x.PFF" });
}

TEST(RecentFile, MissingOrUnwritableFilesSaySo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RecentFileRead missing = readRecentFile(dir.filePath("none.ini"));
    // A missing file is reported as a failure with a message, so a caller can tell it from a list
    // that is merely empty.
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    // The writer does not create missing folders; it returns an error.
    EXPECT_NE(writeRecentFile(dir.filePath("no/such/folder/pedfile.ini"), "a.PFF??"), std::nullopt);
}

TEST(RecentFile, StorablePathsAndProjectExtensions)
{
    const std::pair<QString, bool> storable[] = {
        { "C:\\data\\a.PFF", true },
        { "/tmp/my data/a.PFF", true },
        { "/tmp/a?b.PFF", true },
        { u("/tmp/資料.PFF"), true },
        { "/tmp/what? now.PFF", false },
        { "/tmp/a.PFF?", false },
        { u("/tmp/😀.PFF"), false },
        { "", false },
    };
    for (const auto &[path, expected] : storable)
        EXPECT_EQ(isStorableRecentPath(path), expected) << path.toStdString();

    // Only the end of the file name counts and the case must match. A folder named "tmp.PFF", a
    // name without the dot and a trailing blank all fail.
    const std::pair<QString, bool> extensions[] = {
        { "C:\\data\\a.PFF", true },
        { "/tmp/a.PFF", true },
        { "/tmp/a.pff", false },
        { "/tmp/a.Pff", false },
        { "/tmp/a.PFF.bak", false },
        { "/tmp/PFF", false },
        { "/tmp/a.x.PFF", true },
        { "/tmp.PFF/a", false },
        { "/tmp/a.PFF ", false },
        { "", false },
    };
    for (const auto &[path, expected] : extensions)
        EXPECT_EQ(hasProjectExtension(path), expected) << path.toStdString();
}

// A time source from a table; a path without a time has no file.
RecentTimeSource timesOf(std::map<QString, QDateTime> times)
{
    // The map is moved into the lambda, so the source owns its times and stays valid after this
    // function returns. The return type must be spelled out, since std::nullopt and a QDateTime
    // would not deduce to one type.
    return [times = std::move(times)](const QString &path) -> std::optional<QDateTime> {
        auto it = times.find(path);
        if (it == times.end())
            return std::nullopt;
        return it->second;
    };
}

QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

struct SortCase {
    const char *name;
    QStringList before;
    std::map<QString, QDateTime> times;
    QStringList after;
};

// Times are cut down to even seconds before they are compared. 10:00:00 and 10:00:01 both count as
// :00 and keep their order, while 10:00:01 and 10:00:02 fall into different steps and are sorted,
// although they too are one second apart. Ties keep their order only as long as the sort is
// stable.
TEST(RecentFile, SortsNewestFileFirstAtTwoSecondResolution)
{
    // In the second row the file with the latest time of day, 23:59:58, has the oldest date and
    // must still come last.
    const SortCase cases[] = {
        { "newest first", { "a", "b", "c" },
            { { "a", at(2026, 1, 1, 10, 0, 0) }, { "b", at(2026, 1, 1, 12, 0, 0) }, { "c", at(2026, 1, 1, 11, 0, 0) } },
            { "b", "c", "a" } },
        { "year before month before day before time", { "a", "b", "c", "d" },
            { { "a", at(2025, 12, 31, 23, 59, 58) }, { "b", at(2026, 1, 1, 0, 0, 0) }, { "c", at(2026, 2, 1, 0, 0, 0) },
                { "d", at(2026, 1, 2, 0, 0, 0) } },
            { "c", "d", "b", "a" } },
        { "within the same two seconds the order stays", { "b", "a" },
            { { "a", at(2026, 1, 1, 10, 0, 0) }, { "b", at(2026, 1, 1, 10, 0, 1) } }, { "b", "a" } },
        { "within the same two seconds the order stays, other way", { "a", "b" },
            { { "a", at(2026, 1, 1, 10, 0, 0) }, { "b", at(2026, 1, 1, 10, 0, 1) } }, { "a", "b" } },
        { "one second apart across a two-second step", { "a", "b" },
            { { "a", at(2026, 1, 1, 10, 0, 1) }, { "b", at(2026, 1, 1, 10, 0, 2) } }, { "b", "a" } },
        { "missing files last, in their order", { "gone1", "a", "gone2", "b" },
            { { "a", at(2026, 1, 1, 10, 0, 0) }, { "b", at(2026, 1, 1, 11, 0, 0) } }, { "b", "a", "gone1", "gone2" } },
    };
    for (const SortCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because sortRecent reorders the list in place.
        QStringList entries = c.before;
        sortRecent(entries, timesOf(c.times));
        EXPECT_EQ(entries, c.after);
    }
}

// add() returns false and does nothing for a listed path; otherwise it inserts the path and sorts
// the whole list by file time. assign() does not sort, so an assigned order lasts until the next
// successful add().
TEST(RecentFile, AddingKeepsTenAndReplacesTheOldest)
{
    std::map<QString, QDateTime> times;
    // The files are a minute apart, so no two of them tie at the two-second resolution.
    for (int i = 1; i <= 12; ++i)
        times[QString("f%1").arg(i)] = at(2026, 1, 1, 10, i, 0); // f12 newest
    times["old"] = at(2020, 1, 1, 0, 0, 0);
    RecentList list(timesOf(times));

    // Already listed: nothing changes, not even the order.
    list.assign({ "f1", "f2" });
    EXPECT_FALSE(list.add("f1"));
    EXPECT_EQ(list.entries(), (QStringList { "f1", "f2" }));
    EXPECT_TRUE(list.add("f3"));
    // Adding f3 also turned f2 and f1 round, since the sort covers the entries that were there
    // before.
    EXPECT_EQ(list.entries(), (QStringList { "f3", "f2", "f1" }));

    // The comparison is exact.
    EXPECT_TRUE(list.add("F3"));
    // "F3" counts as a new path next to "f3", which makes four entries.
    EXPECT_EQ(list.count(), 4);

    // An older file goes to the end, not to the top.
    list.assign({ "f3", "f2", "f1" });
    EXPECT_TRUE(list.add("old"));
    EXPECT_EQ(list.entries(), (QStringList { "f3", "f2", "f1", "old" }));

    // The eleventh replaces the tenth, which is the oldest after sorting.
    QStringList ten;
    // Counts down so that the list is already newest first and f1 stands in the tenth place.
    for (int i = 10; i >= 1; --i)
        ten << QString("f%1").arg(i);
    list.assign(ten);
    EXPECT_TRUE(list.add("f12"));
    EXPECT_EQ(list.count(), 10);
    EXPECT_FALSE(list.contains("f1"));
    EXPECT_EQ(list.entries().first(), QString("f12"));
    // An eleventh older than all ten still replaces the tenth and stays last.
    EXPECT_TRUE(list.add("old"));
    // The tenth entry has to go before the new one is sorted in. The list was f12, f10 down to f2,
    // so f2 makes room although it is newer than "old". Sorting eleven entries first and then
    // cutting to ten would throw out "old" itself, and the file just added would not appear.
    EXPECT_FALSE(list.contains("f2"));
    EXPECT_EQ(list.entries().last(), QString("old"));

    // assign keeps the first ten non-empty paths.
    list.assign(QStringList { "", "a" } + ten + QStringList { "z" });
    // The empty path does not use up a place: "a" and f10 down to f2 make ten, so f1 and "z" are
    // cut. "a" stays first although it has no file time, because assign() keeps the given order.
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.entries().first(), QString("a"));
    EXPECT_FALSE(list.contains("z"));
}

} // namespace
