#include "core/counts.h"

#include "core/files.h"
#include "core/numbers.h"
#include "core/trim.h"

#include <charconv>
#include <cmath>

namespace ped {

namespace {

// A field of a spreadsheet's CSV: blanks around it and one pair of quotes removed.
std::string_view unquote(std::string_view s)
{
    s = trimBlanks(s);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = trimBlanks(s.substr(1, s.size() - 2));
    return s;
}

CountsResult failure(CountField field, CountFault fault, std::string_view text = {}, int line = 0)
{
    return { std::nullopt, CountError { field, fault, line, std::string(text) } };
}

struct FactorValue {
    double value = 0;
    std::optional<CountFault> fault;
};

FactorValue parsePeakHourFactor(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    if (t.empty())
        return { 0, CountFault::Empty };
    const std::optional<long double> v = parseExtended(t);
    if (!v)
        return { 0, CountFault::NotANumber };
    // Exact at both ends: 0.25 and 1 are allowed.
    if (!(*v >= 0.25L && *v <= 1.0L))
        return { 0, CountFault::OutOfRange };
    return { double(*v), std::nullopt };
}

} // namespace

CountValue parseCount(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    if (t.empty())
        return { 0, CountFault::Empty };
    const std::optional<long double> v = parseExtended(t);
    if (!v || !std::isfinite(double(*v)))
        return { 0, CountFault::NotANumber };
    if (*v < 0)
        return { 0, CountFault::Negative };
    return { double(*v) + 0.0, std::nullopt }; // "-0" counts as 0
}

double flowOfHourlyCount(double count, double peakHourFactor)
{
    return count / (60.0 * peakHourFactor);
}

double flowOfFifteenMinuteCount(double count)
{
    return count / 15.0;
}

CountsResult flowFromHourlyCount(std::string_view count, std::string_view peakHourFactor)
{
    const CountValue c = parseCount(count);
    if (c.fault)
        return failure(CountField::HourlyCount, *c.fault, count);
    const FactorValue phf = parsePeakHourFactor(peakHourFactor);
    if (phf.fault)
        return failure(CountField::PeakHourFactor, *phf.fault, peakHourFactor);
    PeakFlow peak;
    peak.flow = flowOfHourlyCount(c.value, phf.value);
    return { peak, std::nullopt };
}

CountsResult flowFromFifteenMinuteCount(std::string_view count)
{
    const CountValue c = parseCount(count);
    if (c.fault)
        return failure(CountField::FifteenMinuteCount, *c.fault, count);
    PeakFlow peak;
    peak.flow = flowOfFifteenMinuteCount(c.value);
    return { peak, std::nullopt };
}

CountsResult flowFromIntervals(const std::vector<IntervalRow> &rows, int minutes, std::string_view peakHourFactor)
{
    if (minutes != 5 && minutes != 15 && minutes != 60)
        return failure(CountField::IntervalLength, CountFault::OutOfRange, std::to_string(minutes));
    if (rows.empty())
        return failure(CountField::IntervalCounts, CountFault::TooFew);
    if (rows.size() > std::size_t(kMostIntervals))
        return failure(CountField::IntervalCounts, CountFault::TooMany, {}, rows[kMostIntervals].line);
    std::vector<double> counts;
    counts.reserve(rows.size());
    for (const IntervalRow &row : rows) {
        const CountValue c = parseCount(row.count);
        if (c.fault)
            return failure(CountField::IntervalCounts, *c.fault, row.count, row.line);
        counts.push_back(c.value);
    }
    double phf = 1;
    if (minutes == 60) {
        const FactorValue f = parsePeakHourFactor(peakHourFactor);
        if (f.fault)
            return failure(CountField::PeakHourFactor, *f.fault, peakHourFactor);
        phf = f.value;
    }
    // Intervals that together make 15 minutes (for 60-minute intervals: one hour, one interval).
    const int span = minutes == 5 ? 3 : 1;
    if (counts.size() < std::size_t(span))
        return failure(CountField::IntervalCounts, CountFault::TooFew);
    PeakFlow peak;
    double best = -1;
    for (std::size_t first = 0; first + span <= counts.size(); ++first) {
        double sum = 0;
        for (int k = 0; k < span; ++k)
            sum += counts[first + k];
        if (!std::isfinite(sum))
            return failure(CountField::IntervalCounts, CountFault::TooLarge, {}, rows[first + span - 1].line);
        if (sum > best) {
            best = sum;
            peak.peakFirst = int(first);
        }
    }
    peak.peakLength = span;
    peak.flow = minutes == 60 ? flowOfHourlyCount(best, phf) : flowOfFifteenMinuteCount(best);
    for (double c : counts)
        peak.intervalFlows.push_back(c / minutes);
    return { peak, std::nullopt };
}

IntervalText parseIntervalText(std::string_view text)
{
    IntervalText result;
    // A byte-order mark at the start of a file saved by a spreadsheet.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int line = 0;
    bool firstRow = true;
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        // A line ends with LF, CR LF or a lone CR (as old spreadsheets on the Mac write them).
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view raw = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        ++line;
        const std::string_view content = trimBlanks(raw);
        if (content.empty())
            continue;
        // Fields split at the first of comma, semicolon and tab outside quotes.
        fields.clear();
        char separator = 0;
        bool quoted = false;
        std::size_t from = 0;
        for (std::size_t i = 0; i < content.size(); ++i) {
            const char c = content[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (separator ? c == separator : (c == ',' || c == ';' || c == '\t'))) {
                separator = c;
                fields.push_back(content.substr(from, i - from));
                from = i + 1;
            }
        }
        fields.push_back(content.substr(from));
        // Empty fields at the end (a spreadsheet's unused columns) hold nothing; any other field
        // beyond the count would be lost.
        while (fields.size() > 2 && unquote(fields.back()).empty())
            fields.pop_back();
        if (fields.size() > 2) {
            result.error = CountError { CountField::IntervalCounts, CountFault::ExtraFields, line, std::string(content) };
            result.rows.clear();
            return result;
        }
        IntervalRow row;
        row.line = line;
        if (fields.size() == 1) {
            row.count = std::string(unquote(fields[0]));
        } else {
            row.time = std::string(unquote(fields[0]));
            row.count = std::string(unquote(fields[1]));
        }
        // A heading names its columns: it never starts with a digit (a first row "07:00,4l0" is a
        // count with a typo).
        const std::string_view lead = unquote(fields[0]);
        const bool leadingDigit = !lead.empty() && lead.front() >= '0' && lead.front() <= '9';
        const bool heading = firstRow && !leadingDigit && parseCount(row.count).fault == CountFault::NotANumber;
        firstRow = false;
        if (heading)
            continue;
        if (result.rows.size() == std::size_t(kMostIntervals)) {
            result.error = CountError { CountField::IntervalCounts, CountFault::TooMany, line, {} };
            result.rows.clear();
            return result;
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

IntervalText readIntervalFile(const std::string &path, std::string *readError)
{
    const FileContents file = readWholeFile(path, std::size_t(kMostCountsFileBytes));
    // Tested before the missing bytes, because a file over the limit has no bytes either and would
    // otherwise be reported as a read error.
    if (file.tooLarge) {
        IntervalText result;
        result.error = CountError { CountField::IntervalCounts, CountFault::TooMany, 0, {} };
        return result;
    }
    if (!file.bytes) {
        if (readError)
            *readError = file.error;
        return {};
    }
    return parseIntervalText(*file.bytes);
}

std::string flowText(double flow)
{
    // Halves round up, as a person rounding the flow by hand would (35.25 gives 35.3). A flow
    // this large has no tenths to round (and ten times it might not be a number).
    const double rounded = std::fabs(flow) < 1e15 ? std::floor(flow * 10 + 0.5) / 10 : flow;
    char buffer[512]; // the largest double written in full
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 1);
    if (ec != std::errc())
        return {};
    return std::string(buffer, end);
}

} // namespace ped
