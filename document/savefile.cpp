#include "document/savefile.h"

#include "texts/texts.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ped {

namespace {

// Whether a file whose mode forbids writing is written: not by a program run by root either,
// which the system would let write anything (cp refuses such a file only to other users).
bool modeForbidsWriting(const struct stat &st, int folder, const char *name)
{
    if (::geteuid() == 0)
        return (st.st_mode & 0222) == 0;
    return ::faccessat(folder, name, W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Why an existing entry that an output would replace is left alone: not a regular file (a
// device, a pipe, a socket, or a link to one), or a regular file the user may not write.
// `followed`: the entry as its links lead (the file a save writes through).
std::optional<std::string> refusedTarget(int folder, const char *name, bool followed)
{
    struct stat st { };
    if (::fstatat(folder, name, &st, followed ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt; // nothing there (or a dangling link): made anew
    if (S_ISDIR(st.st_mode))
        return std::string(std::strerror(EISDIR));
    if (S_ISLNK(st.st_mode)) {
        // The link is replaced, its target left alone; a link to a device names that device.
        struct stat target { };
        if (::fstatat(folder, name, &target, 0) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode))
            return text("File.notRegularOutput");
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode))
        return text("File.notRegularOutput");
    if (modeForbidsWriting(st, folder, name))
        return std::string(std::strerror(EACCES));
    return std::nullopt;
}

} // namespace

std::optional<std::string> refusedOutput(const std::string &path)
{
    return refusedTarget(AT_FDCWD, path.c_str(), false);
}

std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view bytes)
{
    if (std::optional<std::string> refused = refusedTarget(AT_FDCWD, QFile::encodeName(QString::fromStdString(path)).constData(), true))
        return refused;
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

namespace {

std::string systemReason(int error)
{
    return std::strerror(error);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take fewer bytes than asked: after 4096 of 10000, the loop goes on with the
        // remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> writeOutputFile(const std::string &path, std::string_view bytes, bool toDisk)
{
    OutputFileStream out;
    if (std::optional<std::string> error = out.open(path))
        return error;
    if (std::optional<std::string> error = out.write(bytes))
        return error;
    return out.commit(toDisk);
}

OutputFileStream::~OutputFileStream()
{
    // Still open here means that commit() never took the file over, so the temporary one is
    // removed.
    if (file_ >= 0) {
        ::close(file_);
        ::unlinkat(folder_, temporary_.c_str(), 0);
    }
    if (folder_ >= 0)
        ::close(folder_);
}

// The caller's errno arrives by value, so the close and unlink here cannot overwrite it. Later
// write() or commit() calls then report EBADF.
std::optional<std::string> OutputFileStream::fail(int error)
{
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
        ::unlinkat(folder_, temporary_.c_str(), 0);
    }
    return systemReason(error);
}

std::optional<std::string> OutputFileStream::open(const std::string &path)
{
    const std::filesystem::path full(path);
    name_ = full.filename().string();
    if (name_.empty() || name_ == "." || name_ == "..")
        return systemReason(EISDIR);
    const std::string dir = full.has_parent_path() ? full.parent_path().string() : std::string(".");

    // Everything below happens relative to the folder as it was opened, so that a folder
    // renamed or replaced meanwhile cannot send the file elsewhere.
    folder_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return systemReason(errno);

    // A regular file that is replaced keeps its permissions; a new output gets those of any
    // created file (0666 less the umask).
    std::optional<mode_t> keptMode;
    if (std::optional<std::string> refused = refusedTarget(folder_, name_.c_str(), false))
        return refused;
    struct stat old { };
    if (::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        keptMode = old.st_mode & 07777;

    static std::atomic<unsigned> counter { 0 };
    for (int attempt = 0; attempt < 100 && file_ < 0; ++attempt) {
        char stem[64];
        std::snprintf(stem, sizeof stem, ".ped-%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
        temporary_ = stem;
        file_ = ::openat(folder_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file_ < 0 && errno != EEXIST)
            return systemReason(errno);
    }
    if (file_ < 0)
        return systemReason(EEXIST);
    if (keptMode && ::fchmod(file_, *keptMode) != 0)
        return fail(errno);
    return std::nullopt;
}

std::optional<std::string> OutputFileStream::write(std::string_view bytes)
{
    if (file_ < 0)
        return systemReason(EBADF);
    if (!writeAll(file_, bytes))
        return fail(errno);
    return std::nullopt;
}

std::optional<std::string> OutputFileStream::commit(bool toDisk)
{
    if (file_ < 0)
        return systemReason(EBADF);
    if (toDisk && ::fsync(file_) != 0)
        return fail(errno);
    const int fd = file_;
    // Cleared before close() so that the destructor cannot close the descriptor again; the error
    // paths below must therefore unlink the temporary file themselves.
    file_ = -1;
    // Some file systems report a failed write only at close, so this is checked before the old
    // entry is replaced.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlinkat(folder_, temporary_.c_str(), 0);
        return systemReason(error);
    }
    // rename() replaces the entry itself: a link there is never followed.
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder_, temporary_.c_str(), 0);
        return systemReason(error);
    }
    return std::nullopt;
}

} // namespace ped
