#include "core/operational.h"

#include "core/numbers.h"

#include <optional>

namespace ped {

OperationalResult computeOperational(
    const OperationalInputs &in, const LevelTables *gradeTables, LosGrade previousGrade)
{
    OperationalResult result;
    const auto fail = [&](const std::string &text) {
        result.status = ComputeStatus::NotANumber;
        result.offendingText = text;
        return result;
    };
    // Converted in the order the formula reads them, so the first bad text is the one reported.
    const std::optional<long double> width = parseExtended(in.width);
    if (!width)
        return fail(in.width);
    const std::optional<long double> lostWidth = parseExtended(in.lostWidth);
    if (!lostWidth)
        return fail(in.lostWidth);
    const std::optional<long double> flow = parseExtended(in.flow);
    if (!flow)
        return fail(in.flow);

    result.grade = previousGrade;
    result.descIndex = gradeDescriptionIndex(in.facilityClass, previousGrade);
    result.effWidth = static_cast<float>(*width - *lostWidth);
    result.effWidthText = formatG(result.effWidth, 3);
    if (!(result.effWidth > 0)) {
        result.status = ComputeStatus::NoEffectiveWidth;
        return result;
    }

    result.flowPerWidth = static_cast<float>(*flow / static_cast<long double>(result.effWidth));
    result.flowPerWidthText = formatG(result.flowPerWidth, 4);
    if (gradeTables) {
        result.grade = gradeForFlow(*gradeTables, in.facilityClass, result.flowPerWidth, previousGrade);
        result.descIndex = gradeDescriptionIndex(in.facilityClass, result.grade);
    }
    return result;
}

DensityResult computeDensity(const OperationalInputs &in)
{
    DensityResult result;
    const auto fail = [&](const std::string &text) {
        result.status = ComputeStatus::NotANumber;
        result.offendingText = text;
        return result;
    };
    const std::optional<float> flow = parseFloat32(in.flow);
    if (!flow)
        return fail(in.flow);
    const std::optional<float> length = parseFloat32(in.length);
    if (!length)
        return fail(in.length);
    const std::optional<float> width = parseFloat32(in.width);
    if (!width)
        return fail(in.width);
    const std::optional<long double> lostWidth = parseExtended(in.lostWidth);
    if (!lostWidth)
        return fail(in.lostWidth);

    const float effWidth = static_cast<float>(*width - *lostWidth);
    const long double area = static_cast<long double>(*length) * effWidth;
    if (!(area > 0)) {
        result.status = ComputeStatus::NoEffectiveWidth;
        return result;
    }
    result.density = static_cast<float>(*flow / area);
    result.densityText = formatG(result.density, 3);
    return result;
}

} // namespace ped
