#pragma once
// The outputs of pedestrian-calc: a table for the terminal, CSV, JSON and a GeoJSON layer, written
// row by row into a buffer that reaches its file only when the whole output was written.

#include "document/geojsonreader.h"
#include "document/savefile.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

// --format. AsInput: the input's own kind (CSV for a table, GeoJSON for a layer).
enum class Format { AsInput, Table, Csv, Json, GeoJson };

// Standard output, or a file that is replaced only when the whole output was written.
class Output {
public:
    // Empty `path`: standard output. Returns the reason the file cannot be written.
    std::optional<std::string> open(const std::string &path);
    void write(std::string_view bytes);
    std::string &buffer() { return buffer_; }
    // Room for `count` more bytes at the end of the buffer, written through the pointer; keep()
    // then ends the buffer where the writing ended.
    char *extend(std::size_t count);
    void keep(const char *end);
    // Hands the buffer on once it has grown large.
    void flushSometimes()
    {
        if (buffer_.size() >= (1 << 16))
            flush();
    }
    void flush();
    // Returns the reason when the output could not be written whole.
    std::optional<std::string> finish();
    // The output file, if any, stays as it was.
    void abandon();

private:
    std::optional<OutputFileStream> file_;
    std::string buffer_;
    std::optional<std::string> error_;
};

// A column of results.
struct Column {
    std::string name;
    bool rightAligned = false; // in a table: numbers read from the right
    bool number = false; // in JSON: a number where the text is one as written, else a string
};

// One row as every writer sees it: the carried input columns (if any), then the results. The
// cells are views into what the caller keeps until the writer has taken the row.
struct Row {
    const std::vector<std::string> *names = nullptr; // the carried input names; null: none
    std::vector<std::string_view> cells; // the carried input values, then the results
    // Per result: the value is absent (JSON null, an empty CSV field, the table's mark).
    std::vector<bool> absent;
    // GeoJSON input: the feature's members other than its properties, and each carried
    // property's JSON text (parallel to names), written back as they stand.
    const std::vector<JsonMember> *members = nullptr;
    std::vector<std::string_view> json;
    // JSON: members written after the columns, as JSON text ("name": value, ...); empty: none.
    std::string extraJson;
    // GIS layer input: the feature's geometry (ISO WKB; empty: none) and id, and per carried
    // input value whether it is null.
    std::string_view wkb;
    long long fid = -1;
    const std::vector<char> *inputNull = nullptr;
};

struct WriterOptions {
    char separator = ','; // CSV
    bool byteOrderMark = false; // CSV
    // Bytes that are not UTF-8 (file names may hold any) written as U+FFFD in CSV and the table,
    // as JSON always does.
    bool repairUtf8 = false;
    std::string absentInTable; // what an absent value shows in a table
    // A table's columns fit the widest value of its first so many rows; later wider rows push
    // the line along.
    std::size_t tableMeasuredRows = 200;
    const std::vector<JsonMember> *layerMembers = nullptr; // GeoJSON: the collection's, before the features
};

class Writer {
public:
    virtual ~Writer() = default;
    virtual void row(const Row &row) = 0;
    virtual void end() = 0;
    // GeoJSON: the collection's members after the features; the other formats have none.
    virtual void endWith(const std::vector<JsonMember> *) { end(); }
};

// The writer of `format` (AsInput: CSV) for rows of the input columns `inputNames` (the table
// formats; JSON takes each row's own names) followed by `results`.
std::unique_ptr<Writer> makeWriter(Format format, Output &out, const std::vector<Column> &results,
    const std::vector<std::string> &inputNames, const WriterOptions &options = {});

} // namespace ped
