// Peak flow rates from counts: hourly counts with a peak hour factor, one 15-minute count, lists
// of 5-, 15- and 60-minute counts with the peak in the middle, at the start and at the end, and
// the faults each input can hold.

#include "core/counts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <optional>

using namespace ped;

namespace {

std::vector<IntervalRow> column(std::initializer_list<const char *> counts)
{
    std::vector<IntervalRow> rows;
    int line = 0;
    for (const char *c : counts)
        rows.push_back({ {}, c, ++line });
    return rows;
}

// The result is worked out while the parameter list is built, before the test body runs, so a
// breakpoint in the body comes too late to follow the calculation.
struct FlowCase {
    const char *name;
    CountsResult result;
    const char *flow; // as the flow field gets it
    // Zero-based index of the first interval of the peak, or -1 when a single count was given and
    // there is no list to point into.
    int peakFirst;
    // Number of intervals the peak spans: 3 for 5-minute lists, 1 for 15- and 60-minute lists, 0
    // for a single count.
    int peakLength;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FlowCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FlowCase &c, std::ostream *os)
{
    *os << c.name;
}

class PeakFlowCases : public ::testing::TestWithParam<FlowCase> { };

TEST_P(PeakFlowCases, GiveThePeakFifteenMinuteRate)
{
    const FlowCase &c = GetParam();
    // Has to be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(c.result.peak.has_value()) << c.name;
    EXPECT_FALSE(c.result.error.has_value());
    // Compares the formatted text, not the double, so each case covers the rounding to one decimal
    // too: 529 / 15 = 35.27 is expected as 35.3.
    EXPECT_EQ(flowText(c.result.peak->flow), c.flow);
    EXPECT_EQ(c.result.peak->peakFirst, c.peakFirst);
    EXPECT_EQ(c.result.peak->peakLength, c.peakLength);
}

INSTANTIATE_TEST_SUITE_P(Counts, PeakFlowCases,
    ::testing::Values(
        // 1,800 p/h: 30 p/min as an hourly average, 35.3 at the peak 15 minutes (PHF 0.85).
        FlowCase { "hourly PHF 0.85", flowFromHourlyCount("1800", "0.85"), "35.3", -1, 0 },
        FlowCase { "hourly PHF 1", flowFromHourlyCount("1800", "1"), "30.0", -1, 0 },
        FlowCase { "hourly PHF 0.25, lowest", flowFromHourlyCount("1800", "0.25"), "120.0", -1, 0 },
        FlowCase { "hourly with blanks", flowFromHourlyCount(" 600 ", " 0.9 "), "11.1", -1, 0 },
        FlowCase { "hourly zero", flowFromHourlyCount("0", "0.85"), "0.0", -1, 0 },
        FlowCase { "hourly minus zero", flowFromHourlyCount("-0", "0.85"), "0.0", -1, 0 },
        FlowCase { "hourly decimal count", flowFromHourlyCount("1530.6", "0.85"), "30.0", -1, 0 },
        FlowCase { "one 15-minute count", flowFromFifteenMinuteCount("450"), "30.0", -1, 0 },
        FlowCase { "one 15-minute count rounds", flowFromFifteenMinuteCount("529"), "35.3", -1, 0 },
        // 15-minute lists: the highest interval.
        FlowCase { "15-minute peak in the middle", flowFromIntervals(column({ "300", "450", "529", "410", "200" }), 15, ""),
            "35.3", 2, 1 },
        FlowCase { "15-minute peak at the start", flowFromIntervals(column({ "600", "450", "300" }), 15, ""), "40.0", 0,
            1 },
        FlowCase { "15-minute peak at the end", flowFromIntervals(column({ "100", "150", "151" }), 15, ""), "10.1", 2,
            1 },
        FlowCase { "15-minute equal peaks, first taken", flowFromIntervals(column({ "90", "150", "150" }), 15, ""),
            "10.0", 1, 1 },
        FlowCase { "one 15-minute interval", flowFromIntervals(column({ "75" }), 15, ""), "5.0", 0, 1 },
        // 5-minute lists: the highest three in a row (a single high 5 minutes is not the peak).
        FlowCase { "5-minute peak in the middle",
            flowFromIntervals(column({ "50", "60", "170", "180", "175", "40", "300", "10" }), 5, ""), "35.0", 2, 3 },
        FlowCase { "5-minute peak at the start", flowFromIntervals(column({ "200", "190", "180", "20", "30" }), 5, ""),
            "38.0", 0, 3 },
        FlowCase { "5-minute peak at the end", flowFromIntervals(column({ "10", "20", "100", "110", "120" }), 5, ""),
            "22.0", 2, 3 },
        FlowCase { "three 5-minute intervals", flowFromIntervals(column({ "10", "20", "15" }), 5, ""), "3.0", 0, 3 },
        // 60-minute lists: the highest hour with the peak hour factor.
        FlowCase { "60-minute peak in the middle", flowFromIntervals(column({ "900", "1800", "1200" }), 60, "0.85"),
            "35.3", 1, 1 },
        FlowCase { "60-minute peak at the start", flowFromIntervals(column({ "2400", "1800", "1200" }), 60, "1"),
            "40.0", 0, 1 },
        FlowCase { "60-minute peak at the end", flowFromIntervals(column({ "600", "900", "1200" }), 60, "0.8"), "25.0",
            2, 1 },
        // The peak hour factor is not used for 5- and 15-minute lists, so it may be anything there.
        FlowCase { "15-minute list ignores the factor", flowFromIntervals(column({ "150" }), 15, "7"), "10.0", 0, 1 }),
    [](const ::testing::TestParamInfo<FlowCase> &info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so everything
        // else becomes an underscore: "hourly PHF 0.85" turns into hourly_PHF_0_85.
        std::string name;
        // The cast to unsigned char matters because std::isalnum is undefined for negative values
        // other than EOF, which a plain char can hold.
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Each interval's flow is its count over its own length, 50 / 5 = 10, and not the rate of the
// three-interval window that decides the peak.
TEST(Counts, ListGivesTheFlowOfEveryInterval)
{
    const CountsResult r = flowFromIntervals(column({ "50", "60", "75" }), 5, "");
    ASSERT_TRUE(r.peak);
    // Exact comparison of doubles works here because the quotients are whole numbers; counts that
    // divide unevenly would need a tolerance.
    EXPECT_EQ(r.peak->intervalFlows, (std::vector<double> { 10, 12, 15 }));
    const CountsResult hourly = flowFromIntervals(column({ "1800", "1200" }), 60, "0.85");
    ASSERT_TRUE(hourly.peak);
    // The peak hour factor does not enter these flows: 1800 / 60 stays 30 although the factor is
    // 0.85. It counts for the peak flow alone.
    EXPECT_EQ(hourly.peak->intervalFlows, (std::vector<double> { 30, 20 }));
}

// The counterpart of FlowCase for refused input; here too the result is computed while the list of
// cases is built.
struct FaultCase {
    const char *name;
    CountsResult result;
    CountField field;
    CountFault fault;
    // Line of the refused row, counted from 1, or 0 when the fault lies in a single field or in
    // the list as a whole.
    int line;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class CountFaults : public ::testing::TestWithParam<FaultCase> { };

TEST_P(CountFaults, AreRefusedNamingTheField)
{
    const FaultCase &c = GetParam();
    // A refusal must not leave a peak behind, so a caller may test either optional to tell success
    // from failure.
    EXPECT_FALSE(c.result.peak.has_value()) << c.name;
    // Stops here when there is no error, since the checks below read through the optional.
    ASSERT_TRUE(c.result.error.has_value()) << c.name;
    EXPECT_EQ(c.result.error->field, c.field) << c.name;
    EXPECT_EQ(c.result.error->fault, c.fault) << c.name;
    EXPECT_EQ(c.result.error->line, c.line) << c.name;
}

// The factors 0.2499 and 1.0001 sit just outside the limits 0.25 and 1, which the flow cases
// accept. A number too large for a double, 1e999, counts as no number, and so does "1,800", which
// must not be read as 1. A factor of 1.5 is refused for a 60-minute list, while the 15-minute list
// above takes even 7.
INSTANTIATE_TEST_SUITE_P(Counts, CountFaults,
    ::testing::Values(
        FaultCase { "negative hourly", flowFromHourlyCount("-1", "0.85"), CountField::HourlyCount,
            CountFault::Negative, 0 },
        FaultCase { "hourly not a number", flowFromHourlyCount("1,800", "0.85"), CountField::HourlyCount,
            CountFault::NotANumber, 0 },
        FaultCase { "hourly nan", flowFromHourlyCount("nan", "0.85"), CountField::HourlyCount, CountFault::NotANumber,
            0 },
        FaultCase { "hourly too large to hold", flowFromHourlyCount("1e999", "0.85"), CountField::HourlyCount,
            CountFault::NotANumber, 0 },
        FaultCase { "hourly empty", flowFromHourlyCount("  ", "0.85"), CountField::HourlyCount, CountFault::Empty, 0 },
        FaultCase { "PHF just below 0.25", flowFromHourlyCount("100", "0.2499"), CountField::PeakHourFactor,
            CountFault::OutOfRange, 0 },
        FaultCase { "PHF just above 1", flowFromHourlyCount("100", "1.0001"), CountField::PeakHourFactor,
            CountFault::OutOfRange, 0 },
        FaultCase { "PHF zero", flowFromHourlyCount("100", "0"), CountField::PeakHourFactor, CountFault::OutOfRange,
            0 },
        FaultCase { "PHF negative", flowFromHourlyCount("100", "-0.85"), CountField::PeakHourFactor,
            CountFault::OutOfRange, 0 },
        FaultCase { "PHF not a number", flowFromHourlyCount("100", "0,85"), CountField::PeakHourFactor,
            CountFault::NotANumber, 0 },
        FaultCase { "PHF empty", flowFromHourlyCount("100", ""), CountField::PeakHourFactor, CountFault::Empty, 0 },
        FaultCase { "negative 15-minute", flowFromFifteenMinuteCount("-15"), CountField::FifteenMinuteCount,
            CountFault::Negative, 0 },
        FaultCase { "15-minute not a number", flowFromFifteenMinuteCount("abc"), CountField::FifteenMinuteCount,
            CountFault::NotANumber, 0 },
        FaultCase { "list row negative", flowFromIntervals(column({ "10", "-3", "12" }), 15, ""),
            CountField::IntervalCounts, CountFault::Negative, 2 },
        FaultCase { "list row not a number", flowFromIntervals(column({ "10", "12", "x" }), 15, ""),
            CountField::IntervalCounts, CountFault::NotANumber, 3 },
        FaultCase { "list empty", flowFromIntervals({}, 15, ""), CountField::IntervalCounts, CountFault::TooFew, 0 },
        FaultCase { "two 5-minute intervals", flowFromIntervals(column({ "10", "12" }), 5, ""),
            CountField::IntervalCounts, CountFault::TooFew, 0 },
        FaultCase { "60-minute list PHF out of range", flowFromIntervals(column({ "10" }), 60, "1.5"),
            CountField::PeakHourFactor, CountFault::OutOfRange, 0 },
        FaultCase { "interval of 10 minutes", flowFromIntervals(column({ "10" }), 10, ""), CountField::IntervalLength,
            CountFault::OutOfRange, 0 }),
    [](const ::testing::TestParamInfo<FaultCase> &info) {
        // Names have to stay unique after the replacement: two that differ in punctuation alone
        // would give the same test name, which GoogleTest rejects.
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(CountsText, ReadsAColumnAndTimeCountRows)
{
    // A pasted spreadsheet column, CR LF lines, a blank line.
    const IntervalText pasted = parseIntervalText("120\r\n135\r\n\r\n140\r\n");
    ASSERT_FALSE(pasted.error);
    // Four lines give three rows, as the blank one is dropped.
    ASSERT_EQ(pasted.rows.size(), 3u);
    EXPECT_EQ(pasted.rows[2].count, "140");
    // The blank line still counts, so the number matches what an editor shows for the pasted text.
    EXPECT_EQ(pasted.rows[2].line, 4);
    // With one column the field is taken as the count and the time stays empty.
    EXPECT_EQ(pasted.rows[0].time, "");

    // A CSV file with a heading, a byte-order mark, quoted fields and a spreadsheet's empty columns.
    const IntervalText csv = parseIntervalText("\xEF\xBB\xBFtime,count\n\"07:00\",\"120\"\n07:15 , 135 ,, \"\"\n");
    ASSERT_FALSE(csv.error);
    // The heading gives no row, and the byte-order mark before it must not turn it into data.
    ASSERT_EQ(csv.rows.size(), 2u);
    EXPECT_EQ(csv.rows[0].time, "07:00");
    EXPECT_EQ(csv.rows[0].count, "120");
    EXPECT_EQ(csv.rows[0].line, 2);
    EXPECT_EQ(csv.rows[1].time, "07:15");
    // Blanks around a field are cut off, and the trailing fields are accepted because they are
    // empty, quoted or not; one that held text would be an ExtraFields fault.
    EXPECT_EQ(csv.rows[1].count, "135");

    // Two columns pasted from a spreadsheet (tab) and semicolon-separated files.
    const IntervalText tabs = parseIntervalText("08:00\t10\n08:05;11\n");
    // The separator is found line by line: the first line here uses a tab and the second a
    // semicolon.
    ASSERT_EQ(tabs.rows.size(), 2u);
    EXPECT_EQ(tabs.rows[0].count, "10");
    EXPECT_EQ(tabs.rows[1].time, "08:05");
    EXPECT_EQ(tabs.rows[1].count, "11");
}

TEST(CountsText, OnlyTheFirstLineMayBeAHeading)
{
    const IntervalText text = parseIntervalText("time,count\n07:00,10\n07:15,ten\n");
    // The parser passes "ten" on as a row; it is the conversion to a flow that refuses it.
    ASSERT_EQ(text.rows.size(), 2u);
    const CountsResult r = flowFromIntervals(text.rows, 15, "");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->line, 3);
    EXPECT_EQ(r.error->text, "ten");
    EXPECT_EQ(r.error->fault, CountFault::NotANumber);
}

TEST(CountsText, RefusesRowsThatWouldLoseWhatTheyHold)
{
    // What each row read as before: 12 of "12,5", 1 of "1,234", a count with a typo skipped as a
    // heading, and a further column dropped.
    struct Case {
        const char *name;
        const char *text;
        CountFault fault;
        int line;
        // The text the error must quote: the single field for a bad number, the whole line for
        // extra fields.
        const char *shown;
    };
    // A semicolon in the line makes the comma part of the count, so "12,5" is refused whole.
    // Without one, "07:00,1,234" splits into three fields, while quotes keep "1,234" together as
    // one bad number.
    for (const Case &c : {
             Case { "decimal comma after a semicolon", "07:00;10\n07:15;12,5\n", CountFault::NotANumber, 2, "12,5" },
             Case { "thousands separator", "07:00,1,234\n", CountFault::ExtraFields, 1, "07:00,1,234" },
             Case { "quoted thousands", "\"07:00\",\"1,234\"\n", CountFault::NotANumber, 1, "1,234" },
             Case { "third column", "time,count\n07:00,10,note\n", CountFault::ExtraFields, 2, "07:00,10,note" },
             Case { "typo in the first row", "07:00,4l0\n07:15,400\n", CountFault::NotANumber, 1, "4l0" },
             Case { "typo in a count alone", "4l0\n400\n", CountFault::NotANumber, 1, "4l0" },
         }) {
        SCOPED_TRACE(c.name);
        const IntervalText text = parseIntervalText(c.text);
        // The fault may come from the parser or from the flow calculation. Taking whichever
        // reports it leaves the test independent of the step that makes the check.
        CountError error;
        if (text.error) {
            error = *text.error;
        } else {
            const CountsResult r = flowFromIntervals(text.rows, 15, "");
            // A failure here leaves the whole test, so the cases after it are not run.
            ASSERT_TRUE(r.error);
            error = *r.error;
        }
        EXPECT_EQ(error.field, CountField::IntervalCounts);
        EXPECT_EQ(error.fault, c.fault);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.text, c.shown);
    }
}

TEST(CountsText, LinesEndWithLfCrLfOrCr)
{
    const IntervalText text = parseIntervalText("time,count\r07:00,10\r07:05,11\r\n\r07:10,12\n07:15,13");
    ASSERT_FALSE(text.error);
    ASSERT_EQ(text.rows.size(), 4u);
    EXPECT_EQ(text.rows[0].time, "07:00");
    EXPECT_EQ(text.rows[0].line, 2);
    EXPECT_EQ(text.rows[1].line, 3);
    EXPECT_EQ(text.rows[2].time, "07:10");
    EXPECT_EQ(text.rows[2].line, 5);
    // The last line has no ending and must still be read.
    EXPECT_EQ(text.rows[3].count, "13");
}

TEST(CountsText, SumsBeyondANumberAreRefusedAtTheirLine)
{
    // Three 5-minute counts of 1e308 add up to infinity.
    const IntervalText text = parseIntervalText("1\n1e308\n1e308\n1e308\n");
    // Each count fits a double, so the parser has nothing to refuse; the overflow arises when they
    // are added.
    ASSERT_FALSE(text.error);
    const CountsResult five = flowFromIntervals(text.rows, 5, "");
    ASSERT_TRUE(five.error);
    EXPECT_EQ(five.error->fault, CountFault::TooLarge);
    EXPECT_EQ(five.error->line, 3);
    // One at a time they are numbers: the largest 15-minute one is written in full.
    const CountsResult fifteen = flowFromIntervals(text.rows, 15, "");
    ASSERT_TRUE(fifteen.peak);
    const std::string shown = flowText(fifteen.peak->flow);
    EXPECT_EQ(shown.size(), 309u); // 306 digits, the point and one decimal
    // 1e308 / 15 is about 6.67e306, written out without an exponent.
    EXPECT_EQ(shown.substr(0, 5), "66666");
    // A double of this size has no fractional part left, so the decimal has to be 0.
    EXPECT_EQ(shown.substr(shown.size() - 2), ".0");
}

TEST(CountsText, RefusesMoreRowsThanItHolds)
{
    std::string many;
    // Runs up to and including the limit, which makes exactly one line too many.
    for (int i = 0; i <= kMostIntervals; ++i)
        many += "1\n";
    const IntervalText text = parseIntervalText(many);
    ASSERT_TRUE(text.error);
    EXPECT_EQ(text.error->fault, CountFault::TooMany);
    EXPECT_EQ(text.error->line, kMostIntervals + 1);
    // The rows read up to the limit are dropped as well, so a caller cannot work on a cut list by
    // mistake.
    EXPECT_TRUE(text.rows.empty());
}

TEST(CountsFile, ReadsAFileAndRefusesWhatIsNoFile)
{
    const std::string path = "counts_test.csv";
    {
        // Binary mode keeps the CR LF as written; in text mode Windows would add a second CR. The
        // block closes the stream, so the content is on disk before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "time,count\r\n07:00,300\r\n07:15,529\r\n07:30,410\r\n";
    }
    std::string error;
    const IntervalText file = readIntervalFile(path, &error);
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(file.rows.size(), 3u);
    const CountsResult r = flowFromIntervals(file.rows, 15, "");
    ASSERT_TRUE(r.peak);
    EXPECT_EQ(flowText(r.peak->flow), "35.3");
    // Index 1 among the rows, with the heading left out: 529 is the second count.
    EXPECT_EQ(r.peak->peakFirst, 1);

    const IntervalText missing = readIntervalFile("no-such-counts.csv", &error);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(missing.rows.empty());
    // A file that cannot be read is reported through the string, while the error member is for
    // faults in the content.
    EXPECT_FALSE(missing.error);

    {
        std::ofstream out(path, std::ios::binary);
        // One byte above the limit. It is all a single line, so the size is what gets refused and
        // not the number of rows.
        out << std::string(std::size_t(kMostCountsFileBytes) + 1, '1');
    }
    // The string still holds the message about the absent file.
    error.clear();
    const IntervalText large = readIntervalFile(path, &error);
    ASSERT_TRUE(large.error);
    EXPECT_EQ(large.error->fault, CountFault::TooMany);
}

TEST(FlowText, OneDecimalWithAPointInAnyLocale)
{
    EXPECT_EQ(flowText(35.294117), "35.3");
    // 35.25 is held exactly in binary, so this is a true tie and must go up; rounding half to even
    // would give 35.2.
    EXPECT_EQ(flowText(35.25), "35.3");
    EXPECT_EQ(flowText(0.04), "0.0");
    EXPECT_EQ(flowText(300), "300.0");
    // Returns null where the German locale is not installed, and the checks inside are then
    // skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(flowText(35.294117), "35.3");
        // Reading must ignore the locale as well: with a decimal comma in force, strtod would stop
        // at the point in "0.85".
        EXPECT_DOUBLE_EQ(flowFromHourlyCount("1800", "0.85").peak.value().flow, 35.294117647058826); // 1800 / 51
        // The locale belongs to the whole process, so it is put back for the tests that follow.
        std::setlocale(LC_ALL, "C");
    }
}

} // namespace
