#pragma once
// A streaming reader of comma- or semicolon-separated tables (RFC 4180): quoted fields may hold
// separators, doubled quotes and line breaks. The first record decides the separator (the one of
// the two that occurs more often outside quotes in it). The text is UTF-8 (with or without a
// byte-order mark) or, where it is not UTF-8, code page 950; fields come out as UTF-8.
//
// Only the current record is held, so memory is bounded by the widest record (in bytes and in
// fields), not the file.

#include "document/bytestream.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace ped {

constexpr std::size_t kMaxCsvRecordBytes = 1 << 20;
constexpr std::size_t kMaxCsvRecordFields = 10000;

struct CsvRecord {
    std::vector<std::string> fields; // UTF-8
    long line = 0; // the line the record starts on (1-based)
    int undecodable = -1; // the first field that is neither UTF-8 nor code page 950 (kept as bytes)
};

class CsvReader {
public:
    enum class Status {
        Record, // `record` holds the next record
        End, // no more records
        Failed, // reading stopped: error() and errorLine() say why and where
    };
    enum class Encoding { Undecided, Utf8, Cp950 };

    // A record longer than `maxRecordBytes` (every byte of it but the line break that ends it) or
    // of more than `maxRecordFields` fields stops the reading at its line.
    explicit CsvReader(ByteSource source, std::size_t maxRecordBytes = kMaxCsvRecordBytes,
        std::size_t maxRecordFields = kMaxCsvRecordFields);

    // The next record; blank lines are skipped.
    Status next(CsvRecord &record);

    char separator() const { return separator_; }
    Encoding encoding() const { return encoding_; }
    bool byteOrderMark() const { return byteOrderMark_; }
    const std::string &error() const { return error_; }
    long errorLine() const { return errorLine_; }

private:
    void start();
    bool decode(CsvRecord &record);
    Status fail(std::string error, long line);

    // What a byte means while a field's text is taken: it ends the run of plain text (the
    // separator, a line break, in quotes the quote), or it is plain, ASCII or not.
    enum class ByteKind : unsigned char { Ascii, BeyondAscii, Stop };
    using ByteKinds = std::array<ByteKind, 256>;

    ByteStream in_;
    ByteKinds plainKinds_ {};
    ByteKinds quotedKinds_ {};
    std::size_t maxRecordBytes_;
    std::size_t maxRecordFields_;
    bool started_ = false;
    char separator_ = ',';
    Encoding encoding_ = Encoding::Undecided;
    bool byteOrderMark_ = false;
    std::string error_;
    long errorLine_ = 0;
};

} // namespace ped
