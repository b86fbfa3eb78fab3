#include "document/savefile.h"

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

std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view bytes)
{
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

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    int close()
    {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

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
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> writeOutputFile(const std::string &path, std::string_view bytes)
{
    const std::filesystem::path full(path);
    const std::string name = full.filename().string();
    if (name.empty() || name == "." || name == "..")
        return systemReason(EISDIR);
    const std::string dir = full.has_parent_path() ? full.parent_path().string() : std::string(".");

    // Everything below happens relative to the folder as it was opened, so that a folder
    // renamed or replaced meanwhile cannot send the file elsewhere.
    const Descriptor folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return systemReason(errno);

    // A regular file that is replaced keeps its permissions; a new output gets those of any
    // created file (0666 less the umask).
    std::optional<mode_t> keptMode;
    struct stat old { };
    if (::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(old.st_mode))
            return systemReason(EISDIR);
        if (S_ISREG(old.st_mode))
            keptMode = old.st_mode & 07777;
    }

    static std::atomic<unsigned> counter { 0 };
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char stem[64];
        std::snprintf(stem, sizeof stem, ".ped-%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
        temporary = stem;
        fd = ::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return systemReason(errno);
    }
    if (fd < 0)
        return systemReason(EEXIST);
    Descriptor file(fd);

    const auto fail = [&](int error) -> std::optional<std::string> {
        file.close();
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return systemReason(error);
    };
    if (keptMode && ::fchmod(file.get(), *keptMode) != 0)
        return fail(errno);
    if (!writeAll(file.get(), bytes))
        return fail(errno);
    if (::fsync(file.get()) != 0)
        return fail(errno);
    if (file.close() != 0)
        return fail(errno);
    // rename() replaces the entry itself: a link there is never followed.
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
        return fail(errno);
    return std::nullopt;
}

} // namespace ped
