#include "cli/segments.h"

#include "cli/arguments.h"
#include "cli/inputs.h"
#include "cli/output.h"
#include "cli/standards.h"
#include "core/gradecolours.h"
#include "core/numbers.h"
#include "document/cp950.h"
#include "document/csvreader.h"
#include "document/geojsonreader.h"
#include "document/messages.h"
#include "document/pff.h"
#include "document/savefile.h"
#include "document/segments.h"
#include "document/standardcase.h"
#include "document/today.h"
#include "document/workspace.h"
#include "texts/texts.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ped {
namespace {

enum class Format { AsInput, Table, Csv, Json, GeoJson };

struct Options {
    std::string input;
    Format format = Format::AsInput;
    std::string out;
    std::string projectsDir;
    std::string levels;
    Language language = Language::Chinese;
    std::optional<std::string> standards; // --standard: names or "all"
};

// ---------------------------------------------------------------- command line

std::optional<Options> parseArguments(int argc, char **argv)
{
    Options o;
    chooseLanguageFirst(argc, argv);
    const auto finish = [](const std::string &arg) {
        if (arg == "-h" || arg == "--help") {
            std::fputs(text("Segments.usage").c_str(), stdout);
            return true;
        }
        if (arg == "--version") {
            std::printf("pedestrian-calc %s\n", PED_VERSION);
            return true;
        }
        return false;
    };
    const auto option = [&o](const std::string &name, const std::string &value) {
        if (name != "--lang" && name != "--format" && value.empty())
            throw badValue(name, value);
        if (name == "--segments") {
            o.input = value;
        } else if (name == "--format") {
            if (value == "table")
                o.format = Format::Table;
            else if (value == "csv")
                o.format = Format::Csv;
            else if (value == "json")
                o.format = Format::Json;
            else if (value == "geojson")
                o.format = Format::GeoJson;
            else
                throw badValue(name, value);
        } else if (name == "--out") {
            o.out = value;
        } else if (name == "--make-projects") {
            o.projectsDir = value;
        } else if (name == "--levels") {
            o.levels = value;
        } else if (name == "--standard") {
            o.standards = value;
        } else if (name == "--lang") {
            if (value == "zh")
                o.language = Language::Chinese;
            else if (value == "en")
                o.language = Language::English;
            else
                throw badValue(name, value);
        }
    };
    std::vector<std::string> files;
    if (!readArguments(argc, argv, { "--segments", "--format", "--out", "--make-projects", "--levels", "--lang", "--standard" },
            finish, option, files))
        return std::nullopt;
    if (!files.empty())
        throw UsageError { fillMessage(text("Segments.error.withFiles"), { files.front() }) };
    return o;
}

// ---------------------------------------------------------------- thresholds

void say(const std::string &line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}


// ---------------------------------------------------------------- where the results go

// Standard output, or a file that is replaced only when the whole output was written.
class Output {
public:
    std::optional<std::string> open(const std::string &path)
    {
        path_ = path;
        if (path.empty())
            return std::nullopt;
        file_.emplace();
        return file_->open(path);
    }
    void write(std::string_view bytes)
    {
        buffer_ += bytes;
        if (buffer_.size() >= (1 << 16))
            flush();
    }
    std::string &buffer() { return buffer_; }
    // Room for `count` more bytes at the end of the buffer, written through the pointer; keep()
    // then ends the buffer where the writing ended.
    char *extend(std::size_t count)
    {
        const std::size_t size = buffer_.size();
        buffer_.resize(size + count);
        return buffer_.data() + size;
    }
    void keep(const char *end)
    {
        buffer_.resize(static_cast<std::size_t>(end - buffer_.data()));
        if (buffer_.size() >= (1 << 16))
            flush();
    }
    void flush()
    {
        if (!error_ && !buffer_.empty()) {
            if (file_) {
                error_ = file_->write(buffer_);
            } else if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
                error_ = std::strerror(errno);
            }
        }
        buffer_.clear();
    }
    // Returns the reason when the output could not be written whole.
    std::optional<std::string> finish()
    {
        flush();
        if (!error_ && file_)
            error_ = file_->commit();
        if (!error_ && !file_ && std::fflush(stdout) != 0)
            error_ = std::strerror(errno);
        return error_;
    }
    // The output file, if any, stays as it was.
    void abandon()
    {
        file_.reset();
        buffer_.clear();
    }

private:
    std::string path_;
    std::optional<OutputFileStream> file_;
    std::string buffer_;
    std::optional<std::string> error_;
};

// One segment as every writer sees it: the input's columns that are carried, the results. The
// cells are views into the record read and the segment graded (and the row's own texts), which
// stay as they are until the writer has taken the row.
struct Row {
    const std::vector<std::string> *names = nullptr; // the carried input names
    std::vector<std::string_view> cells; // the carried input values, then the results
    // GeoJSON input: the feature's members other than its properties, and each carried
    // property's JSON text (parallel to names), written back as they stand.
    const std::vector<JsonMember> *members = nullptr;
    std::vector<std::string_view> json;
    // Result texts the segment does not hold: the description index, the standards' grades.
    std::string number;
    std::vector<std::string> grades;
};

// ---------------------------------------------------------------- the columns of a result

// The result columns of each segment, in output order: the program's own, then the grade under
// each chosen standard (grade_<name>), then the grade's colour and what went wrong. Every output
// format takes its names and values from here.
class ResultColumns {
public:
    explicit ResultColumns(StandardColumns standards)
        : standards_(std::move(standards))
    {
        names_ = segmentResultNames();
        for (const std::string &name : standards_.names())
            names_.push_back(name);
        standardCount_ = names_.size() - segmentResultNames().size();
        names_.push_back("los_colour");
        names_.push_back("error");
    }
    const std::vector<std::string> &names() const { return names_; }
    // Appends the segment's results to the row's cells (views into the segment and the row).
    void append(const GradedSegment &segment, Row &row) const
    {
        appendSegmentResults(segment, row.cells, row.number);
        if (!standards_.empty()) {
            row.grades.clear();
            if (segment.ok()) {
                // Graded as the project of the segment is graded under each standard.
                for (const std::optional<std::string> &grade : standards_.cells(standardCaseOf(Project(segment.project))))
                    row.grades.push_back(grade.value_or(std::string()));
            } else {
                row.grades.assign(standardCount_, std::string());
            }
            row.cells.insert(row.cells.end(), row.grades.begin(), row.grades.end());
        }
        row.cells.push_back(segment.ok() ? gradeColour(segment.project.losIndex).hex : std::string_view());
        row.cells.push_back(segment.error);
    }

private:
    StandardColumns standards_;
    std::vector<std::string> names_;
    std::size_t standardCount_ = 0;
};

// Results that are numbers in JSON; an empty cell is null.
bool isNumericResult(std::string_view name)
{
    return name == "flow_used" || name == "eff_width" || name == "flow_per_width" || name == "density"
        || name == "los_desc_index";
}

// A result as JSON: empty is null; a number stays a number where JSON can hold it as written.
void appendJsonValue(std::string &out, std::string_view value, bool numeric)
{
    if (value.empty())
        out += "null";
    else if (numeric && parseExtended(value))
        out += value;
    else
        appendJsonString(out, value);
}

// ---------------------------------------------------------------- writers

class Writer {
public:
    virtual ~Writer() = default;
    virtual void row(const Row &row) = 0;
    virtual void end() = 0;
};

class CsvWriter : public Writer {
public:
    CsvWriter(Output &out, const ResultColumns &results, const std::vector<std::string> &inputNames, char separator,
        bool byteOrderMark)
        : out_(out)
        , separator_(separator)
    {
        for (const char c : { '"', '\r', '\n', separator })
            quoted_[static_cast<unsigned char>(c)] = true;
        std::string &b = out_.buffer();
        if (byteOrderMark)
            b += "\xEF\xBB\xBF";
        std::vector<std::string_view> header(inputNames.begin(), inputNames.end());
        header.insert(header.end(), results.names().begin(), results.names().end());
        line(header);
    }
    void row(const Row &row) override { line(row.cells); }
    void end() override { }

private:
    // A field holding a quote, a line break or the separator is quoted, its quotes doubled.
    void line(const std::vector<std::string_view> &cells)
    {
        // Written straight into the output's buffer, with room for every field quoted.
        std::size_t most = 2;
        for (const std::string_view v : cells)
            most += 2 * v.size() + 3;
        char *p = out_.extend(most);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                *p++ = separator_;
            const std::string_view v = cells[i];
            char *const start = p;
            bool quote = false;
            for (const char c : v) {
                quote |= quoted_[static_cast<unsigned char>(c)];
                *p++ = c;
            }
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
    std::array<bool, 256> quoted_ {};
};

class JsonWriter : public Writer {
public:
    JsonWriter(Output &out, const ResultColumns &results)
        : out_(out)
        , results_(results)
    {
        out_.write("[");
    }
    void row(const Row &row) override
    {
        std::string &b = out_.buffer();
        b += first_ ? "\n  {" : ",\n  {";
        first_ = false;
        const std::size_t inputs = row.names->size();
        for (std::size_t i = 0; i < inputs; ++i) {
            if (i)
                b += ", ";
            appendJsonString(b, (*row.names)[i]);
            b += ": ";
            if (!row.json.empty())
                b += row.json[i];
            else
                appendJsonString(b, row.cells[i]);
        }
        const std::vector<std::string> &results = names();
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (i || inputs)
                b += ", ";
            appendJsonString(b, results[i]);
            b += ": ";
            appendJsonValue(b, row.cells[inputs + i], isNumericResult(results[i]));
        }
        b += '}';
        if (b.size() >= (1 << 16))
            out_.flush();
    }
    void end() override { out_.write(first_ ? "]\n" : "\n]\n"); }

private:
    const std::vector<std::string> &names() const { return results_.names(); }
    Output &out_;
    const ResultColumns &results_;
    bool first_ = true;
};

class GeoJsonWriter : public Writer {
public:
    GeoJsonWriter(Output &out, const ResultColumns &results, const std::vector<JsonMember> *before)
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
        b += "\"properties\": {";
        const std::size_t inputs = row.names->size();
        for (std::size_t i = 0; i < inputs; ++i) {
            if (i)
                b += ", ";
            appendJsonString(b, (*row.names)[i]);
            b += ": ";
            if (!row.json.empty())
                b += row.json[i];
            else
                appendJsonString(b, row.cells[i]);
        }
        const std::vector<std::string> &results = names();
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (i || inputs)
                b += ", ";
            appendJsonString(b, results[i]);
            b += ": ";
            appendJsonValue(b, row.cells[inputs + i], isNumericResult(results[i]));
        }
        b += "}}";
        if (b.size() >= (1 << 16))
            out_.flush();
    }
    void endWith(const std::vector<JsonMember> *after)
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
            if (m.name == "type")
                continue;
            out += ", ";
            appendJsonString(out, m.name);
            out += ": ";
            out += m.value;
        }
    }
    const std::vector<std::string> &names() const { return results_.names(); }
    Output &out_;
    const ResultColumns &results_;
    bool first_ = true;
};

// Columns aligned to the widest value of the first rows; later rows that are wider push the
// line along rather than hold every row in memory.
class TableWriter : public Writer {
public:
    TableWriter(Output &out, const ResultColumns &results, const std::vector<std::string> &inputNames)
        : out_(out)
    {
        header_ = inputNames;
        for (const std::string &n : results.names())
            header_.push_back(n);
        numeric_.assign(header_.size(), false);
        for (std::size_t i = inputNames.size(); i < header_.size(); ++i)
            numeric_[i] = isNumericResult(header_[i]);
    }
    void row(const Row &row) override
    {
        if (widths_.empty()) {
            held_.emplace_back(row.cells.begin(), row.cells.end());
            if (held_.size() == kHeld)
                release();
            return;
        }
        line(row.cells);
    }
    void end() override
    {
        if (widths_.empty())
            release();
    }

private:
    static constexpr std::size_t kHeld = 200;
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
    template <typename Cells> void line(const Cells &cells)
    {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string_view v = cells[i];
            const std::size_t width = i < widths_.size() ? widths_[i] : 0;
            const std::size_t shown = displayWidth(v);
            const std::size_t pad = width > shown ? width - shown : 0;
            if (i < numeric_.size() && numeric_[i]) {
                text.append(pad, ' ');
                text += v;
            } else {
                text += v;
                text.append(pad, ' ');
            }
            if (i + 1 < cells.size())
                text += "  ";
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        text += '\n';
        out_.write(text);
    }
    Output &out_;
    std::vector<std::string> header_;
    std::vector<bool> numeric_;
    std::vector<std::size_t> widths_;
    std::vector<std::vector<std::string>> held_;
};

// ---------------------------------------------------------------- project files

class ProjectFolder {
public:
    ProjectFolder(std::string dir, const LevelTables &tables)
        : dir_(std::move(dir))
        , tables_(tables)
        , today_(today())
    {
    }
    bool prepare()
    {
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        if (ec || !std::filesystem::is_directory(dir_)) {
            say(fillMessage(text("Calc.error.outputFolder"), { dir_, ec ? ec.message() : std::string() }));
            return false;
        }
        return true;
    }
    // Returns the reason when the project could not be written, with the path it was meant for.
    std::optional<std::pair<std::string, std::string>> write(const GradedSegment &segment, long place)
    {
        const std::string stem = safeProjectStem(segment.id, place);
        std::string name = stem + ".PFF";
        // Names differing only in case are one file on the systems projects travel to.
        for (int n = 2; !taken_.insert(folded(name)).second; ++n)
            name = stem + "-" + std::to_string(n) + ".PFF";
        const std::string path = (std::filesystem::path(dir_) / name).string();
        const WriteResult encoded = encodeProject(segmentProject(segment, tables_, today_));
        if (!encoded.ok())
            return std::pair { path, encoded.message() };
        if (std::optional<std::string> error = writeOutputFile(path, encoded.bytes))
            return std::pair { path, *error };
        return std::nullopt;
    }

private:
    static std::string folded(std::string name)
    {
        for (char &c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return name;
    }
    std::string dir_;
    const LevelTables &tables_;
    CalendarDate today_;
    std::set<std::string> taken_;
};

// ---------------------------------------------------------------- grading on two threads

// Rows are graded a batch at a time. While the program's own thread reads the next batch and
// writes the last one, a second thread grades the batch between them, and the first joins in
// once it is done with its part; rows are taken one at a time from the batch, so neither waits
// long for the other. Grading a row touches nothing but the row (and tables only read), and all
// the rest (messages, outputs, project files) stays on the program's thread, in input order.
class BatchGrader {
public:
    // Grades a row; `helper` says which thread: 0 the program's own, 1 the second.
    using GradeRow = std::function<void(std::size_t row, int helper)>;

    // Without `helper` every row is graded on the calling thread.
    explicit BatchGrader(bool helper)
    {
        if (helper)
            worker_ = std::thread([this] { work(); });
    }
    ~BatchGrader()
    {
        if (worker_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                stop_ = true;
            }
            changed_.notify_all();
            worker_.join();
        }
    }
    BatchGrader(const BatchGrader &) = delete;
    BatchGrader &operator=(const BatchGrader &) = delete;

    // Lets the second thread start on rows 0 to count - 1.
    void start(std::size_t count, GradeRow grade)
    {
        {
            const std::lock_guard lock(mutex_);
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            grade_ = std::move(grade);
            pending_ = true;
        }
        changed_.notify_all();
    }
    // Grades what is left of the rows started and returns once every one is graded.
    void finish()
    {
        take(0);
        std::unique_lock lock(mutex_);
        pending_ = false; // taken by no one, if the second thread never came to it
        changed_.wait(lock, [this] { return !busy_; });
    }

private:
    // Rows are taken a few at a time: neighbours stay with one thread, and the threads meet
    // less often on the counter.
    void take(int helper)
    {
        constexpr std::size_t kTaken = 16;
        for (std::size_t first; (first = next_.fetch_add(kTaken, std::memory_order_relaxed)) < count_;)
            for (std::size_t row = first; row < std::min(first + kTaken, count_); ++row)
                grade_(row, helper);
    }
    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_)
                return;
            pending_ = false;
            busy_ = true;
            lock.unlock();
            take(1);
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool pending_ = false; // rows started that the second thread has not come to
    bool busy_ = false; // the second thread is grading
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_ { 0 };
    GradeRow grade_;
};

// Rows graded together: at most so many, and no more bytes than these once a batch has one row,
// so that memory stays bounded by the batch (and the widest row), not the file. A row's place
// in a batch that held more than kKeptRowBytes gives the memory back before it is used again.
// Features take far longer to read than table rows and hold more: fewer make a batch.
constexpr std::size_t kBatchRows = 1024;
constexpr std::size_t kBatchFeatures = 256;
constexpr std::size_t kBatchBytes = 1 << 20;
constexpr std::size_t kKeptRowBytes = 4096;

// Two threads where the machine has two processors and the table more than one batch.
bool gradeOnTwoThreads()
{
    return std::thread::hardware_concurrency() > 1;
}

// ---------------------------------------------------------------- the run

struct Tally {
    long graded = 0;
    long failed = 0;
    bool projectsFailed = false;
};

// The input's first bytes are read ahead to tell its kind; the source hands them out first.
ByteSource withHead(std::string head, int fd)
{
    return [head = std::move(head), pos = std::size_t { 0 }, rest = descriptorSource(fd)](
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

std::unique_ptr<Writer> makeWriter(Format format, Output &out, const ResultColumns &results,
    const std::vector<std::string> &names, char separator, bool byteOrderMark, const std::vector<JsonMember> *before)
{
    switch (format) {
    case Format::Table:
        return std::make_unique<TableWriter>(out, results, names);
    case Format::Csv:
    case Format::AsInput:
        return std::make_unique<CsvWriter>(out, results, names, separator, byteOrderMark);
    case Format::Json:
        return std::make_unique<JsonWriter>(out, results);
    case Format::GeoJson:
        return std::make_unique<GeoJsonWriter>(out, results, before);
    }
    return nullptr;
}

int gradeCsv(const Options &o, ByteSource source, const LevelTables &tables, const ResultColumns &results, Output &out,
    std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped)
{
    CsvReader reader(std::move(source));
    CsvRecord record;
    CsvReader::Status status = reader.next(record);
    if (status == CsvReader::Status::End) {
        say(fillMessage(text("Segments.error.empty"), { o.input }));
        return 1;
    }
    if (status == CsvReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        return 1;
    }
    const std::vector<std::string> names = record.fields;
    const SegmentColumns columns = mapSegmentColumns(names);
    const bool anyKnown = std::any_of(columns.column.begin(), columns.column.end(), [](int c) { return c >= 0; });
    if (!anyKnown) {
        say(fillMessage(text("Segments.error.noKnownColumn"), { o.input }));
        return 1;
    }
    std::string problem = columns.error.empty() ? missingSegmentColumns(columns) : columns.error;
    if (record.undecodable >= 0)
        problem = names[static_cast<std::size_t>(record.undecodable)] + ": " + text("Segments.value.undecodable");
    if (!problem.empty()) {
        say(fillMessage(text("Segments.error.header"), { o.input, std::to_string(record.line), problem }));
        return 1;
    }

    std::vector<std::string> carriedNames;
    std::vector<std::size_t> carried;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (columns.carried[i]) {
            carriedNames.push_back(names[i]);
            carried.push_back(i);
        }
    // A table kept with a decimal comma is separated by semicolons.
    const bool decimalComma = reader.separator() == ';';
    // A table that began with a byte-order mark (as spreadsheets write UTF-8) gets one back.
    const bool byteOrderMark = reader.byteOrderMark();
    std::unique_ptr<Writer> writer = makeWriter(o.format, out, results, carriedNames, reader.separator(), byteOrderMark, nullptr);

    struct Graded {
        CsvRecord record;
        std::size_t bytes = 0; // of the record
        std::vector<std::string_view> cells;
        GradedSegment segment; // reused batch after batch
    };
    // Reads up to a batch of rows; `status` says why it stopped short.
    const auto read = [&](std::vector<Graded> &batch) {
        std::size_t count = 0;
        for (std::size_t bytes = 0; count < kBatchRows && bytes < kBatchBytes; ++count) {
            if (count == batch.size())
                batch.emplace_back(); // places are made as rows come: a short table needs few
            Graded &g = batch[count];
            if (g.bytes > kKeptRowBytes)
                g.record = CsvRecord {};
            if ((status = reader.next(g.record)) != CsvReader::Status::Record)
                break;
            g.bytes = 0;
            for (const std::string &field : g.record.fields)
                g.bytes += field.size();
            bytes += g.bytes;
        }
        return count;
    };
    const auto grade = [&](Graded &g) {
        const CsvRecord &record = g.record;
        g.cells.assign(record.fields.begin(), record.fields.end());
        if (record.fields.size() > names.size()) {
            g.segment = GradedSegment {};
            g.segment.error = fillMessage(
                text("Segments.row.extraFields"), { std::to_string(record.fields.size()), std::to_string(names.size()) });
        } else if (record.undecodable >= 0) {
            g.segment = GradedSegment {};
            g.segment.error = names[static_cast<std::size_t>(record.undecodable)] + ": " + text("Segments.value.undecodable");
        } else {
            gradeSegmentInto({ g.cells, names }, columns, tables, decimalComma, g.segment);
        }
    };
    Row row;
    row.names = &carriedNames;
    const auto write = [&](const Graded &g) {
        const CsvRecord &record = g.record;
        const GradedSegment &segment = g.segment;
        row.cells.clear();
        for (std::size_t i : carried)
            row.cells.push_back(i < g.cells.size() ? g.cells[i] : std::string_view());
        results.append(segment, row);
        writer->row(row);
        ++tally.graded;
        if (!segment.ok()) {
            ++tally.failed;
            say(fillMessage(text("Segments.error.row"), { o.input, std::to_string(record.line), segment.error }));
        } else if (projects) {
            if (auto failure = projects->write(segment, record.line)) {
                say(fillMessage(text("Segments.error.project"),
                    { o.input, std::to_string(record.line), failure->first, failure->second }));
                tally.projectsFailed = true;
            }
        }
    };

    // While one batch is graded, the next is read; then the next is graded while the first is
    // written.
    std::array<std::vector<Graded>, 2> batches;
    for (std::vector<Graded> &batch : batches)
        batch.reserve(kBatchRows);
    std::array<std::size_t, 2> counts {};
    const auto gradeIn = [&grade](std::vector<Graded> &batch) {
        return [&batch, &grade](std::size_t i, int) { grade(batch[i]); };
    };
    counts[0] = read(batches[0]);
    BatchGrader grader(status == CsvReader::Status::Record && gradeOnTwoThreads());
    grader.start(counts[0], gradeIn(batches[0]));
    for (std::size_t now = 0; counts[now] > 0; now = 1 - now) {
        const std::size_t after = 1 - now;
        counts[after] = status == CsvReader::Status::Record ? read(batches[after]) : 0;
        grader.finish();
        if (counts[after] > 0)
            grader.start(counts[after], gradeIn(batches[after]));
        for (std::size_t i = 0; i < counts[now]; ++i)
            write(batches[now][i]);
    }
    grader.finish();
    writer->end();
    if (status == CsvReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        stopped = true;
    }
    return 0;
}

int gradeGeoJson(const Options &o, ByteSource source, const LevelTables &tables, const ResultColumns &results,
    Output &out,
    std::optional<ProjectFolder> &projects, Tally &tally, bool &stopped)
{
    GeoJsonReader reader(std::move(source));
    GeoJsonReader::Status status = GeoJsonReader::Status::Feature;
    struct Graded {
        GeoJsonFeatureText text;
        GeoJsonFeature feature;
        std::vector<std::string> names;
        std::vector<std::string_view> cells; // the property texts, by property
        SegmentColumns columns;
        std::string problem;
        GradedSegment segment; // reused batch after batch
    };
    // Reads up to a batch of features; `status` says why it stopped short.
    const auto read = [&](std::vector<Graded> &batch) {
        std::size_t count = 0;
        for (std::size_t bytes = 0; count < kBatchFeatures && bytes < kBatchBytes; ++count) {
            if (count == batch.size())
                batch.emplace_back();
            Graded &g = batch[count];
            if (g.text.json.size() > kKeptRowBytes) {
                g.text = GeoJsonFeatureText {};
                g.feature = GeoJsonFeature {};
            }
            if ((status = reader.next(g.text)) != GeoJsonReader::Status::Feature)
                break;
            bytes += g.text.json.size();
        }
        return count;
    };
    const Format format = o.format == Format::AsInput ? Format::GeoJson : o.format;

    // Which property holds which input: mapped again only when the names change, by each thread
    // for its own features.
    struct Mapping {
        std::vector<std::string> names;
        SegmentColumns columns;
    };
    std::array<Mapping, 2> mappings;
    const auto grade = [&](Graded &g, int helper) {
        g.feature = parseGeoJsonFeature(g.text.json);
        g.names.clear();
        g.cells.clear();
        for (const FeatureProperty &p : g.feature.properties) {
            g.names.push_back(p.name);
            g.cells.push_back(p.text);
        }
        Mapping &mapping = mappings[static_cast<std::size_t>(helper)];
        if (g.names != mapping.names || mapping.names.empty()) {
            mapping.columns = mapSegmentColumns(g.names);
            mapping.names = g.names;
        }
        g.columns = mapping.columns;
        g.problem.clear();
        if (!g.feature.error.empty()) {
            g.problem = g.feature.error;
        } else if (!g.columns.error.empty()) {
            g.problem = g.columns.error;
        } else {
            for (const FeatureProperty &p : g.feature.properties) {
                if (!p.isStructured)
                    continue;
                const SegmentColumns one = mapSegmentColumns({ p.name });
                const bool known = !one.obstacles.empty()
                    || std::any_of(one.column.begin(), one.column.end(), [](int c) { return c >= 0; });
                if (known)
                    g.problem += (g.problem.empty() ? "" : "; ") + p.name + ": " + text("Segments.value.structured");
            }
        }
        if (g.problem.empty()) {
            gradeSegmentInto({ g.cells, g.names }, g.columns, tables, false, g.segment);
        } else {
            g.segment = GradedSegment {};
            g.segment.error = g.problem;
        }
    };

    // The table formats take their columns from the first feature's properties.
    std::vector<std::string> tableNames;
    bool haveTableNames = false;
    std::set<std::string> warned;

    std::unique_ptr<Writer> writer;
    GeoJsonWriter *layer = nullptr;
    std::vector<std::string> carriedNames;
    Row row;
    const auto write = [&](const Graded &g) {
        const GeoJsonFeature &feature = g.feature;
        const std::vector<std::string> &names = g.names;
        const SegmentColumns &columns = g.columns;
        const GradedSegment &segment = g.segment;
        if (!haveTableNames) {
            haveTableNames = true;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (columns.carried.size() > i && columns.carried[i])
                    tableNames.push_back(names[i]);
            writer = makeWriter(format, out, results, tableNames, ',', false, &reader.membersBefore());
            if (format == Format::GeoJson)
                layer = static_cast<GeoJsonWriter *>(writer.get());
        }

        row.cells.clear();
        row.json.clear();
        row.members = nullptr;
        if (format == Format::GeoJson || format == Format::Json) {
            // Each feature keeps its own properties, as JSON.
            carriedNames.clear();
            for (std::size_t i = 0; i < feature.properties.size(); ++i) {
                if (columns.carried.size() > i && !columns.carried[i])
                    continue;
                carriedNames.push_back(feature.properties[i].name);
                row.cells.push_back(feature.properties[i].text);
                row.json.push_back(feature.properties[i].json);
            }
            row.names = &carriedNames;
            row.members = &feature.members;
            if (!feature.error.empty())
                row.members = nullptr;
        } else {
            for (const std::string &name : tableNames) {
                const auto at = std::find(names.begin(), names.end(), name);
                row.cells.push_back(
                    at == names.end() ? std::string_view() : g.cells[static_cast<std::size_t>(at - names.begin())]);
            }
            for (std::size_t i = 0; i < names.size(); ++i) {
                if ((columns.carried.size() > i && !columns.carried[i])
                    || std::find(tableNames.begin(), tableNames.end(), names[i]) != tableNames.end())
                    continue;
                if (warned.insert(names[i]).second)
                    say(fillMessage(text("Segments.warning.extraProperty"),
                        { o.input, std::to_string(g.text.index), names[i] }));
            }
            row.names = &tableNames;
        }
        results.append(segment, row);
        writer->row(row);
        ++tally.graded;
        if (!segment.ok()) {
            ++tally.failed;
            say(fillMessage(text("Segments.error.feature"),
                { o.input, std::to_string(g.text.index), std::to_string(g.text.line), segment.error }));
        } else if (projects) {
            if (auto failure = projects->write(segment, g.text.index)) {
                say(fillMessage(text("Segments.error.projectFeature"),
                    { o.input, std::to_string(g.text.index), failure->first, failure->second }));
                tally.projectsFailed = true;
            }
        }
    };

    // Batches as for a table: read, graded (read by Qt's parser, too) on two threads, written.
    std::array<std::vector<Graded>, 2> batches;
    for (std::vector<Graded> &batch : batches)
        batch.reserve(kBatchFeatures);
    std::array<std::size_t, 2> counts {};
    const auto gradeIn = [&grade](std::vector<Graded> &batch) {
        return [&batch, &grade](std::size_t i, int helper) { grade(batch[i], helper); };
    };
    counts[0] = read(batches[0]);
    if (counts[0] == 0 && status == GeoJsonReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        return 1;
    }
    BatchGrader grader(status == GeoJsonReader::Status::Feature && gradeOnTwoThreads());
    grader.start(counts[0], gradeIn(batches[0]));
    for (std::size_t now = 0; counts[now] > 0; now = 1 - now) {
        const std::size_t after = 1 - now;
        counts[after] = status == GeoJsonReader::Status::Feature ? read(batches[after]) : 0;
        grader.finish();
        if (counts[after] > 0)
            grader.start(counts[after], gradeIn(batches[after]));
        for (std::size_t i = 0; i < counts[now]; ++i)
            write(batches[now][i]);
    }
    grader.finish();
    if (!writer) {
        writer = makeWriter(format, out, results, tableNames, ',', false, &reader.membersBefore());
        if (format == Format::GeoJson)
            layer = static_cast<GeoJsonWriter *>(writer.get());
    }
    if (status == GeoJsonReader::Status::Failed) {
        say(fillMessage(text("Segments.error.stopped"), { o.input, std::to_string(reader.errorLine()), reader.error() }));
        stopped = true;
    }
    if (layer)
        layer->endWith(&reader.membersAfter());
    else
        writer->end();
    return 0;
}

int run(const Options &o)
{
    const std::optional<Thresholds> tables = loadThresholds(o.levels, say);
    if (!tables)
        return 1;
    // The standard files only when grades under them are asked for.
    std::optional<CalcStandards> standards;
    std::vector<const Standard *> chosen;
    if (o.standards) {
        standards = loadCalcStandards(tables->tables, tables->path, standardFolders(dataFolders()), say);
        try {
            chosen = chooseStandards(*o.standards, *standards);
        } catch (const UsageError &e) {
            return reportUsageError(e);
        }
    }
    const ResultColumns results { StandardColumns(chosen) };

    // The output replaces its file only at the end: were that file the input (by any name, link
    // or hard link), the input would be lost, so such an output is refused before anything is read.
    if (o.input != "-" && !o.out.empty()) {
        const RunInputs inputs({ o.input });
        if (const std::string *input = inputs.at(o.out)) {
            say(fillMessage(text("Calc.error.outputIsInput"), { o.out, *input }));
            return 1;
        }
    }

    // The input: a file (or "-", standard input), read ahead far enough to tell CSV from GeoJSON.
    int fd = STDIN_FILENO;
    if (o.input != "-") {
        fd = ::open(o.input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st { };
        if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            say(fillMessage(text("Segments.error.open"), { o.input, std::strerror(fd < 0 ? errno : EISDIR) }));
            if (fd >= 0)
                ::close(fd);
            return 1;
        }
        // Opened without blocking so that a pipe without a writer cannot hang the open; read
        // with blocking.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd != STDIN_FILENO)
                ::close(fd);
        }
    } closer { fd };

    std::string head(1 << 12, '\0');
    std::size_t got = 0;
    ByteSource raw = descriptorSource(fd);
    std::string readError;
    while (got < head.size()) {
        const long n = raw(head.data() + got, head.size() - got, readError);
        if (n < 0) {
            say(fillMessage(text("Segments.error.open"), { o.input, readError }));
            return 1;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    std::string_view start = head;
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        say(fillMessage(text("Segments.error.empty"), { o.input }));
        return 1;
    }
    const bool json = start[first] == '{' || start[first] == '[';
    if (!json && start.find('\0') != std::string_view::npos) {
        say(fillMessage(text("Segments.error.notSegments"), { o.input }));
        return 1;
    }

    std::optional<ProjectFolder> projects;
    if (!o.projectsDir.empty()) {
        projects.emplace(o.projectsDir, tables->tables);
        if (!projects->prepare())
            return 1;
    }
    Output out;
    if (std::optional<std::string> error = out.open(o.out)) {
        say(fillMessage(text("Segments.error.out"), { o.out, *error }));
        return 1;
    }

    Tally tally;
    bool stopped = false;
    ByteSource source = withHead(std::move(head), fd);
    const int status = json ? gradeGeoJson(o, std::move(source), tables->tables, results, out, projects, tally, stopped)
                            : gradeCsv(o, std::move(source), tables->tables, results, out, projects, tally, stopped);
    if (status != 0)
        return status;
    // An input that could not be read to its end never replaces an earlier output file.
    if (stopped && !o.out.empty())
        out.abandon();
    else if (std::optional<std::string> error = out.finish()) {
        say(fillMessage(text("Segments.error.out"), { o.out.empty() ? std::string("-") : o.out, *error }));
        return 1;
    }
    if (tally.failed)
        say(fillMessage(text("Segments.summary"), { o.input, std::to_string(tally.graded), std::to_string(tally.failed) }));
    return tally.failed || stopped || tally.projectsFailed ? 1 : 0;
}

} // namespace

bool wantsSegments(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--segments" || arg.starts_with("--segments="))
            return true;
    }
    return false;
}

int runSegments(int argc, char **argv)
{
    std::optional<Options> options;
    try {
        options = parseArguments(argc, argv);
    } catch (const UsageError &e) {
        return reportUsageError(e);
    }
    if (!options)
        return 0;
    setLanguage(options->language);
    return run(*options);
}

} // namespace ped
