#include "chart/casecharts.h"

#include "core/numbers.h"
#include "core/planning.h"
#include "document/standardcase.h"
#include "texts/texts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ped {

namespace {

QString t(std::string_view key)
{
    return QString::fromStdString(text(key));
}

QString num(double v, int digits = 3)
{
    return QString::fromStdString(formatG(v, digits));
}

QString letter(LosGrade g)
{
    return QString::fromStdString(gradeLetter(g));
}

// Sizes, in logical pixels at 96 dots per inch.
constexpr qreal kTitleSize = 14;
constexpr qreal kTextSize = 12;
constexpr qreal kGap = 8;
constexpr qreal kBandHeight = 20;
constexpr qreal kLaneHeight = 22;

// The height of `text` wrapped to `width`.
qreal wrappedHeight(const QFont &font, const QString &text, qreal width)
{
    const QFontMetricsF fm(font);
    // The 10000 leaves the number of lines practically unlimited, and the floor of 10 keeps the
    // wrapping width positive when the area is tiny or its width negative.
    return fm.boundingRect(QRectF(0, 0, std::max(width, 10.0), 10000), Qt::TextWordWrap, text).height();
}

// Draws `text` wrapped in `width` from `top`; returns the height used.
qreal drawWrapped(QPainter &p, ChartLayout &l, const QFont &font, qreal left, qreal top, qreal width,
    const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    const qreal h = wrappedHeight(font, text, width);
    p.setFont(font);
    drawLabel(p, l, QRectF(left, top, width, h), int(align | Qt::AlignTop | Qt::TextWordWrap), text);
    return h;
}

// A value axis along the bottom of `plot` from 0 to `end` with round steps and the title under
// it, centred on the plot where it fits, else kept inside `area` (wrapped where it is wider).
void drawValueAxis(QPainter &p, ChartLayout &l, const QRectF &plot, const QRectF &area, const AxisScale &scale,
    const QString &title)
{
    const double end = scale.end;
    const QFont tickFont = chartFont(p.font(), 11);
    const QFontMetricsF fm(tickFont);
    p.setFont(tickFont);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    double lastRight = -1e9;
    for (int i = 0; i <= scale.steps; ++i) {
        const double v = scale.tick(i);
        const qreal x = plot.left() + v / end * plot.width();
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        const QString label = tickText(v);
        const qreal w = fm.horizontalAdvance(label);
        if (x - w / 2 > lastRight + 4) {
            drawLabel(p, l, QRectF(x - w / 2 - 2, plot.bottom() + 5, w + 4, fm.height()), Qt::AlignCenter, label);
            lastRight = x + w / 2;
        }
    }
    const QFont font = chartFont(p.font(), kTextSize);
    const qreal w = std::min(QFontMetricsF(font).horizontalAdvance(title) + 2, area.width());
    const qreal left = std::clamp(plot.center().x() - w / 2, area.left(), area.right() - w);
    drawWrapped(p, l, font, left, plot.bottom() + 5 + fm.height(), w, title, Qt::AlignHCenter);
}

qreal valueAxisHeight(const QString &title, qreal width)
{
    return 5 + QFontMetricsF(chartFont(QFont(), 11)).height() + wrappedHeight(chartFont(QFont(), kTextSize), title, width)
        + 4;
}

QString bandsAxisTitle()
{
    return t("Chart.bands.axis").arg(t("Chart.unit.perMetre"));
}

QString secondAxisTitle(const CaseCharts &c)
{
    return c.planning ? t("Chart.widths.axis").arg(t("Chart.unit.m")) : t("Chart.flow.axis").arg(t("Chart.unit.flow"));
}

// A rounded axis end at or above `highest`, when every value of the chart can be drawn.
std::optional<AxisScale> axisFor(double highest, bool inRange)
{
    return inRange ? axisScale(highest, 5) : std::nullopt;
}

template <typename Values> bool allChartable(const Values &values)
{
    return std::all_of(values.begin(), values.end(), [](const std::optional<double> &v) { return !v || chartable(*v); });
}

// The part of [left, right] on the wider side of `gap` (both when `gap` is outside it).
std::pair<qreal, qreal> widerSide(qreal left, qreal right, std::optional<std::pair<qreal, qreal>> gap)
{
    if (!gap || gap->second <= left || gap->first >= right)
        return { left, right };
    return gap->first - left >= right - gap->second ? std::pair { left, gap->first } : std::pair { gap->second, right };
}

// Segments of grades A-F along [0, end] for upper bounds A-E, drawn into `bar`. The letters keep
// clear of `gap` (where the case's line will cross the bar).
void drawSegments(QPainter &p, ChartLayout &l, const QRectF &bar, double end,
    const std::array<std::optional<double>, kBoundCount> &bounds, std::optional<std::pair<qreal, qreal>> gap)
{
    const QFont font = chartFont(p.font(), 11, true);
    const QFontMetricsF fm(font);
    p.setFont(font);
    double from = 0;
    std::vector<std::pair<LosGrade, QRectF>> narrow; // grades too narrow for their letter, and their segments
    std::vector<int> segments;
    for (const LosGrade k : kGrades) {
        const double to = k < kBoundCount ? (bounds[k] ? std::min(*bounds[k], end) : from) : end;
        if (to <= from && k < kGradeCount - 1)
            continue;
        const qreal x0 = bar.left() + from / end * bar.width();
        const qreal x1 = bar.left() + std::max(from, to) / end * bar.width();
        const QRectF seg(x0, bar.top(), x1 - x0, bar.height());
        p.fillRect(seg, gradeFill(k));
        const int mark = l.addMark(seg);
        segments.push_back(mark);
        // The letter in the segment, on the wider side of the case's line where that crosses it.
        const auto [left, right] = widerSide(seg.left(), seg.right(), gap);
        const qreal letterWidth = fm.horizontalAdvance(letter(k)) + 4;
        if (right - left >= letterWidth + 2) {
            p.setPen(gradeInk(k));
            drawLabel(p, l, QRectF(left, seg.top(), right - left, seg.height()), Qt::AlignCenter, letter(k), { mark });
        } else if (seg.width() > 0) {
            narrow.emplace_back(k, seg);
        }
        // A white line between grades, so that they stay apart in grey print.
        if (k > 0) {
            p.setPen(QPen(Qt::white, 1.5));
            p.drawLine(QPointF(x0, bar.top()), QPointF(x0, bar.bottom()));
        }
        from = std::max(from, to);
        if (from >= end)
            break;
    }
    // A letter too wide for its segment goes into a small white tag over the bar, as near the
    // segment as it is clear of the other tags and the case's line, and no further than its own
    // width, so that the letters keep their order.
    for (const auto &[k, seg] : narrow) {
        const qreal w = fm.horizontalAdvance(letter(k)) + 4;
        const auto fits = [&](qreal x) {
            const QRectF tag(x, bar.top() + 2, w, bar.height() - 4);
            if (tag.left() < bar.left() || tag.right() > bar.right())
                return false;
            if (gap && tag.right() + 1 > gap->first && tag.left() - 1 < gap->second)
                return false;
            return l.isClear(tag, segments); // the other tags and the letters on the bar
        };
        const qreal centre = seg.center().x() - w / 2;
        std::optional<qreal> at;
        for (int step = 0; step <= int(std::ceil(w)) && !at; ++step)
            for (const qreal x : { centre + step, centre - step })
                if (!at && fits(x))
                    at = x;
        if (!at)
            continue; // no room anywhere on the bar: the colour tells the grade
        const QRectF tag(*at, bar.top() + 2, w, bar.height() - 4);
        p.fillRect(tag, Qt::white);
        p.setPen(QPen(Qt::black, 0.8));
        p.drawRect(tag);
        std::vector<int> ground = segments;
        ground.push_back(l.addMark(tag));
        drawLabel(p, l, tag, Qt::AlignCenter, letter(k), ground);
    }
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bar);
}

// A grade letter in its colour's box.
void drawGradeBox(QPainter &p, ChartLayout &l, const QRectF &box, std::optional<LosGrade> grade)
{
    p.setFont(chartFont(p.font(), kTextSize, true));
    if (!grade) {
        p.setPen(Qt::black);
        drawLabel(p, l, box, Qt::AlignCenter, QStringLiteral("—"));
        return;
    }
    p.fillRect(box, gradeFill(*grade));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    p.setPen(gradeInk(*grade));
    drawLabel(p, l, box, Qt::AlignCenter, letter(*grade), { l.addMark(box) });
}

// The box of a label in a white tag.
QSizeF tagSize(const QFont &font, const QString &text)
{
    const QFontMetricsF fm(font);
    return { fm.horizontalAdvance(text) + 8, fm.height() + 2 };
}

// A label in a white tag at `box`.
void drawTag(QPainter &p, ChartLayout &l, const QRectF &box, const QFont &font, const QString &text)
{
    p.fillRect(box, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    p.setFont(font);
    drawLabel(p, l, box, Qt::AlignCenter, text, { l.addMark(box) });
}

// ---------------------------------------------------------------- chart 1: grade bands

struct BandGeometry {
    bool narrow;
    qreal labelWidth; // beside the bars (wide) or 0
    qreal rowHeight;
    qreal gradeWidth; // the grade column, as wide as its heading
};

BandGeometry bandGeometry(const CaseCharts &c, qreal width)
{
    const QFontMetricsF fm(chartFont(QFont(), kTextSize));
    BandGeometry g;
    g.narrow = width + 16 < kChartWideWidth; // the drawing's margins: 8 each side
    g.labelWidth = 0;
    if (!g.narrow) {
        for (const BandRow &r : c.bands)
            g.labelWidth = std::max(g.labelWidth, fm.horizontalAdvance(QString::fromStdString(r.label)) + 10);
        g.labelWidth = std::min(g.labelWidth, width * 0.35);
    }
    g.rowHeight = kBandHeight + 6 + (g.narrow ? fm.height() : 0);
    g.gradeWidth = std::max<qreal>(30, QFontMetricsF(chartFont(QFont(), 11)).horizontalAdvance(t("Chart.bands.grade")) + 6);
    return g;
}

QString bandsTitle()
{
    return t("Chart.bands.title");
}

QString bandsValueText(const CaseCharts &c)
{
    if (!c.flowPerMetre)
        return t("Chart.bands.noValue");
    return t("Chart.bands.value").arg(num(*c.flowPerMetre, 4), t("Chart.unit.perMetre"));
}

// Whether the case's value fits in a tag beside the grade column's heading in a chart `width`
// wide (else it stands on a line of its own above the heading).
bool valueBesideHeading(const CaseCharts &c, qreal width, qreal gradeWidth)
{
    const QFontMetricsF fm(chartFont(QFont(), kTextSize, true));
    return fm.horizontalAdvance(bandsValueText(c)) + 8 <= width - gradeWidth - 12;
}

// The lines above the bars: the case's value in a tag and the grade column's heading, or the
// note that there is no value. Their height at `width`.
qreal bandsHeadHeight(const CaseCharts &c, qreal width, qreal gradeWidth)
{
    const QFont body = chartFont(QFont(), kTextSize);
    const qreal line = QFontMetricsF(body).height();
    if (!c.flowPerMetre)
        return wrappedHeight(body, bandsValueText(c), width - gradeWidth - 10) + 6;
    return valueBesideHeading(c, width, gradeWidth) ? line + 10 : 2 * line + 14;
}

qreal bandsHeight(const CaseCharts &c, qreal width)
{
    const BandGeometry g = bandGeometry(c, width);
    const QFont title = chartFont(QFont(), kTitleSize, true);
    qreal h = wrappedHeight(title, bandsTitle(), width) + 4;
    h += bandsHeadHeight(c, width, g.gradeWidth);
    h += std::max<size_t>(c.bands.size(), 1) * g.rowHeight;
    h += valueAxisHeight(bandsAxisTitle(), width);
    return h + kGap;
}

void drawBands(QPainter &p, ChartLayout &l, const QRectF &area, const CaseCharts &c)
{
    const BandGeometry g = bandGeometry(c, area.width());
    const QFont title = chartFont(p.font(), kTitleSize, true);
    const QFont body = chartFont(p.font(), kTextSize);
    const QFontMetricsF fm(body);
    p.setPen(Qt::black);
    const qreal y = area.top() + drawWrapped(p, l, title, area.left(), area.top(), area.width(), bandsTitle()) + 4;
    const qreal gradeWidth = g.gradeWidth;
    const qreal plotTop = y + bandsHeadHeight(c, area.width(), gradeWidth);
    const QRectF plot(area.left() + g.labelWidth, plotTop, area.width() - g.labelWidth - gradeWidth - 6,
        std::max<size_t>(c.bands.size(), 1) * g.rowHeight);

    double highest = c.flowPerMetre ? *c.flowPerMetre * 1.1 : 0;
    bool inRange = !c.flowPerMetre || chartable(*c.flowPerMetre);
    for (const BandRow &r : c.bands) {
        inRange = inRange && allChartable(r.bounds);
        if (r.bounds[kBoundCount - 1])
            highest = std::max(highest, *r.bounds[kBoundCount - 1] * 1.15);
    }
    const std::optional<AxisScale> scale = axisFor(highest, inRange);
    if (!scale) {
        drawOutOfRange(p, plot, &l);
        return;
    }
    const double end = scale->end;

    // Grid lines behind the bars.
    p.setPen(QPen(QColor(0xd8, 0xd8, 0xd8), 1));
    for (int i = 1; i <= scale->steps; ++i) {
        const qreal x = plot.left() + scale->tick(i) / end * plot.width();
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    // The grade column's heading.
    p.setFont(chartFont(p.font(), 11));
    p.setPen(Qt::black);
    const QRectF heading = drawLabel(p, l, QRectF(plot.right() + 6, plot.top() - fm.height() - 6, gradeWidth - 2, fm.height()),
        Qt::AlignCenter, t("Chart.bands.grade"));

    // The case's line crosses every bar; the letters on the bars and the labels above them (in a
    // narrow chart) keep clear of it.
    std::optional<qreal> lineX;
    std::optional<std::pair<qreal, qreal>> gap;
    if (c.flowPerMetre) {
        lineX = plot.left() + std::min(*c.flowPerMetre, end) / end * plot.width();
        gap = std::pair { *lineX - 4, *lineX + 4 };
    }
    std::vector<QRectF> labels; // where a narrow chart's labels break the line
    for (std::size_t i = 0; i < c.bands.size(); ++i) {
        const BandRow &r = c.bands[i];
        qreal top = plot.top() + qreal(i) * g.rowHeight + 3;
        p.setFont(body);
        p.setPen(Qt::black);
        if (g.narrow) {
            labels.push_back(drawLabel(p, l, QRectF(plot.left(), top, area.right() - plot.left(), fm.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(QString::fromStdString(r.label), Qt::ElideRight, area.right() - plot.left())));
            top += fm.height();
        } else {
            drawLabel(p, l, QRectF(area.left(), top, g.labelWidth - 6, kBandHeight), Qt::AlignRight | Qt::AlignVCenter,
                fm.elidedText(QString::fromStdString(r.label), Qt::ElideRight, g.labelWidth - 6));
        }
        const QRectF bar(plot.left(), top, plot.width(), kBandHeight);
        drawSegments(p, l, bar, end, r.bounds, gap);
        drawGradeBox(p, l, QRectF(plot.right() + 6, top, gradeWidth - 2, kBandHeight), r.grade);
    }
    if (c.bands.empty()) {
        p.setFont(body);
        drawLabel(p, l, plot, Qt::AlignCenter | Qt::TextWordWrap, t("Chart.bands.none"));
    }

    // The case's value: a line across every bar (broken where a label stands in its way), its
    // value written above them, left of the grade column's heading.
    if (lineX) {
        const qreal x = *lineX;
        p.setPen(QPen(Qt::black, 2.5, Qt::DashLine));
        qreal from = plot.top() - 4;
        for (const QRectF &label : labels) {
            if (label.left() > x + 3 || label.right() < x - 3)
                continue;
            if (label.top() - 3 > from) {
                p.drawLine(QLineF(x, from, x, label.top() - 3));
                l.addLine(QLineF(x, from, x, label.top() - 3), 2.5);
            }
            from = label.bottom() + 3;
        }
        p.drawLine(QLineF(x, from, x, plot.bottom() + 2));
        l.addLine(QLineF(x, from, x, plot.bottom() + 2), 2.5);
        const QFont bold = chartFont(p.font(), kTextSize, true);
        const QString value = bandsValueText(c);
        const QSizeF size = tagSize(bold, value);
        const qreal right = valueBesideHeading(c, area.width(), gradeWidth) ? std::min(plot.right(), heading.left() - 6)
                                                                           : area.right();
        const qreal left = std::clamp(x - size.width() / 2, area.left(), std::max(area.left(), right - size.width()));
        drawTag(p, l, QRectF(QPointF(left, y), size), bold, value);
    } else {
        p.setFont(body);
        p.setPen(Qt::black);
        drawWrapped(p, l, body, area.left(), y, heading.left() - 6 - area.left(), bandsValueText(c));
    }
    drawValueAxis(p, l, plot, area, *scale, bandsAxisTitle());
}

// ---------------------------------------------------------------- chart 2

QString secondTitle(const CaseCharts &c)
{
    if (c.planning)
        return t("Chart.widths.title").arg(num(c.flow, 4), t("Chart.unit.flow"));
    if (c.effectiveWidth)
        return t("Chart.flow.title").arg(num(*c.effectiveWidth, 3), t("Chart.unit.m"));
    return t("Chart.flow.titleNoWidth");
}

// The notes above the lanes: today's flow and the headroom (operational) or the chosen design
// grade's width (planning), the second in bold.
std::pair<QString, QString> secondNotes(const CaseCharts &c)
{
    if (c.planning) {
        const std::optional<double> chosen = c.minimumWidths[std::size_t(c.designGrade)];
        return { {},
            chosen ? t("Chart.widths.chosen").arg(letter(c.designGrade), num(*chosen, 3), t("Chart.unit.m"))
                   : t("Chart.widths.none") };
    }
    if (!c.grade)
        return {};
    return { t("Chart.flow.case").arg(num(c.flow, 4), t("Chart.unit.flow"), letter(*c.grade)),
        c.headroom ? t("Chart.flow.headroom").arg(num(*c.headroom, 3), t("Chart.unit.flow"), letter(gradeAt(*c.grade + 1)))
                   : t("Chart.flow.atF") };
}

// Whether chart 2 has lanes to draw, or only a note why not.
bool hasLanes(const CaseCharts &c)
{
    return c.programTable && (c.planning || (c.effectiveWidth && c.grade));
}

// The height of the notes above the lanes and the lanes' heading.
qreal notesHeight(const CaseCharts &c, qreal width)
{
    const QFontMetricsF fm(chartFont(QFont(), kTextSize));
    const auto [first, second] = secondNotes(c);
    qreal h = first.isEmpty() ? 0 : wrappedHeight(chartFont(QFont(), kTextSize), first, width) + 2;
    h += wrappedHeight(chartFont(QFont(), kTextSize, true), second, width);
    return h + fm.height() + 10;
}

qreal secondHeight(const CaseCharts &c, qreal width)
{
    const QFont title = chartFont(QFont(), kTitleSize, true);
    const QFontMetricsF fm(chartFont(QFont(), kTextSize));
    qreal h = wrappedHeight(title, secondTitle(c), width) + 4;
    if (!hasLanes(c))
        return h + fm.height() * 2 + kGap;
    h += notesHeight(c, width);
    h += kGradeCount * kLaneHeight;
    h += valueAxisHeight(secondAxisTitle(c), width);
    return h + kGap;
}

// Draws the notes from `top`; returns the lanes' top.
qreal drawNotes(QPainter &p, ChartLayout &l, const QRectF &area, qreal top, const CaseCharts &c)
{
    const auto [first, second] = secondNotes(c);
    const QFontMetricsF fm(chartFont(p.font(), kTextSize));
    p.setPen(Qt::black);
    qreal y = top;
    if (!first.isEmpty())
        y += drawWrapped(p, l, chartFont(p.font(), kTextSize), area.left(), y, area.width(), first) + 2;
    y += drawWrapped(p, l, chartFont(p.font(), kTextSize, true), area.left(), y, area.width(), second);
    return y + fm.height() + 10;
}

// Lanes A (top) to F with their letters at the left; returns the plot beside them.
QRectF drawLanes(QPainter &p, ChartLayout &l, const QRectF &area, qreal top, qreal rightRoom)
{
    const QFontMetricsF fm(chartFont(p.font(), kTextSize, true));
    const qreal letterWidth = fm.horizontalAdvance(letter(GradeF)) + 20;
    const QRectF plot(area.left() + letterWidth, top, area.width() - letterWidth - rightRoom, kGradeCount * kLaneHeight);
    p.setFont(chartFont(p.font(), kTextSize, true));
    p.setPen(Qt::black);
    drawLabel(p, l, QRectF(area.left(), top - fm.height() - 2, area.width(), fm.height()),
        Qt::AlignLeft | Qt::AlignVCenter, t("Chart.lanes.axis"));
    for (const LosGrade k : kGrades) {
        // Clear of the case's dot, which can stand on the lanes' left edge.
        const QRectF lane(area.left(), top + k * kLaneHeight, letterWidth - 9, kLaneHeight);
        drawLabel(p, l, lane, Qt::AlignRight | Qt::AlignVCenter, letter(k));
        if (k > 0) {
            p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
            p.drawLine(QPointF(plot.left(), lane.top()), QPointF(plot.right(), lane.top()));
            p.setPen(Qt::black);
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.topLeft(), plot.bottomLeft());
    return plot;
}

// The first of `candidates` that is clear in `l` and inside `bounds`; none when none is.
std::optional<QRectF> firstClear(const ChartLayout &l, const std::vector<QRectF> &candidates, const QRectF &bounds)
{
    for (const QRectF &box : candidates)
        if (bounds.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box) && l.isClear(box))
            return box;
    return std::nullopt;
}

void drawFlowChart(QPainter &p, ChartLayout &l, const QRectF &area, const CaseCharts &c)
{
    const QFont title = chartFont(p.font(), kTitleSize, true);
    const QFont body = chartFont(p.font(), kTextSize);
    const QFontMetricsF fm(body);
    p.setPen(Qt::black);
    qreal y = area.top() + drawWrapped(p, l, title, area.left(), area.top(), area.width(), secondTitle(c)) + 4;
    if (!hasLanes(c)) {
        drawWrapped(p, l, body, area.left(), y, area.width(), t(c.programTable ? "Chart.flow.noWidth" : "Chart.noTable"));
        return;
    }
    if (!chartable(c.flow) || !allChartable(c.flowBounds) || (c.headroom && !chartable(c.flow + *c.headroom))) {
        drawOutOfRange(p, QRectF(area.left(), y, area.width(), area.bottom() - y), &l);
        return;
    }
    const QRectF plot = drawLanes(p, l, area, drawNotes(p, l, area, y, c), 10);

    double highest = c.flow * 1.1;
    if (c.flowBounds[kBoundCount - 1])
        highest = std::max(highest, *c.flowBounds[kBoundCount - 1] * 1.15);
    const std::optional<AxisScale> scale = axisFor(highest, true);
    if (!scale) {
        drawOutOfRange(p, plot, &l);
        return;
    }
    const double end = scale->end;
    const auto xOf = [&](double v) { return plot.left() + std::min(v, end) / end * plot.width(); };
    // Each grade's flows: a bar in its lane from the bound above the better grade to its own.
    std::array<std::optional<std::pair<QRectF, int>>, kGradeCount> segs; // the bars with a bound, and their marks
    double from = 0;
    for (const LosGrade k : kGrades) {
        const double to = k < kBoundCount && c.flowBounds[k] ? *c.flowBounds[k] : end;
        if (to > from || k == kGradeCount - 1) {
            const QRectF seg(xOf(from), plot.top() + k * kLaneHeight + 3, xOf(std::max(to, from)) - xOf(from),
                kLaneHeight - 6);
            p.fillRect(seg, gradeFill(k));
            p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
            p.drawRect(seg);
            const int mark = l.addMark(seg);
            if (k < kBoundCount && c.flowBounds[k] && to < end)
                segs[std::size_t(k)] = std::pair { seg, mark };
        }
        from = std::max(from, to);
    }
    // Today's flow: a line through the lanes, a dot on its grade, and the headroom as an arrow.
    const qreal x = xOf(c.flow);
    const qreal laneMid = plot.top() + (*c.grade + 0.5) * kLaneHeight;
    p.setPen(QPen(Qt::black, 2.5, Qt::DashLine));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    l.addLine(QLineF(x, plot.top(), x, plot.bottom()), 2.5);
    qreal x1 = x;
    if (c.headroom) {
        x1 = xOf(c.flow + *c.headroom);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(x, laneMid), QPointF(x1, laneMid));
        l.addLine(QLineF(x, laneMid, x1, laneMid), 2);
        QPainterPath head;
        head.moveTo(x1, laneMid);
        head.lineTo(x1 - 7, laneMid - 4);
        head.lineTo(x1 - 7, laneMid + 4);
        head.closeSubpath();
        p.fillPath(head, Qt::black);
        l.addMark(QRectF(x1 - 7, laneMid - 4, 7, 8));
    }
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, laneMid), 6, 6);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(x, laneMid), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    l.addMark(QRectF(x - 7, laneMid - 7, 14, 14));

    // The headroom in a tag: under the arrow when it is long enough, else beside the line in the
    // lane below or above, wherever is clear first.
    if (c.headroom) {
        const QString text = "+" + num(*c.headroom, 3) + " " + t("Chart.unit.flow");
        const QSizeF size = tagSize(body, text);
        std::vector<QRectF> candidates;
        for (const int lane : { *c.grade + 1, *c.grade - 1, *c.grade + 2, *c.grade - 2 }) {
            if (lane < 0 || lane >= kGradeCount)
                continue;
            const qreal top = plot.top() + lane * kLaneHeight + (kLaneHeight - size.height()) / 2;
            for (const qreal left : { (x + x1) / 2 - size.width() / 2, x + 5, x - 5 - size.width() })
                candidates.push_back(QRectF(QPointF(left, top), size));
        }
        if (const std::optional<QRectF> box = firstClear(l, candidates, plot))
            drawTag(p, l, *box, body, text);
    }
    // The bound at each bar's end, beside it where that is clear, else inside the bar's end; left
    // out where neither is (the axis gives the value).
    p.setFont(chartFont(p.font(), 11));
    const QFontMetricsF small(p.font());
    for (int k = 0; k < kBoundCount; ++k) {
        if (!segs[std::size_t(k)])
            continue;
        const LosGrade grade = gradeAt(k);
        const auto [seg, mark] = *segs[std::size_t(k)];
        const QString text = num(*c.flowBounds[std::size_t(k)], 3);
        const qreal w = small.horizontalAdvance(text);
        const qreal top = seg.center().y() - small.height() / 2;
        const QRectF beside(seg.right() + 3, top, w, small.height());
        const QRectF inside(seg.right() - 3 - w, top, w, small.height());
        if (firstClear(l, { beside }, plot)) {
            p.setPen(Qt::black);
            drawLabel(p, l, beside, Qt::AlignLeft | Qt::AlignVCenter, text);
        } else if (inside.left() > seg.left() + 2 && l.isClear(inside, { mark })) {
            p.setPen(gradeInk(grade));
            drawLabel(p, l, inside, Qt::AlignLeft | Qt::AlignVCenter, text, { mark });
        }
    }
    drawValueAxis(p, l, plot, area, *scale, secondAxisTitle(c));
}

void drawWidthChart(QPainter &p, ChartLayout &l, const QRectF &area, const CaseCharts &c)
{
    const QFont title = chartFont(p.font(), kTitleSize, true);
    const QFont body = chartFont(p.font(), kTextSize);
    const QFontMetricsF fm(body);
    p.setPen(Qt::black);
    qreal y = area.top() + drawWrapped(p, l, title, area.left(), area.top(), area.width(), secondTitle(c)) + 4;
    if (!hasLanes(c)) {
        drawWrapped(p, l, body, area.left(), y, area.width(), t("Chart.noTable"));
        return;
    }
    // Room right of the bars for each width and, beside the design grade's, the mark; in a chart
    // too narrow for the mark the bold frame alone tells the design grade.
    const QFontMetricsF boldMetrics(chartFont(p.font(), kTextSize, true));
    const qreal numberWidth = boldMetrics.horizontalAdvance(QStringLiteral("00.0 ") + t("Chart.unit.m")) + 12;
    const bool withMark = boldMetrics.horizontalAdvance(t("Chart.widths.mark")) + numberWidth + 12 <= area.width() * 0.45;
    const QString mark = withMark ? t("Chart.widths.mark") : QString();
    const qreal markWidth = withMark ? boldMetrics.horizontalAdvance(mark) + numberWidth + 12 : numberWidth;
    const QRectF plot = drawLanes(p, l, area, drawNotes(p, l, area, y, c), markWidth);
    double highest = 0;
    for (const std::optional<double> &w : c.minimumWidths)
        if (w)
            highest = std::max(highest, *w * 1.1);
    const std::optional<AxisScale> scale = axisFor(highest, allChartable(c.minimumWidths));
    if (!scale) {
        drawOutOfRange(p, plot, &l);
        return;
    }
    const double end = scale->end;
    for (const LosGrade k : kGrades) {
        const QRectF lane(plot.left(), plot.top() + k * kLaneHeight, plot.width(), kLaneHeight);
        const std::optional<double> w = c.minimumWidths[std::size_t(k)];
        p.setFont(chartFont(p.font(), kTextSize, k == c.designGrade));
        p.setPen(Qt::black);
        if (!w) {
            drawLabel(p, l, lane.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("—"));
            continue;
        }
        const QRectF bar(lane.left(), lane.top() + 3, std::min(*w, end) / end * lane.width(), lane.height() - 6);
        p.fillRect(bar, gradeFill(k));
        l.addMark(bar);
        p.setPen(QPen(k == c.designGrade ? Qt::black : QColor(0x40, 0x40, 0x40), k == c.designGrade ? 3 : 1));
        p.drawRect(bar);
        p.setPen(Qt::black);
        QString label = num(*w, 3) + " " + t("Chart.unit.m");
        if (k == c.designGrade && withMark)
            label += "  " + mark;
        drawLabel(p, l, QRectF(bar.right() + 6, lane.top(), area.right() - bar.right() - 6, lane.height()),
            Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(p.font()).elidedText(label, Qt::ElideRight, area.right() - bar.right() - 6));
    }
    drawValueAxis(p, l, plot, area, *scale, secondAxisTitle(c));
}

} // namespace

CaseCharts makeCaseCharts(const Project &project, const LevelTables *levels, const std::vector<Standard> &standards)
{
    CaseCharts c;
    const CaseFlow flow = standardCaseOf(project);
    c.planning = std::holds_alternative<PlanningCase>(project);
    c.facilityClass = flow.facilityClass;
    c.flow = flow.flow;
    c.flowPerMetre = flow.flowPerMetre;
    c.programTable = levels != nullptr;
    for (const Standard &s : standards) {
        const StandardTable *table = s.tableFor(flow.facilityClass);
        if (!table)
            continue; // does not apply to this facility
        BandRow row;
        row.name = s.name;
        row.label = s.label;
        for (int k = 0; k < kBoundCount; ++k)
            row.bounds[std::size_t(k)] = flowBoundPerMetre(s, *table, gradeAt(k));
        const StandardGrading g = gradeCase(s, flow);
        if (g.status == GradingStatus::Graded)
            row.grade = g.grade;
        c.bands.push_back(std::move(row));
    }
    if (const auto *op = std::get_if<OperationalCase>(&project)) {
        c.title = op->title;
        c.effectiveWidth = flow.effectiveWidth;
        if (levels && flow.effectiveWidth) {
            const Standard program = programStandard(*levels, {});
            const StandardGrading g = gradeCase(program, flow);
            if (g.status == GradingStatus::Graded) {
                c.grade = g.grade;
                c.headroom = g.headroom;
            }
            for (int k = 0; k < kBoundCount; ++k)
                c.flowBounds[std::size_t(k)] = double(levels->rows[std::size_t(k)][std::size_t(flow.facilityClass)])
                    * *flow.effectiveWidth;
        }
    } else {
        const PlanningCase &pl = std::get<PlanningCase>(project);
        c.title = pl.title;
        c.designGrade = pl.designLos;
        if (levels) {
            for (const LosGrade k : kGrades) {
                const MinimumWidthResult w = computeMinimumDesignWidth(pl.flow,
                    formatFlowStandard(*levels, pl.facilityClass, k, FlowStandardStyle::FullPrecision), pl.lostWidth);
                // The width as the window would show it for that grade, rounded up.
                if (w.status == MinimumWidthResult::Ok)
                    if (const std::optional<long double> shown = parseExtended(w.minWidth))
                        c.minimumWidths[std::size_t(k)] = double(*shown);
            }
        }
        // The design grade's width as the window shows it: computed from the case's own flow
        // standard, which a stored project may hold apart from the table.
        if (const std::optional<long double> shown = parseExtended(pl.minWidth))
            c.minimumWidths[std::size_t(pl.designLos)] = double(*shown);
    }
    return c;
}

qreal caseChartsHeight(const CaseCharts &charts, qreal width)
{
    // Mirrors drawCaseCharts: 8 pixels of margin on each side, hence the 16 off the width, and 12
    // between the two charts. A change to one must be made in the other, or the lower chart is cut
    // off or leaves a gap.
    return 8 + bandsHeight(charts, width - 16) + 12 + secondHeight(charts, width - 16) + 8;
}

void drawCaseCharts(QPainter &p, const QRectF &area, const CaseCharts &c, ChartLayout *layout)
{
    ChartLayout own;
    ChartLayout &l = layout ? *layout : own;
    p.save();
    const QRectF inner = area.adjusted(8, 8, -8, -8);
    const qreal first = bandsHeight(c, inner.width());
    drawBands(p, l, QRectF(inner.left(), inner.top(), inner.width(), first), c);
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1));
    p.drawLine(QPointF(inner.left(), inner.top() + first + 4), QPointF(inner.right(), inner.top() + first + 4));
    const QRectF second(inner.left(), inner.top() + first + 12, inner.width(), secondHeight(c, inner.width()));
    if (c.planning)
        drawWidthChart(p, l, second, c);
    else
        drawFlowChart(p, l, second, c);
    p.restore();
}

Drawing caseChartsDrawing(const CaseCharts &charts)
{
    // The charts are captured by value, so the returned drawing stays valid after the caller's
    // object is gone.
    return [charts](QPainter &p, const QRectF &area) { drawCaseCharts(p, area, charts); };
}

QByteArray caseChartsSvg(const CaseCharts &charts)
{
    // The height follows from the fixed width and is rounded up, since cutting off a fraction
    // would clip the bottom: 523.2 becomes 524.
    const QSize size(kChartFileWidth, int(std::ceil(caseChartsHeight(charts, kChartFileWidth))));
    return drawingToSvg(caseChartsDrawing(charts), size, QString::fromStdString(charts.title));
}

QImage caseChartsImage(const CaseCharts &charts, qreal scale)
{
    // The size is the same as for the SVG, so both exports share one layout; the scale is passed
    // on separately and does not affect line breaks or the narrow form.
    const QSize size(kChartFileWidth, int(std::ceil(caseChartsHeight(charts, kChartFileWidth))));
    return drawingToImage(caseChartsDrawing(charts), size, scale);
}

} // namespace ped
