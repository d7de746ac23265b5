/*
 * Keeps a table from symbol name to a small drawing routine and runs the matching one on request.
 * `paint` looks the name up, has ViewSymbols set up the 24 by 24 grid, chooses the default pen and
 * brush, and then calls the routine. The routines give grid coordinates, with y growing downwards,
 * and rely on that pen for their strokes; filled shapes take the colour passed beside it.
 */
#include "explorer/views/chrome_symbols.h"

#include "explorer/views/view_symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter&, const QColor&)>;

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// A filled dot, with no outline to widen it. Save and restore keep the change of pen and brush
// local: "list.bullet" strokes a line right after each dot, and it would vanish if the pen were
// still off.
void dot(QPainter& p, const QColor& color, qreal x, qreal y, qreal radius)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(x, y), radius, radius);
    p.restore();
}

// `top` is the tip and `wing` the reach of the head both sideways and down, so the head opens at a
// right angle. With x 8, top 4 and wing 4 the head runs (4,8), (8,4), (12,8).
void arrowUp(QPainter& p, qreal x, qreal top, qreal bottom, qreal wing)
{
    line(p, x, bottom, x, top);
    p.drawPolyline(QPolygonF{{x - wing, top + wing}, {x, top}, {x + wing, top + wing}});
}

// The mirror of `arrowUp`, with the tip at `bottom`: x 16, bottom 20 and wing 4 give (12,16),
// (16,20), (20,16).
void arrowDown(QPainter& p, qreal x, qreal top, qreal bottom, qreal wing)
{
    line(p, x, top, x, bottom);
    p.drawPolyline(QPolygonF{{x - wing, bottom - wing}, {x, bottom}, {x + wing, bottom - wing}});
}

// The two variants mirror each other about x = 12: the divider at 9 becomes 15, and the short
// dashes from 5 to 6.5 become 17.5 to 19. A change to one side needs its counterpart, found as 24
// minus x.
void sidebar(QPainter& p, bool left)
{
    p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 3, 3);
    const qreal edge = left ? 9 : 15;
    line(p, edge, 4, edge, 20);
    const qreal from = left ? 5 : 17.5;
    const qreal to = left ? 6.5 : 19;
    for (const qreal y : {8.0, 11.0, 14.0})
        line(p, from, y, to, y);
}

const QHash<QString, Drawing>& chromeDrawings()
{
    // Built on the first call and constant from then on, so iterators into it stay valid.
    static const QHash<QString, Drawing> all = {
        {QStringLiteral("plus"),
         [](QPainter& p, const QColor&) {
             line(p, 12, 4, 12, 20);
             line(p, 4, 12, 20, 12);
         }},
        {QStringLiteral("doc.on.doc"),
         [](QPainter& p, const QColor&) {
             // Only the part of the back sheet that shows is traced. The front sheet is an
             // unfilled outline and would not cover lines running beneath it.
             p.drawPolyline(QPolygonF{{8, 5}, {8, 3}, {20, 3}, {20, 16}, {17, 16}});
             p.drawRoundedRect(QRectF(4, 7, 12, 14), 1.5, 1.5);
         }},
        {QStringLiteral("doc.on.clipboard"),
         [](QPainter& p, const QColor&) {
             // The board's top edge is left open from x 8 to 16, where the clip sits.
             p.drawPolyline(QPolygonF{{8, 5}, {5, 5}, {5, 21}, {19, 21}, {19, 5}, {16, 5}});
             p.drawRoundedRect(QRectF(8, 3, 8, 4), 1, 1);
             line(p, 9, 12, 15, 12);
             line(p, 9, 16, 15, 16);
         }},
        {QStringLiteral("character.cursor.ibeam"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{2.5, 19}, {7.5, 6}, {12.5, 19}});
             line(p, 4.5, 14.5, 10.5, 14.5);
             line(p, 18, 4, 18, 20);
             line(p, 15.5, 4, 20.5, 4);
             line(p, 15.5, 20, 20.5, 20);
         }},
        {QStringLiteral("trash"),
         [](QPainter& p, const QColor&) {
             line(p, 3.5, 6, 20.5, 6);
             p.drawPolyline(QPolygonF{{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}});
             p.drawPolyline(QPolygonF{{5.5, 6}, {6.5, 21}, {17.5, 21}, {18.5, 6}});
             line(p, 10, 10, 10, 17);
             line(p, 14, 10, 14, 17);
         }},
        {QStringLiteral("archivebox"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(3, 4, 18, 5), 1, 1);
             p.drawPolyline(QPolygonF{{4.5, 9}, {4.5, 20}, {19.5, 20}, {19.5, 9}});
             line(p, 10, 13, 14, 13);
         }},
        {QStringLiteral("arrow.up.arrow.down"),
         [](QPainter& p, const QColor&) {
             arrowUp(p, 8, 4, 20, 4);
             arrowDown(p, 16, 4, 20, 4);
         }},
        {QStringLiteral("arrow.up.arrow.down.circle"),
         [](QPainter& p, const QColor&) {
             p.drawEllipse(QRectF(2, 2, 20, 20));
             // The smaller arrows get a thinner stroke than the circle, which is already drawn by
             // now. The colour is read back from the current pen.
             p.setPen(QPen(p.pen().color(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             arrowUp(p, 9.5, 7, 17, 2.5);
             arrowDown(p, 14.5, 7, 17, 2.5);
         }},
        {QStringLiteral("camera"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(2.5, 7, 19, 13), 2, 2);
             p.drawPolyline(QPolygonF{{8, 7}, {9.5, 4}, {14.5, 4}, {16, 7}});
             p.drawEllipse(QRectF(8.5, 9.5, 7, 7));
         }},
        {QStringLiteral("camera.fill"),
         [](QPainter& p, const QColor& color) {
             QPainterPath body;
             body.addRoundedRect(QRectF(2.5, 7, 19, 13), 2, 2);
             body.addPolygon(QPolygonF{{8, 7.5}, {9.5, 4}, {14.5, 4}, {16, 7.5}});
             body.addEllipse(QRectF(8.5, 9.5, 7, 7));
             // The lens lies wholly inside the body, so odd-even filling counts it twice and
             // leaves it as a hole that shows the background.
             body.setFillRule(Qt::OddEvenFill);
             p.fillPath(body, color);
         }},
        {QStringLiteral("chart.bar.xaxis"),
         [](QPainter& p, const QColor&) {
             line(p, 3, 21, 21, 21);
             // The bars are single thick strokes, while the axis above keeps the default width. A
             // round cap adds half the width, 1.5, so bars ending at 17.5 reach 19 and stay clear
             // of the axis, whose upper edge is at 20.1.
             p.setPen(QPen(p.pen().color(), 3, Qt::SolidLine, Qt::RoundCap));
             line(p, 6.5, 11, 6.5, 17.5);
             line(p, 12, 5, 12, 17.5);
             line(p, 17.5, 13, 17.5, 17.5);
         }},
        {QStringLiteral("arrow.triangle.branch"),
         [](QPainter& p, const QColor&) {
             line(p, 12, 21, 12, 13);
             p.drawPolyline(QPolygonF{{6, 4}, {6, 8}, {12, 13}, {18, 8}, {18, 4}});
             p.drawPolyline(QPolygonF{{3.5, 6.5}, {6, 4}, {8.5, 6.5}});
             p.drawPolyline(QPolygonF{{15.5, 6.5}, {18, 4}, {20.5, 6.5}});
         }},
        {QStringLiteral("ellipsis"),
         [](QPainter& p, const QColor& color) {
             for (const qreal x : {5.0, 12.0, 19.0})
                 dot(p, color, x, 12, 1.9);
         }},
        {QStringLiteral("ellipsis.circle"),
         [](QPainter& p, const QColor& color) {
             p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
             for (const qreal x : {7.0, 12.0, 17.0})
                 dot(p, color, x, 12, 1.6);
         }},
        {QStringLiteral("sidebar.left"), [](QPainter& p, const QColor&) { sidebar(p, true); }},
        {QStringLiteral("sidebar.right"), [](QPainter& p, const QColor&) { sidebar(p, false); }},
        {QStringLiteral("rectangle"),
         [](QPainter& p, const QColor&) { p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5); }},
        {QStringLiteral("rectangle.inset.filled"),
         [](QPainter& p, const QColor& color) {
             p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5);
             // The inner block keeps 3.5 units from the frame's line on all four sides.
             p.fillRect(QRectF(6, 8.5, 12, 7), color);
         }},
        {QStringLiteral("square"),
         [](QPainter& p, const QColor&) { p.drawRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5); }},
        {QStringLiteral("square.grid.2x2"),
         [](QPainter& p, const QColor&) {
             // Each square is 7 wide, from 3.5 to 10.5 and from 13.5 to 20.5, which leaves a gap
             // of 3 and equal margins.
             for (const qreal x : {3.5, 13.5}) {
                 for (const qreal y : {3.5, 13.5})
                     p.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
             }
         }},
        {QStringLiteral("square.grid.3x3"),
         [](QPainter& p, const QColor& color) {
             // These cells are filled rather than outlined: at 4.5 units a stroke of 1.8 would
             // leave hardly any opening.
             for (const qreal x : {3.0, 10.0, 17.0}) {
                 for (const qreal y : {3.0, 10.0, 17.0})
                     p.fillRect(QRectF(x, y, 4.5, 4.5), color);
             }
         }},
        {QStringLiteral("list.dash"),
         [](QPainter& p, const QColor&) {
             for (const qreal y : {6.0, 12.0, 18.0}) {
                 line(p, 3, y, 6, y);
                 line(p, 10, y, 21, y);
             }
         }},
        {QStringLiteral("list.bullet"),
         [](QPainter& p, const QColor& color) {
             for (const qreal y : {6.0, 12.0, 18.0}) {
                 dot(p, color, 4.5, y, 1.6);
                 line(p, 10, y, 21, y);
             }
         }},
        {QStringLiteral("rectangle.grid.2x2"),
         [](QPainter& p, const QColor&) {
             for (const qreal x : {2.5, 13.0})
                 for (const qreal y : {5.0, 13.0})
                     p.drawRoundedRect(QRectF(x, y, 8.5, 6), 1.5, 1.5);
         }},
        {QStringLiteral("list.bullet.below.rectangle"),
         [](QPainter& p, const QColor& color) {
             p.drawRoundedRect(QRectF(3, 3, 18, 8), 1.5, 1.5);
             for (const qreal y : {15.5, 20.0}) {
                 dot(p, color, 4.5, y, 1.4);
                 line(p, 9, y, 21, y);
             }
         }},
    };
    return all;
}

} // namespace

namespace ChromeSymbols {

bool contains(const QString& name)
{
    return chromeDrawings().contains(name);
}

bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    const auto found = chromeDrawings().constFind(name);
    // An unknown name leaves before the painter is touched, so the caller can try another source.
    if (found == chromeDrawings().constEnd())
        return false;
    ViewSymbols::paintOnGrid(painter, rect, [&] {
        // The starting point for every drawing: rounded strokes and no fill. A drawing that needs
        // another pen sets it after this.
        painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        (*found)(painter, color);
    });
    return true;
}

} // namespace ChromeSymbols
