#pragma once
// Opening a project as the programs do it: read the file, then recompute what the window
// recomputes after loading, so the desktop windows and the batch program show the same case.

#include "core/operational.h"
#include "document/pff.h"

#include <string>
#include <vector>

namespace ped {

// What a recomputation did. `stopped`: an input is not a number (`offendingText`) or the flow
// standard is zero; nothing was changed. `notices`: results that could not be given, and why.
struct Recomputation {
    bool stopped = false;
    bool divisionByZero = false;
    std::string offendingText;
    std::vector<std::string> notices;
};

// The computation steps of the windows applied to a case; the windows and the batch program
// both run them, so they always show the same results.
//
// Operational: effective width, flow per metre, grade, description and density. Without an
// effective width above 0, or without a usable threshold table (`tables` null), the results that
// cannot be given become "-" and the description says why; `losIndex` and `losDescIndex` keep
// their values.
Recomputation recomputeOperational(OperationalCase &project, const LevelTables *tables);
// The same for a caller that has read the case's inputs as numbers already: `numbers` must be
// readOperationalNumbers of its flow, length, width and lost width.
Recomputation recomputeOperational(OperationalCase &project, const OperationalNumbers &numbers, const LevelTables *tables);
// Planning: the minimum design width from the flow, the stored flow standard and the lost width.
Recomputation recomputePlanning(PlanningCase &project);
// The user-facing warnings of a recomputation, as opening a project reports them.
std::vector<std::string> recomputationWarnings(const Recomputation &r);

// Reads `path` and, when it holds a project, recomputes it as above. The warnings of the
// recomputation are added to those of the reading.
ReadResult openProject(const std::string &path, const LevelTables *tables, const CalendarDate &today);
// The same for bytes already in memory.
ReadResult openProjectBytes(std::string_view bytes, const LevelTables *tables, const CalendarDate &today);

} // namespace ped
