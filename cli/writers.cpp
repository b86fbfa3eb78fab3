/*
 * Turns result rows into CSV, JSON, GeoJSON or an aligned table and passes the bytes to standard
 * output or a file. makeWriter() picks the writer, row() adds one record, and end() or endWith()
 * closes the text; some writers already put their opening text into the Output when constructed.
 * The writers share the Output, which gathers bytes until a flush and remembers the first error
 * until finish(). The order is therefore open, makeWriter, rows, end, finish, with abandon() in
 * place of finish() when the result is to be dropped.
 */
#include "cli/writers.h"

#include "cli/output.h"
#include "core/numbers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ped {

std::optional<std::string> Output::open(const std::string &path)
{
    // With file_ left unset, flush() and finish() take standard output as the target.
    if (path.empty())
        return std::nullopt;
    // file_ is set even if opening then fails, so bytes written after a refused open do not land
    // on standard output.
    file_.emplace();
    return file_->open(path);
}

void Output::write(std::string_view bytes)
{
    buffer_ += bytes;
    flushSometimes();
}

// With 10 bytes held and a count of 5, the buffer becomes 15 long and the pointer stands at byte
// 10. The pointer holds until the buffer next grows, so nothing else may be written before keep().
char *Output::extend(std::size_t count)
{
    const std::size_t size = buffer_.size();
    buffer_.resize(size + count);
    return buffer_.data() + size;
}

// `end` must point into the room given by the latest extend(); the unused rest is cut off here, or
// its zero bytes would go out.
void Output::keep(const char *end)
{
    buffer_.resize(static_cast<std::size_t>(end - buffer_.data()));
    flushSometimes();
}

void Output::flush()
{
    // After the first error nothing more is written, so the output gets no later bytes behind a
    // gap.
    if (!error_ && !buffer_.empty()) {
        if (file_) {
            error_ = file_->write(buffer_);
        } else if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
            error_ = std::strerror(errno);
        }
    }
    // Cleared after a failure too, so a long run with a broken output does not pile up its rows in
    // memory.
    buffer_.clear();
}

// The last bytes go out first, and the file is committed only if no write failed. Standard output
// is flushed because fwrite may have left bytes in the C library's buffer, where a full disk shows
// up only now.
std::optional<std::string> Output::finish()
{
    flush();
    if (!error_ && file_)
        error_ = file_->commit();
    if (!error_ && !file_ && std::fflush(stdout) != 0)
        error_ = std::strerror(errno);
    return error_;
}

// Drops the stream without commit(). As file_ is then unset, anything written afterwards would go
// to standard output, so this must be the last use.
void Output::abandon()
{
    file_.reset();
    buffer_.clear();
}

namespace {

// The flags may be fewer than the results, or none at all: a result without a flag counts as
// present.
bool isAbsent(const Row &row, std::size_t result)
{
    return result < row.absent.size() && row.absent[result];
}

class CsvWriter : public Writer {
public:
    CsvWriter(Output &out, const std::vector<Column> &results, const std::vector<std::string> &inputNames,
        const WriterOptions &options)
        : out_(out)
        , separator_(options.separator)
        , repair_(options.repairUtf8)
    {
        // A lookup table keeps the test per byte cheap. The index goes through unsigned char
        // because a byte above 127 may be negative as a char.
        for (const char c : { '"', '\r', '\n', separator_ })
            quoted_[static_cast<unsigned char>(c)] = true;
        // The mark has to be the very first bytes of the output, so it goes in before the header.
        if (options.byteOrderMark)
            out_.buffer() += "\xEF\xBB\xBF";
        std::vector<std::string_view> header(inputNames.begin(), inputNames.end());
        for (const Column &c : results)
            header.push_back(c.name);
        // The empty Row marks no column as absent, so header names take the same quoting as the
        // values.
        line(header, {}, 0);
    }
    void row(const Row &row) override { line(row.cells, row, row.names ? row.names->size() : 0); }
    void end() override { }

private:
    // A field holding a quote, a line break or the separator is quoted, its quotes doubled.
    void line(const std::vector<std::string_view> &cells, const Row &row, std::size_t inputs)
    {
        // The views are taken only once repaired_ is complete: growing the vector moves its
        // strings, and views of short ones would then dangle.
        if (repair_) {
            repaired_.clear();
            for (const std::string_view v : cells)
                repaired_.push_back(validUtf8(v));
            views_.assign(repaired_.begin(), repaired_.end());
        }
        const std::vector<std::string_view> &shown = repair_ ? views_ : cells;
        // Written straight into the output's buffer, with room for every field quoted.
        std::size_t most = 2;
        // The worst case per field is every byte a doubled quote, two enclosing quotes and a
        // separator; the 2 at the start is the line end. Fields of 3 and 1 bytes give 2 + 9 + 5 =
        // 16.
        for (const std::string_view v : shown)
            most += 2 * v.size() + 3;
        char *p = out_.extend(most);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // The separator comes before the absence test, so an absent field still holds its
            // place: 1,,3.
            if (i)
                *p++ = separator_;
            if (i >= inputs && isAbsent(row, i - inputs))
                continue;
            const std::string_view v = shown[i];
            char *const start = p;
            bool quote = false;
            for (const char c : v) {
                quote |= quoted_[static_cast<unsigned char>(c)];
                *p++ = c;
            }
            // The field was copied plain while looking for a byte that needs quoting. Having found
            // one, go back to its start and write it again in quotes.
            if (quote) {
                p = start;
                *p++ = '"';
                for (const char c : v) {
                    if (c == '"')
                        *p++ = '"';
                    *p++ = c;
                }
                *p++ = '"';
            }
        }
        *p++ = '\r';
        *p++ = '\n';
        out_.keep(p);
    }
    Output &out_;
    char separator_;
    bool repair_;
    std::array<bool, 256> quoted_ {};
    std::vector<std::string> repaired_;
    std::vector<std::string_view> views_;
};

// A result as JSON: absent is null; a number stays a number: as written where that is JSON's
// form, else the value read in JSON's form ("+2", ".5", "3." and "007" are no JSON numbers); a
// text that is no number, or none a double holds, is a string.
void appendJsonValue(std::string &out, std::string_view value, bool absent, bool number)
{
    if (absent) {
        out += "null";
        return;
    }
    // Only a column marked as a number is parsed; others go straight to a string. A value too
    // large for a double, such as 1e400, is no finite number and becomes a string too, as JSON has
    // no infinity.
    const std::optional<long double> read = number ? parseExtended(value) : std::nullopt;
    if (!read || !std::isfinite(static_cast<double>(*read))) {
        appendJsonString(out, value);
        return;
    }
    // Keeping the text preserves its digits: 1.50 stays 1.50. The first character is tested as
    // well, so a number with a leading space is rewritten below.
    if (isJsonText(value) && value.find_first_of("-0123456789") == 0) {
        out += value;
        return;
    }
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double, at
    // most 24 characters, whatever the locale: 007 becomes 7.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(*read));
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// The members of a row as JSON: the carried input values (as they stood, for a layer), then
// the results.
void appendRowMembers(std::string &b, const Row &row, const std::vector<Column> &results)
{
    // The cells must hold one value per carried name and then one per result, since both loops
    // index them unchecked.
    const std::size_t inputs = row.names ? row.names->size() : 0;
    for (std::size_t i = 0; i < inputs; ++i) {
        if (i)
            b += ", ";
        appendJsonString(b, (*row.names)[i]);
        b += ": ";
        // A layer's values keep their JSON type; input cells from a table are written as strings,
        // even those that look like numbers.
        if (!row.json.empty())
            b += row.json[i];
        else
            appendJsonString(b, row.cells[i]);
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (i || inputs)
            b += ", ";
        appendJsonString(b, results[i].name);
        b += ": ";
        appendJsonValue(b, row.cells[inputs + i], isAbsent(row, i), results[i].number);
    }
}

class JsonWriter : public Writer {
public:
    JsonWriter(Output &out, const std::vector<Column> &results)
        : out_(out)
        , results_(results)
    {
        // The bracket is out before any row, so end() is needed even without rows; the two then
        // make an empty array.
        out_.write("[");
    }
    void row(const Row &row) override
    {
        std::string &b = out_.buffer();
        b += first_ ? "\n  {" : ",\n  {";
        first_ = false;
        appendRowMembers(b, row, results_);
        if (!row.extraJson.empty()) {
            b += ", ";
            b += row.extraJson;
        }
        b += '}';
        out_.flushSometimes();
    }
    void end() override { out_.write(first_ ? "]\n" : "\n]\n"); }

private:
    Output &out_;
    std::vector<Column> results_;
    bool first_ = true;
};

class GeoJsonWriter : public Writer {
public:
    GeoJsonWriter(Output &out, const std::vector<Column> &results, const std::vector<JsonMember> *before)
        : out_(out)
        , results_(results)
    {
        std::string head = "{\"type\": \"FeatureCollection\"";
        if (before)
            appendMembers(head, *before);
        head += ", \"features\": [";
        out_.write(head);
    }
    void row(const Row &row) override
    {
        std::string &b = out_.buffer();
        b += first_ ? "\n" : ",\n";
        first_ = false;
        b += '{';
        // Both flags must be known before the first member is written, as the defaults for a
        // missing type or geometry come ahead of the row's own members.
        bool hasType = false, hasGeometry = false;
        if (row.members) {
            for (const JsonMember &m : *row.members) {
                hasType |= m.name == "type";
                hasGeometry |= m.name == "geometry";
            }
        }
        if (!hasType)
            b += "\"type\": \"Feature\", ";
        if (!hasGeometry)
            b += "\"geometry\": null, ";
        if (row.members) {
            for (const JsonMember &m : *row.members) {
                appendJsonString(b, m.name);
                b += ": ";
                b += m.value;
                b += ", ";
            }
        }
        // This object comes last in every feature, which is why each member above can end with a
        // comma.
        b += "\"properties\": {";
        appendRowMembers(b, row, results_);
        b += "}}";
        out_.flushSometimes();
    }
    void endWith(const std::vector<JsonMember> *after) override
    {
        std::string tail = first_ ? "]" : "\n]";
        if (after)
            appendMembers(tail, *after);
        tail += "}\n";
        out_.write(tail);
    }
    void end() override { endWith(nullptr); }

private:
    static void appendMembers(std::string &out, const std::vector<JsonMember> &members)
    {
        for (const JsonMember &m : members) {
            // The collection's type already stands at the head of the output; a second one would
            // repeat the key.
            if (m.name == "type")
                continue;
            out += ", ";
            appendJsonString(out, m.name);
            out += ": ";
            out += m.value;
        }
    }
    Output &out_;
    std::vector<Column> results_;
    bool first_ = true;
};

// Columns aligned to the widest value of the first rows; later rows that are wider push the
// line along rather than hold every row in memory.
class TableWriter : public Writer {
public:
    TableWriter(Output &out, const std::vector<Column> &results, const std::vector<std::string> &inputNames,
        const WriterOptions &options)
        : out_(out)
        , repair_(options.repairUtf8)
        , absent_(options.absentInTable)
        , measured_(options.tableMeasuredRows)
    {
        header_ = inputNames;
        right_.assign(inputNames.size(), false);
        for (const Column &c : results) {
            header_.push_back(c.name);
            right_.push_back(c.rightAligned);
        }
    }
    void row(const Row &row) override
    {
        const std::size_t inputs = row.names ? row.names->size() : 0;
        std::vector<std::string> cells;
        cells.reserve(row.cells.size());
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            if (i >= inputs && isAbsent(row, i - inputs))
                cells.push_back(absent_);
            else
                cells.push_back(repair_ ? validUtf8(row.cells[i]) : std::string(row.cells[i]));
        }
        // Empty widths mean that rows are still being measured. They are held as copies, because
        // the row's views need not last beyond this call.
        if (widths_.empty()) {
            held_.push_back(std::move(cells));
            if (held_.size() == measured_)
                release();
            return;
        }
        line(cells);
    }
    void end() override
    {
        // Fewer rows than the measured number are still held here. Without any rows the header
        // alone is printed.
        if (widths_.empty())
            release();
    }

private:
    void release()
    {
        widths_.assign(header_.size(), 0);
        const auto measure = [&](const std::vector<std::string> &cells) {
            for (std::size_t i = 0; i < cells.size() && i < widths_.size(); ++i)
                widths_[i] = std::max(widths_[i], displayWidth(cells[i]));
        };
        measure(header_);
        for (const auto &cells : held_)
            measure(cells);
        line(header_);
        for (const auto &cells : held_)
            line(cells);
        held_.clear();
    }
    void line(const std::vector<std::string> &cells)
    {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string_view v = cells[i];
            const std::size_t width = i < widths_.size() ? widths_[i] : 0;
            const std::size_t shown = displayWidth(v);
            // Tested before subtracting, as the sizes are unsigned: width 5 and a text of 2 give 3
            // spaces, a text of 7 gives none.
            const std::size_t pad = width > shown ? width - shown : 0;
            if (i < right_.size() && right_[i]) {
                text.append(pad, ' ');
                text += v;
            } else {
                text += v;
                text.append(pad, ' ');
            }
            if (i + 1 < cells.size())
                text += "  ";
        }
        // Padding of a left-aligned last column, or of empty cells at the end, would leave
        // trailing blanks.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        text += '\n';
        out_.write(text);
    }
    Output &out_;
    bool repair_;
    std::string absent_;
    std::size_t measured_;
    std::vector<std::string> header_;
    std::vector<bool> right_;
    std::vector<std::size_t> widths_;
    std::vector<std::vector<std::string>> held_;
};

} // namespace

// The writers keep a reference to `out`, so it must outlive them. Column names are copied, and the
// layer's members are written out during construction.
std::unique_ptr<Writer> makeWriter(Format format, Output &out, const std::vector<Column> &results,
    const std::vector<std::string> &inputNames, const WriterOptions &options)
{
    switch (format) {
    case Format::Table:
        return std::make_unique<TableWriter>(out, results, inputNames, options);
    case Format::Csv:
    case Format::AsInput:
        return std::make_unique<CsvWriter>(out, results, inputNames, options);
    case Format::Json:
        return std::make_unique<JsonWriter>(out, results);
    case Format::GeoJson:
        return std::make_unique<GeoJsonWriter>(out, results, options.layerMembers);
    }
    return nullptr;
}

} // namespace ped
