#pragma once
// The width a walkway segment needs for a target grade: the planning-and-design computation of
// the planning window (flow standard of the grade, minimum design width from the flow and the
// lost width) run on the segment's class, flow and lost width, and the widening that takes the
// segment from its width to that one.

#include "core/levels.h"
#include "document/segments.h"

#include <string>

namespace ped {

struct SegmentDesign {
    std::string designGrade; // the target's letter
    std::string designWidth; // the minimum design width as the planning window shows it, metres
    std::string widening; // design width less the segment's width, at least 0, in centimetres rounded up
    bool reached = false; // the segment's grade is the target or better
};

// Empty texts for a segment that was not graded.
SegmentDesign designSegment(const GradedSegment &segment, LosGrade target, const LevelTables &tables);

} // namespace ped
