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
// Below this width the standards' labels stand above their bars instead of beside them.
constexpr qreal kNarrow = 440;

// The height of `text` wrapped to `width`.
qreal wrappedHeight(const QFont &font, const QString &text, qreal width)
{
    const QFontMetricsF fm(font);
    return fm.boundingRect(QRectF(0, 0, std::max(width, 10.0), 10000), Qt::TextWordWrap, text).height();
}

// Draws `text` wrapped in `width` from `top`; returns the height used.
qreal drawWrapped(QPainter &p, const QFont &font, qreal left, qreal top, qreal width, const QString &text,
    Qt::Alignment align = Qt::AlignLeft)
{
    const qreal h = wrappedHeight(font, text, width);
    p.setFont(font);
    p.drawText(QRectF(left, top, width, h), int(align | Qt::AlignTop | Qt::TextWordWrap), text);
    return h;
}

// A value axis along the bottom of `plot` from 0 to `end` with round steps and the title under it.
void drawValueAxis(QPainter &p, const QRectF &plot, const AxisScale &scale, const QString &title)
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
            p.drawText(QRectF(x - w / 2 - 2, plot.bottom() + 5, w + 4, fm.height()), Qt::AlignCenter, label);
            lastRight = x + w / 2;
        }
    }
    p.setFont(chartFont(p.font(), kTextSize));
    p.drawText(QRectF(plot.left(), plot.bottom() + 5 + fm.height(), plot.width(), QFontMetricsF(p.font()).height() + 2),
        Qt::AlignCenter, title);
}

qreal valueAxisHeight()
{
    return 5 + QFontMetricsF(chartFont(QFont(), 11)).height() + QFontMetricsF(chartFont(QFont(), kTextSize)).height()
        + 4;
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

// Segments of grades A-F along [0, end] for upper bounds A-E, drawn into `bar`.
void drawSegments(QPainter &p, const QRectF &bar, double end, const std::array<std::optional<double>, kBoundCount> &bounds)
{
    const QFont font = chartFont(p.font(), 11, true);
    const QFontMetricsF fm(font);
    p.setFont(font);
    double from = 0;
    qreal lastTagRight = bar.left() - 1;
    std::vector<std::pair<QRectF, QString>> tags; // drawn over all the segments
    for (int k = 0; k < kGradeCount; ++k) {
        const double to = k < kBoundCount ? (bounds[k] ? std::min(*bounds[k], end) : from) : end;
        if (to <= from && k < kGradeCount - 1)
            continue;
        const qreal x0 = bar.left() + from / end * bar.width();
        const qreal x1 = bar.left() + std::max(from, to) / end * bar.width();
        const QRectF seg(x0, bar.top(), x1 - x0, bar.height());
        p.fillRect(seg, gradeFill(k));
        const qreal letterWidth = fm.horizontalAdvance(letter(k)) + 4;
        if (seg.width() >= letterWidth + 2) {
            p.setPen(gradeInk(k));
            p.drawText(seg, Qt::AlignCenter, letter(k));
        } else if (seg.width() > 0) {
            // Too narrow for its letter: the letter in a small white tag over the segment.
            const qreal left = std::max({ bar.left(), seg.center().x() - letterWidth / 2, lastTagRight + 1 });
            const QRectF tag(left, bar.top() + 2, letterWidth, bar.height() - 4);
            tags.emplace_back(tag, letter(k));
            lastTagRight = tag.right();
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
    for (const auto &[tag, text] : tags) {
        p.fillRect(tag, Qt::white);
        p.setPen(QPen(Qt::black, 0.8));
        p.drawRect(tag);
        p.drawText(tag, Qt::AlignCenter, text);
    }
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bar);
}

// A grade letter in its colour's box.
void drawGradeBox(QPainter &p, const QRectF &box, std::optional<LosGrade> grade)
{
    p.setFont(chartFont(p.font(), kTextSize, true));
    if (!grade) {
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("—"));
        return;
    }
    p.fillRect(box, gradeFill(*grade));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    p.setPen(gradeInk(*grade));
    p.drawText(box, Qt::AlignCenter, letter(*grade));
}

// A label in a white box, kept inside [left, right].
void drawTag(QPainter &p, qreal centre, qreal top, qreal left, qreal right, const QString &text, bool bold = false)
{
    const QFont font = chartFont(p.font(), kTextSize, bold);
    const QFontMetricsF fm(font);
    const qreal w = fm.horizontalAdvance(text) + 8;
    const qreal x = std::clamp(centre - w / 2, left, std::max(left, right - w));
    const QRectF box(x, top, w, fm.height() + 2);
    p.fillRect(box, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

// ---------------------------------------------------------------- chart 1: grade bands

struct BandGeometry {
    bool narrow;
    qreal labelWidth; // beside the bars (wide) or 0
    qreal rowHeight;
};

BandGeometry bandGeometry(const CaseCharts &c, qreal width)
{
    const QFontMetricsF fm(chartFont(QFont(), kTextSize));
    BandGeometry g;
    g.narrow = width < kNarrow;
    g.labelWidth = 0;
    if (!g.narrow) {
        for (const BandRow &r : c.bands)
            g.labelWidth = std::max(g.labelWidth, fm.horizontalAdvance(QString::fromStdString(r.label)) + 10);
        g.labelWidth = std::min(g.labelWidth, width * 0.35);
    }
    g.rowHeight = kBandHeight + 6 + (g.narrow ? fm.height() : 0);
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

qreal bandsHeight(const CaseCharts &c, qreal width)
{
    const BandGeometry g = bandGeometry(c, width);
    const QFont title = chartFont(QFont(), kTitleSize, true);
    const QFont body = chartFont(QFont(), kTextSize);
    qreal h = wrappedHeight(title, bandsTitle(), width) + 4;
    h += QFontMetricsF(body).height() + 10; // the value's tag above the bars
    h += std::max<size_t>(c.bands.size(), 1) * g.rowHeight;
    h += valueAxisHeight();
    return h + kGap;
}

void drawBands(QPainter &p, const QRectF &area, const CaseCharts &c)
{
    const BandGeometry g = bandGeometry(c, area.width());
    const QFont title = chartFont(p.font(), kTitleSize, true);
    const QFont body = chartFont(p.font(), kTextSize);
    const QFontMetricsF fm(body);
    p.setPen(Qt::black);
    qreal y = area.top() + drawWrapped(p, title, area.left(), area.top(), area.width(), bandsTitle()) + 4;
    const qreal gradeWidth = 30;
    const QRectF plot(area.left() + g.labelWidth, y + fm.height() + 10, area.width() - g.labelWidth - gradeWidth - 6,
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
        drawOutOfRange(p, plot);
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
    p.drawText(QRectF(plot.right() + 4, plot.top() - fm.height() - 6, gradeWidth + 2, fm.height()), Qt::AlignCenter,
        t("Chart.bands.grade"));

    for (std::size_t i = 0; i < c.bands.size(); ++i) {
        const BandRow &r = c.bands[i];
        qreal top = plot.top() + qreal(i) * g.rowHeight + 3;
        p.setFont(body);
        p.setPen(Qt::black);
        if (g.narrow) {
            p.drawText(QRectF(plot.left(), top, plot.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                QString::fromStdString(r.label));
            top += fm.height();
        } else {
            p.drawText(QRectF(area.left(), top, g.labelWidth - 6, kBandHeight), Qt::AlignRight | Qt::AlignVCenter,
                fm.elidedText(QString::fromStdString(r.label), Qt::ElideRight, g.labelWidth - 6));
        }
        const QRectF bar(plot.left(), top, plot.width(), kBandHeight);
        drawSegments(p, bar, end, r.bounds);
        drawGradeBox(p, QRectF(plot.right() + 6, top, gradeWidth - 2, kBandHeight), r.grade);
    }
    if (c.bands.empty()) {
        p.setFont(body);
        p.drawText(plot, Qt::AlignCenter, t("Chart.bands.none"));
    }

    // The case's value: a line across every bar, its value written above them.
    if (c.flowPerMetre) {
        const qreal x = plot.left() + std::min(*c.flowPerMetre, end) / end * plot.width();
        p.setPen(QPen(Qt::black, 2.5, Qt::DashLine));
        p.drawLine(QPointF(x, plot.top() - 4), QPointF(x, plot.bottom() + 2));
        drawTag(p, x, y, area.left(), plot.right(), bandsValueText(c), true);
    } else {
        p.setFont(body);
        p.setPen(Qt::black);
        p.drawText(QRectF(plot.left(), y, plot.width(), fm.height() + 2), Qt::AlignLeft | Qt::AlignVCenter,
            bandsValueText(c));
    }
    drawValueAxis(p, plot, *scale, t("Chart.bands.axis").arg(t("Chart.unit.perMetre")));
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

qreal secondHeight(const CaseCharts &c, qreal width)
{
    const QFont title = chartFont(QFont(), kTitleSize, true);
    const QFontMetricsF fm(chartFont(QFont(), kTextSize));
    qreal h = wrappedHeight(title, secondTitle(c), width) + 4;
    h += fm.height() * 3 + 10; // notes and the lanes' heading above the lanes
    h += kGradeCount * kLaneHeight;
    h += valueAxisHeight();
    return h + kGap;
}

// Lanes A (top) to F with their letters at the left; returns the plot beside them.
QRectF drawLanes(QPainter &p, const QRectF &area, qreal top, qreal rightRoom)
{
    const QFontMetricsF fm(chartFont(p.font(), kTextSize, true));
    const qreal letterWidth = fm.horizontalAdvance(t("Chart.lanes.axis")) + 10;
    const QRectF plot(area.left() + letterWidth, top, area.width() - letterWidth - rightRoom, kGradeCount * kLaneHeight);
    p.setFont(chartFont(p.font(), kTextSize, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), top - fm.height() - 2, letterWidth + 40, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        t("Chart.lanes.axis"));
    for (int k = 0; k < kGradeCount; ++k) {
        const QRectF lane(area.left(), top + k * kLaneHeight, letterWidth - 6, kLaneHeight);
        p.drawText(lane, Qt::AlignRight | Qt::AlignVCenter, letter(k));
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

void drawFlowChart(QPainter &p, const QRectF &area, const CaseCharts &c)
{
    const QFont title = chartFont(p.font(), kTitleSize, true);
    const QFont body = chartFont(p.font(), kTextSize);
    const QFontMetricsF fm(body);
    p.setPen(Qt::black);
    qreal y = area.top() + drawWrapped(p, title, area.left(), area.top(), area.width(), secondTitle(c)) + 4;
    if (!c.programTable || !c.effectiveWidth || !c.grade) {
        p.setFont(body);
        p.drawText(QRectF(area.left(), y, area.width(), fm.height() * 2), Qt::AlignLeft | Qt::TextWordWrap,
            t(c.programTable ? "Chart.flow.noWidth" : "Chart.noTable"));
        return;
    }
    if (!chartable(c.flow) || !allChartable(c.flowBounds) || (c.headroom && !chartable(c.flow + *c.headroom))) {
        drawOutOfRange(p, QRectF(area.left(), y, area.width(), area.bottom() - y));
        return;
    }
    // The headroom, written above the lanes.
    const QString headroom = c.headroom
        ? t("Chart.flow.headroom").arg(num(*c.headroom, 3), t("Chart.unit.flow"), letter(*c.grade + 1))
        : t("Chart.flow.atF");
    const QString now = t("Chart.flow.case").arg(num(c.flow, 4), t("Chart.unit.flow"), letter(*c.grade));
    p.setFont(body);
    p.drawText(QRectF(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, now);
    p.setFont(chartFont(p.font(), kTextSize, true));
    p.drawText(QRectF(area.left(), y + fm.height() + 2, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        headroom);
    const QRectF plot = drawLanes(p, area, y + fm.height() * 3 + 10, 10);

    double highest = c.flow * 1.1;
    if (c.flowBounds[kBoundCount - 1])
        highest = std::max(highest, *c.flowBounds[kBoundCount - 1] * 1.15);
    const std::optional<AxisScale> scale = axisFor(highest, true);
    if (!scale) {
        drawOutOfRange(p, plot);
        return;
    }
    const double end = scale->end;
    const auto xOf = [&](double v) { return plot.left() + std::min(v, end) / end * plot.width(); };
    // Each grade's flows: a bar in its lane from the bound above the better grade to its own.
    double from = 0;
    for (int k = 0; k < kGradeCount; ++k) {
        const double to = k < kBoundCount && c.flowBounds[k] ? *c.flowBounds[k] : end;
        if (to > from || k == kGradeCount - 1) {
            const QRectF seg(xOf(from), plot.top() + k * kLaneHeight + 3, xOf(std::max(to, from)) - xOf(from),
                kLaneHeight - 6);
            p.fillRect(seg, gradeFill(k));
            p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
            p.drawRect(seg);
            // The bound at the segment's end, where it fits.
            if (k < kBoundCount && c.flowBounds[k] && to < end) {
                p.setFont(chartFont(p.font(), 11));
                p.setPen(Qt::black);
                p.drawText(QRectF(seg.right() + 3, seg.top(), 60, seg.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    num(to, 3));
            }
        }
        from = std::max(from, to);
    }
    // Today's flow: a line through the lanes, a dot on its grade, and the headroom as an arrow.
    const qreal x = xOf(c.flow);
    const qreal laneMid = plot.top() + (*c.grade + 0.5) * kLaneHeight;
    p.setPen(QPen(Qt::black, 2.5, Qt::DashLine));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    if (c.headroom) {
        const qreal x1 = xOf(c.flow + *c.headroom);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(x, laneMid), QPointF(x1, laneMid));
        QPainterPath head;
        head.moveTo(x1, laneMid);
        head.lineTo(x1 - 7, laneMid - 4);
        head.lineTo(x1 - 7, laneMid + 4);
        head.closeSubpath();
        p.fillPath(head, Qt::black);
        drawTag(p, (x + x1) / 2, laneMid + kLaneHeight / 2 - 1, plot.left(), plot.right(),
            "+" + num(*c.headroom, 3) + " " + t("Chart.unit.flow"));
    }
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, laneMid), 6, 6);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(x, laneMid), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    drawValueAxis(p, plot, *scale, t("Chart.flow.axis").arg(t("Chart.unit.flow")));
}

void drawWidthChart(QPainter &p, const QRectF &area, const CaseCharts &c)
{
    const QFont title = chartFont(p.font(), kTitleSize, true);
    const QFont body = chartFont(p.font(), kTextSize);
    const QFontMetricsF fm(body);
    p.setPen(Qt::black);
    qreal y = area.top() + drawWrapped(p, title, area.left(), area.top(), area.width(), secondTitle(c)) + 4;
    if (!c.programTable) {
        p.setFont(body);
        p.drawText(QRectF(area.left(), y, area.width(), fm.height() * 2), Qt::AlignLeft | Qt::TextWordWrap,
            t("Chart.noTable"));
        return;
    }
    p.setFont(chartFont(p.font(), kTextSize, true));
    const std::optional<double> chosen = c.minimumWidths[std::size_t(c.designGrade)];
    p.drawText(QRectF(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        chosen ? t("Chart.widths.chosen").arg(letter(c.designGrade), num(*chosen, 3), t("Chart.unit.m"))
               : t("Chart.widths.none"));
    const QString mark = t("Chart.widths.mark");
    const qreal markWidth = fm.horizontalAdvance(mark) + fm.horizontalAdvance(QStringLiteral("00.0 m")) + 24;
    const QRectF plot = drawLanes(p, area, y + fm.height() * 3 + 10, markWidth);
    double highest = 0;
    for (const std::optional<double> &w : c.minimumWidths)
        if (w)
            highest = std::max(highest, *w * 1.1);
    const std::optional<AxisScale> scale = axisFor(highest, allChartable(c.minimumWidths));
    if (!scale) {
        drawOutOfRange(p, plot);
        return;
    }
    const double end = scale->end;
    for (int k = 0; k < kGradeCount; ++k) {
        const QRectF lane(plot.left(), plot.top() + k * kLaneHeight, plot.width(), kLaneHeight);
        const std::optional<double> w = c.minimumWidths[std::size_t(k)];
        p.setFont(chartFont(p.font(), kTextSize, k == c.designGrade));
        p.setPen(Qt::black);
        if (!w) {
            p.drawText(lane.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("—"));
            continue;
        }
        const QRectF bar(lane.left(), lane.top() + 3, std::min(*w, end) / end * lane.width(), lane.height() - 6);
        p.fillRect(bar, gradeFill(k));
        p.setPen(QPen(k == c.designGrade ? Qt::black : QColor(0x40, 0x40, 0x40), k == c.designGrade ? 3 : 1));
        p.drawRect(bar);
        p.setPen(Qt::black);
        QString label = num(*w, 3) + " " + t("Chart.unit.m");
        if (k == c.designGrade)
            label += "  " + mark;
        p.drawText(QRectF(bar.right() + 6, lane.top(), markWidth + plot.width(), lane.height()),
            Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    drawValueAxis(p, plot, *scale, t("Chart.widths.axis").arg(t("Chart.unit.m")));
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
            row.bounds[std::size_t(k)] = flowBoundPerMetre(s, *table, k);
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
            for (int k = 0; k < kGradeCount; ++k) {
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
    return 8 + bandsHeight(charts, width - 16) + 12 + secondHeight(charts, width - 16) + 8;
}

void drawCaseCharts(QPainter &p, const QRectF &area, const CaseCharts &c)
{
    p.save();
    const QRectF inner = area.adjusted(8, 8, -8, -8);
    const qreal first = bandsHeight(c, inner.width());
    drawBands(p, QRectF(inner.left(), inner.top(), inner.width(), first), c);
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1));
    p.drawLine(QPointF(inner.left(), inner.top() + first + 4), QPointF(inner.right(), inner.top() + first + 4));
    const QRectF second(inner.left(), inner.top() + first + 12, inner.width(), secondHeight(c, inner.width()));
    if (c.planning)
        drawWidthChart(p, second, c);
    else
        drawFlowChart(p, second, c);
    p.restore();
}

Drawing caseChartsDrawing(const CaseCharts &charts)
{
    return [charts](QPainter &p, const QRectF &area) { drawCaseCharts(p, area, charts); };
}

QByteArray caseChartsSvg(const CaseCharts &charts)
{
    const QSize size(kChartFileWidth, int(std::ceil(caseChartsHeight(charts, kChartFileWidth))));
    return drawingToSvg(caseChartsDrawing(charts), size, QString::fromStdString(charts.title));
}

QImage caseChartsImage(const CaseCharts &charts, qreal scale)
{
    const QSize size(kChartFileWidth, int(std::ceil(caseChartsHeight(charts, kChartFileWidth))));
    return drawingToImage(caseChartsDrawing(charts), size, scale);
}

} // namespace ped
