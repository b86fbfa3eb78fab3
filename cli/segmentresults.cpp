/*
 * Turns a graded segment into result cells and totals the run. The ResultColumns constructor fixes
 * the column names and append adds the cells in the same order, so a change to one must be matched
 * in the other. append also fills the SegmentRow with texts its cells view, and with the design
 * that Tally::count reads, so append comes first; Tally::summary formats the totals at the end.
 */
#include "cli/segmentresults.h"

#include "core/gradecolours.h"
#include "core/numbers.h"
#include "document/standardcase.h"
#include "texts/texts.h"

#include <cstdio>

namespace ped {

bool isNumericResult(std::string_view name)
{
    return name == "flow_used" || name == "eff_width" || name == "flow_per_width" || name == "density"
        || name == "los_desc_index" || name == "design_width" || name == "widening";
}

ResultColumns::ResultColumns(StandardColumns standards, std::optional<LosGrade> designGrade, const LevelTables &tables)
    : standards_(std::move(standards))
    , designGrade_(designGrade)
    , tables_(tables)
{
    std::vector<std::string> names = segmentResultNames();
    for (const std::string &name : standards_.names())
        names.push_back(name);
    // Taken before the design columns are added, so it counts the standards' names alone.
    standardCount_ = names.size() - segmentResultNames().size();
    if (designGrade_)
        for (const char *name : { "design_grade", "design_width", "widening" })
            names.push_back(name);
    names.push_back("los_colour");
    names.push_back("error");
    for (std::string &name : names) {
        const bool numeric = isNumericResult(name);
        columns_.push_back({ std::move(name), numeric, numeric });
    }
}

void ResultColumns::append(
    const GradedSegment &segment, SegmentRow &r, const std::optional<std::pair<std::string, std::string>> &project) const
{
    std::vector<std::string_view> &cells = r.row.cells;
    // The row may already hold cells, and `absent` starts at the first result: with 5 cells there,
    // absent[0] speaks of cells[5].
    const std::size_t first = cells.size();
    appendSegmentResults(segment, cells, r.number);
    if (!standards_.empty()) {
        r.grades.clear();
        if (segment.ok()) {
            // Graded as the project of the segment is graded under each standard.
            for (const std::optional<std::string> &grade : standards_.cells(standardCaseOf(Project(segment.project))))
                r.grades.push_back(grade.value_or(std::string()));
        } else {
            // A segment not graded still gets one empty cell per standard, or the later cells
            // would shift under the wrong columns.
            r.grades.assign(standardCount_, std::string());
        }
        // The views are taken once `grades` is complete, since growing it could move the strings
        // they point into.
        cells.insert(cells.end(), r.grades.begin(), r.grades.end());
    }
    if (designGrade_) {
        r.design = designSegment(segment, *designGrade_, tables_);
        cells.push_back(r.design.designGrade);
        cells.push_back(r.design.designWidth);
        cells.push_back(r.design.widening);
    }
    cells.push_back(segment.ok() ? gradeColour(segment.project.losIndex).hex : std::string_view());
    // A project failure takes the place of the segment's own error text in the cell.
    if (project) {
        r.projectError = fillMessage(text("Segments.row.project"), { project->first, project->second });
        cells.push_back(r.projectError);
    } else {
        cells.push_back(segment.error);
    }
    r.row.absent.clear();
    for (std::size_t i = first; i < cells.size(); ++i)
        r.row.absent.push_back(cells[i].empty());
}

void Tally::count(const GradedSegment &segment, const SegmentRow &row)
{
    ++graded;
    if (!segment.ok()) {
        ++failed;
        return;
    }
    if (!summary_)
        return;
    const LosGrade g = segment.project.losIndex;
    // A length that does not parse counts as 0, while the segment still counts for its grade.
    const long double length = parseExtended(segment.project.length).value_or(0);
    if (g >= 0 && g < kGradeCount) {
        ++segments_[static_cast<std::size_t>(g)];
        metres_[static_cast<std::size_t>(g)] += length;
    }
    if (row.design.designWidth.empty())
        return;
    reached_ += row.design.reached ? 1 : 0;
    const long double widening = parseExtended(row.design.widening).value_or(0);
    if (widening > 0) {
        ++widened_;
        widenedMetres_ += length;
        // A widening of 0.5 over a length of 200 adds 100.
        wideningArea_ += widening * length;
    }
}

// Unless the Tally was made with `summary` true, all figures but the graded and failed counts are
// zero here.
std::vector<std::string> Tally::summary(const std::string &input, std::optional<LosGrade> designGrade) const
{
    const auto km = [](long double metres) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(metres / 1000));
        return std::string(text);
    };
    // Failed segments add no length, though the title's count includes them.
    long double total = 0;
    for (const long double m : metres_)
        total += m;
    std::vector<std::string> lines;
    lines.push_back(fillMessage(text("Gis.summary.title"), { input, std::to_string(graded), km(total) }));
    for (const LosGrade g : kGrades)
        lines.push_back(
            fillMessage(text("Gis.summary.grade"), { gradeLetter(g), std::to_string(segments_[g]), km(metres_[g]) }));
    if (failed)
        lines.push_back(fillMessage(text("Gis.summary.notGraded"), { std::to_string(failed) }));
    if (designGrade) {
        lines.push_back(fillMessage(
            text("Gis.summary.reached"), { gradeLetter(*designGrade), std::to_string(graded - failed), std::to_string(reached_) }));
        char area[64];
        std::snprintf(area, sizeof area, "%.1f", static_cast<double>(wideningArea_));
        lines.push_back(
            fillMessage(text("Gis.summary.widening"), { std::to_string(widened_), km(widenedMetres_), area }));
    }
    return lines;
}

} // namespace ped
