#pragma once
// The case comparison: up to three stored projects of one analysis type side by side, one table
// row per chosen value. The values are the texts stored in the files, printed as they are.
// The page is Chinese in every build (only the Chinese program compares cases); like the
// analysis reports it is code page 950 with CR LF line ends and declares its character set.

#include "document/pff.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ped {

// One case of the comparison. `present` says whether the slot takes part (its file-name box is
// not empty). A read fills only the values of the file's own kind; the others keep what an
// earlier read left in them.
struct ComparisonSlot {
    bool present = false;
    AnalysisType analysisType = AnalysisType::Operational;
    FacilityClass facilityClass = CommercialWalkway;
    // Operational values.
    std::string length, width, effWidth, flowPerWidth, los, density;
    // Both kinds.
    std::string flow, lostWidth;
    // Planning values; the design level is the grade index as a decimal text ("0" to "5"), or
    // whatever other text the file holds there.
    std::string designLevel, flowStandard, minWidth;
    bool operator==(const ComparisonSlot &) const = default;
};

using ComparisonSlots = std::array<ComparisonSlot, 3>;

// Takes the compared values of a project into the slot (its `present` flag is left alone).
void readIntoSlot(ComparisonSlot &slot, const Project &project);
// The same from a file as read: a planning case's design level is the text the file holds, so
// "03" or "+3" is compared as written, not as the grade it reads as.
void readIntoSlot(ComparisonSlot &slot, const ReadResult &read);

enum class ComparisonKind { Operational, Planning };

// The check boxes that choose the rows of one kind, in the order of the table: their names
// without the "chk_" prefix ("class", "length", ... for the operational comparison; "class1",
// "flow1", ... for the planning one).
const std::vector<std::string_view> &comparisonBoxes(ComparisonKind kind);

enum class ComparisonCheck {
    Ok,
    MixedTypes, // two present cases of different analysis type
    NoCase, // no case present
};

// The checks run before a comparison is written, in their order: the pairs (1, 2), (1, 3),
// (2, 3), then whether any case is present.
ComparisonCheck checkComparison(const ComparisonSlots &slots);
// The first pair of slots, in the order checkComparison takes them, whose present cases are of
// different analysis types; none when there is no such pair.
std::optional<std::pair<int, int>> mixedTypePair(const ComparisonSlots &slots);

// The comparison page. `ticked` holds one flag per box of comparisonBoxes(kind), in that order;
// missing flags count as unticked. Call only when checkComparison gives Ok.
std::string comparisonReport(ComparisonKind kind, const ComparisonSlots &slots, const std::vector<bool> &ticked,
    std::string_view logoPath, std::string_view smallLogoPath);

} // namespace ped
