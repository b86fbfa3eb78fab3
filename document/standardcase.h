#pragma once
// A project as the level-of-service standards grade it (core/standards.h).

#include "core/standards.h"
#include "document/pff.h"

namespace ped {

// Operational: the flow, the lost width, the effective width and the flow per metre of
// effective width exactly as the program computes and grades them (none when W - Wl <= 0 or an
// input is not a number). Planning: the flow, the lost width and the design grade, and the
// demand graded on the minimum design width (We = minimum width - Wl).
CaseFlow standardCaseOf(const Project &project);

} // namespace ped
