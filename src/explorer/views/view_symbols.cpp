/*
 * Draws named symbols with QPainter at any size, asking the catalogue, the chrome symbols and then
 * the shapes coded here on a 24 by 24 grid. An icon is backed by an engine that keeps just a name
 * and a color and goes through the same paint call on each request, so icons and direct painting
 * look alike. The list of known names and the chain of drawing branches must be kept in step,
 * because the list alone decides whether a name counts as drawn.
 */
#include "explorer/views/view_symbols.h"

#include "brand/symbols.h"
#include "explorer/views/chrome_symbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Every symbol is drawn on a 24 by 24 grid, scaled into its rectangle.
void drawSymbol(QPainter& p, const QString& name, const QColor& color)
{
    // The default for outline symbols is two grid units wide with round ends; branches that fill
    // or need another weight replace it. The save and restore in paintOnGrid() undo all of these
    // changes.
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The head is one polyline through the tip, so the round join shapes its point. For
    // "arrow.left" the tip is (4, 12) and the wings are (10, 6) and (10, 18).
    const auto arrow = [&p](QPointF from, QPointF to, QPointF wingA, QPointF wingB) {
        p.drawLine(from, to);
        p.drawPolyline(QPolygonF{wingA, to, wingB});
    };
    if (name == QLatin1String("arrow.left")) {
        arrow({20, 12}, {4, 12}, {10, 6}, {10, 18});
    } else if (name == QLatin1String("arrow.right")) {
        arrow({4, 12}, {20, 12}, {14, 6}, {14, 18});
    } else if (name == QLatin1String("arrow.up")) {
        arrow({12, 20}, {12, 4}, {6, 10}, {18, 10});
    } else if (name == QLatin1String("arrow.clockwise")) {
        // drawArc() takes sixteenths of a degree, counterclockwise from three o'clock. This arc
        // starts at 60 degrees and sweeps 300, which leaves the upper right open between 0 and 60
        // for the arrow head.
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 300 * 16);
        p.drawPolyline(QPolygonF{{14, 3}, {17.5, 5.2}, {15, 9}});
    } else if (name == QLatin1String("chevron.right")) {
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{9, 4}, {16, 12}, {9, 20}});
    } else if (name == QLatin1String("folder") || name == QLatin1String("folder.fill")) {
        // One outline serves both variants, filled without a pen or stroked with a thinner one.
        // The slanted step from (11, 7) to (9, 4) forms the tab.
        QPainterPath folder;
        folder.moveTo(2, 6);
        folder.lineTo(2, 19);
        folder.quadTo(2, 20, 3, 20);
        folder.lineTo(21, 20);
        folder.quadTo(22, 20, 22, 19);
        folder.lineTo(22, 8);
        folder.quadTo(22, 7, 21, 7);
        folder.lineTo(11, 7);
        folder.lineTo(9, 4);
        folder.lineTo(3, 4);
        folder.quadTo(2, 4, 2, 5);
        folder.closeSubpath();
        if (name == QLatin1String("folder.fill")) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
        } else {
            p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p.drawPath(folder);
    } else if (name == QLatin1String("clock")) {
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawPolyline(QPolygonF{{12, 7}, {12, 12}, {16, 14}});
    } else if (name == QLatin1String("magnifyingglass")) {
        p.drawEllipse(QRectF(3, 3, 13, 13));
        p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
    } else if (name == QLatin1String("xmark.circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        // The cross is white whatever color is asked for; only the disc follows the caller's
        // color.
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    } else if (name == QLatin1String("square.stack.3d.down.right")) {
        p.drawRoundedRect(QRectF(3, 3, 12, 12), 2, 2);
        p.drawPolyline(QPolygonF{{18, 7}, {18, 18}, {7, 18}});
        p.drawPolyline(QPolygonF{{21, 10}, {21, 21}, {10, 21}});
    } else if (name == QLatin1String("doc.text.magnifyingglass")) {
        p.drawPolyline(QPolygonF{{12, 21}, {5, 21}, {5, 3}, {14, 3}, {19, 8}, {19, 11}});
        p.drawLine(QPointF(8, 9), QPointF(13, 9));
        p.drawEllipse(QRectF(12, 12, 6, 6));
        p.drawLine(QPointF(17.5, 17.5), QPointF(21, 21));
    } else if (name == QLatin1String("photo")) {
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawPolyline(QPolygonF{{4, 17}, {10, 11}, {14, 15}, {16, 13}, {20, 17}});
        p.drawEllipse(QRectF(14, 7.5, 3, 3));
    } else if (name == QLatin1String("lock")) {
        // The upper half of an ellipse ends at y = 9, the middle of its box from 3 to 15; the two
        // short lines carry it down to the body at 11.
        p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
        p.drawLine(QPointF(7, 9), QPointF(7, 11));
        p.drawLine(QPointF(17, 9), QPointF(17, 11));
        p.setBrush(color);
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    } else if (name == QLatin1String("checkmark.circle")) {
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawPolyline(QPolygonF{{8, 12}, {11, 15}, {16, 9}});
    } else if (name == QLatin1String("cloud")) {
        QPainterPath cloud;
        cloud.moveTo(7, 18);
        // Path arcs take plain degrees, unlike drawArc(), and a negative sweep runs clockwise. The
        // three lobes go from left to right, and arcTo() joins each to the one before with a
        // straight line.
        cloud.arcTo(QRectF(2, 10, 8, 8), 270, -180);
        cloud.arcTo(QRectF(6, 5, 11, 11), 160, -140);
        cloud.arcTo(QRectF(14, 10, 8, 8), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
    } else if (name == QLatin1String("arrow.triangle.2.circlepath")) {
        // Two arcs of 140 degrees, 20 to 160 and 200 to 340, leave gaps of 40 degrees at the right
        // and left; each arrow head sits near the start of its arc.
        p.drawArc(QRectF(4, 4, 16, 16), 20 * 16, 140 * 16);
        p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, 140 * 16);
        p.drawPolyline(QPolygonF{{17, 4}, {19.5, 7.5}, {22, 4}});
        p.drawPolyline(QPolygonF{{2, 20}, {4.5, 16.5}, {7, 20}});
    } else if (name == QLatin1String("minus.circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
    } else if (name == QLatin1String("chevron.down") || name == QLatin1String("chevron.up")) {
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (name == QLatin1String("chevron.down"))
            p.drawPolyline(QPolygonF{{4, 8}, {12, 16}, {20, 8}});
        else
            p.drawPolyline(QPolygonF{{4, 16}, {12, 8}, {20, 16}});
    } else if (name == QLatin1String("play.fill")) {
        // A thin pen in the fill color rounds the corners of the triangle.
        p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(color);
        p.drawPolygon(QPolygonF{{6, 3}, {20, 12}, {6, 21}});
    } else if (name == QLatin1String("pause.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(5, 3, 5, 18), 1.2, 1.2);
        p.drawRoundedRect(QRectF(14, 3, 5, 18), 1.2, 1.2);
    } else if (name == QLatin1String("xmark")) {
        p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
    } else if (name == QLatin1String("xmark.octagon.fill")) {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Corners come every 45 degrees from 22.5, so the octagon rests on a flat side; the
            // first lands near (21.7, 16.0).
            const double angle = (22.5 + 45 * i) * M_PI / 180;
            octagon << QPointF(12 + 10.5 * std::cos(angle), 12 + 10.5 * std::sin(angle));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
    }
}

const QStringList& knownNames()
{
    // Must hold exactly the names drawSymbol() has a branch for. A name missing here is never
    // drawn from these shapes, and one without a branch would report success with nothing painted.
    static const QStringList names = {
        QStringLiteral("arrow.left"),
        QStringLiteral("arrow.right"),
        QStringLiteral("arrow.up"),
        QStringLiteral("arrow.clockwise"),
        QStringLiteral("chevron.right"),
        QStringLiteral("folder"),
        QStringLiteral("folder.fill"),
        QStringLiteral("clock"),
        QStringLiteral("magnifyingglass"),
        QStringLiteral("xmark.circle.fill"),
        QStringLiteral("square.stack.3d.down.right"),
        QStringLiteral("doc.text.magnifyingglass"),
        QStringLiteral("photo"),
        QStringLiteral("lock"),
        QStringLiteral("checkmark.circle"),
        QStringLiteral("cloud"),
        QStringLiteral("arrow.triangle.2.circlepath"),
        QStringLiteral("minus.circle.fill"),
        QStringLiteral("chevron.down"),
        QStringLiteral("chevron.up"),
        QStringLiteral("play.fill"),
        QStringLiteral("pause.fill"),
        QStringLiteral("xmark"),
        QStringLiteral("xmark.octagon.fill"),
    };
    return names;
}

class SymbolEngine final : public QIconEngine {
public:
    SymbolEngine(QString name, QColor color) : name_(std::move(name)), color_(color) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = color_;
        // A disabled icon keeps its color at half the opacity, so an alpha of 0.8 becomes 0.4; the
        // other modes and both states look the same.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.5f);
        ViewSymbols::paint(*painter, rect, name_, color);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        // A new pixmap starts with undefined content, and a symbol covers only part of it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }
    QIconEngine* clone() const override { return new SymbolEngine(name_, color_); }

private:
    QString name_;
    QColor color_;
};

} // namespace

namespace ViewSymbols {

bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    // The program's catalogue first; the panes' own line symbols for what it lacks.
    if (Symbols::contains(name))
        return Symbols::paint(painter, rect, name, color);
    if (ChromeSymbols::paint(painter, rect, name, color))
        return true;
    // Asked before drawing, because drawSymbol() gives no sign when a name matches none of its
    // branches.
    if (!knownNames().contains(name))
        return false;
    paintOnGrid(painter, rect, [&] { drawSymbol(painter, name, color); });
    return true;
}

void paintOnGrid(QPainter& painter, const QRectF& rect, const std::function<void()>& draw)
{
    // The shorter side sets the scale, so nothing is distorted: a rectangle of 48 by 30 gives side
    // 30, a scale of 1.25 and a left edge 9 units in.
    const qreal side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved before scaling, so that the offset counts in the caller's units; in the other order it
    // would be multiplied by side / 24.
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24, side / 24);
    draw();
    painter.restore();
}

QIcon icon(const QString& name, const QColor& color)
{
    // The icon takes ownership of the engine.
    return QIcon(new SymbolEngine(name, color));
}

} // namespace ViewSymbols
