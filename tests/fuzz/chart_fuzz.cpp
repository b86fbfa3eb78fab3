// The charts on values and bounds from the fuzzer (any double: infinities, NaN, denormals, the
// largest): every axis has a bounded number of round ticks at or above its highest value, and
// both case charts and the interval bars are drawn in bounded time (libFuzzer's timeout) onto
// a picture and into SVG.

#include "fuzz.h"

#include "chart/casecharts.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace ped;

namespace {

// Selector values 2 and 3 both reach the default branch, so half of the selector range gives
// ordinary values from 0 to 500 and the other half gives extreme ones.
double anyDouble(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: {
        // Any bit pattern.
        const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
        double v;
        // Copying the bits keeps the pattern as it is, so NaN, infinities and denormals can come
        // out; a cast would convert the integer's numeric value instead.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    case 1:
        return in.ConsumeFloatingPoint<double>();
    default:
        return in.ConsumeFloatingPointInRange<double>(0, 500);
    }
}

std::optional<double> maybe(FuzzedDataProvider &in)
{
    return in.ConsumeBool() ? std::optional<double>(anyDouble(in)) : std::nullopt;
}

void checkScale(double highest, int ticks)
{
    const std::optional<AxisScale> a = axisScale(highest, ticks);
    // NaN and infinities fail the first test. The lower limit applies to positive values only, so
    // zero and negative values still count as drawable.
    const bool drawable = std::isfinite(highest) && std::fabs(highest) <= 2 * kChartLargest
        && !(highest > 0 && highest < kChartSmallest);
    FUZZ_CHECK(a.has_value() == drawable);
    if (!a)
        return;
    FUZZ_CHECK(std::isfinite(a->step) && a->step > 0);
    FUZZ_CHECK(a->steps >= 1 && a->steps <= 2 * ticks + 1);
    // The relative slack of 1e-9 lets the end fall short of the highest value by rounding error
    // alone.
    FUZZ_CHECK(std::isfinite(a->end) && a->end >= highest * (1 - 1e-9));
    // No step is superfluous: an end of 100 with a step of 20 passes for a highest value of 95,
    // since 80 is below it, but fails for 75. A single-step axis is exempt because it has no step
    // to drop.
    FUZZ_CHECK(a->steps == 1 || a->end - a->step < highest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static ChartPainting painting;
    FuzzedDataProvider in(data, size);
    checkScale(anyDouble(in), in.ConsumeIntegralInRange(1, 10));

    CaseCharts c;
    c.planning = in.ConsumeBool();
    c.title = in.ConsumeRandomLengthString(64);
    c.facilityClass = classAt(in.ConsumeIntegralInRange(0, kClassCount - 1));
    c.flow = anyDouble(in);
    c.flowPerMetre = maybe(in);
    c.programTable = in.ConsumeBool();
    const int bands = in.ConsumeIntegralInRange(0, 8);
    for (int b = 0; b < bands; ++b) {
        BandRow row;
        row.name = "s" + std::to_string(b);
        row.label = in.ConsumeRandomLengthString(32);
        // Each bound is drawn independently, so a row can have gaps and bounds in any order.
        for (std::optional<double> &bound : row.bounds)
            bound = maybe(in);
        if (in.ConsumeBool())
            row.grade = gradeAt(in.ConsumeIntegralInRange(0, kGradeCount - 1));
        c.bands.push_back(std::move(row));
    }
    c.effectiveWidth = maybe(in);
    if (in.ConsumeBool())
        c.grade = gradeAt(in.ConsumeIntegralInRange(0, kGradeCount - 1));
    for (std::optional<double> &bound : c.flowBounds)
        bound = maybe(in);
    c.headroom = maybe(in);
    c.designGrade = gradeAt(in.ConsumeIntegralInRange(0, kGradeCount - 1));
    for (std::optional<double> &width : c.minimumWidths)
        width = maybe(in);

    IntervalBars bars;
    const int intervals = in.ConsumeIntegralInRange(0, 300);
    for (int i = 0; i < intervals; ++i) {
        // Flows and grades grow together, one entry each per interval, so the same index refers to
        // the same interval in both lists.
        bars.flows.push_back(anyDouble(in));
        const int grade = in.ConsumeIntegralInRange(-1, kGradeCount - 1); // -1: no grade
        bars.grades.push_back(grade < 0 ? std::nullopt : std::optional(gradeAt(grade)));
    }
    // Without intervals the range for the first index would be 0 to -1, which the provider does
    // not accept. The length is not tied to the interval count, so with 3 intervals a peak
    // starting at 2 may have length 12 and run past the last bar.
    if (intervals > 0) {
        bars.peakFirst = in.ConsumeIntegralInRange(0, intervals - 1);
        bars.peakLength = in.ConsumeIntegralInRange(1, 12);
    }
    bars.peakFlow = anyDouble(in);

    const qreal width = in.ConsumeIntegralInRange(120, 1200);
    const QImage image = caseChartsImage(c, 0.25);
    FUZZ_CHECK(!image.isNull());
    const QByteArray svg = caseChartsSvg(c);
    FUZZ_CHECK(svg.startsWith("<?xml"));
    // The bars are captured by reference and must outlive both calls below, which run the same
    // drawing onto a picture and into SVG.
    const Drawing counts = [&bars](QPainter &p, const QRectF &area) { drawIntervalBars(p, area, bars); };
    FUZZ_CHECK(!drawingToImage(counts, QSize(int(width), 240), 0.25).isNull());
    FUZZ_CHECK(!drawingToSvg(counts, QSize(int(width), 240), QString::fromStdString(c.title)).isEmpty());
    return 0;
}
