#include "chart/chartdraw.h"

#include "core/gradecolours.h"
#include "texts/texts.h"

#include <QBuffer>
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

ChartPainting::ChartPainting()
{
    if (QCoreApplication::instance())
        return;
    // No window is shown: the offscreen platform, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pedestrian-calc";
    static char *argv[] = { name, nullptr };
    application_ = std::make_unique<QGuiApplication>(argc, argv);
}

ChartPainting::~ChartPainting() = default;

QColor gradeFill(LosGrade grade)
{
    const GradeColour c = gradeColour(grade);
    if (c.hex.empty())
        return QColor(0xbd, 0xbd, 0xbd);
    return QColor(c.red, c.green, c.blue);
}

QColor gradeInk(LosGrade grade)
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

void drawOutOfRange(QPainter &p, const QRectF &area)
{
    p.save();
    useChartFont(p, 12, true);
    p.setPen(Qt::black);
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, t("Chart.outOfRange"));
    p.restore();
}

QString tickText(double value)
{
    if (std::fabs(value) < 1e-9)
        return QStringLiteral("0");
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
    return font;
}

void useChartFont(QPainter &painter, qreal pixelSize, bool bold)
{
    painter.setFont(chartFont(painter.font(), pixelSize, bold));
}

qreal drawGradeLegend(QPainter &p, qreal right, qreal top)
{
    p.save();
    useChartFont(p, 12, true);
    const QFontMetricsF fm(p.font());
    const qreal box = fm.height() + 2;
    const qreal width = kGradeCount * (box + 2);
    for (int g = 0; g < kGradeCount; ++g) {
        const QRectF r(right - width + g * (box + 2), top, box, box);
        p.fillRect(r, gradeFill(g));
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.drawRect(r);
        p.setPen(gradeInk(g));
        p.drawText(r, Qt::AlignCenter, QString(QChar('A' + g)));
    }
    p.restore();
    return width;
}

void drawIntervalBars(QPainter &p, const QRectF &area, const IntervalBars &bars)
{
    p.save();
    useChartFont(p, 12);
    const QFontMetricsF fm(p.font());
    const QString unit = t("Chart.unit.flow");
    const double top = fm.height() * 2 + 6;
    const QRectF plot(area.left() + 48, area.top() + top, area.width() - 48 - 10, area.height() - top - fm.height() * 2 - 8);
    if (plot.width() < 20 || plot.height() < 20) {
        p.restore();
        return;
    }
    bool inRange = chartable(bars.peakFlow);
    double highest = bars.peakFlow;
    for (double f : bars.flows) {
        inRange = inRange && chartable(f);
        highest = std::max(highest, f);
    }
    const std::optional<AxisScale> scale = inRange ? axisScale(highest * 1.05, 4) : std::nullopt;
    if (!scale) {
        drawOutOfRange(p, plot);
        p.restore();
        return;
    }
    const double axisTop = scale->end;
    const auto yOf = [&](double v) { return plot.bottom() - v / axisTop * plot.height(); };

    // Grid and value axis.
    p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1));
    for (int i = 0; i <= scale->steps; ++i)
        p.drawLine(QPointF(plot.left(), yOf(scale->tick(i))), QPointF(plot.right(), yOf(scale->tick(i))));
    p.setPen(Qt::black);
    for (int i = 0; i <= scale->steps; ++i)
        p.drawText(QRectF(area.left(), yOf(scale->tick(i)) - fm.height() / 2, 44, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, tickText(scale->tick(i)));
    p.drawText(QRectF(area.left(), area.top() + fm.height() + 4, 200, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        t("Chart.counts.axis").arg(unit));
    drawGradeLegend(p, plot.right(), area.top() + 2);

    // Bars.
    const int n = int(bars.flows.size());
    if (n > 0) {
        const double slot = plot.width() / n;
        const double gap = slot > 6 ? slot * 0.15 : 0;
        for (int i = 0; i < n; ++i) {
            const LosGrade grade = i < int(bars.grades.size()) ? bars.grades[i] : -1;
            const QRectF bar(plot.left() + i * slot + gap / 2, yOf(bars.flows[i]), slot - gap,
                plot.bottom() - yOf(bars.flows[i]));
            p.fillRect(bar, gradeFill(grade));
            if (slot >= 14 && grade >= 0 && bar.height() >= fm.height()) {
                p.setPen(gradeInk(grade));
                p.drawText(bar.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString(QChar('A' + grade)));
            }
        }
        // Time labels: as many as fit without touching.
        p.setPen(Qt::black);
        double widest = fm.horizontalAdvance(QStringLiteral("00:00"));
        for (const QString &l : bars.labels)
            widest = std::max(widest, fm.horizontalAdvance(l));
        const int every = std::max(1, int(std::ceil((widest + 8) / slot)));
        for (int i = 0; i < n; i += every) {
            const QString label = i < int(bars.labels.size()) && !bars.labels[i].isEmpty() ? bars.labels[i]
                                                                                           : QString::number(i + 1);
            p.drawText(QRectF(plot.left() + i * slot + slot / 2 - widest / 2 - 4, plot.bottom() + 3, widest + 8,
                           fm.height()),
                Qt::AlignCenter, label);
        }
        p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 5, plot.width(), fm.height()), Qt::AlignCenter,
            t("Chart.counts.intervals"));

        // The peak: framed, with its 15-minute rate drawn across it and written above.
        if (bars.peakFirst >= 0 && bars.peakFirst < n) {
            const int last = std::min(n, bars.peakFirst + std::max(1, bars.peakLength));
            const double x0 = plot.left() + bars.peakFirst * slot;
            const double x1 = plot.left() + last * slot;
            double peakTop = yOf(bars.peakFlow);
            for (int i = bars.peakFirst; i < last; ++i)
                peakTop = std::min(peakTop, yOf(bars.flows[i]));
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(x0, peakTop, x1 - x0, plot.bottom() - peakTop));
            p.setPen(QPen(Qt::black, 2, Qt::DashLine));
            p.drawLine(QPointF(x0 - 4, yOf(bars.peakFlow)), QPointF(x1 + 4, yOf(bars.peakFlow)));
            const QString label = t("Chart.counts.peak").arg(QString::number(std::floor(bars.peakFlow * 10 + 0.5) / 10, 'f', 1), unit);
            const double w = fm.horizontalAdvance(label) + 8;
            const double cx = std::clamp((x0 + x1) / 2 - w / 2, plot.left(), plot.right() - w);
            const QRectF box(cx, std::max(area.top() + 1, peakTop - fm.height() - 4), w, fm.height() + 2);
            p.fillRect(box, QColor(255, 255, 255, 230));
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter, label);
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.restore();
}

} // namespace ped
