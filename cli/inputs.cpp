/*
 * Keeps a run's outputs off its input files and opens the segments input. RunInputs keys each
 * input by device and inode where something exists and by resolved path where nothing does; at()
 * looks a planned output up the same way. SegmentInput::open reads up to 4096 bytes ahead to
 * choose between JSON and a table, leaving longer runs of blanks to skipBlanks. source() then
 * replays what was read before going on with the same descriptor, so open must have succeeded
 * first.
 */
#include "cli/inputs.h"

#include "cli/arguments.h"
#include "texts/texts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>

namespace ped {
namespace {

std::pair<dev_t, ino_t> fileKey(const struct stat &st)
{
    return { st.st_dev, st.st_ino };
}

// The path made absolute, with its existing part's links and "." and ".." resolved.
std::string fullPath(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::filesystem::path full = std::filesystem::weakly_canonical(absolute, ec);
    // When links cannot be resolved, as in a loop of links, the path is tidied as text only, so a
    // key still results.
    return ec ? absolute.lexically_normal().string() : full.string();
}

} // namespace

RunInputs::RunInputs(const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        struct stat st { };
        // A link is noted by its target and by itself, and emplace keeps the first name given for
        // a file. A dangling link fails stat but passes lstat, so it lands in files_, not in
        // paths_.
        if (::stat(file.c_str(), &st) == 0)
            files_.emplace(fileKey(st), file);
        if (::lstat(file.c_str(), &st) == 0)
            files_.emplace(fileKey(st), file);
        else
            paths_.emplace(fullPath(file), file);
    }
}

const std::string *RunInputs::at(const std::string &path) const
{
    struct stat st { };
    // A path that matches neither way still goes on to the path lookup, which catches an input
    // that was absent at the start and has been created since.
    for (const auto look : { ::stat, ::lstat }) {
        if (look(path.c_str(), &st) == 0)
            if (const auto it = files_.find(fileKey(st)); it != files_.end())
                return &it->second;
    }
    if (const auto it = paths_.find(fullPath(path)); it != paths_.end())
        return &it->second;
    return nullptr;
}

SegmentInput::~SegmentInput()
{
    // Neither an input not opened (-1) nor standard input (0) is closed here.
    if (fd_ > STDIN_FILENO)
        ::close(fd_);
}

bool SegmentInput::open(const std::string &path)
{
    fd_ = STDIN_FILENO;
    if (path != "-") {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st { };
        // A directory opens for reading without an error, so it is caught here, and the message
        // takes EISDIR instead of errno.
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
            say(fillMessage(text("Segments.error.open"), { path, std::strerror(fd_ < 0 ? errno : EISDIR) }));
            return false;
        }
        // Opened without blocking so that a pipe without a writer cannot hang the open; read
        // with blocking.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }

    // Read ahead far enough to tell CSV from GeoJSON.
    head_.assign(1 << 12, '\0');
    std::size_t got = 0;
    ByteSource raw = descriptorSource(fd_);
    std::string readError;
    // A pipe may hand over fewer bytes than asked for, so reading goes on until the window is full
    // or the input ends.
    while (got < head_.size()) {
        const long n = raw(head_.data() + got, head_.size() - got, readError);
        if (n < 0) {
            say(fillMessage(text("Segments.error.open"), { path, readError }));
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // A window not filled means the input ended, so blanks alone then make it empty; only a full
    // one can have text beyond it.
    const bool filled = got == head_.size();
    head_.resize(got);
    std::string_view start = head_;
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    std::size_t first = start.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos && filled) {
        // More blanks than were read ahead: read past them, keeping only how many lines they
        // end and the blanks of the last, which the readers get back in their place (so that
        // line numbers stay right) without holding them.
        if (!skipBlanks(raw, path))
            return false;
        start = head_;
        if (start.starts_with("\xEF\xBB\xBF"))
            start.remove_prefix(3);
        first = start.find_first_not_of(" \t\r\n");
    }
    if (first == std::string_view::npos) {
        say(fillMessage(text("Segments.error.empty"), { path }));
        return false;
    }
    // `first` counts from after the byte order mark, so it indexes `start`, not `head_`.
    json_ = start[first] == '{' || start[first] == '[';
    if (!json_ && start.find('\0') != std::string_view::npos) {
        say(fillMessage(text("Segments.error.notSegments"), { path }));
        return false;
    }
    return true;
}

// Scans the window again from its start, then chunks of up to 64 KiB, dropping each once counted,
// so memory stays bounded however many blanks there are.
bool SegmentInput::skipBlanks(const ByteSource &raw, const std::string &path)
{
    const bool mark = head_.starts_with("\xEF\xBB\xBF");
    std::string chunk = std::move(head_);
    std::size_t from = mark ? 3 : 0;
    bool pendingCr = false;
    std::string readError;
    for (;;) {
        for (std::size_t i = from; i < chunk.size(); ++i) {
            const char c = chunk[i];
            // A CR waits for the next byte, even across chunks, so that CR LF counts once: CR LF
            // CR and a space give two breaks and a tail of one.
            if (pendingCr && c != '\n') {
                ++blankLines_; // a lone CR ends a line
                blankTail_ = 0;
            }
            pendingCr = false;
            if (c == '\n') {
                ++blankLines_;
                blankTail_ = 0;
            } else if (c == '\r') {
                pendingCr = true;
            } else if (c == ' ' || c == '\t') {
                ++blankTail_;
            } else {
                head_ = (mark ? "\xEF\xBB\xBF" : "") + chunk.substr(i);
                skipped_ = true;
                return true;
            }
        }
        from = 0;
        chunk.resize(1 << 16);
        const long n = raw(chunk.data(), chunk.size(), readError);
        if (n < 0) {
            say(fillMessage(text("Segments.error.open"), { path, readError }));
            return false;
        }
        if (n == 0) {
            head_.clear(); // blanks to the end: an empty file
            return true;
        }
        chunk.resize(static_cast<std::size_t>(n));
    }
}

// Usable once, since head_ is moved into the returned reader. This object must outlive that
// reader, as the destructor closes a file's descriptor.
ByteSource SegmentInput::source()
{
    if (skipped_) {
        // The line breaks and blanks read past, then what follows them.
        const bool mark = head_.starts_with("\xEF\xBB\xBF");
        std::string rest = mark ? head_.substr(3) : head_;
        head_ = mark ? "\xEF\xBB\xBF" : "";
        // Each call serves one part and returns, so with 70000 breaks and a capacity of 65536, two
        // calls give 65536 and 4464. Breaks come back as LF and tabs as spaces, which keeps the
        // line count but not the exact bytes.
        return [mark = std::move(head_), breaks = blankLines_, tail = blankTail_, head = std::move(rest),
                   pos = std::size_t { 0 }, more = descriptorSource(fd_)](
                   char *buffer, std::size_t capacity, std::string &error) mutable -> long {
            if (!mark.empty()) {
                const std::size_t n = std::min(capacity, mark.size());
                std::memcpy(buffer, mark.data(), n);
                mark.erase(0, n);
                return static_cast<long>(n);
            }
            if (breaks > 0) {
                const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(capacity, breaks));
                std::memset(buffer, '\n', n);
                breaks -= n;
                return static_cast<long>(n);
            }
            if (tail > 0) {
                const std::size_t n = std::min(capacity, tail);
                std::memset(buffer, ' ', n);
                tail -= n;
                return static_cast<long>(n);
            }
            if (pos < head.size()) {
                const std::size_t n = std::min(capacity, head.size() - pos);
                std::memcpy(buffer, head.data() + pos, n);
                pos += n;
                return static_cast<long>(n);
            }
            return more(buffer, capacity, error);
        };
    }
    return [head = std::move(head_), pos = std::size_t { 0 }, rest = descriptorSource(fd_)](
               char *buffer, std::size_t capacity, std::string &error) mutable -> long {
        if (pos < head.size()) {
            const std::size_t n = std::min(capacity, head.size() - pos);
            std::memcpy(buffer, head.data() + pos, n);
            pos += n;
            return static_cast<long>(n);
        }
        return rest(buffer, capacity, error);
    };
}

} // namespace ped
