#include "document/segmentdesign.h"

#include "core/numbers.h"
#include "core/planning.h"
#include "document/project.h"

#include <cmath>

namespace ped {

SegmentDesign designSegment(const GradedSegment &segment, LosGrade target, const LevelTables &tables)
{
    SegmentDesign design;
    if (!segment.ok() || target < 0 || target >= kGradeCount)
        return design;
    design.designGrade = gradeLetter(target);
    // The planning window's steps: the target grade chosen looks up its flow standard in full,
    // then the minimum design width follows from the flow and the lost width.
    PlanningCase planning;
    planning.facilityClass = segment.project.facilityClass;
    planning.designLos = target;
    planning.flow = segment.project.flow;
    planning.lostWidth = segment.project.lostWidth;
    planning.flowStandard = formatFlowStandard(tables, planning.facilityClass, target, FlowStandardStyle::FullPrecision);
    if (recomputePlanning(planning).stopped)
        return design;
    design.designWidth = planning.minWidth;
    design.reached = segment.project.losIndex <= target;
    // From the texts shown, so that width + widening always reaches the design width shown.
    const std::optional<long double> needed = parseExtended(design.designWidth);
    const std::optional<long double> width = parseExtended(segment.project.width);
    if (needed && width) {
        const long double more = *needed - *width;
        // Whole centimetres, rounded up; a difference a hair above a centimetre step (from
        // binary fractions) stays on it.
        const long double centimetres = more > 0 ? std::ceil(more * 100 - 1e-6L) : 0;
        design.widening = formatG(static_cast<double>(centimetres > 0 ? centimetres : 0) / 100, 15);
    }
    return design;
}

} // namespace ped
