#pragma once
// Planning and design: flow standard of a target grade and the minimum design width.

#include "core/levels.h"

#include <string>

namespace ped {

enum class FlowStandardStyle { FourDigits, FullPrecision };

std::string formatFlowStandard(
    const LevelTables &tables, FacilityClass facilityClass, LosGrade designLos, FlowStandardStyle style);

struct MinimumWidthResult {
    enum Status { Ok, NotANumber, DivisionByZero } status = Ok;
    std::string offendingText; // the text that is not a number
    float width = 0; // as computed, never below 1.5
    std::string minWidth; // width rounded up to three significant digits (formatRoundedUp)
};
MinimumWidthResult computeMinimumDesignWidth(
    const std::string &flow, const std::string &flowStandard, const std::string &lostWidth);

} // namespace ped
