#pragma once
// Level-of-service standards in pedestrian-calc: the standards it knows, the choice of
// --standard, and the output of one graded case (a project, or any other case graded the same
// way) in each output format.

#include "core/standards.h"
#include "document/workspace.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

// The program's own table (from the threshold file in use), then the delivered standard files
// and the user's own.
struct CalcStandards {
    Standard program;
    StandardLibrary library;
    // Every standard, the program's first.
    std::vector<const Standard *> all() const;
    const Standard *find(std::string_view name) const;
};

// Reads the standard files from the folders (StandardFolders::existing()); the files that were
// skipped are in `library.errors`.
CalcStandards loadCalcStandards(
    const LevelTables &tables, const std::string &levelsPath, const std::vector<std::string> &folders);
// The standards of the data folders, and the warnings to give once: each file skipped, and the
// delivered standards folder when none of its places has it (only the program's own table and
// the user's files are then known).
CalcStandards loadCalcStandards(const LevelTables &tables, const std::string &levelsPath, const StandardFolders &folders,
    const std::function<void(const std::string &)> &warn);

// The value of --standard: "all", or names separated by commas, in the order given (a name
// given twice counts once). Throws UsageError for an unknown or empty name.
std::vector<const Standard *> chooseStandards(std::string_view value, const CalcStandards &known);

// The output of the chosen standards for one case.
class StandardColumns {
public:
    explicit StandardColumns(std::vector<const Standard *> chosen)
        : chosen_(std::move(chosen))
    {
    }
    bool empty() const { return chosen_.empty(); }
    // CSV and table: one column per standard, "grade_<name>".
    std::vector<std::string> names() const;
    // The grade letter per standard; none where the standard does not apply or gives no grade.
    std::vector<std::optional<std::string>> cells(const CaseFlow &c) const;
    // JSON: the object keyed by standard name, each with "grade" (a letter or null), "status",
    // "measure", the measure's "value" and "unit" in the source's units and in metric, the
    // walking "speed" used for space, "headroom" (p/min), "width_for" (m per better grade) and,
    // for a plan, "design_bound" (p/min/m) and "min_width" (m).
    std::string json(const CaseFlow &c) const;

private:
    std::vector<const Standard *> chosen_;
};

enum class ListFormat { Table, Csv, Json };
// --list-standards: each standard's name, label, facilities, measure, unit, file and citation.
std::string listStandards(const CalcStandards &standards, ListFormat format);

} // namespace ped
