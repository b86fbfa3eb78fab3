/*
 * Converts pedestrian counts to people per minute and writes the flow as plain decimal text.
 */
#include "core/peakflow.h"

#include "core/numbers.h"

namespace ped {

std::optional<long double> flowFromHourlyCount(long double hourly, long double peakHourFactor)
{
    if (!(hourly >= 0) || !(peakHourFactor >= kLowestPeakHourFactor && peakHourFactor <= kHighestPeakHourFactor))
        return std::nullopt;
    // A count of 1800 with factor 0.85 gives 1800 / 51, about 35.2941.
    return hourly / (60 * peakHourFactor);
}

std::optional<long double> flowFromQuarterHourCount(long double count15)
{
    if (!(count15 >= 0))
        return std::nullopt;
    return count15 / 15;
}

std::string flowValueText(long double flow)
{
    std::string text = formatFixed(static_cast<double>(flow), 4);
    if (text.empty())
        return text;
    // The point stops this loop, so "100.0000" becomes "100." and then "100".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace ped
