#pragma once
// The folders pedestrian-calc writes into, and the project files it makes of graded segments.

#include "cli/inputs.h"
#include "core/levels.h"
#include "document/segments.h"
#include "document/today.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ped {

// Makes the output folder `dir` (and the folders above it) unless it is there; says through
// `say` why it cannot be made. An empty `dir` is no folder and succeeds.
bool prepareFolder(const std::string &dir, const std::function<void(const std::string &)> &say);

// --make-projects: one project file per graded segment, named for its id, no two names alike
// when case is ignored. A file already there is left as it is unless `replace`; a file the run
// reads or writes otherwise (`guarded`: the input, the thresholds, the output) never is.
class ProjectFolder {
public:
    ProjectFolder(std::string dir, const LevelTables &tables, bool replace, const std::vector<std::string> &guarded);
    const std::string &dir() const { return dir_; }
    // Returns the reason when the project could not be written, with the path it was meant for.
    std::optional<std::pair<std::string, std::string>> write(const GradedSegment &segment, long place);

private:
    std::string dir_;
    const LevelTables &tables_;
    CalendarDate today_;
    bool replace_;
    RunInputs guarded_;
    std::set<std::string> taken_;
};

} // namespace ped
