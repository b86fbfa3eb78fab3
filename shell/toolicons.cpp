/*
 * Paints the tool bar pictures in code, one per call, on a transparent pixmap of 20 by 20 pixels
 * returned as an icon. toolIcon sets up one antialiased painter with a thin dark pen, and the case
 * for the kind then draws with it, using page and arrow for shapes that several pictures share.
 * Both helpers leave their brush set in that painter, so within a case the order of brush changes
 * and shapes decides the colours, and a later shape covers an earlier one.
 */
#include "shell/toolicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ped {

namespace {

// Callers pass edges at half coordinates: a pen one pixel wide centred on 4.5 covers exactly 4 to
// 5, so the outline stays sharp under antialiasing.
void page(QPainter &p, QRectF r)
{
    p.setBrush(Qt::white);
    p.drawRect(r);
}

// The right arrow is the left one mirrored about x = 10, each x becoming 20 - x: the tip moves
// from 4 to 16 and the tail from 16 to 4.
void arrow(QPainter &p, bool left)
{
    QPainterPath path;
    if (left) {
        path.moveTo(4, 10);
        path.lineTo(10, 4);
        path.lineTo(10, 8);
        path.lineTo(16, 8);
        path.lineTo(16, 12);
        path.lineTo(10, 12);
        path.lineTo(10, 16);
    } else {
        path.moveTo(16, 10);
        path.lineTo(10, 4);
        path.lineTo(10, 8);
        path.lineTo(4, 8);
        path.lineTo(4, 12);
        path.lineTo(10, 12);
        path.lineTo(10, 16);
    }
    path.closeSubpath();
    p.setBrush(QColor(0x30, 0x70, 0xC0));
    p.drawPath(path);
}

} // namespace

QIcon toolIcon(ToolIcon kind)
{
    QPixmap pixmap(20, 20);
    // A new pixmap's pixels are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    const QColor blue(0x30, 0x70, 0xC0);
    switch (kind) {
    case ToolIcon::New:
        page(p, { 4.5, 2.5, 11, 15 });
        break;
    case ToolIcon::Open:
        p.setBrush(QColor(0xE8, 0xC0, 0x50));
        p.drawRect(QRectF(2.5, 6.5, 15, 10));
        p.drawRect(QRectF(2.5, 4.5, 6, 2));
        break;
    case ToolIcon::Save:
        p.setBrush(blue);
        p.drawRect(QRectF(3.5, 3.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 3.5, 7, 5));
        break;
    case ToolIcon::Cut:
        p.drawEllipse(QRectF(3.5, 12.5, 5, 5));
        p.drawEllipse(QRectF(11.5, 12.5, 5, 5));
        p.drawLine(QPointF(7, 13), QPointF(14, 2));
        p.drawLine(QPointF(13, 13), QPointF(6, 2));
        break;
    case ToolIcon::Copy:
        page(p, { 3.5, 2.5, 9, 11 });
        page(p, { 7.5, 6.5, 9, 11 });
        break;
    case ToolIcon::Paste:
        p.setBrush(QColor(0xC0, 0x90, 0x50));
        p.drawRect(QRectF(3.5, 3.5, 11, 14));
        page(p, { 8.5, 7.5, 8, 10 });
        break;
    case ToolIcon::TileVertical:
        page(p, { 2.5, 3.5, 7, 13 });
        page(p, { 10.5, 3.5, 7, 13 });
        break;
    case ToolIcon::Cascade:
        page(p, { 2.5, 2.5, 10, 9 });
        page(p, { 5.5, 5.5, 10, 9 });
        page(p, { 8.5, 8.5, 9, 9 });
        break;
    case ToolIcon::Arrange:
        page(p, { 2.5, 13.5, 7, 4 });
        page(p, { 10.5, 13.5, 7, 4 });
        break;
    case ToolIcon::Print:
        page(p, { 5.5, 2.5, 9, 7 });
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRect(QRectF(2.5, 8.5, 15, 7));
        page(p, { 5.5, 13.5, 9, 4 });
        break;
    case ToolIcon::Browser:
        p.setBrush(QColor(0xA0, 0xC8, 0xF0));
        p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
        p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
        p.drawEllipse(QRectF(6.5, 2.5, 7, 15));
        break;
    case ToolIcon::Undo:
    case ToolIcon::Redo: {
        // A curved arrow: back to the left for Undo, on to the right for Redo.
        const bool back = kind == ToolIcon::Undo;
        // The points below are those of Undo; Redo mirrors them, so x(5) is 5 for Undo and 15 for
        // Redo.
        const auto x = [back](double v) { return back ? v : 20 - v; };
        QPainterPath bend;
        bend.moveTo(x(5), 8);
        bend.cubicTo(x(11), 3, x(18), 7, x(15), 16);
        // Without this the open curve would be filled as if its ends were joined.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(blue, 2.2));
        p.drawPath(bend);
        QPainterPath head;
        head.moveTo(x(2), 8);
        head.lineTo(x(9), 3);
        head.lineTo(x(9), 12);
        head.closeSubpath();
        // No outline here, or the wide pen of the bend would fatten the head.
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPath(head);
        break;
    }
    case ToolIcon::Back:
        arrow(p, true);
        break;
    case ToolIcon::Forward:
        arrow(p, false);
        break;
    case ToolIcon::Stop:
        p.setBrush(QColor(0xD0, 0x30, 0x30));
        p.drawEllipse(QRectF(3.5, 3.5, 13, 13));
        break;
    case ToolIcon::Refresh:
        p.setPen(QPen(QColor(0x30, 0x90, 0x40), 2));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: from 30
        // through 300 degrees to 330, which leaves a gap of 60 at the right.
        p.drawArc(QRectF(4, 4, 12, 12), 30 * 16, 300 * 16);
        break;
    case ToolIcon::Home: {
        QPainterPath roof;
        roof.moveTo(10, 2);
        roof.lineTo(18, 10);
        roof.lineTo(2, 10);
        roof.closeSubpath();
        p.setBrush(QColor(0xC0, 0x50, 0x40));
        p.drawPath(roof);
        page(p, { 5.5, 10.5, 9, 7 });
        break;
    }
    case ToolIcon::Search:
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
        p.drawEllipse(QRectF(3, 3, 9, 9));
        p.drawLine(QPointF(11, 11), QPointF(17, 17));
        break;
    }
    // The painter lets go of the pixmap before the icon takes its copy.
    p.end();
    return QIcon(pixmap);
}

} // namespace ped
