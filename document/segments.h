#pragma once
// Walkway segments from a table or a layer: which column holds which input (English names and
// Chinese aliases, any case), one segment's values read and checked, and its grade from the same
// computation an opened project runs.

#include "document/cases.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

enum class SegmentField { Id, Class, Length, Width, LostWidth, Flow, Hourly, Phf, Count15 };
constexpr int kSegmentFieldCount = 9;

struct SegmentFieldName {
    SegmentField field;
    std::string_view name; // as the output and the manual write it
    std::vector<std::string_view> aliases; // Chinese names accepted as well
};
// Every field with its names, in the order above.
const std::array<SegmentFieldName, kSegmentFieldCount> &segmentFieldNames();

// How the columns of one table (or the properties of one feature) map to the inputs.
struct SegmentColumns {
    std::array<int, kSegmentFieldCount> column; // -1 where no column holds the field
    struct ObstacleColumn {
        int column;
        int category;
        int entry;
    };
    std::vector<ObstacleColumn> obstacles; // counts of catalogue obstacles, by their names
    std::vector<bool> carried; // per column: kept in the output (results of an earlier run are not)
    std::string error; // a field named by two columns (current language); empty otherwise
    int at(SegmentField f) const { return column[static_cast<int>(f)]; }
};
SegmentColumns mapSegmentColumns(const std::vector<std::string> &names);

// The inputs a table must have columns for: class, length, width and one form of flow. Returns
// the message naming what is missing, or empty.
std::string missingSegmentColumns(const SegmentColumns &columns);

// True for a column name the results use: an input column of that name is the result of an
// earlier run and is replaced rather than carried.
bool isSegmentResultName(std::string_view name);

// One segment read and graded. `project` holds the inputs in the form a project file stores them
// and, when `error` is empty, the results of the project computation.
struct GradedSegment {
    std::string id;
    std::string error; // every problem of the row, "field: what" joined by "; " (current language)
    OperationalCase project;
    bool usesObstacles = false; // the lost width comes from obstacle counts
    bool ok() const { return error.empty(); }
};

struct SegmentValues {
    const std::vector<std::string_view> &cells; // by column; a row may be shorter than the header
    const std::vector<std::string> &names; // the column names, for the messages
};

// Reads one row: `decimalComma` accepts "1,5" for 1.5 (tables separated by semicolons).
GradedSegment gradeSegment(const SegmentValues &values, const SegmentColumns &columns, const LevelTables &tables,
    bool decimalComma);
// The same into `segment`, whose storage a long table reuses row after row; what it held before
// does not matter.
void gradeSegmentInto(const SegmentValues &values, const SegmentColumns &columns, const LevelTables &tables,
    bool decimalComma, GradedSegment &segment);

// The project file of a graded segment as the desktop program opens it: a new operational
// project with the segment's inputs (obstacles ticked from their counts), its id as the route,
// and the same results.
OperationalCase segmentProject(const GradedSegment &segment, const LevelTables &tables, const CalendarDate &today);

// The result columns of every segment, in output order, and their values (all empty for a row
// that could not be graded). Columns of further standards follow these.
const std::vector<std::string> &segmentResultNames();
void appendSegmentResults(const GradedSegment &segment, std::vector<std::string> &cells);
// The same values as views into the segment (and into `number`, which holds the description
// index's text): valid until either changes.
void appendSegmentResults(const GradedSegment &segment, std::vector<std::string_view> &cells, std::string &number);

// A file name for the project of a segment: the id with characters that file systems refuse
// replaced, never empty, never hidden, at most 100 bytes.
std::string safeProjectStem(std::string_view id, long line);

} // namespace ped
