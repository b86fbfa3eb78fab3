#pragma once
// The folders pedestrian-calc writes into, and the project files it makes of graded segments.

#include "core/levels.h"
#include "document/segments.h"
#include "document/today.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace ped {

// Makes the output folder `dir` (and the folders above it) unless it is there; says through
// `say` why it cannot be made. An empty `dir` is no folder and succeeds.
bool prepareFolder(const std::string &dir, const std::function<void(const std::string &)> &say);

// --make-projects: one project file per graded segment, named for its id, no two names alike
// when case is ignored.
class ProjectFolder {
public:
    ProjectFolder(std::string dir, const LevelTables &tables);
    const std::string &dir() const { return dir_; }
    // Returns the reason when the project could not be written, with the path it was meant for.
    std::optional<std::pair<std::string, std::string>> write(const GradedSegment &segment, long place);

private:
    std::string dir_;
    const LevelTables &tables_;
    CalendarDate today_;
    std::set<std::string> taken_;
};

} // namespace ped
