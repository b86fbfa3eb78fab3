#pragma once
// Reading input a piece at a time: the readers of segment tables and layers hold one buffer of
// the file and the record being read, never the whole file.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ped {

// Fills `buffer` with up to `capacity` bytes and returns how many; 0 at the end of the input,
// -1 on a read error (`error` then says why).
using ByteSource = std::function<long(char *buffer, std::size_t capacity, std::string &error)>;

// The bytes of a string held elsewhere, which must outlive the source.
ByteSource memorySource(std::string_view bytes);
// An open file descriptor, read until its end; the caller closes it.
ByteSource descriptorSource(int fd);

// Bytes one at a time from a source, with the line they are on (LF, CR LF and a lone CR each
// end a line).
class ByteStream {
public:
    static constexpr int kEnd = -1;

    explicit ByteStream(ByteSource source, std::size_t chunk = 1 << 16);

    int peek()
    {
        if (pos_ == end_ && !refill())
            return kEnd;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    int get()
    {
        const int c = peek();
        if (c != kEnd) {
            ++pos_;
            ++offset_;
            if (c == '\n' || (c == '\r' && peek() != '\n'))
                ++line_;
        }
        return c;
    }
    // The bytes read into the buffer and not yet taken (at least one when not at the end).
    std::string_view buffered()
    {
        peek();
        return { buffer_.data() + pos_, end_ - pos_ };
    }
    // Takes the first `count` bytes of buffered(), none of them a line break (LF or CR), as
    // that many get() would.
    void skipWithinLine(std::size_t count)
    {
        pos_ += count;
        offset_ += count;
    }
    long line() const { return line_; }
    std::size_t offset() const { return offset_; }
    bool failed() const { return !error_.empty(); }
    const std::string &error() const { return error_; }

private:
    bool refill();

    ByteSource source_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    long line_ = 1;
    std::size_t offset_ = 0;
    bool atEnd_ = false;
    std::string error_;
};

} // namespace ped
