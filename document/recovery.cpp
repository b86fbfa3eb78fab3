/*
 * Keeps recovery copies of open projects in a folder and hands over those left behind by instances
 * that no longer run. Each copy is a project file plus a small companion of key=value lines, both
 * named after the instance's random id and a counter. open() comes first: it picks the id and
 * takes the lock that marks the instance as running. Taking over groups the folder's files by
 * instance, locks each instance that has gone, and either returns a copy or moves its files aside.
 * Those locks are held until they are released or the store is destroyed, so two programs do not
 * offer the same copy.
 */
#include "document/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ped {
namespace {

// The parser compares this line exactly, so changing it makes companions already on disk
// unreadable and their copies are moved aside.
constexpr std::string_view kInfoHeader = "pedestrian recovery 1";
const char *const kPffExtension = ".PFF";
const char *const kInfoExtension = ".info";

// "%" and control characters percent-encoded, so that a value is one line; the rest kept as is.
QByteArray encodeValue(const QString &value)
{
    // For example "50%", a line feed and "x" become "50%25%0Ax". Bytes from 0x80 up pass
    // unchanged, so non-ASCII text stays readable UTF-8.
    QByteArray out;
    for (const char c : value.toUtf8()) {
        // Where char is signed, a UTF-8 byte of 0x80 or more would be negative and count as a
        // control character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%')
            out += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

std::optional<QString> decodeValue(std::string_view raw)
{
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (byte < 0x20 || byte == 0x7F)
            return std::nullopt; // the writer encodes every control character
        if (raw[i] != '%')
            continue;
        // Two hex digits must follow: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41"
        // passes. Checked here because the Qt decoder does not report a malformed escape.
        if (i + 2 >= raw.size() || !std::isxdigit(static_cast<unsigned char>(raw[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(raw[i + 2])))
            return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(QByteArray(raw.data(), qsizetype(raw.size())));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // Escapes can yield bytes that are not UTF-8, such as "%FF"; these are refused rather than
    // turned into replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isRegularFile(const QString &path, qint64 *size = nullptr)
{
    // lstat does not follow links, so a symbolic link to a regular file is not a regular file
    // here.
    struct stat st { };
    if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (size)
        *size = st.st_size;
    return true;
}

bool exists(const QString &path)
{
    // A link whose target is missing still counts as existing, because the question is whether the
    // name is taken.
    struct stat st { };
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The whole file, when it is a regular file of at most `limit` bytes.
std::optional<QByteArray> readSmallFile(const QString &path, qsizetype limit)
{
    qint64 size = 0;
    if (!isRegularFile(path, &size) || size > limit)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the limit is asked for, so a file that grew after its size was taken is
    // still noticed.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

QString systemReason()
{
    // Call this straight after the failing call, before anything else can change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A copy's or lock's file name: the instance, and the copy's name without extension.
struct FileName {
    enum Kind { Copy, Lock, Other } kind = Other;
    QString instance;
    QString copy;
    QString extension;
};

FileName classify(const QString &name)
{
    // "0123456789abcdef-12.PFF" gives the instance "0123456789abcdef", the copy
    // "0123456789abcdef-12" and the extension ".PFF". The number has one to nine digits and no
    // leading zero, and the hex digits must be lower case, as open() writes them.
    static const QRegularExpression copy(QStringLiteral("^(([0-9a-f]{16})-[1-9][0-9]{0,8})(\\.PFF|\\.info)$"));
    static const QRegularExpression lock(QStringLiteral("^([0-9a-f]{16})\\.lock$"));
    if (const QRegularExpressionMatch m = copy.match(name); m.hasMatch())
        return { FileName::Copy, m.captured(2), m.captured(1), m.captured(3) };
    if (const QRegularExpressionMatch m = lock.match(name); m.hasMatch())
        return { FileName::Lock, m.captured(1), {}, {} };
    return {};
}

} // namespace

QString defaultRecoveryFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is ignored like an unset one; otherwise the folder would depend on the
    // current directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.local/state";
    return base + "/pedestrian/recovery";
}

QByteArray encodeRecoveryInfo(const RecoveryInfo &info)
{
    // The parser wants this header first but takes the four keys after it in any order. The time
    // is written in UTC, so a later change of time zone does not shift it.
    QByteArray out(kInfoHeader.data(), qsizetype(kInfoHeader.size()));
    out += '\n';
    out += "original=" + encodeValue(info.originalPath) + '\n';
    out += "kind=" + QByteArray(info.kind == AnalysisType::Planning ? "1" : "0") + '\n';
    out += "name=" + encodeValue(info.displayName) + '\n';
    out += "time=" + info.changed.toUTC().toString(Qt::ISODateWithMs).toUtf8() + '\n';
    return out;
}

std::optional<RecoveryInfo> parseRecoveryInfo(std::string_view bytes)
{
    if (qsizetype(bytes.size()) > kMaxRecoveryInfoBytes)
        return std::nullopt;
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // every line ends in a line break: a cut file is not read
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    // Header plus four lines. Together with the checks for repeated and missing keys below, this
    // also rules out unknown keys.
    if (lines.size() != 5 || lines[0] != kInfoHeader)
        return std::nullopt;
    std::map<std::string_view, std::string_view> values;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Split at the first "=", so a path that contains "=" itself comes back whole.
        const std::size_t equals = lines[i].find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        if (!values.emplace(lines[i].substr(0, equals), lines[i].substr(equals + 1)).second)
            return std::nullopt; // a key twice
    }
    for (const char *key : { "original", "kind", "name", "time" })
        if (!values.contains(key))
            return std::nullopt;
    RecoveryInfo info;
    const std::optional<QString> original = decodeValue(values["original"]);
    const std::optional<QString> name = decodeValue(values["name"]);
    if (!original || !name)
        return std::nullopt;
    info.originalPath = *original;
    info.displayName = *name;
    if (values["kind"] == "0")
        info.kind = AnalysisType::Operational;
    else if (values["kind"] == "1")
        info.kind = AnalysisType::Planning;
    else
        return std::nullopt;
    const std::string_view time = values["time"];
    // At most 64 characters are converted; a longer value is refused just below, whatever its
    // beginning parses to.
    info.changed = QDateTime::fromString(
        QString::fromLatin1(time.data(), qsizetype(std::min<std::size_t>(time.size(), 64))), Qt::ISODateWithMs);
    if (time.size() > 64 || !info.changed.isValid())
        return std::nullopt;
    info.changed = info.changed.toUTC();
    return info;
}

RecoveryStore::RecoveryStore(QString folder)
    : folder_(std::move(folder))
{
}

RecoveryStore::~RecoveryStore()
{
    // Only the locks of other instances are released here; no copy is deleted, so what is still in
    // the folder can be taken over by a later run.
    releaseTaken();
}

std::optional<QString> RecoveryStore::open()
{
    // A second call keeps the present id and lock.
    if (lock_)
        return std::nullopt;
    // Cleared so that an old error is not reported; if it is still 0 after a failure, the path is
    // taken to be something other than a folder.
    errno = 0;
    if (!QDir().mkpath(folder_) || !QFileInfo(folder_).isDir())
        return errno ? systemReason() : QString::fromLocal8Bit(std::strerror(ENOTDIR));
    // Copies hold the user's work: only the user may read them.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Padded to 16 digits, for example 1f to "000000000000001f", because classify() recognises
    // only ids of that length.
    instance_ = QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    auto lock = std::make_unique<QLockFile>(folder_ + '/' + instance_ + ".lock");
    // The lock lasts as long as the instance: it is stale only when its process has gone.
    lock->setStaleLockTime(0);
    errno = 0;
    if (!lock->tryLock(0)) {
        if (errno)
            return systemReason();
        return QString::fromLocal8Bit(std::strerror(EACCES));
    }
    // Stored only once the lock is held, so isOpen() means that this instance is marked as
    // running.
    lock_ = std::move(lock);
    return std::nullopt;
}

bool RecoveryStore::isOpen() const
{
    return lock_ != nullptr;
}

QString RecoveryStore::newCopyName()
{
    // The id comes from open(), which must therefore run before the first name is made; the
    // counter keeps names apart within the instance.
    return instance_ + '-' + QString::number(nextCopy_++);
}

QString RecoveryStore::pathOf(const QString &copy, const char *extension) const
{
    return folder_ + '/' + copy + QLatin1String(extension);
}

std::optional<QString> RecoveryStore::write(
    const QString &copy, std::string_view projectBytes, const RecoveryInfo &info) const
{
    const QByteArray companion = encodeRecoveryInfo(info);
    std::pair<const char *, QByteArrayView> files[] = {
        { kPffExtension, QByteArrayView(projectBytes.data(), qsizetype(projectBytes.size())) },
        { kInfoExtension, QByteArrayView(companion) },
    };
    // A copy's first write puts the companion first, so that a crash between the two never leaves
    // a project without its companion (which could not be offered); later writes put the project
    // first, so that a companion is never newer than its copy.
    if (!exists(pathOf(copy, kPffExtension)))
        std::swap(files[0], files[1]);
    // Each file is replaced as a whole, but the pair is not: if the second write fails, the first
    // file is already the new one.
    for (const auto &[extension, bytes] : files) {
        const QString path = pathOf(copy, extension);
        // A link or anything but a plain file in the copy's place is not written through.
        if (exists(path) && !isRegularFile(path) && !QFile::remove(path))
            return systemReason();
        // Unbuffered: QSaveFile's commit ignores a failure of its final flush and would put a
        // file cut short by a full disk in place of the previous copy.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return file.errorString();
        // A write may take fewer bytes than offered, so it repeats from where the last one ended;
        // no progress counts as failure.
        for (qsizetype done = 0; done < bytes.size();) {
            const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
            if (written <= 0) {
                const QString reason = file.errorString();
                // Drops the temporary file, so the previous file in this place stays.
                file.cancelWriting();
                return reason;
            }
            done += written;
        }
        if (!file.commit())
            return file.errorString();
    }
    return std::nullopt;
}

void RecoveryStore::remove(const QString &copy) const
{
    // Failures are ignored, including a file that is not there. A project file left alone by an
    // interruption between the two is not offered later, as it has no companion.
    for (const char *extension : { kInfoExtension, kPffExtension })
        ::unlink(QFile::encodeName(pathOf(copy, extension)).constData());
}

QStringList RecoveryStore::ownCopies() const
{
    // The set merges the two files of a copy into one name. Names are in text order, so "-10"
    // comes before "-2".
    std::set<QString> copies;
    for (const QString &name : QDir(folder_).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const FileName file = classify(name);
        if (file.kind == FileName::Copy && file.instance == instance_)
            copies.insert(file.copy);
    }
    return QStringList(copies.begin(), copies.end());
}

QString RecoveryStore::unreadableFolder() const
{
    return folder_ + "/unreadable";
}

bool RecoveryStore::instanceRuns(const QString &instance)
{
    auto lock = std::make_shared<QLockFile>(folder_ + '/' + instance + ".lock");
    lock->setStaleLockTime(0);
    // Taken: its process has gone (a stale lock is removed first). Refused: it runs, or the
    // lock cannot be touched, and then neither can its copies.
    if (!lock->tryLock(0))
        return true;
    // The lock is kept because destroying it at return would unlock it, and another program could
    // then take over the same copies. The caller thus owns the instance's files when this gives
    // false.
    taken_ << lock;
    return false;
}

void RecoveryStore::moveAside(const QString &fileName, Found &found) const
{
    const QString target = unreadableFolder();
    // The result is not needed here: without the folder the rename below fails and the file is
    // listed as not moved.
    QDir().mkpath(target);
    const QByteArray source = QFile::encodeName(folder_ + '/' + fileName);
    for (int n = 0; n < 1000; ++n) {
        // A taken name gets a number: "x.info", then "x.info.1", up to "x.info.999".
        const QString name = n == 0 ? fileName : fileName + '.' + QString::number(n);
        const QByteArray destination = QFile::encodeName(target + '/' + name);
        // The rename refuses an existing target in one step, so an earlier file set aside is never
        // overwritten. Only that refusal leads to another name; other errors end the attempt.
        if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0) {
            found.unreadable << fileName;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    found.notMoved << fileName;
}

RecoveryStore::Found RecoveryStore::takeOverUnowned(const CalendarDate &today)
{
    Found found;
    // Without an id of its own the store could not tell its own copies from those of others.
    if (!isOpen())
        return found;
    // By instance, the copies' names and the extensions present.
    std::map<QString, std::map<QString, std::set<QString>>> byInstance;
    for (const QString &name : QDir(folder_).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const FileName file = classify(name);
        if (file.kind == FileName::Other || file.instance == instance_)
            continue;
        // The entry is made for a lock file too, so an instance that left only its lock is also
        // taken and that lock is deleted on release.
        auto &copies = byInstance[file.instance];
        if (file.kind == FileName::Copy)
            copies[file.copy].insert(file.extension);
    }
    for (const auto &[instance, copies] : byInstance) {
        if (instanceRuns(instance))
            continue;
        for (const auto &[copy, extensions] : copies) {
            std::optional<RecoveredCopy> recovered;
            const std::optional<QByteArray> info = readSmallFile(pathOf(copy, kInfoExtension), kMaxRecoveryInfoBytes);
            const std::optional<QByteArray> bytes = readSmallFile(pathOf(copy, kPffExtension), kMaxRecoveryCopyBytes);
            if (info && bytes) {
                const std::optional<RecoveryInfo> companion = parseRecoveryInfo(info->toStdString());
                ReadResult read = parseProject(std::string_view(bytes->constData(), bytes->size()), today);
                // The kind stated in the companion must match the layout actually read; a mismatch
                // means the two files do not belong together, and both are moved aside.
                if (companion && read.ok() && analysisType(*read.project) == companion->kind)
                    recovered = RecoveredCopy { copy, *companion, std::move(*read.project) };
            }
            if (recovered) {
                // The files stay in the folder, so the copy can be found again until remove()
                // deletes them.
                found.copies << std::move(*recovered);
                continue;
            }
            // Only the extensions found in the listing are moved, so a lone companion or project
            // file is not reported as two.
            for (const QString &extension : extensions)
                moveAside(copy + extension, found);
        }
    }
    // Oldest change first; copies with equal times keep the order of their instance and copy names
    // from the maps.
    std::stable_sort(found.copies.begin(), found.copies.end(),
        [](const RecoveredCopy &a, const RecoveredCopy &b) { return a.info.changed < b.info.changed; });
    return found;
}

void RecoveryStore::releaseTaken()
{
    // Unlocking deletes the lock files and lets other instances take over whatever copies remain,
    // so release only when the recovered copies have been dealt with.
    for (const std::shared_ptr<QLockFile> &lock : taken_)
        lock->unlock();
    taken_.clear();
}

} // namespace ped
