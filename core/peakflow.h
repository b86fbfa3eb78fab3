#pragma once
// The flow a grade is taken from (people per minute), from pedestrian counts: the peak 15-minute
// flow rate from an hourly count and its peak hour factor, or from one 15-minute count.

#include "core/counts.h"

#include <optional>
#include <string>

namespace ped {

// count / (60 x phf): the peak 15-minute rate per minute. Nullopt for a negative count or a
// factor outside 0.25..1.
std::optional<long double> flowFromHourlyCount(long double hourly, long double peakHourFactor);
// count / 15. Nullopt for a negative count.
std::optional<long double> flowFromQuarterHourCount(long double count15);

// A flow as the flow field takes it: plain decimals ("35.2941"), at most four of them, no
// exponent, "." whatever the locale.
std::string flowValueText(long double flow);

} // namespace ped
