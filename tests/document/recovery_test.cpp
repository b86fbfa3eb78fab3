// Recovery copies: the companion's format, writing whole or not at all, the instance locks, taking
// over the copies of an instance that was killed, and copies that cannot be read moved aside.
// Instances that die are child processes killed with SIGKILL, so their lock files stay behind as
// they do after a crash.

#include "document/pff.h"
#include "document/recovery.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ped;
using pedtest::readBytes;
using pedtest::writeBytes;
namespace fs = std::filesystem;

namespace {

const CalendarDate kToday { 2027, 1, 4 };

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

std::string fixtureBytes(const char *name)
{
    return readBytes(pedtest::fixture(std::string("pff/") + name));
}

// The time is fixed, in UTC and with milliseconds, so that the encoded text can be compared
// literally and a loss of the milliseconds would show.
RecoveryInfo info(const QString &original, AnalysisType kind, const QString &name)
{
    return { original, kind, name, QDateTime(QDate(2027, 1, 4), QTime(0, 12, 52, 123), Qt::UTC) };
}

// Lists names one level deep, subfolders included, and gives an empty list for a missing folder.
// Sorting is needed because directory_iterator promises no order.
QStringList filesIn(const fs::path &dir)
{
    QStringList names;
    if (fs::exists(dir))
        for (const auto &entry : fs::directory_iterator(dir))
            names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Runs `work` in a child process that then dies by SIGKILL (no destructor runs, the lock file
// stays); returns once the child has been reaped.
void inKilledInstance(const std::function<void()> &work)
{
    // The ASSERTs here return from this helper only, so a caller goes on after a failure and must
    // cope with it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // `work` may end the child itself: with SIGKILL, which counts as success, or with _exit
        // and a code, which the parent reports as a failure.
        work();
        ::kill(::getpid(), SIGKILL);
        // _exit skips the exit handlers and static destructors that the child has inherited from
        // the test process.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that exited with a code was not signalled, so its failed setup step shows up here
    // along with the raw status.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

// A copy left behind by an instance that was killed; returns its name.
QString leaveCopy(const fs::path &folder, const std::string &bytes, const RecoveryInfo &companion)
{
    // The copy's name is made in the child, whose memory the parent does not share, so it comes
    // back through a pipe.
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    inKilledInstance([&] {
        // The store is built after the fork so that its lock belongs to the process that is about
        // to die.
        RecoveryStore store(QString::fromStdString(folder.string()));
        // open() and write() return the reason of a failure, so a value that tests true means that
        // the call failed.
        if (store.open())
            _exit(1);
        const QString name = store.newCopyName();
        if (store.write(name, bytes, companion))
            _exit(2);
        const QByteArray raw = name.toUtf8();
        (void)!::write(pipeEnds[1], raw.constData(), raw.size());
        // Killed while the store is open, as a crash leaves it.
        ::kill(::getpid(), SIGKILL);
    });
    ::close(pipeEnds[1]);
    char buffer[64] = {};
    // The pipe keeps the name after the writer's death. The parent has closed its own write end by
    // now, so a child that died before writing yields 0 here instead of blocking the read for
    // good. The name must fit in 63 bytes.
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer - 1);
    ::close(pipeEnds[0]);
    EXPECT_GT(n, 0);
    // A failed read gives an empty name, since -1 as a length would make fromUtf8 look for a
    // terminator.
    return QString::fromUtf8(buffer, n > 0 ? n : 0);
}

// Gives each test a scratch folder named after it. SetUp only forms the path of `folder`; making
// the folder is left to RecoveryStore::open() or to the test itself, and its parent has room for
// files that lie outside the store.
class RecoveryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = pedtest::scratchDir("recovery-" + name) / "recovery";
    }
    QString path() const { return QString::fromStdString(folder.string()); }
    fs::path folder;
};

TEST(RecoveryInfoFormat, RoundTripsEveryKindOfName)
{
    const RecoveryInfo cases[] = {
        info({}, AnalysisType::Operational, u("Vareruziduz1")),
        info(u("/home/使用者/案例 1.PFF"), AnalysisType::Planning, u("案例 1.PFF")),
        // Line breaks, tabs and '%' are legal in Linux file names.
        info(u("/tmp/a\nb\t100%.PFF"), AnalysisType::Operational, u("/tmp/a\nb\t100%.PFF")),
    };
    for (const RecoveryInfo &c : cases) {
        const QByteArray bytes = encodeRecoveryInfo(c);
        // One line break ends the header and one ends each of the four keys. A sixth would mean
        // that a line break inside a name was written raw and split its line.
        EXPECT_EQ(bytes.count('\n'), 5) << bytes.toStdString();
        const std::optional<RecoveryInfo> back = parseRecoveryInfo(bytes.toStdString());
        ASSERT_TRUE(back) << bytes.toStdString();
        EXPECT_EQ(*back, c) << bytes.toStdString();
    }
    EXPECT_EQ(encodeRecoveryInfo(cases[1]).toStdString(),
        "pedestrian recovery 1\noriginal=/home/使用者/案例 1.PFF\nkind=1\nname=案例 1.PFF\n"
        "time=2027-01-04T00:12:52.123Z\n");
    // '%' is itself escaped, as %25, because a raw one would be read back as the start of an
    // escape. Spaces and non-ASCII letters stay readable, as the case above shows.
    EXPECT_EQ(encodeRecoveryInfo(cases[2]).toStdString(),
        "pedestrian recovery 1\noriginal=/tmp/a%0Ab%09100%25.PFF\nkind=0\nname=/tmp/a%0Ab%09100%25.PFF\n"
        "time=2027-01-04T00:12:52.123Z\n");
}

TEST(RecoveryInfoFormat, RefusesAnythingButACompleteCompanion)
{
    // An empty original is valid: it stands for a project that has no file yet. Parsing the
    // unchanged text first makes sure that the refusals below come from the replacements.
    const std::string good = "pedestrian recovery 1\noriginal=\nkind=0\nname=N\ntime=2027-01-04T00:12:52.123Z\n";
    ASSERT_TRUE(parseRecoveryInfo(good));
    // `from` must occur in the good text, since replace() throws when given npos.
    const auto replaced = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The rows ask for an exact format: "01" and "0\r" are refused although a lenient number
    // parser would take both as 0. The NUL row passes its length of 8 because the string would
    // otherwise end at the NUL and equal the good name.
    const std::pair<const char *, std::string> cases[] = {
        { "empty", "" },
        { "header only", "pedestrian recovery 1\n" },
        { "another format", replaced("recovery 1", "recovery 2") },
        { "cut before the last line break", good.substr(0, good.size() - 1) },
        { "a key missing", replaced("name=N\n", "") },
        { "a key twice", replaced("kind=0", "name=M") },
        { "an unknown key", replaced("name=N\n", "name=N\nextra=1\n") },
        { "a line without '='", replaced("kind=0", "kind0") },
        { "kind 2", replaced("kind=0", "kind=2") },
        { "kind 01", replaced("kind=0", "kind=01") },
        { "kind with CR", replaced("kind=0", "kind=0\r") },
        { "no time", replaced("2027-01-04T00:12:52.123Z", "") },
        { "a time that does not exist", replaced("2027-01-04", "2027-02-30") },
        { "a long time", replaced("2027-01-04T00:12:52.123Z", "2027-01-04T00:12:52.123Z" + std::string(100, '0')) },
        { "a broken escape", replaced("name=N", "name=%zz") },
        { "a cut escape", replaced("name=N", "name=N%4") },
        { "not UTF-8", replaced("name=N", "name=%FF%FE") },
        { "raw bytes that are not UTF-8", replaced("name=N", "name=\xB0\xAA") },
        { "huge", replaced("name=N", "name=" + std::string(kMaxRecoveryInfoBytes, 'x')) },
        { "a NUL byte", replaced("name=N", std::string("name=N\0M", 8)) },
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_FALSE(parseRecoveryInfo(bytes)) << what;
}

TEST(RecoveryFolder, FollowsXdgStateHome)
{
    // The environment belongs to the whole process, so the old value is put back at the end. The
    // checks in between are EXPECTs, which do not return early and so cannot skip that step.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/var/state-of-u");
    EXPECT_EQ(defaultRecoveryFolder(), "/var/state-of-u/pedestrian/recovery");
    // XDG folders must be absolute: a relative XDG_STATE_HOME counts as unset, like an empty one.
    for (const char *unused : { "relative/state", "" }) {
        qputenv("XDG_STATE_HOME", unused);
        EXPECT_EQ(defaultRecoveryFolder(), QDir::homePath() + "/.local/state/pedestrian/recovery") << unused;
    }
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(defaultRecoveryFolder(), QDir::homePath() + "/.local/state/pedestrian/recovery");
    // A null array means that the variable was unset, an empty one that it was set to nothing;
    // isNull() keeps the two apart, and an unset variable stays unset.
    if (!saved.isNull())
        qputenv("XDG_STATE_HOME", saved);
}

TEST_F(RecoveryStoreTest, WritesTheProjectAndItsCompanionForTheUserAlone)
{
    RecoveryStore store(path());
    ASSERT_EQ(store.open(), std::nullopt);
    const QString first = store.newCopyName(), second = store.newCopyName();
    EXPECT_NE(first, second);
    // The instance id at the front of a copy's name is also the name of the lock file, which is
    // how a copy is matched to the instance that owns it.
    EXPECT_TRUE(first.startsWith(store.instanceId() + '-')) << first.toStdString();
    const std::string bytes = fixtureBytes("operational_edited.PFF");
    const RecoveryInfo companion = info(u("/p/案例.PFF"), AnalysisType::Operational, u("案例.PFF"));
    ASSERT_EQ(store.write(first, bytes, companion), std::nullopt);
    EXPECT_EQ(readBytes((folder / (first.toStdString() + ".PFF")).string()), bytes);
    EXPECT_EQ(QByteArray::fromStdString(readBytes((folder / (first.toStdString() + ".info")).string())),
        encodeRecoveryInfo(companion));
    // The mask drops the set-id and sticky bits, so the comparison is about the nine access bits:
    // everything for the owner, nothing for group and others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(store.ownCopies(), QStringList { first });
    // Written again: replaced whole.
    const std::string planning = fixtureBytes("planning_edited.PFF");
    ASSERT_EQ(store.write(first, planning, info({}, AnalysisType::Planning, u("N"))), std::nullopt);
    EXPECT_EQ(readBytes((folder / (first.toStdString() + ".PFF")).string()), planning);
    store.remove(first);
    EXPECT_TRUE(store.ownCopies().isEmpty());
    // remove() takes the project and the companion together. The lock stays, because the store is
    // still open.
    EXPECT_EQ(filesIn(folder), QStringList { store.instanceId() + ".lock" });
}

TEST_F(RecoveryStoreTest, ALinkInTheCopysPlaceIsReplacedNotWrittenThrough)
{
    RecoveryStore store(path());
    ASSERT_EQ(store.open(), std::nullopt);
    const QString copy = store.newCopyName();
    const fs::path victim = folder.parent_path() / "users-own.PFF";
    writeBytes(victim.string(), "the user's own file");
    // Opening this path for writing would follow the link and overwrite users-own.PFF. The write
    // has to put a new directory entry in its place instead.
    fs::create_symlink(victim, folder / (copy.toStdString() + ".PFF"));
    ASSERT_EQ(store.write(copy, fixtureBytes("operational_edited.PFF"), info({}, AnalysisType::Operational, "N")),
        std::nullopt);
    EXPECT_EQ(readBytes(victim.string()), "the user's own file");
    // is_symlink looks at the entry itself, so it also catches a link that was kept and pointed
    // elsewhere.
    EXPECT_FALSE(fs::is_symlink(folder / (copy.toStdString() + ".PFF")));
}

TEST_F(RecoveryStoreTest, TheCopiesOfAKilledInstanceAreTakenOverWithTheirLock)
{
    const std::string operational = fixtureBytes("operational_edited.PFF");
    const std::string planning = fixtureBytes("planning_edited.PFF");
    RecoveryInfo later = info({}, AnalysisType::Planning, u("Vareruziduz2"));
    // The newer change is left first, so the order expected below can only come from the stored
    // times and not from the order in which the copies were made.
    later.changed = later.changed.addSecs(60);
    const QString b = leaveCopy(folder, planning, later);
    const QString a = leaveCopy(folder, operational, info(u("/p/a.PFF"), AnalysisType::Operational, u("a.PFF")));
    // Two killed instances: two stale locks stay beside their copies.
    EXPECT_EQ(filesIn(folder).filter(".lock").size(), 2) << filesIn(folder).join(' ').toStdString();

    RecoveryStore store(path());
    ASSERT_EQ(store.open(), std::nullopt);
    RecoveryStore::Found found = store.takeOverUnowned(kToday);
    EXPECT_TRUE(found.unreadable.isEmpty());
    ASSERT_EQ(found.copies.size(), 2);
    // Oldest change first.
    EXPECT_EQ(found.copies[0].name, a);
    EXPECT_EQ(found.copies[0].info, info(u("/p/a.PFF"), AnalysisType::Operational, u("a.PFF")));
    // The re-encoded bytes equal the stored ones, old results included: taking over a copy parses
    // it but does not recompute it, unlike opening a project.
    EXPECT_EQ(encodeProject(found.copies[0].project).bytes, operational);
    EXPECT_EQ(found.copies[1].name, b);
    EXPECT_EQ(found.copies[1].info, later);
    EXPECT_EQ(encodeProject(found.copies[1].project).bytes, planning);

    // While this store holds the dead instances' locks, another start takes nothing.
    RecoveryStore other(path());
    ASSERT_EQ(other.open(), std::nullopt);
    EXPECT_TRUE(other.takeOverUnowned(kToday).copies.isEmpty());

    // The copies go while their locks are still held, so no other start can take them in between.
    // releaseTaken() then removes the two stale lock files, which leaves the locks of the two open
    // stores.
    for (const RecoveredCopy &copy : found.copies)
        store.remove(copy.name);
    store.releaseTaken();
    EXPECT_EQ(filesIn(folder), sorted({ store.instanceId() + ".lock", other.instanceId() + ".lock" }));
}

TEST_F(RecoveryStoreTest, TwoRunningInstancesNeverTakeEachOthersCopies)
{
    // In this process.
    RecoveryStore first(path());
    RecoveryStore second(path());
    // Both stores share one process, so a lock that merely tells processes apart would not protect
    // them from each other.
    ASSERT_EQ(first.open(), std::nullopt);
    ASSERT_EQ(second.open(), std::nullopt);
    const QString mine = first.newCopyName();
    ASSERT_EQ(first.write(mine, fixtureBytes("operational_edited.PFF"), info({}, AnalysisType::Operational, "N")),
        std::nullopt);
    EXPECT_TRUE(second.takeOverUnowned(kToday).copies.isEmpty());
    EXPECT_TRUE(first.takeOverUnowned(kToday).copies.isEmpty()); // its own are not "found"
    EXPECT_EQ(first.ownCopies(), QStringList { mine });

    // In a process of its own, alive until it is killed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        RecoveryStore store(path());
        // Either call returning a reason ends the child with code 1 before it reports ready.
        if (store.open() || store.write(store.newCopyName(), fixtureBytes("planning_edited.PFF"),
                info({}, AnalysisType::Planning, "P")))
            _exit(1);
        (void)!::write(ready[1], "1", 1);
        // pause() returns after a handled signal, so the loop keeps the child and its lock alive
        // until SIGKILL.
        for (;;)
            pause();
    }
    ::close(ready[1]);
    char c = 0;
    // The byte is sent after the copy is written, so an empty result below means that the copy is
    // protected and not that it does not exist yet. A child that failed closes the pipe, and the
    // read then returns 0.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    EXPECT_TRUE(second.takeOverUnowned(kToday).copies.isEmpty());
    ::kill(pid, SIGKILL);
    // Until it is reaped, a killed process still holds its process id and could pass for a running
    // owner.
    ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
    // The same store may look again later: what it had to leave alone before is taken now that the
    // owner is gone.
    const RecoveryStore::Found found = second.takeOverUnowned(kToday);
    ASSERT_EQ(found.copies.size(), 1);
    EXPECT_EQ(found.copies[0].info.displayName, "P");
    // The first instance's copy was never among them.
    EXPECT_EQ(first.ownCopies(), QStringList { mine });
}

TEST_F(RecoveryStoreTest, ACopyThatCannotBeReadIsMovedAsideNeverDeleted)
{
    const std::string good = fixtureBytes("operational_edited.PFF");
    const RecoveryInfo operational = info({}, AnalysisType::Operational, "N");
    struct Case {
        const char *what;
        // Receives the paths of both files after their owner has died, and damages the pair in one
        // way.
        std::function<void(const fs::path &pff, const fs::path &info)> spoil;
    };
    const Case cases[] = {
        { "project without companion", [](const fs::path &, const fs::path &i) { fs::remove(i); } },
        { "companion without project", [](const fs::path &p, const fs::path &) { fs::remove(p); } },
        { "project cut short", [&](const fs::path &p, const fs::path &) { writeBytes(p.string(), good.substr(0, 40)); } },
        { "project of the other kind",
            [](const fs::path &p, const fs::path &) { writeBytes(p.string(), fixtureBytes("planning_edited.PFF")); } },
        { "companion damaged", [](const fs::path &, const fs::path &i) { writeBytes(i.string(), "kind=0\n"); } },
        { "a link to a device as the project",
            [](const fs::path &p, const fs::path &) {
                // create_symlink fails if the name exists, so the project is removed first.
                // /dev/zero has no end: a reader that followed the link and read to the end would
                // never finish.
                fs::remove(p);
                fs::create_symlink("/dev/zero", p);
            } },
        { "a huge project",
            [](const fs::path &p, const fs::path &) { fs::resize_file(p, kMaxRecoveryCopyBytes + 1); } },
    };
    for (const Case &c : cases) {
        // Starting from an empty folder keeps earlier rows out of the exact lists compared below.
        fs::remove_all(folder);
        const QString copy = leaveCopy(folder, good, operational);
        const fs::path pff = folder / (copy.toStdString() + ".PFF"), inf = folder / (copy.toStdString() + ".info");
        c.spoil(pff, inf);
        // Lists what is left after the damage. is_symlink is asked as well because exists()
        // follows links. The project comes before the companion, which is also the sorted order
        // ('P' sorts before 'i'), so the list can be compared with filesIn() directly.
        QStringList left;
        for (const fs::path &p : { pff, inf })
            if (fs::is_symlink(p) || fs::exists(p))
                left << QString::fromStdString(p.filename().string());
        RecoveryStore store(path());
        ASSERT_EQ(store.open(), std::nullopt) << c.what;
        const RecoveryStore::Found found = store.takeOverUnowned(kToday);
        EXPECT_TRUE(found.copies.isEmpty()) << c.what;
        // Both halves are moved even if just one is damaged: with a spoiled companion, the intact
        // project goes along with it.
        EXPECT_EQ(found.unreadable, left) << c.what;
        EXPECT_TRUE(found.notMoved.isEmpty()) << c.what;
        EXPECT_EQ(filesIn(folder / "unreadable"), left) << c.what;
        for (const QString &name : left)
            EXPECT_FALSE(fs::exists(folder / name.toStdString()) || fs::is_symlink(folder / name.toStdString()))
                << c.what;
        // Named once: the next start finds nothing.
        store.releaseTaken();
        // The dead instance's lock has been released, so an empty result now means that nothing is
        // left, not that it is locked.
        RecoveryStore next(path());
        ASSERT_EQ(next.open(), std::nullopt);
        const RecoveryStore::Found again = next.takeOverUnowned(kToday);
        EXPECT_TRUE(again.unreadable.isEmpty() && again.copies.isEmpty()) << c.what;
    }
}

TEST_F(RecoveryStoreTest, AMovedAsideNameThatIsTakenGetsANumber)
{
    const QString copy = leaveCopy(folder, "garbage", info({}, AnalysisType::Operational, "N"));
    fs::create_directories(folder / "unreadable");
    // Occupies the project's name in advance but not the companion's, so the numbering is needed
    // for one of the two files.
    writeBytes((folder / "unreadable" / (copy.toStdString() + ".PFF")).string(), "earlier");
    RecoveryStore store(path());
    ASSERT_EQ(store.open(), std::nullopt);
    const RecoveryStore::Found found = store.takeOverUnowned(kToday);
    // The report gives the names the files had in the recovery folder, not the numbered name
    // ".PFF.1" used for the move.
    EXPECT_EQ(found.unreadable, sorted({ copy + ".PFF", copy + ".info" }));
    EXPECT_EQ(readBytes((folder / "unreadable" / (copy.toStdString() + ".PFF")).string()), "earlier");
    EXPECT_EQ(readBytes((folder / "unreadable" / (copy.toStdString() + ".PFF.1")).string()), "garbage");
}

TEST_F(RecoveryStoreTest, FilesOfOtherProgramsInTheFolderAreLeftAlone)
{
    fs::create_directories(folder);
    // Near misses of a copy's name: one has no '-' part, one has capital letters in its id, and
    // one has an id of a single letter.
    for (const char *name : { "notes.txt", "0123456789abcdef.PFF", "0123456789ABCDEF-1.PFF", "x-1.info" })
        writeBytes((folder / name).string(), "x");
    RecoveryStore store(path());
    ASSERT_EQ(store.open(), std::nullopt);
    const RecoveryStore::Found found = store.takeOverUnowned(kToday);
    EXPECT_TRUE(found.copies.isEmpty());
    EXPECT_TRUE(found.unreadable.isEmpty());
    // The four files above and this store's own lock.
    EXPECT_EQ(filesIn(folder).size(), 5);
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeMadeIsReported)
{
    // Something else in the folder's place (this works for root too, whom permissions do not stop).
    fs::create_directories(folder.parent_path());
    writeBytes(folder.string(), "a file, not a folder");
    RecoveryStore store(path());
    const std::optional<QString> reason = store.open();
    ASSERT_TRUE(reason);
    EXPECT_FALSE(reason->isEmpty());
    EXPECT_FALSE(store.isOpen());
    // A store that failed to open can still be asked; it finds nothing.
    EXPECT_TRUE(store.takeOverUnowned(kToday).copies.isEmpty());
    // A folder the user may not write into.
    if (::geteuid() != 0) {
        fs::remove(folder);
        fs::create_directories(folder);
        // Listing the folder still works, but no lock file can be created in it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        RecoveryStore readOnly(path());
        EXPECT_TRUE(readOnly.open());
        // Write access is given back so that the folder can be emptied later.
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// The kernel's file-size limit makes every write past `bytes` fail (EFBIG), as a full disk does.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, because SIGXFSZ ends the process by
    // default and write() would never get to return its error. Only the soft limit changes: an
    // unprivileged process could not raise a lowered hard limit again. The limit applies to every
    // file this process writes, so an object should live just for the one write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the old handler returns, so no moment is left in which a write
    // could end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_ {};
    void (*previousHandler_)(int) = nullptr;
};

// A first copy, then a second, larger one that does not fit: the first must stay whole.
class FailingWriteTest : public RecoveryStoreTest {
protected:
    void writeFirst(RecoveryStore &store)
    {
        ASSERT_EQ(store.open(), std::nullopt);
        copy = store.newCopyName();
        ASSERT_EQ(store.write(copy, before, first), std::nullopt);
    }
    std::optional<QString> writeSecond(RecoveryStore &store)
    {
        // The 8192 spaces make this project outgrow the first one, so that it passes the size
        // limit and needs new blocks on a full disk.
        return store.write(copy, fixtureBytes("operational_edited.PFF") + std::string(8192, ' '),
            info({}, AnalysisType::Operational, "second"));
    }
    // Checks both files, since a new companion beside the old project would also be a damaged
    // copy. A companion that does not parse gives nullopt, which never equals `first`.
    void expectFirstKept()
    {
        EXPECT_EQ(readBytes((folder / (copy.toStdString() + ".PFF")).string()), before);
        EXPECT_EQ(parseRecoveryInfo(readBytes((folder / (copy.toStdString() + ".info")).string())), first);
    }
    QString copy;
    const std::string before = fixtureBytes("operational_default.PFF");
    const RecoveryInfo first = info({}, AnalysisType::Operational, "first");
};

TEST_F(FailingWriteTest, AWriteThatFailsLeavesThePreviousCopyWhole)
{
    RecoveryStore store(path());
    writeFirst(store);
    {
        // The small companion fits under this limit and the padded project does not, which is the
        // case where one file could be replaced without the other.
        const FileSizeLimit limit(before.size() + 10);
        ASSERT_TRUE(writeSecond(store));
    }
    expectFirstKept();
    // Nothing half-written is left beside it.
    EXPECT_EQ(filesIn(folder), sorted({ copy + ".PFF", copy + ".info", store.instanceId() + ".lock" }));
}

// A first copy cut short after either of its two files (as a crash between them would): a project
// never lies in the folder without its companion, which alone lets it be offered again.
TEST_F(FailingWriteTest, AFirstCopyCutShortNeverLeavesAProjectWithoutItsCompanion)
{
    const std::string project = fixtureBytes("operational_default.PFF");
    // Twice the project's length in the name makes the companion the larger file, the reverse of
    // the usual sizes.
    const RecoveryInfo bigCompanion = info({}, AnalysisType::Operational, QString(2 * project.size(), 'n'));
    const rlim_t companionSize = rlim_t(encodeRecoveryInfo(bigCompanion).size());
    // Makes sure that a limit of the project's size plus 10 really lies between the two sizes.
    ASSERT_GT(companionSize, project.size() + 100);
    struct Case {
        const char *what;
        RecoveryInfo companion;
        rlim_t limit; // between the two files' sizes
    };
    // With one row failing on each file, the test covers both halves of the pair whichever is
    // written first.
    const Case cases[] = {
        { "the companion does not fit", bigCompanion, rlim_t(project.size() + 10) },
        { "the project does not fit", first, rlim_t(project.size() - 10) },
    };
    for (const Case &c : cases) {
        fs::remove_all(folder);
        RecoveryStore store(path());
        ASSERT_EQ(store.open(), std::nullopt) << c.what;
        const QString name = store.newCopyName();
        {
            const FileSizeLimit limit(c.limit);
            EXPECT_NE(store.write(name, project, c.companion), std::nullopt) << c.what;
        }
        const bool hasProject = fs::exists(folder / (name.toStdString() + ".PFF"));
        const bool hasCompanion = fs::exists(folder / (name.toStdString() + ".info"));
        EXPECT_FALSE(hasProject && !hasCompanion) << c.what;
        // Stricter than the check above: after a failed first write no project may be there at
        // all, while a companion on its own is accepted.
        EXPECT_FALSE(hasProject) << c.what << ": a project left by a failed first write";
    }
}

// A real full disk: a small file system of its own (needs root and a kernel that lets it mount).
TEST_F(FailingWriteTest, AFullDiskLeavesThePreviousCopyWhole)
{
    fs::create_directories(folder);
    // 64k holds the first copy and is quickly filled; mode 0700 gives the mounted folder the
    // owner-only access that a store's folder has.
    if (::geteuid() != 0 || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no small file system to fill (needs root and mount)";
    // Unmounts on every way out, including a failed ASSERT. It is declared before the store and so
    // destroyed after it, and MNT_DETACH works even if a file there is still open.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount { folder };
    RecoveryStore store(path());
    // The first copy has to be written while there is still room for it.
    writeFirst(store);
    // Fill what is left.
    {
        std::FILE *filler = std::fopen((folder / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        // Flushing after each block makes a full disk show at once; otherwise fwrite could succeed
        // into its buffer and the loop would run on.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    ASSERT_TRUE(writeSecond(store));
    expectFirstKept();
}

} // namespace
