#include "core/planning.h"

#include "core/numbers.h"

#include <optional>

namespace ped {

std::string formatFlowStandard(
    const LevelTables &tables, FacilityClass facilityClass, LosGrade designLos, FlowStandardStyle style)
{
    // Both values index the table directly, so a class or grade out of range yields an empty text.
    if (facilityClass < 0 || facilityClass >= kClassCount || designLos < 0 || designLos >= kGradeCount)
        return {};
    const float standard = tables.rows[designLos][facilityClass];
    return formatG(standard, style == FlowStandardStyle::FourDigits ? 4 : 15);
}

MinimumWidthResult computeMinimumDesignWidth(
    const std::string &flow, const std::string &flowStandard, const std::string &lostWidth)
{
    MinimumWidthResult result;
    const auto fail = [&](const std::string &text) {
        result.status = MinimumWidthResult::NotANumber;
        result.offendingText = text;
        return result;
    };
    const std::optional<float> q = parseFloat32(flow);
    if (!q)
        return fail(flow);
    const std::optional<float> s = parseFloat32(flowStandard);
    if (!s)
        return fail(flowStandard);
    const std::optional<float> l = parseFloat32(lostWidth);
    if (!l)
        return fail(lostWidth);
    if (*s == 0) {
        result.status = MinimumWidthResult::DivisionByZero;
        return result;
    }

    // Single precision throughout; 1.5 m is the floor of every design width.
    const float perStandard = *q / *s;
    const float total = perStandard + *l;
    result.width = total >= 1.5f ? total : 1.5f;
    // Rounded up, never to nearest: a width shown a little below the one computed would give
    // more than the flow standard per metre, and so a grade worse than the one designed for.
    result.minWidth = formatRoundedUp(result.width, 3);
    return result;
}

} // namespace ped
