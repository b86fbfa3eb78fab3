#include "chart/chartdraw.h"

#include "core/gradecolours.h"
#include "texts/texts.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace ped {

namespace {

QString t(std::string_view key)
{
    return QString::fromStdString(text(key));
}

} // namespace

QString svgEscaped(const QString &text)
{
    // Only the characters XML allows: no control characters but tab and line breaks, no lone
    // surrogates, no U+FFFE and U+FFFF.
    QString allowed;
    allowed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            allowed += c;
            allowed += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        allowed += c;
    }
    return allowed.toHtmlEscaped();
}

int ChartLayout::addMark(const QRectF &box)
{
    marks.push_back(box.normalized());
    return int(marks.size()) - 1;
}

void ChartLayout::addLine(const QLineF &line, qreal penWidth)
{
    const qreal half = penWidth / 2;
    lines.push_back(QRectF(line.p1(), line.p2()).normalized().adjusted(-half, -half, half, half));
}

namespace {

// Whether two boxes share more than a sliver: boxes that only touch do not.
bool overlaps(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > 0.01 && common.height() > 0.01;
}

} // namespace

bool ChartLayout::isClear(const QRectF &box, const std::vector<int> &ground) const
{
    // A pixel of room all round, so that what is placed does not touch its neighbours.
    const QRectF room = box.adjusted(-1, -1, 1, 1);
    for (const Text &t : texts)
        if (overlaps(room, t.box))
            return false;
    for (const QRectF &l : lines)
        if (overlaps(room, l))
            return false;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (std::find(ground.begin(), ground.end(), int(i)) == ground.end() && overlaps(box, marks[i]))
            return false;
    return true;
}

QRectF drawLabel(QPainter &painter, ChartLayout &layout, const QRectF &rect, int flags, const QString &text,
    std::vector<int> ground)
{
    QRectF used;
    painter.drawText(rect, flags, text, &used);
    layout.texts.push_back({ used, text, std::move(ground) });
    return used;
}

// Does nothing when an application already exists. Otherwise the platform variable is set first,
// because QGuiApplication reads it while it is being constructed.
ChartPainting::ChartPainting()
{
    if (QCoreApplication::instance())
        return;
    // No window is shown: the offscreen platform, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, because QGuiApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "pedestrian-calc";
    static char *argv[] = { name, nullptr };
    application_ = std::make_unique<QGuiApplication>(argc, argv);
}

// An application made by the constructor ends here, so drawing must be finished before this object
// goes.
ChartPainting::~ChartPainting() = default;

QColor gradeFill(std::optional<LosGrade> grade)
{
    const GradeColour c = grade ? gradeColour(*grade) : GradeColour {};
    if (c.hex.empty())
        return QColor(0xbd, 0xbd, 0xbd);
    return QColor(c.red, c.green, c.blue);
}

QColor gradeInk(std::optional<LosGrade> grade)
{
    const QColor fill = gradeFill(grade);
    // Relative luminance (sRGB): white text on the dark end of the scale.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double y
        = 0.2126 * linear(fill.redF()) + 0.7152 * linear(fill.greenF()) + 0.0722 * linear(fill.blueF());
    return y > 0.18 ? Qt::black : Qt::white;
}

QByteArray drawingToSvg(const Drawing &drawing, QSize size, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    // QSvgGenerator writes the title into the document as it is given: markup in it would become
    // elements of the drawing.
    svg.setTitle(svgEscaped(title));
    {
        QPainter painter(&svg);
        painter.setRenderHint(QPainter::Antialiasing);
        // Every group of the document names a face a browser knows, not only the texts'.
        useChartFont(painter, 12);
        painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
        drawing(painter, QRectF(QPointF(0, 0), size));
    }
    buffer.close();
    // The texts drawn go into the document with every character they have: leave out those XML
    // does not allow (control characters, U+FFFE, U+FFFF), which no text element can hold.
    QByteArray valid;
    valid.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            continue;
        if (b == 0xEF && i + 2 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) == 0xBF
            && (static_cast<unsigned char>(bytes[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        valid += char(b);
    }
    return valid;
}

QImage drawingToImage(const Drawing &drawing, QSize size, qreal scale)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the callback still draws in logical units: 800 x 400 at scale 2 fills
    // 1600 x 800 pixels.
    image.setDevicePixelRatio(scale);
    // 96 dots per inch, so that text has the size it has on the screen and in the SVG.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter, QRectF(QPointF(0, 0), size));
    return image;
}

double niceStep(double maximum, int ticks)
{
    if (!(maximum > 0) || ticks < 1 || !std::isfinite(maximum))
        return 1;
    const double raw = maximum / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    if (!(power > 0) || !std::isfinite(power))
        return 1;
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

bool chartable(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kChartLargest;
}

std::optional<AxisScale> axisScale(double highest, int ticks)
{
    // The callers add a margin above their highest value: room for it.
    if (!std::isfinite(highest) || std::fabs(highest) > 2 * kChartLargest || (highest > 0 && highest < kChartSmallest)
        || ticks < 1 || ticks > 100)
        return std::nullopt;
    AxisScale a;
    a.step = niceStep(highest > 0 ? highest : 1, ticks);
    // Nothing above 0 (the values drawn may still be below it): one step.
    a.steps = highest > 0 ? std::max(1, int(std::ceil(highest / a.step - 1e-9))) : 1;
    a.end = a.steps * a.step;
    return a;
}

void drawOutOfRange(QPainter &p, const QRectF &area, ChartLayout *layout)
{
    ChartLayout own;
    p.save();
    useChartFont(p, 12, true);
    p.setPen(Qt::black);
    drawLabel(p, layout ? *layout : own, area, Qt::AlignCenter | Qt::TextWordWrap, t("Chart.outOfRange"));
    p.restore();
}

QString tickText(double value)
{
    if (std::fabs(value) < 1e-9)
        return QStringLiteral("0");
    // Two decimals, then trailing zeros and a bare point go: 2.50 becomes 2.5. The point stops the
    // loop, so 100.00 becomes 100 and not 1.
    QString s = QString::number(value, 'f', 2);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

QFont chartFont(const QFont &base, qreal pixelSize, bool bold)
{
    QFont font = base;
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setBold(bold);
    // "Sans Serif" is the system's alias, which a browser does not know: it would set an SVG's
    // texts in its own default face, wider than the one they were placed with.
    const QString family = QFontInfo(font).family();
    if (!family.isEmpty())
        font.setFamily(family);
    return font;
}

void useChartFont(QPainter &painter, qreal pixelSize, bool bold)
{
    painter.setFont(chartFont(painter.font(), pixelSize, bold));
}

QSizeF gradeLegendSize()
{
    const qreal box = QFontMetricsF(chartFont(QFont(), 12, true)).height() + 2;
    return { kGradeCount * (box + 2), box };
}

qreal drawGradeLegend(QPainter &p, qreal right, qreal top, ChartLayout *layout)
{
    ChartLayout own;
    ChartLayout &l = layout ? *layout : own;
    p.save();
    useChartFont(p, 12, true);
    const QFontMetricsF fm(p.font());
    const qreal box = fm.height() + 2;
    const qreal width = kGradeCount * (box + 2);
    for (const LosGrade g : kGrades) {
        const QRectF r(right - width + g * (box + 2), top, box, box);
        p.fillRect(r, gradeFill(g));
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.drawRect(r);
        p.setPen(gradeInk(g));
        drawLabel(p, l, r, Qt::AlignCenter, QString(QChar('A' + g)), { l.addMark(r) });
    }
    p.restore();
    return width;
}

void drawIntervalBars(QPainter &p, const QRectF &area, const IntervalBars &bars, ChartLayout *layout)
{
    ChartLayout own;
    ChartLayout &l = layout ? *layout : own;
    p.save();
    useChartFont(p, 12);
    const QFontMetricsF fm(p.font());
    const QString unit = t("Chart.unit.flow");
    bool inRange = chartable(bars.peakFlow);
    double highest = bars.peakFlow;
    for (double f : bars.flows) {
        inRange = inRange && chartable(f);
        highest = std::max(highest, f);
    }
    const std::optional<AxisScale> scale = inRange ? axisScale(highest * 1.05, 4) : std::nullopt;
    if (!scale) {
        drawOutOfRange(p, area.adjusted(0, fm.height() * 2, 0, 0), &l);
        p.restore();
        return;
    }
    const double axisTop = scale->end;

    // The value axis's title and the grade legend share the top line when both fit; the axis's
    // ticks, centred on their values, stand below them, the top one half above the plot.
    const QString axisTitle = t("Chart.counts.axis").arg(unit);
    const QSizeF legend = gradeLegendSize();
    const qreal titleWidth = fm.horizontalAdvance(axisTitle);
    const bool legendBeside = titleWidth + 12 + legend.width() <= area.width();
    const qreal titleTop = area.top() + 2 + std::max(0.0, (legend.height() - fm.height()) / 2);
    const qreal headBottom = legendBeside ? area.top() + 2 + std::max(legend.height(), fm.height())
                                          : titleTop + fm.height() + 4 + legend.height();
    qreal tickWidth = 0;
    for (int i = 0; i <= scale->steps; ++i)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(tickText(scale->tick(i))));
    const qreal left = std::max<qreal>(48, tickWidth + 10);
    const qreal top = headBottom - area.top() + fm.height() / 2 + 4;
    const QRectF plot(area.left() + left, area.top() + top, area.width() - left - 10, area.height() - top - fm.height() * 2 - 8);
    if (plot.width() < 20 || plot.height() < 20) {
        p.restore();
        return;
    }
    const auto yOf = [&](double v) { return plot.bottom() - v / axisTop * plot.height(); };

    // Grid and value axis.
    p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1));
    for (int i = 0; i <= scale->steps; ++i)
        p.drawLine(QPointF(plot.left(), yOf(scale->tick(i))), QPointF(plot.right(), yOf(scale->tick(i))));
    p.setPen(Qt::black);
    for (int i = 0; i <= scale->steps; ++i)
        drawLabel(p, l, QRectF(area.left(), yOf(scale->tick(i)) - fm.height() / 2, left - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, tickText(scale->tick(i)));
    drawLabel(p, l, QRectF(area.left(), titleTop, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        axisTitle);
    drawGradeLegend(p, plot.right(), legendBeside ? area.top() + 2 : titleTop + fm.height() + 4, &l);

    const int n = int(bars.flows.size());
    if (n > 0) {
        const double slot = plot.width() / n;
        const double gap = slot > 6 ? slot * 0.15 : 0;
        std::vector<std::pair<QRectF, int>> drawn; // each bar and its mark
        for (int i = 0; i < n; ++i) {
            const std::optional<LosGrade> grade = i < int(bars.grades.size()) ? bars.grades[i] : std::nullopt;
            const QRectF bar(plot.left() + i * slot + gap / 2, yOf(bars.flows[i]), slot - gap,
                plot.bottom() - yOf(bars.flows[i]));
            p.fillRect(bar, gradeFill(grade));
            drawn.emplace_back(bar, l.addMark(bar));
        }

        // The peak: framed, with its 15-minute rate drawn across it.
        const bool peak = bars.peakFirst >= 0 && bars.peakFirst < n;
        int last = 0;
        double x0 = 0, x1 = 0, peakTop = 0;
        if (peak) {
            last = std::min(n, bars.peakFirst + std::max(1, bars.peakLength));
            x0 = plot.left() + bars.peakFirst * slot;
            x1 = plot.left() + last * slot;
            peakTop = yOf(bars.peakFlow);
            for (int i = bars.peakFirst; i < last; ++i)
                peakTop = std::min(peakTop, yOf(bars.flows[i]));
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(x0, peakTop, x1 - x0, plot.bottom() - peakTop));
            l.addLine(QLineF(x0, peakTop, x1, peakTop), 2);
            l.addLine(QLineF(x0, peakTop, x0, plot.bottom()), 2);
            l.addLine(QLineF(x1, peakTop, x1, plot.bottom()), 2);
            const QLineF rate(x0 - 4, yOf(bars.peakFlow), x1 + 4, yOf(bars.peakFlow));
            p.setPen(QPen(Qt::black, 2, Qt::DashLine));
            p.drawLine(rate);
            l.addLine(rate, 2);
        }

        // Each bar's letter at its top, or below the peak's lines where they cross it; left out
        // where the bar has no room for it.
        for (int i = 0; i < n; ++i) {
            const std::optional<LosGrade> grade = i < int(bars.grades.size()) ? bars.grades[i] : std::nullopt;
            const auto &[bar, mark] = drawn[std::size_t(i)];
            if (slot < 14 || !grade)
                continue;
            const QString letter(QChar('A' + *grade));
            const qreal w = fm.horizontalAdvance(letter);
            for (qreal y = bar.top() + 3; y + fm.height() <= bar.bottom(); y += 3) {
                const QRectF box(bar.center().x() - w / 2, y, w, fm.height());
                if (l.isClear(box, { mark })) {
                    p.setPen(gradeInk(grade));
                    drawLabel(p, l, box, Qt::AlignCenter, letter, { mark });
                    break;
                }
            }
        }

        // Time labels: as many as fit without touching.
        p.setPen(Qt::black);
        double widest = fm.horizontalAdvance(QStringLiteral("00:00"));
        for (const QString &label : bars.labels)
            widest = std::max(widest, fm.horizontalAdvance(label));
        const int every = std::max(1, int(std::ceil((widest + 8) / slot)));
        for (int i = 0; i < n; i += every) {
            const QString label = i < int(bars.labels.size()) && !bars.labels[i].isEmpty() ? bars.labels[i]
                                                                                           : QString::number(i + 1);
            // Kept inside the drawing and clear of the value axis's ticks; left out where not clear.
            const qreal w = fm.horizontalAdvance(label);
            const qreal x = std::clamp(plot.left() + i * slot + slot / 2 - w / 2, plot.left(), area.right() - w);
            const QRectF box(x, plot.bottom() + 3, w, fm.height());
            if (l.isClear(box))
                drawLabel(p, l, box, Qt::AlignCenter, label);
        }
        drawLabel(p, l, QRectF(plot.left(), plot.bottom() + fm.height() + 5, plot.width(), fm.height()),
            Qt::AlignCenter, t("Chart.counts.intervals"));

        // The peak's rate, written above the peak where that is clear, else in the first clear
        // place of the plot, from the top.
        if (peak) {
            const QString label
                = t("Chart.counts.peak").arg(QString::number(std::floor(bars.peakFlow * 10 + 0.5) / 10, 'f', 1), unit);
            const double w = fm.horizontalAdvance(label) + 8;
            const double h = fm.height() + 2;
            const double centre = std::clamp((x0 + x1) / 2 - w / 2, plot.left(), std::max(plot.left(), plot.right() - w));
            std::vector<QRectF> candidates { QRectF(centre, peakTop - h - 4, w, h) };
            const int columns = std::max(1, int((plot.width() - w) / (w / 2)) + 1);
            for (double y = plot.top() + 2; y + h <= plot.bottom(); y += h / 2)
                for (int c = 0; c < columns && candidates.size() < 4000; ++c)
                    candidates.push_back(QRectF(plot.left() + c * (w / 2), y, w, h));
            QRectF box = candidates.front();
            for (const QRectF &candidate : candidates)
                if (candidate.top() >= area.top() && candidate.right() <= area.right() + 0.01
                    && l.isClear(candidate)) {
                    box = candidate;
                    break;
                }
            p.fillRect(box, QColor(255, 255, 255, 230));
            p.setPen(Qt::black);
            drawLabel(p, l, box, Qt::AlignCenter, label, { l.addMark(box) });
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.restore();
}

} // namespace ped
