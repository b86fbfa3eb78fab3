/*
 * Turns the input texts into effective width, flow per metre and grade, and separately into
 * density. Both computations can share one reading of the texts, and each stops at the first text
 * it can't use, reporting it in offendingText. Results are narrowed to 32-bit floats before they
 * are formatted or used further, so the grade rests on the same value that is shown.
 */
#include "core/operational.h"

#include "core/numbers.h"

#include <optional>

namespace ped {

OperationalNumbers readOperationalNumbers(const OperationalInputs &in)
{
    // The values are matched to the fields by position, so this order must follow the declaration
    // of OperationalNumbers.
    return { parseExtended(in.flow), parseExtended(in.length), parseExtended(in.width), parseExtended(in.lostWidth) };
}

OperationalResult computeOperational(
    const OperationalInputs &in, const LevelTables *gradeTables, LosGrade previousGrade)
{
    return computeOperational(in, readOperationalNumbers(in), gradeTables, previousGrade);
}

OperationalResult computeOperational(const OperationalInputs &in, const OperationalNumbers &numbers,
    const LevelTables *gradeTables, LosGrade previousGrade)
{
    OperationalResult result;
    // Copies the text into the result's own string, so it stays valid after the viewed input is
    // gone.
    const auto fail = [&](std::string_view text) {
        result.status = ComputeStatus::NotANumber;
        result.offendingText = text;
        return result;
    };
    // Converted in the order the formula reads them, so the first bad text is the one reported.
    const std::optional<long double> &width = numbers.width;
    if (!width)
        return fail(in.width);
    const std::optional<long double> &lostWidth = numbers.lostWidth;
    if (!lostWidth)
        return fail(in.lostWidth);
    const std::optional<long double> &flow = numbers.flow;
    if (!flow)
        return fail(in.flow);

    // Set before the width check, so a result without effective width still carries the previous
    // grade and its description.
    result.grade = previousGrade;
    result.descIndex = gradeDescriptionIndex(in.facilityClass, previousGrade);
    result.effWidth = static_cast<float>(*width - *lostWidth);
    result.effWidthText = formatG(result.effWidth, 3);
    // Written as a negation so that a NaN would be refused as well as zero and negative widths.
    if (!(result.effWidth > 0)) {
        result.status = ComputeStatus::NoEffectiveWidth;
        return result;
    }

    // For example, flow 60, width 3 and lost width 1.2 give an effective width of 1.8 and "33.33"
    // per metre.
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
    return computeDensity(in, readOperationalNumbers(in));
}

DensityResult computeDensity(const OperationalInputs &in, const OperationalNumbers &numbers)
{
    DensityResult result;
    const auto fail = [&](std::string_view text) {
        result.status = ComputeStatus::NotANumber;
        result.offendingText = text;
        return result;
    };
    // The flow, length and width as 32-bit floats, as the density has always taken them.
    const auto float32 = [](const std::optional<long double> &v) { return v ? toFloat32(*v) : std::nullopt; };
    // Flow is checked first here but third in computeOperational, so with several bad texts the
    // two may report different ones.
    const std::optional<float> flow = float32(numbers.flow);
    if (!flow)
        return fail(in.flow);
    const std::optional<float> length = float32(numbers.length);
    if (!length)
        return fail(in.length);
    const std::optional<float> width = float32(numbers.width);
    if (!width)
        return fail(in.width);
    const std::optional<long double> &lostWidth = numbers.lostWidth;
    if (!lostWidth)
        return fail(in.lostWidth);

    const float effWidth = static_cast<float>(*width - *lostWidth);
    const long double area = static_cast<long double>(*length) * effWidth;
    if (!(area > 0)) {
        result.status = ComputeStatus::NoEffectiveWidth;
        return result;
    }
    // With flow 60, length 10 and effective width 1.8 the area is 18 and the density text "3.33".
    result.density = static_cast<float>(*flow / area);
    result.densityText = formatG(result.density, 3);
    return result;
}

} // namespace ped
