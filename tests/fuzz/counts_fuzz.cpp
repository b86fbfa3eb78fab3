// A counts file or a pasted list on any bytes: rows or an error naming a line of the input; the
// rows read convert to a finite peak flow (or an error naming one of their lines) for every
// interval length, and the flow text is a plain decimal.

#include "fuzz.h"

#include "core/counts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace ped;

namespace {

// Lines as the reader counts them: LF, CR LF and a lone CR each end one.
long lineCount(std::string_view s)
{
    long lines = 1;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')))
            ++lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > std::size_t(kMostCountsFileBytes))
        return 0; // the file reader refuses larger files before they are parsed
    const std::string_view content = pedfuzz::bytesOf(data, size);
    const IntervalText text = parseIntervalText(content);
    const long lines = lineCount(content);
    if (text.error) {
        FUZZ_CHECK(text.rows.empty());
        FUZZ_CHECK(text.error->line >= 1 && text.error->line <= lines);
        return 0;
    }
    FUZZ_CHECK(text.rows.size() <= std::size_t(kMostIntervals));
    int previous = 0;
    for (const IntervalRow &row : text.rows) {
        FUZZ_CHECK(row.line > previous && row.line <= lines);
        previous = row.line;
    }
    for (const int minutes : { 5, 15, 60 }) {
        const CountsResult r = flowFromIntervals(text.rows, minutes, "0.85");
        FUZZ_CHECK(r.peak.has_value() != r.error.has_value());
        if (r.error) {
            if (r.error->line != 0) {
                const bool ofARow = std::any_of(
                    text.rows.begin(), text.rows.end(), [&](const IntervalRow &row) { return row.line == r.error->line; });
                FUZZ_CHECK(ofARow);
            }
            continue;
        }
        const PeakFlow &p = *r.peak;
        FUZZ_CHECK(std::isfinite(p.flow) && p.flow >= 0);
        FUZZ_CHECK(p.intervalFlows.size() == text.rows.size());
        for (double f : p.intervalFlows)
            FUZZ_CHECK(std::isfinite(f) && f >= 0);
        FUZZ_CHECK(p.peakFirst >= 0 && p.peakFirst + p.peakLength <= int(text.rows.size()));
        const std::string shown = flowText(p.flow);
        FUZZ_CHECK(!shown.empty() && shown.size() >= 3 && shown[shown.size() - 2] == '.');
        FUZZ_CHECK(shown.find_first_not_of("0123456789.") == std::string::npos);
    }
    return 0;
}
