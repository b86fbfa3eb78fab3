#include "document/csvreader.h"

#include "document/cp950.h"
#include "texts/texts.h"

namespace ped {

namespace {

bool isAscii(const std::string &text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (!decodeUtf8(text, pos))
            return false;
    }
    return true;
}

} // namespace

CsvReader::CsvReader(ByteSource source, std::size_t maxRecordBytes)
    : in_(std::move(source))
    , maxRecordBytes_(maxRecordBytes)
{
}

void CsvReader::start()
{
    started_ = true;
    if (in_.buffered().starts_with("\xEF\xBB\xBF")) {
        in_.get();
        in_.get();
        in_.get();
        encoding_ = Encoding::Utf8;
        byteOrderMark_ = true;
    }
    // The separator of the header: the one of "," and ";" found more often outside quotes in its
    // first line (as far as the first piece read reaches).
    const std::string_view head = in_.buffered();
    bool quoted = false;
    std::size_t commas = 0, semicolons = 0;
    for (char c : head) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    separator_ = semicolons > commas ? ';' : ',';
    for (int b = 0x80; b < 0x100; ++b)
        plainKinds_[static_cast<std::size_t>(b)] = quotedKinds_[static_cast<std::size_t>(b)] = ByteKind::BeyondAscii;
    for (const char c : { separator_, '\n', '\r' })
        plainKinds_[static_cast<unsigned char>(c)] = ByteKind::Stop;
    for (const char c : { '"', '\n', '\r' })
        quotedKinds_[static_cast<unsigned char>(c)] = ByteKind::Stop;
}

CsvReader::Status CsvReader::fail(std::string error, long line)
{
    error_ = std::move(error);
    errorLine_ = line;
    return Status::Failed;
}

CsvReader::Status CsvReader::next(CsvRecord &record)
{
    if (!error_.empty())
        return Status::Failed;
    if (!started_)
        start();
    for (;;) {
        record.line = in_.line();
        record.undecodable = -1;
        std::size_t count = 0;
        std::size_t bytes = 0;
        bool beyondAscii = false;
        const auto field = [&]() -> std::string & {
            if (count == record.fields.size())
                record.fields.emplace_back();
            std::string &f = record.fields[count++];
            f.clear();
            return f;
        };
        // Appends the run of plain bytes at the start of what is buffered (it may be empty);
        // false once the record is too long.
        const auto takeRun = [&](std::string &f, const ByteKinds &kinds) {
            const std::string_view ahead = in_.buffered();
            const char *const begin = ahead.data();
            const char *const end = begin + ahead.size();
            const char *p = begin;
            for (;;) {
                while (p != end && kinds[static_cast<unsigned char>(*p)] == ByteKind::Ascii)
                    ++p;
                if (p == end || kinds[static_cast<unsigned char>(*p)] == ByteKind::Stop)
                    break;
                beyondAscii = true;
                ++p;
            }
            const auto n = static_cast<std::size_t>(p - begin);
            if (n == 0)
                return true;
            f.append(begin, n);
            in_.skipWithinLine(n);
            bytes += n;
            return bytes <= maxRecordBytes_;
        };
        const auto tooLong = [&] {
            return fail(fillMessage(text("Segments.csv.tooLong"), { std::to_string(maxRecordBytes_) }), record.line);
        };
        if (in_.peek() == ByteStream::kEnd) {
            if (in_.failed())
                return fail(fillMessage(text("Segments.csv.readError"), { in_.error() }), in_.line());
            return Status::End;
        }
        bool endOfRecord = false;
        while (!endOfRecord) {
            std::string &f = field();
            int c = in_.peek();
            if (c == '"') {
                in_.get();
                const long opened = in_.line();
                for (;;) {
                    if (!takeRun(f, quotedKinds_))
                        return tooLong();
                    c = in_.peek();
                    if (c == ByteStream::kEnd) {
                        if (in_.failed())
                            return fail(fillMessage(text("Segments.csv.readError"), { in_.error() }), in_.line());
                        return fail(text("Segments.csv.unclosedQuote"), opened);
                    }
                    if (quotedKinds_[static_cast<unsigned char>(c)] != ByteKind::Stop)
                        continue; // the run reached the end of what was buffered
                    in_.get();
                    if (c == '"') {
                        if (in_.peek() != '"')
                            break;
                        in_.get();
                    }
                    f += static_cast<char>(c); // a quote doubled, or a line break (counted by get)
                    if (++bytes > maxRecordBytes_)
                        return tooLong();
                }
            }
            // Unquoted text, or what follows a closing quote up to the separator, is taken as it
            // stands.
            for (;;) {
                if (!takeRun(f, plainKinds_))
                    return tooLong();
                c = in_.peek();
                if (c == ByteStream::kEnd) {
                    endOfRecord = true;
                    break;
                }
                if (plainKinds_[static_cast<unsigned char>(c)] != ByteKind::Stop)
                    continue; // the run reached the end of what was buffered
                in_.get();
                if (c == separator_)
                    break;
                if (c == '\r' && in_.peek() == '\n')
                    in_.get();
                endOfRecord = true;
                break;
            }
        }
        if (in_.failed())
            return fail(fillMessage(text("Segments.csv.readError"), { in_.error() }), in_.line());
        record.fields.resize(count);
        // A blank line is no record.
        if (count == 1 && record.fields[0].empty())
            continue;
        if (beyondAscii)
            decode(record);
        return Status::Record;
    }
}

// Fields are decoded in the encoding the file has shown so far: the first field that is not
// plain ASCII decides between UTF-8 and code page 950. A field that fails in that encoding is
// tried in the other before it counts as undecodable.
bool CsvReader::decode(CsvRecord &record)
{
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        std::string &f = record.fields[i];
        if (isAscii(f))
            continue;
        const bool utf8 = isUtf8(f);
        if (encoding_ == Encoding::Undecided)
            encoding_ = utf8 ? Encoding::Utf8 : Encoding::Cp950;
        if (encoding_ == Encoding::Utf8 && utf8)
            continue;
        if (std::optional<std::string> decoded = fromCp950(f)) {
            f = std::move(*decoded);
            continue;
        }
        if (utf8)
            continue;
        if (record.undecodable < 0)
            record.undecodable = static_cast<int>(i);
    }
    return record.undecodable < 0;
}

} // namespace ped
