// Inputs that are not regular files or are far too large, and outputs that must never be written
// through a link: the readers of projects, thresholds and the recent list, and the output writer.

#include "core/files.h"
#include "core/levels.h"
#include "document/pff.h"
#include "document/recent.h"
#include "document/savefile.h"
#include "test_files.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ped;
using pedtest::readBytes;
using pedtest::writeBytes;
namespace fs = std::filesystem;

namespace {

// A fixed date instead of the clock, so the cases and reads below do not depend on the day of the
// run.
const CalendarDate kToday { 2026, 1, 5 };

// A pipe without a writer (opening it for reading the usual way waits for one), a device that
// never ends, a folder, and a sparse regular file of 32 MiB.
struct Inputs {
    fs::path fifo, zero = "/dev/zero", folder, huge;
};

// Checks with EXPECT because GoogleTest's ASSERT macros return without a value and so cannot stand
// in a function that returns Inputs.
Inputs makeInputs(const std::string &name)
{
    const fs::path dir = pedtest::scratchDir(name);
    Inputs in;
    in.fifo = dir / "pipe.PFF";
    EXPECT_EQ(::mkfifo(in.fifo.c_str(), 0600), 0);
    in.folder = dir / "folder.PFF";
    fs::create_directory(in.folder);
    in.huge = dir / "huge.PFF";
    // The file starts like a project, with the value 0 on its first line, and is then stretched to
    // 33,554,432 bytes. Its refusal therefore rests on the size and not on a foreign first value.
    writeBytes(in.huge.string(), "0\r\n");
    fs::resize_file(in.huge, 32u << 20);
    return in;
}

TEST(InputFiles, PipesDevicesAndFoldersAreRefusedWithoutReading)
{
    const Inputs in = makeInputs("not_regular");
    for (const fs::path &path : { in.fifo, in.zero, in.folder }) {
        SCOPED_TRACE(path.string());
        // The limit of 1 MiB must not decide here: the device would go past any limit, yet the
        // result has to say notRegular. A reader that opened the pipe the usual way would hang the
        // test instead of failing it.
        const FileContents read = readWholeFile(path.string(), 1 << 20);
        EXPECT_FALSE(read.bytes);
        EXPECT_TRUE(read.notRegular);
        EXPECT_EQ(read.error, text("File.notRegular"));

        const ReadResult project = readProject(path.string(), kToday);
        EXPECT_EQ(project.status, ReadStatus::CannotOpen);
        EXPECT_NE(project.message().find(text("File.notRegular")), std::string::npos) << project.message();

        // A refused table file counts as Missing, the same status as for one that is too large;
        // only the error text tells the two apart.
        const LevelTablesLoad levels = loadLevelTables(path.string());
        EXPECT_EQ(levels.status, LevelTablesStatus::Missing);
        EXPECT_EQ(levels.error, text("File.notRegular"));

        const RecentFileRead recent = readRecentFile(QFile::decodeName(path.c_str()));
        EXPECT_FALSE(recent.ok);
        EXPECT_EQ(recent.error.toStdString(), text("File.notRegular"));
    }
}

TEST(InputFiles, FilesAboveTheLimitAreRefusedWithoutReadingThemWhole)
{
    const Inputs in = makeInputs("too_large");
    // For the project reader size is a matter of the content: it answers Malformed with a text of
    // its own, not CannotOpen as for a pipe. The level tables and the recent list both give
    // File.tooLarge.
    const ReadResult project = readProject(in.huge.string(), kToday);
    EXPECT_EQ(project.status, ReadStatus::Malformed);
    EXPECT_EQ(project.message(), text("Document.read.tooLarge"));

    const LevelTablesLoad levels = loadLevelTables(in.huge.string());
    EXPECT_EQ(levels.status, LevelTablesStatus::Missing);
    EXPECT_EQ(levels.error, text("File.tooLarge"));

    const RecentFileRead recent = readRecentFile(QFile::decodeName(in.huge.c_str()));
    EXPECT_FALSE(recent.ok);
    EXPECT_EQ(recent.error.toStdString(), text("File.tooLarge"));

    // The limit itself is allowed.
    const fs::path exact = in.huge.parent_path() / "exact";
    // With 100 bytes in the file, a limit of 100 returns them all and a limit of 99 sets tooLarge.
    writeBytes(exact.string(), std::string(100, 'x'));
    EXPECT_EQ(readWholeFile(exact.string(), 100).bytes, std::string(100, 'x'));
    EXPECT_TRUE(readWholeFile(exact.string(), 99).tooLarge);
    // An absent file is a third kind of failure: neither flag is set and only the error text is
    // filled. A caller that looked at the two flags alone would miss it.
    const FileContents missing = readWholeFile((in.huge.parent_path() / "none").string(), 100);
    EXPECT_FALSE(missing.bytes);
    EXPECT_FALSE(missing.notRegular || missing.tooLarge);
    EXPECT_FALSE(missing.error.empty());
}

TEST(RecentFileEntries, ControlCharactersAreNeitherReadNorWritten)
{
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the string; without it the text would end after /a/x. The
    // first entry holds a NUL, the second an escape character, so only /a/good.PFF comes back.
    const std::string bytes = "/a/x\0y.PFF?\r\n/a/\x1B[2J.PFF?\r\n/a/good.PFF??"s;
    EXPECT_EQ(parseRecentFile(bytes), QStringList { "/a/good.PFF" });
    EXPECT_FALSE(isStorableRecentPath(QString::fromUtf8("/a/\x1B.PFF")));
    EXPECT_FALSE(isStorableRecentPath(QString(QChar(0)) + "a.PFF"));
    EXPECT_TRUE(isStorableRecentPath("/a/my data/b.PFF"));
    EXPECT_EQ(encodeRecentForExit({ QString::fromUtf8("/a/\x07.PFF"), "/a/b.PFF" }), "/a/b.PFF??");
}

// ---------------------------------------------------------------- outputs

TEST(OutputFiles, ALinkNamedLikeTheOutputIsReplacedAndItsTargetLeftAlone)
{
    const fs::path dir = pedtest::scratchDir("output_link");
    // The link targets lie outside the out folder, so the count at the end covers just the two
    // outputs and would show a leftover temporary file.
    fs::create_directories(dir / "out");
    writeBytes((dir / "victim.txt").string(), "keep me");
    fs::create_symlink(dir / "victim.txt", dir / "out" / "a.htm");
    fs::create_symlink(dir / "nowhere.txt", dir / "out" / "dangling.htm");

    for (const char *name : { "a.htm", "dangling.htm" }) {
        SCOPED_TRACE(name);
        const fs::path path = dir / "out" / name;
        EXPECT_EQ(writeOutputFile(path.string(), "report"), std::nullopt);
        // is_symlink looks at the entry itself, while reading goes through a link. Both checks are
        // needed: the content alone would also be right if the report had gone through the link
        // into its target.
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(readBytes(path.string()), "report");
    }
    EXPECT_EQ(readBytes((dir / "victim.txt").string()), "keep me");
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 2);
}

TEST(OutputFiles, ReplacesAFileKeepingItsModeAndRefusesAFolder)
{
    const fs::path dir = pedtest::scratchDir("output_replace");
    const fs::path file = dir / "a.PFF";
    writeBytes(file.string(), "old");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
    // replacement that did not carry the mode over would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(writeOutputFile(file.string(), "new"), std::nullopt);
    EXPECT_EQ(readBytes(file.string()), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::create_directory(dir / "folder.htm");
    const std::optional<std::string> intoFolder = writeOutputFile((dir / "folder.htm").string(), "x");
    EXPECT_TRUE(intoFolder.has_value());
    EXPECT_TRUE(fs::is_directory(dir / "folder.htm"));
    EXPECT_TRUE(writeOutputFile((dir / "no" / "such.htm").string(), "x").has_value());
    EXPECT_TRUE(writeOutputFile((dir / "a.PFF" / "b").string(), "x").has_value());

    // Names are bytes: two names that differ only in bytes that are not UTF-8 are two files.
    EXPECT_EQ(writeOutputFile((dir / "n\xFF.htm").string(), "ff"), std::nullopt);
    // A detour through decoded text could turn both bytes into the same replacement character, and
    // this write would then overwrite the first file.
    EXPECT_EQ(writeOutputFile((dir / "n\xFE.htm").string(), "fe"), std::nullopt);
    EXPECT_EQ(readBytes((dir / "n\xFF.htm").string()), "ff");
    EXPECT_EQ(readBytes((dir / "n\xFE.htm").string()), "fe");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
}

// Each way to write an output is refused at `path` and leaves the entry as it was.
void expectRefusedAndUnchanged(const fs::path &path)
{
    SCOPED_TRACE(path.string());
    // lstat describes a link itself, where stat would describe the device behind it. A failing
    // ASSERT here ends this helper only; the calling test goes on.
    struct stat before { };
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    EXPECT_TRUE(writeOutputFile(path.string(), "x").has_value());
    OutputFileStream stream;
    EXPECT_TRUE(stream.open(path.string()).has_value());
    EXPECT_TRUE(writeFileAtomically(path.string(), "x").has_value());
    struct stat after { };
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // A file put in place by renaming has another inode, so an equal inode shows that the entry
    // was not swapped for a new one of the same mode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

// What an output may not replace: a pipe, a socket, links to devices, and a read-only file
// (refused to root too).
TEST(OutputFiles, OnlyRegularFilesTheUserMayWriteAreReplaced)
{
    const fs::path dir = pedtest::scratchDir("output_not_regular");
    std::vector<fs::path> targets;
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    targets.push_back(dir / "pipe.csv");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "s.csv").string();
    // sun_path is a short fixed array and strcpy does not check the length. The strict comparison
    // leaves room for the closing NUL.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    targets.push_back(dir / "s.csv");
    fs::create_symlink("/dev/null", dir / "null-link.csv");
    targets.push_back(dir / "null-link.csv");
    fs::create_symlink("/dev/stdout", dir / "stdout-link.csv");
    targets.push_back(dir / "stdout-link.csv");
    writeBytes((dir / "readonly.csv").string(), "keep");
    fs::permissions(dir / "readonly.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    targets.push_back(dir / "readonly.csv");

    for (const fs::path &path : targets)
        expectRefusedAndUnchanged(path);
    // The reasons differ: the pipe is no regular file, the read-only file gives the system's text
    // for EACCES. For root the kernel does not enforce the missing write bit, so a mere attempt to
    // open the file would not give this error.
    EXPECT_EQ(writeOutputFile((dir / "pipe.csv").string(), "x"), text("File.notRegularOutput"));
    EXPECT_EQ(writeOutputFile((dir / "readonly.csv").string(), "x"), std::string(std::strerror(EACCES)));
    EXPECT_EQ(readBytes((dir / "readonly.csv").string()), "keep");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), long(targets.size()));
    ::close(sock);
}

TEST(OutputFiles, ADeviceNodeIsNeverReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const fs::path dir = pedtest::scratchDir("output_device");
    ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    expectRefusedAndUnchanged(dir / "null");
    EXPECT_TRUE(fs::is_character_file(dir / "null"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(OutputFiles, TheUsersOwnProjectIsStillSavedThroughItsLink)
{
    const fs::path dir = pedtest::scratchDir("save_link");
    fs::create_directories(dir / "real");
    writeBytes((dir / "real" / "case.PFF").string(), "old");
    fs::create_symlink(dir / "real" / "case.PFF", dir / "case.PFF");
    // writeProject follows the link where writeOutputFile replaces it: the link stays and the file
    // it points to gets the new content, starting with the 1 of a planning project.
    ASSERT_TRUE(writeProject(newPlanningCase(kToday), (dir / "case.PFF").string()).ok());
    EXPECT_TRUE(fs::is_symlink(dir / "case.PFF"));
    EXPECT_TRUE(readBytes((dir / "real" / "case.PFF").string()).starts_with("1\r\n"));
}

} // namespace
