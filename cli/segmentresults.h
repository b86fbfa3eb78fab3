#pragma once
// The result columns of a graded segment, in every output format: the program's own results,
// the grade under each chosen standard, with --design-grade the width the target grade needs,
// the grade's colour and what went wrong; and the counts of a run, which --summary prints.

#include "cli/standards.h"
#include "cli/writers.h"
#include "document/segmentdesign.h"
#include "document/segments.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ped {

// A segment's row: the writers' row, and the result texts the segment does not hold (the
// description index, the standards' grades, the design), which the row's cells view.
struct SegmentRow {
    Row row;
    std::string number;
    std::vector<std::string> grades;
    SegmentDesign design;
    std::string projectError;
};

// Results that are numbers (read from the right in a table, numbers in JSON and in a GIS layer).
bool isNumericResult(std::string_view name);

// The result columns of each segment, in output order: the program's own, then the grade under
// each chosen standard (grade_<name>), the design for the target grade (design_grade,
// design_width, widening) when one is given, then the grade's colour and what went wrong. Every
// output format takes its names and values from here; an empty result is absent.
class ResultColumns {
public:
    ResultColumns(StandardColumns standards, std::optional<LosGrade> designGrade, const LevelTables &tables);
    const std::vector<Column> &columns() const { return columns_; }
    std::optional<LosGrade> designGrade() const { return designGrade_; }
    // Appends the segment's results to the row's cells (views into the segment and the row);
    // `project`: the path and reason of a project file that could not be written, said in the
    // row's error.
    void append(const GradedSegment &segment, SegmentRow &row,
        const std::optional<std::pair<std::string, std::string>> &project = std::nullopt) const;

private:
    StandardColumns standards_;
    std::optional<LosGrade> designGrade_;
    const LevelTables &tables_;
    std::vector<Column> columns_;
    std::size_t standardCount_ = 0;
};

// What a run graded: the counts its exit status and messages need, and for --summary the
// segments and their length per grade and the widening the target grade asks for.
class Tally {
public:
    // `summary`: the lengths and widenings are kept for summary().
    explicit Tally(bool summary)
        : summary_(summary)
    {
    }
    long graded = 0; // rows or features written
    long failed = 0; // of them not graded
    bool projectsFailed = false;

    // Counts a row written.
    void count(const GradedSegment &segment, const SegmentRow &row);
    // The summary in the current language, one line each, for the input `input`.
    std::vector<std::string> summary(const std::string &input, std::optional<LosGrade> designGrade) const;

private:
    bool summary_;
    std::array<long, kGradeCount> segments_ {};
    std::array<long double, kGradeCount> metres_ {};
    long reached_ = 0;
    long widened_ = 0;
    long double widenedMetres_ = 0;
    long double wideningArea_ = 0;
};

} // namespace ped
