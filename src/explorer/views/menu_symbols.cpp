#include "explorer/views/menu_symbols.h"

#include "explorer/views/view_symbols.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter&, const QColor&)>;

// A page with a folded corner, its left top at (x, y).
void page(QPainter& p, qreal x, qreal y, qreal w, qreal h)
{
    const qreal fold = w * 0.35;
    p.drawPolygon(
        QPolygonF{{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}});
}

void lines(QPainter& p, qreal x1, qreal x2, std::initializer_list<qreal> ys)
{
    for (qreal y : ys)
        p.drawLine(QPointF(x1, y), QPointF(x2, y));
}

void grid(QPainter& p, const QRectF& r, int columns, int rows, bool filled, const QColor& color)
{
    if (filled) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(r.adjusted(0, 0, 0, -r.height() * (rows - 1) / rows), 1.5, 1.5);
        p.restore();
    }
    p.drawRoundedRect(r, 2, 2);
    for (int c = 1; c < columns; ++c) {
        const qreal x = r.left() + r.width() * c / columns;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (int row = 1; row < rows; ++row) {
        const qreal y = r.top() + r.height() * row / rows;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

void badgePlus(QPainter& p, const QColor& color, QPointF center)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(center, 5.5, 5.5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(center - QPointF(3, 0), center + QPointF(3, 0));
    p.drawLine(center - QPointF(0, 3), center + QPointF(0, 3));
    p.restore();
}

void arrowHead(QPainter& p, QPointF tip, QPointF wingA, QPointF wingB)
{
    p.drawPolyline(QPolygonF{wingA, tip, wingB});
}

const QHash<QString, Drawing>& menuDrawings()
{
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         [](QPainter& p, const QColor&) {
             p.drawLine(QPointF(4, 4), QPointF(10, 10));
             arrowHead(p, {4, 4}, {4, 9}, {9, 4});
             p.drawLine(QPointF(14, 14), QPointF(20, 20));
             arrowHead(p, {20, 20}, {20, 15}, {15, 20});
         }},
        {QStringLiteral("arrow.uturn.backward"),
         [](QPainter& p, const QColor&) {
             QPainterPath path;
             path.moveTo(5, 9);
             path.lineTo(15, 9);
             path.arcTo(QRectF(10, 9, 10, 10), 90, -180);
             path.lineTo(9, 19);
             p.drawPath(path);
             arrowHead(p, {5, 9}, {9, 5}, {9, 13});
         }},
        {QStringLiteral("plus.square.on.square"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(8, 8, 13, 13), 2, 2);
             p.drawPolyline(QPolygonF{{5, 16}, {3, 16}, {3, 3}, {16, 3}, {16, 5}});
             p.drawLine(QPointF(14.5, 11), QPointF(14.5, 18));
             p.drawLine(QPointF(11, 14.5), QPointF(18, 14.5));
         }},
        {QStringLiteral("eye"),
         [](QPainter& p, const QColor&) {
             QPainterPath eye;
             eye.moveTo(2, 12);
             eye.quadTo(12, 2, 22, 12);
             eye.quadTo(12, 22, 2, 12);
             p.drawPath(eye);
             p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
         }},
        {QStringLiteral("tray.and.arrow.down"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{3, 13}, {3, 20}, {21, 20}, {21, 13}});
             p.drawPolyline(QPolygonF{{3, 15}, {8, 15}, {9.5, 17}, {14.5, 17}, {16, 15}, {21, 15}});
             p.drawLine(QPointF(12, 3), QPointF(12, 12));
             arrowHead(p, {12, 12}, {8.5, 8.5}, {15.5, 8.5});
         }},
        {QStringLiteral("plus"),
         [](QPainter& p, const QColor&) {
             p.drawLine(QPointF(12, 4), QPointF(12, 20));
             p.drawLine(QPointF(4, 12), QPointF(20, 12));
         }},
        {QStringLiteral("arrow.triangle.branch"),
         [](QPainter& p, const QColor&) {
             p.drawLine(QPointF(8, 21), QPointF(8, 4));
             arrowHead(p, {8, 4}, {5, 7}, {11, 7});
             QPainterPath branch;
             branch.moveTo(8, 15);
             branch.cubicTo(8, 10, 17, 12, 17, 5);
             p.drawPath(branch);
             arrowHead(p, {17, 4}, {14, 7}, {20, 7});
         }},
        {QStringLiteral("pin"),
         [](QPainter& p, const QColor&) {
             p.drawPolygon(QPolygonF{{9, 3}, {15, 3}, {14, 10}, {17, 14}, {7, 14}, {10, 10}});
             p.drawLine(QPointF(12, 14), QPointF(12, 21));
         }},
        {QStringLiteral("tag"),
         [](QPainter& p, const QColor&) {
             p.drawPolygon(QPolygonF{{3, 4}, {11, 4}, {21, 14}, {14, 21}, {3, 11}});
             p.drawEllipse(QPointF(7.5, 8.5), 1.4, 1.4);
         }},
        {QStringLiteral("archivebox"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(3, 4, 18, 5), 1, 1);
             p.drawPolyline(QPolygonF{{4.5, 9}, {4.5, 20}, {19.5, 20}, {19.5, 9}});
             p.drawLine(QPointF(10, 13), QPointF(14, 13));
         }},
        {QStringLiteral("arrow.up.bin"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{3, 11}, {3, 20}, {21, 20}, {21, 11}});
             p.drawLine(QPointF(12, 16), QPointF(12, 3));
             arrowHead(p, {12, 3}, {8, 7}, {16, 7});
         }},
        {QStringLiteral("apple.terminal"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(2, 4, 20, 16), 2.5, 2.5);
             p.drawPolyline(QPolygonF{{6, 9}, {9, 12}, {6, 15}});
             p.drawLine(QPointF(11, 15), QPointF(16, 15));
         }},
        {QStringLiteral("arrow.up.forward.app"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{10, 4}, {4, 4}, {4, 20}, {20, 20}, {20, 14}});
             p.drawLine(QPointF(10, 14), QPointF(20, 4));
             p.drawPolyline(QPolygonF{{13, 4}, {20, 4}, {20, 11}});
         }},
        {QStringLiteral("doc.on.doc"),
         [](QPainter& p, const QColor&) {
             page(p, 8, 7, 12, 15);
             p.drawPolyline(QPolygonF{{5, 18}, {4, 18}, {4, 2}, {13, 2}, {14, 4}});
         }},
        {QStringLiteral("doc.on.clipboard"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{8, 4}, {5, 4}, {5, 21}, {10, 21}});
             p.drawPolyline(QPolygonF{{16, 4}, {19, 4}, {19, 9}});
             p.drawRoundedRect(QRectF(8, 2, 8, 4), 1, 1);
             page(p, 11, 11, 10, 11);
         }},
        {QStringLiteral("arrow.right.doc.on.clipboard"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{8, 4}, {5, 4}, {5, 21}, {19, 21}, {19, 4}, {16, 4}});
             p.drawRoundedRect(QRectF(8, 2, 8, 4), 1, 1);
             p.drawLine(QPointF(8, 13), QPointF(16, 13));
             arrowHead(p, {16, 13}, {13, 10}, {13, 16});
         }},
        {QStringLiteral("pencil"),
         [](QPainter& p, const QColor&) {
             p.drawPolygon(QPolygonF{{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}});
             p.drawLine(QPointF(14, 6), QPointF(18, 10));
         }},
        {QStringLiteral("trash"),
         [](QPainter& p, const QColor&) {
             p.drawLine(QPointF(3, 6), QPointF(21, 6));
             p.drawPolyline(QPolygonF{{9, 6}, {9, 3}, {15, 3}, {15, 6}});
             p.drawPolyline(QPolygonF{{5, 6}, {6.5, 21}, {17.5, 21}, {19, 6}});
             p.drawLine(QPointF(10, 10), QPointF(10, 17));
             p.drawLine(QPointF(14, 10), QPointF(14, 17));
         }},
        {QStringLiteral("trash.slash"),
         [](QPainter& p, const QColor&) {
             p.drawLine(QPointF(3, 6), QPointF(21, 6));
             p.drawPolyline(QPolygonF{{9, 6}, {9, 3}, {15, 3}, {15, 6}});
             p.drawPolyline(QPolygonF{{5, 6}, {6.5, 21}, {17.5, 21}, {19, 6}});
             p.drawLine(QPointF(3, 3), QPointF(21, 22));
         }},
        {QStringLiteral("arrow.turn.up.right"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{5, 21}, {5, 10}, {19, 10}});
             arrowHead(p, {19, 10}, {15, 6}, {15, 14});
         }},
        {QStringLiteral("link"),
         [](QPainter& p, const QColor&) {
             p.save();
             p.translate(12, 12);
             p.rotate(-45);
             p.drawRoundedRect(QRectF(-10, -3.5, 11, 7), 3.5, 3.5);
             p.drawRoundedRect(QRectF(-1, -3.5, 11, 7), 3.5, 3.5);
             p.restore();
         }},
        {QStringLiteral("info.circle"),
         [](QPainter& p, const QColor& color) {
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.drawLine(QPointF(12, 11), QPointF(12, 17));
             p.save();
             p.setPen(Qt::NoPen);
             p.setBrush(color);
             p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
             p.restore();
         }},
        {QStringLiteral("checkmark.shield"),
         [](QPainter& p, const QColor&) {
             QPainterPath shield;
             shield.moveTo(12, 2.5);
             shield.lineTo(20, 5.5);
             shield.quadTo(20, 17, 12, 21.5);
             shield.quadTo(4, 17, 4, 5.5);
             shield.closeSubpath();
             p.drawPath(shield);
             p.drawPolyline(QPolygonF{{8.5, 12}, {11, 14.5}, {15.5, 9}});
         }},
        {QStringLiteral("doc"), [](QPainter& p, const QColor&) { page(p, 5, 3, 14, 18); }},
        {QStringLiteral("doc.text"),
         [](QPainter& p, const QColor&) {
             page(p, 5, 3, 14, 18);
             lines(p, 8.5, 15.5, {10, 13.5, 17});
         }},
        {QStringLiteral("doc.text.fill"),
         [](QPainter& p, const QColor& color) {
             p.save();
             p.setBrush(color);
             page(p, 5, 3, 14, 18);
             p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
             lines(p, 8.5, 15.5, {10, 13.5, 17});
             p.restore();
         }},
        {QStringLiteral("doc.richtext"),
         [](QPainter& p, const QColor&) {
             page(p, 5, 3, 14, 18);
             lines(p, 8.5, 15.5, {9, 12});
             p.drawPolyline(QPolygonF{{8.5, 18}, {11, 15}, {13, 17}, {15.5, 14.5}});
         }},
        {QStringLiteral("doc.badge.plus"),
         [](QPainter& p, const QColor& color) {
             page(p, 4, 2, 13, 17);
             badgePlus(p, color, {17, 17});
         }},
        {QStringLiteral("text.badge.star"),
         [](QPainter& p, const QColor& color) {
             lines(p, 3, 15, {6, 10, 14});
             p.drawLine(QPointF(3, 18), QPointF(10, 18));
             p.save();
             p.setBrush(color);
             QPolygonF star;
             for (int i = 0; i < 10; ++i) {
                 const qreal radius = i % 2 ? 2.2 : 5;
                 const qreal angle = (-90 + 36 * i) * 3.14159265 / 180;
                 star << QPointF(17.5 + radius * std::cos(angle), 17 + radius * std::sin(angle));
             }
             p.drawPolygon(star);
             p.restore();
         }},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"),
         [](QPainter& p, const QColor&) {
             p.drawPolyline(QPolygonF{{7, 7}, {2, 12}, {7, 17}});
             p.drawPolyline(QPolygonF{{17, 7}, {22, 12}, {17, 17}});
             p.drawLine(QPointF(14, 5), QPointF(10, 19));
         }},
        {QStringLiteral("curlybraces"),
         [](QPainter& p, const QColor&) {
             QPainterPath left;
             left.moveTo(9, 3);
             left.quadTo(6, 3, 6, 6);
             left.lineTo(6, 10);
             left.quadTo(6, 12, 3.5, 12);
             left.quadTo(6, 12, 6, 14);
             left.lineTo(6, 18);
             left.quadTo(6, 21, 9, 21);
             p.drawPath(left);
             QTransform mirror(-1, 0, 0, 1, 24, 0);
             p.drawPath(mirror.map(left));
         }},
        {QStringLiteral("tablecells"),
         [](QPainter& p, const QColor& color) {
             grid(p, {3, 4, 18, 16}, 3, 3, false, color);
         }},
        {QStringLiteral("tablecells.fill"),
         [](QPainter& p, const QColor& color) {
             grid(p, {3, 4, 18, 16}, 3, 3, true, color);
         }},
        {QStringLiteral("folder.badge.plus"),
         [](QPainter& p, const QColor& color) {
             p.drawPolyline(
                 QPolygonF{{12, 19}, {3, 19}, {3, 5}, {9, 5}, {11, 7.5}, {21, 7.5}, {21, 12}});
             badgePlus(p, color, {18, 18});
         }},
        {QStringLiteral("arrow.down.circle"),
         [](QPainter& p, const QColor&) {
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.drawLine(QPointF(12, 7), QPointF(12, 16.5));
             arrowHead(p, {12, 16.5}, {8.5, 13}, {15.5, 13});
         }},
        {QStringLiteral("envelope"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
             p.drawPolyline(QPolygonF{{3, 6}, {12, 13}, {21, 6}});
         }},
        {QStringLiteral("message"),
         [](QPainter& p, const QColor&) {
             QPainterPath bubble;
             bubble.addEllipse(QRectF(2.5, 3.5, 19, 15));
             p.drawPath(bubble);
             p.drawPolyline(QPolygonF{{6, 16}, {4, 21}, {10, 18}});
         }},
        {QStringLiteral("rectangle"),
         [](QPainter& p, const QColor&) { p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2); }},
        {QStringLiteral("rectangle.inset.filled"),
         [](QPainter& p, const QColor& color) {
             p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
             p.save();
             p.setPen(Qt::NoPen);
             p.setBrush(color);
             p.drawRoundedRect(QRectF(5.5, 8, 13, 8), 1, 1);
             p.restore();
         }},
        {QStringLiteral("square"),
         [](QPainter& p, const QColor&) { p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2); }},
        {QStringLiteral("square.grid.2x2"),
         [](QPainter& p, const QColor&) {
             for (qreal x : {3.5, 13.5})
                 for (qreal y : {3.5, 13.5})
                     p.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
         }},
        {QStringLiteral("square.grid.3x3"),
         [](QPainter& p, const QColor&) {
             for (qreal x : {3.0, 10.0, 17.0})
                 for (qreal y : {3.0, 10.0, 17.0})
                     p.drawRect(QRectF(x, y, 4, 4));
         }},
        {QStringLiteral("rectangle.grid.2x2"),
         [](QPainter& p, const QColor& color) {
             grid(p, {3, 4, 18, 16}, 2, 2, false, color);
         }},
        {QStringLiteral("list.dash"),
         [](QPainter& p, const QColor&) {
             lines(p, 9, 21, {6, 12, 18});
             lines(p, 3, 5, {6, 12, 18});
         }},
        {QStringLiteral("list.bullet"),
         [](QPainter& p, const QColor& color) {
             lines(p, 9, 21, {6, 12, 18});
             p.save();
             p.setPen(Qt::NoPen);
             p.setBrush(color);
             for (qreal y : {6, 12, 18})
                 p.drawEllipse(QPointF(4.5, y), 1.5, 1.5);
             p.restore();
         }},
        {QStringLiteral("list.bullet.below.rectangle"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(3, 3, 18, 8), 1.5, 1.5);
             lines(p, 8, 21, {15, 20});
             lines(p, 3, 4.5, {15, 20});
         }},
        {QStringLiteral("sidebar.left"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
             p.drawLine(QPointF(9, 4), QPointF(9, 20));
             lines(p, 4.5, 7, {8, 11});
         }},
        {QStringLiteral("sidebar.right"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
             p.drawLine(QPointF(15, 4), QPointF(15, 20));
             lines(p, 17, 19.5, {8, 11});
         }},
        {QStringLiteral("rectangle.split.2x1"),
         [](QPainter& p, const QColor&) {
             p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
             p.drawLine(QPointF(12, 4), QPointF(12, 20));
         }},
    };
    return table;
}

// Whether `ViewSymbols` draws the name: asked once per name.
bool viewSymbolsDraw(const QString& name)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    QImage probe(2, 2, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    QPainter painter(&probe);
    const bool drawn = ViewSymbols::paint(painter, QRectF(0, 0, 2, 2), name, Qt::black);
    known.insert(name, drawn);
    return drawn;
}

class MenuSymbolEngine final : public QIconEngine {
public:
    explicit MenuSymbolEngine(QString name) : name_(std::move(name)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QApplication::palette();
        QColor color =
            palette.color(mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::Text);
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        if (viewSymbolsDraw(name_))
            ViewSymbols::paint(*painter, rect, name_, color);
        else
            MenuSymbols::paint(*painter, rect, name_, color);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }
    QIconEngine* clone() const override { return new MenuSymbolEngine(name_); }

private:
    QString name_;
};

} // namespace

namespace MenuSymbols {

bool isKnown(const QString& name)
{
    return menuDrawings().contains(name) || viewSymbolsDraw(name);
}

QIcon icon(const QString& name)
{
    return isKnown(name) ? QIcon(new MenuSymbolEngine(name)) : QIcon();
}

bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    const auto found = menuDrawings().constFind(name);
    if (found == menuDrawings().constEnd())
        return false;
    ViewSymbols::paintOnGrid(painter, rect, [&] {
        painter.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        (*found)(painter, color);
    });
    return true;
}

} // namespace MenuSymbols
