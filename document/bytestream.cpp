#include "document/bytestream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace ped {

ByteSource memorySource(std::string_view bytes)
{
    return [bytes, pos = std::size_t { 0 }](char *buffer, std::size_t capacity, std::string &) mutable -> long {
        const std::size_t n = std::min(capacity, bytes.size() - pos);
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return static_cast<long>(n);
    };
}

ByteSource descriptorSource(int fd)
{
    return [fd](char *buffer, std::size_t capacity, std::string &error) -> long {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, capacity);
            if (n >= 0)
                return static_cast<long>(n);
            if (errno != EINTR) {
                error = std::strerror(errno);
                return -1;
            }
        }
    };
}

ByteStream::ByteStream(ByteSource source, std::size_t chunk)
    : source_(std::move(source))
    , buffer_(chunk, '\0')
{
}

bool ByteStream::refill()
{
    if (atEnd_)
        return false;
    // A CR at the end of the last chunk looks ahead for its LF: keep the look-ahead cheap by
    // always reading whole chunks into the start of the buffer.
    pos_ = 0;
    end_ = 0;
    const long n = source_(buffer_.data(), buffer_.size(), error_);
    if (n <= 0) {
        atEnd_ = true;
        if (n < 0 && error_.empty())
            error_ = "read error";
        return false;
    }
    end_ = static_cast<std::size_t>(n);
    return true;
}

} // namespace ped
