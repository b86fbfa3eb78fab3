#pragma once
// Peak flow rates from pedestrian counts. Grades are read at the peak 15-minute flow rate: an
// hourly count averaged over the hour understates it (by about 15 % at a peak hour factor of
// 0.85), so counts are converted here before they go into a flow field.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

constexpr double kDefaultPeakHourFactor = 0.85;
constexpr double kLowestPeakHourFactor = 0.25;
constexpr double kHighestPeakHourFactor = 1.0;
// The most interval rows a list may hold (a week of 5-minute counts is 2,016).
constexpr int kMostIntervals = 10000;
// The largest counts file read.
constexpr long long kMostCountsFileBytes = 1 << 20;

// The input a fault is in.
enum class CountField { HourlyCount, PeakHourFactor, FifteenMinuteCount, IntervalCounts, IntervalLength };

enum class CountFault {
    Empty, // nothing given
    NotANumber, // not a decimal number
    Negative, // below zero
    OutOfRange, // a peak hour factor outside 0.25 to 1, an interval length other than 5, 15, 60
    TooFew, // fewer intervals than the peak needs (three 5-minute ones, or none at all)
    TooMany, // more than kMostIntervals rows, or a file larger than kMostCountsFileBytes
    TooLarge, // counts whose sum is beyond what a number holds
    ExtraFields, // a row with more fields than a time and a count
};

struct CountError {
    CountField field;
    CountFault fault;
    int line = 0; // for a list: the line of the text or file the fault is on (1-based), else 0
    std::string text; // the offending text, as given
};

// One row of an interval list: the time it starts (as given, may be empty) and its count text.
struct IntervalRow {
    std::string time;
    std::string count;
    int line = 0; // 1-based line of the text it came from
};

// A peak flow rate, and for an interval list the flow of every interval and which of them make
// the peak.
struct PeakFlow {
    double flow = 0; // people per minute at the peak 15-minute rate
    std::vector<double> intervalFlows; // each interval's count per minute of its length
    int peakFirst = -1; // first interval of the peak
    int peakLength = 0; // how many intervals make the peak
};

struct CountsResult {
    std::optional<PeakFlow> peak;
    std::optional<CountError> error; // set exactly when peak is not
};

// A count: a decimal number of 0 or more (blanks around it are ignored).
struct CountValue {
    double value = 0;
    std::optional<CountFault> fault;
};
CountValue parseCount(std::string_view text);

// The peak 15-minute flow rate (people per minute) of counts already read and checked: of an
// hourly count and its peak hour factor count / (60 × factor), of one 15-minute count count / 15.
// Every flow from counts is computed here, whoever read the counts.
double flowOfHourlyCount(double count, double peakHourFactor);
double flowOfFifteenMinuteCount(double count);

// An hourly count V and a peak hour factor: V / (60 × PHF) per minute.
CountsResult flowFromHourlyCount(std::string_view count, std::string_view peakHourFactor);
// One 15-minute count: count / 15 per minute.
CountsResult flowFromFifteenMinuteCount(std::string_view count);
// A list of interval counts of 5, 15 or 60 minutes. The peak: of 15-minute intervals the highest;
// of 5-minute intervals the highest sum of three in a row; of 60-minute intervals the highest
// hour with the peak hour factor (used only for 60-minute intervals). The first of equal peaks
// is taken.
CountsResult flowFromIntervals(const std::vector<IntervalRow> &rows, int minutes, std::string_view peakHourFactor);

// The rows of a pasted column or a counts file: one row per non-blank line (lines end with LF,
// CR LF or CR), either a count alone or "time,count" (separated by a comma, a semicolon or a tab,
// whichever comes first; fields may be quoted). A first line that does not start with a digit
// and whose count is not a number is a heading and skipped. Fails with ExtraFields for a row
// with a further field that is not empty, and with TooMany past kMostIntervals rows.
struct IntervalText {
    std::vector<IntervalRow> rows;
    std::optional<CountError> error;
};
IntervalText parseIntervalText(std::string_view text);
// Reads a counts file (at most kMostCountsFileBytes) and parses it; `readError` says why a file
// could not be read (then the result has no rows and no error).
IntervalText readIntervalFile(const std::string &path, std::string *readError);

// A flow from counts as the flow fields take it: one decimal, "." whatever the locale ("35.3").
// A count is whole people, so a tenth of a person per minute is all the precision it carries.
std::string flowText(double flow);

} // namespace ped
