#include "core/files.h"

#include "texts/texts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ped {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

FileContents failure(std::string error)
{
    FileContents result;
    result.error = std::move(error);
    return result;
}

} // namespace

FileContents readWholeFile(const std::string &path, std::size_t maxBytes)
{
    // Plain system calls: the batch program reads thousands of small files, and this is its
    // largest cost after the parsing. O_NONBLOCK: opening a pipe without a writer would wait.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        return failure(std::strerror(errno));
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return failure(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) {
        FileContents result = failure(text("File.notRegular"));
        result.notRegular = true;
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        FileContents result = failure(text("File.tooLarge"));
        result.tooLarge = true;
        return result;
    }
    // In pieces up to the limit: the file may grow while it is read.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(std::strerror(errno));
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {
            FileContents result = failure(text("File.tooLarge"));
            result.tooLarge = true;
            return result;
        }
    }
    FileContents result;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace ped
