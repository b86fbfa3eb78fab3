#pragma once
// Opening a project as the programs do it: read the file, then recompute what the window
// recomputes after loading, so the desktop windows and the batch program show the same case.

#include "document/pff.h"

#include <string>
#include <vector>

namespace ped {

// The computation steps of the windows applied to a case. Each returns the user-facing warnings
// of a computation that could not run or could not grade (empty when everything was computed);
// values that could not be computed keep their previous texts.
//
// Operational: effective width, flow per metre, grade, description and density. A text that is
// not a number changes nothing. Without an effective width above 0, or without a usable
// threshold table (`tables` null), the results that cannot be given become "-" and the
// description says why; `losIndex` and `losDescIndex` keep their values.
std::vector<std::string> recomputeOperational(OperationalCase& project, const LevelTables* tables);
// Planning: the minimum design width from the flow, the stored flow standard and the lost width.
std::vector<std::string> recomputePlanning(PlanningCase& project);

// Reads `path` and, when it holds a project, recomputes it as above. The warnings of the
// recomputation are added to those of the reading.
ReadResult openProject(const std::string& path, const LevelTables* tables, const CalendarDate& today);
// The same for bytes already in memory.
ReadResult openProjectBytes(std::string_view bytes, const LevelTables* tables, const CalendarDate& today);

} // namespace ped
