/*
 * Keeps a catalogue of obstacle entries consistent after its ticks or widths change. Data flows
 * one way: the largest ticked width of a category becomes its total, and the largest total, capped
 * at 1.2, becomes the estimated lost width. Widths and totals are stored as text and parsed on
 * each use, so a total must be written before aggregateLostWidth reads it, and ticks must be
 * settled before deriveNoObstacles scans them. The limit check for a lost width stands apart and
 * touches no catalogue.
 */
#include "core/obstacles.h"

#include "core/numbers.h"
#include "texts/texts.h"

namespace ped {

namespace {

// Lost widths of the default entries, the same texts in both languages.
const std::vector<std::vector<const char *>> kDefaultWidths = {
    { "0.76", "0.94", "0.76", "0.76", "0.61", "0.61", "0.98", "1.22", "0.91", "1.52" },
    { "1.22", "0.0", "0.0", "0.0", "0.0", "0.76", "0.61", "1.52", "3.05", "0.76", "0.0", "0.0", "0.0" },
    { "1.68", "1.83", "1.52", "0.61", "1.52" },
    { "", "", "", "", "" },
};

const char *const kZero = "0.0";

bool validCategory(int category)
{
    return category >= 0 && category < kCategoryCount;
}

// The character check of a ticked entry's width, from its first character on.
ToggleOutcome checkWidthText(const std::string &width)
{
    // The first offence from the left decides the outcome: "1..x" is SecondPoint, "1x.." is
    // BadCharacter. A sign, blank or exponent also fails here, so no negative width reaches the
    // maximum.
    if (width.empty())
        return ToggleOutcome::EmptyWidth;
    bool point = false;
    for (char c : width) {
        if (c == '.') {
            if (point)
                return ToggleOutcome::SecondPoint;
            point = true;
        } else if (!isAsciiDigit(c)) {
            return ToggleOutcome::BadCharacter;
        }
    }
    return ToggleOutcome::Ok;
}

} // namespace

std::vector<Obstacle> defaultEntries(int category)
{
    std::vector<Obstacle> entries;
    if (!validCategory(category))
        return entries;
    const auto &widths = kDefaultWidths[static_cast<std::size_t>(category)];
    entries.reserve(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Keys count entries from 1, so the first entry of category 0 is "Obstacle.default.0.1".
        const std::string key = "Obstacle.default." + std::to_string(category) + "." + std::to_string(i + 1);
        entries.push_back({ false, text(key), widths[i] });
    }
    return entries;
}

ObstacleCatalogue defaultCatalogue()
{
    ObstacleCatalogue catalogue;
    for (int c = 0; c < kCategoryCount; ++c)
        catalogue.obstacles[c] = defaultEntries(c);
    return catalogue;
}

void restoreCategory(ObstacleCatalogue &catalogue, int category)
{
    if (!validCategory(category))
        return;
    catalogue.obstacles[category] = defaultEntries(category);
    catalogue.categoryTotals[category] = kZero;
    aggregateLostWidth(catalogue);
    deriveNoObstacles(catalogue);
}

void restoreAll(ObstacleCatalogue &catalogue)
{
    for (int c = 0; c < kCategoryCount; ++c) {
        catalogue.obstacles[c] = defaultEntries(c);
        catalogue.categoryTotals[c] = kZero;
    }
    // Written directly because aggregateLostWidth would turn all-zero totals into "0", and
    // catalogues compare these fields as text.
    catalogue.lostWidth = kZero;
    deriveNoObstacles(catalogue);
}

void clearAll(ObstacleCatalogue &catalogue)
{
    for (int c = 0; c < kCategoryCount; ++c) {
        // Only the ticks go; names and typed widths stay.
        for (Obstacle &entry : catalogue.obstacles[c])
            entry.checked = false;
        catalogue.categoryTotals[c] = kZero;
    }
    catalogue.lostWidth = kZero;
    deriveNoObstacles(catalogue);
}

ToggleResult toggleObstacle(ObstacleCatalogue &catalogue, int category)
{
    ToggleResult result;
    // An out-of-range category leaves the catalogue untouched and reports Ok with entry -1.
    if (!validCategory(category))
        return result;
    auto &entries = catalogue.obstacles[category];
    std::string &total = catalogue.categoryTotals[category];

    long double largest = 0;
    bool tickedSeen = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Obstacle &entry = entries[i];
        if (!entry.checked)
            continue;
        tickedSeen = true;
        ToggleOutcome outcome = checkWidthText(entry.lostWidth);
        std::optional<long double> width;
        if (outcome == ToggleOutcome::Ok) {
            width = parseExtended(entry.lostWidth);
            // A lone "." passes the character check but is no number.
            if (!width)
                outcome = ToggleOutcome::BadCharacter;
        }
        if (outcome != ToggleOutcome::Ok) {
            // The rejected entry is reset; the total keeps what it reached and the estimated
            // lost width is left for the next successful toggle.
            entry.lostWidth = kZero;
            // Must precede deriveNoObstacles, or the rejected entry would still count as an
            // obstacle. Ticked entries after it stay ticked and unchecked.
            entry.checked = false;
            deriveNoObstacles(catalogue);
            result.outcome = outcome;
            result.entry = static_cast<int>(i);
            return result;
        }
        if (*width >= largest)
            largest = *width;
        // Written on each pass so that an early return keeps the progress: ticked "0.76", "1.22",
        // "x" leave "1.22". If the first ticked entry is bad, the previous total remains.
        total = formatG(static_cast<double>(largest), 3);
    }
    // With nothing ticked the loop never writes the total, so the old one would linger.
    if (!tickedSeen)
        total = kZero;
    deriveNoObstacles(catalogue);
    aggregateLostWidth(catalogue);
    return result;
}

void aggregateLostWidth(ObstacleCatalogue &catalogue)
{
    long double largest = 0;
    for (const std::string &total : catalogue.categoryTotals) {
        // A total read from a damaged project file counts as nothing rather than stopping here.
        const auto value = parseExtended(total);
        if (value && *value >= largest)
            largest = *value;
    }
    const float cap = 1.2f;
    // Totals of "0.76" and "3.05" give "1.2"; four digits hide the float's excess over 1.2.
    const long double capped = largest >= cap ? cap : largest;
    catalogue.lostWidth = formatG(static_cast<double>(capped), 4);
}

void deriveNoObstacles(ObstacleCatalogue &catalogue)
{
    for (const auto &entries : catalogue.obstacles) {
        for (const Obstacle &entry : entries) {
            if (entry.checked) {
                catalogue.noObstacles = false;
                return;
            }
        }
    }
    catalogue.noObstacles = true;
}

bool lostWidthFits(long double lostWidth, bool planning, std::optional<long double> facilityWidth)
{
    // Negated so that NaN is refused along with negative values.
    if (!(lostWidth >= 0))
        return false;
    if (planning)
        return lostWidth < kPlanningLostWidthLimit;
    // Strict: a lost width equal to the facility width fails, as does a missing facility width.
    return facilityWidth && lostWidth < *facilityWidth;
}

} // namespace ped
