#pragma once
// The obstacle catalogue: four categories of entries with their lost widths, the per-category
// totals and the estimated lost width of the facility.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ped {

constexpr int kCategoryCount = 4; // street, comm, public, other

struct Obstacle {
    bool checked = false;
    std::string name;
    std::string lostWidth; // metres as typed; may be empty
    bool operator==(const Obstacle &) const = default;
};

struct ObstacleCatalogue {
    std::array<std::vector<Obstacle>, kCategoryCount> obstacles;
    std::array<std::string, kCategoryCount> categoryTotals { "0.0", "0.0", "0.0", "0.0" };
    std::string lostWidth = "0.0";
    bool noObstacles = true;
    bool operator==(const ObstacleCatalogue &) const = default;
};

// The most lost width a planning case takes: it has no facility width to stay under.
constexpr long double kPlanningLostWidthLimit = 10.0L;

// The one rule for a lost width, typed into the lost-width field or given as an obstacle's
// width: at least 0 and below the facility width (operational; no width that is a number leaves
// no room), or below kPlanningLostWidthLimit (planning).
bool lostWidthFits(long double lostWidth, bool planning, std::optional<long double> facilityWidth);

// Default entries of a category in the current language, all unticked.
std::vector<Obstacle> defaultEntries(int category);
// A catalogue with every category at its defaults, totals and lost width "0.0", noObstacles set.
ObstacleCatalogue defaultCatalogue();

// Each change of the catalogue below ends with deriveNoObstacles.
void restoreCategory(ObstacleCatalogue &catalogue, int category); // then aggregateLostWidth
void restoreAll(ObstacleCatalogue &catalogue); // lostWidth "0.0" directly
void clearAll(ObstacleCatalogue &catalogue);

enum class ToggleOutcome {
    Ok,
    EmptyWidth, // "損失寬度不得為空欄位!請重新設定!": entry set to "0.0" and unticked
    BadCharacter, // "!!": entry set to "0.0" and unticked
    SecondPoint, // beep only: entry set to "0.0" and unticked
};
struct ToggleResult {
    ToggleOutcome outcome = ToggleOutcome::Ok;
    int entry = -1; // the rejected entry
};
// Validates the ticked entries of `category` and recomputes its total, then derives
// noObstacles; on Ok also runs aggregateLostWidth. On a rejection (the first bad entry in list
// order; a lone "." counts as a bad character) the total keeps what it reached and lostWidth
// is not recomputed.
ToggleResult toggleObstacle(ObstacleCatalogue &catalogue, int category);

// lostWidth := formatG(min(1.2f, largest total), 4)
void aggregateLostWidth(ObstacleCatalogue &catalogue);
// noObstacles := no entry of any category is ticked
void deriveNoObstacles(ObstacleCatalogue &catalogue);

} // namespace ped
