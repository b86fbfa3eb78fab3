#pragma once
// What every chart shares: the grade colours as Qt colours, axes with round steps, and the
// writers that put one drawing onto the screen, into SVG or into a PNG picture. A chart is a
// function that paints into a rectangle; the screen, QSvgGenerator and QImage all take the same
// function, so what is saved is what is shown.

#include "core/levels.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGuiApplication;
class QPainter;

namespace ped {

// The colour of a grade's segments and bars (core/gradecolours.h); grey for no grade.
QColor gradeFill(std::optional<LosGrade> grade);
// Black or white, whichever reads on the grade's colour.
QColor gradeInk(std::optional<LosGrade> grade);

// What drawing text needs in a program without windows (pedestrian-calc): a GUI application
// object on the offscreen platform, made here when the program has no application object yet.
class ChartPainting {
public:
    ChartPainting();
    ~ChartPainting();
    ChartPainting(const ChartPainting &) = delete;
    ChartPainting &operator=(const ChartPainting &) = delete;

private:
    std::unique_ptr<QGuiApplication> application_;
};

// Where a drawing put its texts and marks. The charts place each label where it is clear of what
// is already drawn, and hand the result out so that a layout can be checked: no two texts, and
// no text and mark, overlap, and no text crosses a line.
struct ChartLayout {
    struct Text {
        QRectF box; // as drawn, in the drawing's coordinates
        QString text;
        std::vector<int> ground; // the marks the text is drawn on (a letter on its bar)
    };
    std::vector<Text> texts;
    std::vector<QRectF> marks; // bars, segments, boxes, tags, dots
    std::vector<QRectF> lines; // the lines texts keep clear of, as the rectangles their pens cover

    int addMark(const QRectF &box);
    void addLine(const QLineF &line, qreal penWidth);
    // Whether `box` overlaps no text and no line, and no mark but those of `ground`.
    bool isClear(const QRectF &box, const std::vector<int> &ground = {}) const;
};

// Draws `text` into `rect` with `flags` (Qt::AlignmentFlag, Qt::TextFlag) and enters the box it
// takes into `layout`. Returns that box.
QRectF drawLabel(QPainter &painter, ChartLayout &layout, const QRectF &rect, int flags, const QString &text,
    std::vector<int> ground = {});

// A drawing of a chart into `area` (logical pixels; text sized for 96 dots per inch).
using Drawing = std::function<void(QPainter &painter, const QRectF &area)>;

// `text` as the character data of an SVG (XML) element: markup escaped, characters that XML
// does not allow left out.
QString svgEscaped(const QString &text);

// The drawing as an SVG document of `size`, titled `title`.
QByteArray drawingToSvg(const Drawing &drawing, QSize size, const QString &title);
// The drawing as a picture of `size` at `scale` device pixels per logical pixel, on white.
QImage drawingToImage(const Drawing &drawing, QSize size, qreal scale = 1);

// Round tick steps for an axis from 0 to at least `maximum` with about `ticks` steps: 1, 2 or
// 5 times a power of ten. Returns the step; the axis ends at the first tick >= maximum.
double niceStep(double maximum, int ticks);

// The values a chart can draw: finite, and at most kChartLargest either side of 0. A chart with
// a value or bound outside them says so ("Out of the chart's range") instead of drawing it; its
// axis ticks are then never stepped through.
constexpr double kChartLargest = 1e9;
// The smallest end of an axis other than 0: below it the ticks could not be told apart.
constexpr double kChartSmallest = 1e-6;
bool chartable(double value);

// An axis from 0 to `end` in `steps` round steps of `step`, ending at the first tick at or above
// `highest`, with about `ticks` steps; none when `highest` is not finite, beyond twice
// kChartLargest or above 0 and below kChartSmallest.
struct AxisScale {
    double end = 1;
    double step = 1;
    int steps = 1;
    double tick(int i) const { return i * step; }
};
std::optional<AxisScale> axisScale(double highest, int ticks);

// The notice of a chart whose values are out of its range, written across `area`.
void drawOutOfRange(QPainter &painter, const QRectF &area, ChartLayout *layout = nullptr);
// A tick value as text: no trailing zeros ("2.5", "40").
QString tickText(double value);

// The chart fonts: `base` (the painter's font, or the default font for measuring) at the chart
// sizes, in pixels, named by the family the system gives for it, so that a browser showing the
// SVG sets the texts in the face they were measured in; useChartFont sets it on the painter.
QFont chartFont(const QFont &base, qreal pixelSize, bool bold = false);
void useChartFont(QPainter &painter, qreal pixelSize, bool bold = false);

// A row of the six grade swatches, each with its letter, ending at `right` with its top at `top`.
// Returns the row's width.
qreal drawGradeLegend(QPainter &painter, qreal right, qreal top, ChartLayout *layout = nullptr);
// The width and height of that row.
QSizeF gradeLegendSize();

// The flow of each interval of a count list, coloured by the grade each would get, with the
// peak marked.
struct IntervalBars {
    std::vector<double> flows; // people per minute, one per interval
    std::vector<QString> labels; // the interval's time as given, or empty
    std::vector<std::optional<LosGrade>> grades; // per interval; none where no grade can be given
    int peakFirst = -1; // first interval of the peak
    int peakLength = 0;
    double peakFlow = 0; // the peak 15-minute rate, people per minute
};
void drawIntervalBars(QPainter &painter, const QRectF &area, const IntervalBars &bars, ChartLayout *layout = nullptr);

} // namespace ped
