#include "core/peakflow.h"

#include <charconv>

namespace ped {

std::optional<long double> flowFromHourlyCount(long double hourly, long double peakHourFactor)
{
    if (!(hourly >= 0) || !(peakHourFactor >= kLowestPeakHourFactor && peakHourFactor <= kHighestPeakHourFactor))
        return std::nullopt;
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
    char buffer[512]; // room for any double in fixed notation
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(flow), std::chars_format::fixed, 4);
    if (ec != std::errc {})
        return {};
    std::string text(buffer, end);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace ped
