#pragma once
// The charts of one project, as the analysis windows, pedestrian-calc --chart and the report
// with charts show them:
//   1. grade bands: one bar per applicable standard (the program's own table first), split into
//      its A-F segments along the flow per metre of effective width, with a line at the case's
//      value and the case's grade under each standard;
//   2. operational: the grade against the flow at today's effective width, the case marked and
//      its headroom to the next grade written; planning: the minimum design width of each
//      design grade at the demand flow, the chosen grade marked.

#include "chart/chartdraw.h"
#include "core/standards.h"
#include "document/pff.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ped {

// One standard's bar in chart 1.
struct BandRow {
    std::string name; // "program", "hcm-walkway", ...
    std::string label; // "Program", "HCM walkway", ...
    // Upper flow per metre (p/min/m) of grades A-E; none where the standard cannot say (a space
    // standard without a walking speed).
    std::array<std::optional<double>, kBoundCount> bounds {};
    std::optional<LosGrade> grade; // the case's grade under it; none when it cannot grade the case
};

struct CaseCharts {
    bool planning = false;
    std::string title; // the project's title
    FacilityClass facilityClass = CommercialWalkway;
    double flow = 0; // Q, people per minute
    std::optional<double> flowPerMetre; // the value the standards grade, p/min/m
    std::vector<BandRow> bands;
    bool programTable = false; // whether the program's own table is usable (chart 2 needs it)

    // Operational.
    std::optional<double> effectiveWidth; // metres
    std::optional<LosGrade> grade; // under the program's table
    std::array<std::optional<double>, kBoundCount> flowBounds {}; // p/min at today's width, A-E
    std::optional<double> headroom; // p/min more before the next grade; none at F

    // Planning.
    LosGrade designGrade = GradeA;
    std::array<std::optional<double>, kGradeCount> minimumWidths {}; // metres, per design grade
};

// The charts of a project under `standards` (in the order given; the ones that do not apply to
// the project's facility are left out). `levels`: the program's own table, or null when there is
// none usable.
CaseCharts makeCaseCharts(const Project &project, const LevelTables *levels, const std::vector<Standard> &standards);

// The height both charts take at `width` (logical pixels).
qreal caseChartsHeight(const CaseCharts &charts, qreal width);
// Draws both charts, one under the other, into `area`; `layout`, when given, receives where
// their texts and marks went.
void drawCaseCharts(QPainter &painter, const QRectF &area, const CaseCharts &charts, ChartLayout *layout = nullptr);
// The charts as a drawing for the writers of chartdraw.h.
Drawing caseChartsDrawing(const CaseCharts &charts);

// From this drawing width (logical pixels) the standards' labels stand beside their bars; below
// it, above them.
constexpr qreal kChartWideWidth = 456;

// The width of the SVG and PNG files of the charts; their height is caseChartsHeight of it.
constexpr int kChartFileWidth = 800;
// The charts as an SVG document / a PNG picture (twice the pixels, for print).
QByteArray caseChartsSvg(const CaseCharts &charts);
QImage caseChartsImage(const CaseCharts &charts, qreal scale = 2);

} // namespace ped
