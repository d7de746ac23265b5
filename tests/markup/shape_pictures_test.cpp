// Pictures of every library shape with its adjustment handles, drawn offscreen at two sizes
// into the build folder to look at. Each cell must show its shape.
#include "markup/snap_shape.h"
#include "support/test_paths.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The cell is the shape's own box, without the padding around it.
struct Sheet {
    const char* file;
    QSizeF cell;
};

// Draws one shape into its box as the editor will: closed shapes with a translucent fill,
// every outline stroked, handles as dots.
void drawShape(QPainter& painter, SnapShape shape, const QRectF& box, double width)
{
    // Freehand shapes need a whole list of points, scaled here from a 90-unit square: in a 150 by
    // 100 box the point (45, 45) lands 75 right and 50 down. Other shapes need just two opposite
    // corners.
    const QList<QPointF> points =
        SnapShapes::isFreehand(shape)
            ? [&] {
                  QList<QPointF> scaled;
                  for (QPointF p : SnapShapes::iconPoints(shape))
                      scaled.append(box.topLeft() + QPointF(p.x() * box.width() / 90,
                                                            p.y() * box.height() / 90));
                  return scaled;
              }()
            : QList<QPointF>{box.topLeft(), box.bottomRight()};
    const QPainterPath path = SnapShapes::outline(shape, points, box, {});
    if (SnapShapes::isClosed(shape))
        painter.fillPath(path, QColor(40, 110, 220, 77));
    painter.strokePath(
        path, QPen(QColor(20, 60, 160), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 50, 40));
    // The empty adjustments match those given to the outline, so the dots sit on the shape as
    // drawn.
    for (QPointF handle : SnapShapes::adjustHandles(shape, box, {}))
        painter.drawEllipse(handle, width + 2, width + 2);
}

} // namespace

TEST(ShapePictures, AllShapesInAGridAtTwoSizes)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    constexpr int columns = 9;
    const Sheet sheets[] = {{"markup_shapes_large.png", {150, 100}},
                            {"markup_shapes_small.png", {48, 36}}};
    for (const Sheet& sheet : sheets) {
        // A 150 by 100 cell gets 18.75 of padding on each side and a step of 187.5 by 137.5.
        const double pad = sheet.cell.width() / 8;
        const QSizeF step = sheet.cell + QSizeF(2 * pad, 2 * pad);
        // Rounds up, so a last row that is partly filled still gets its space.
        const int rows = (SnapShapes::count + columns - 1) / columns;
        QImage picture(QSize(int(step.width() * columns), int(step.height() * rows)),
                       QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        int index = 0;
        QList<QRect> cells;
        for (SnapShape shape : SnapShapes::all()) {
            const QPointF origin((index % columns) * step.width(),
                                 (index / columns) * step.height());
            const QRectF box(origin + QPointF(pad, pad), sheet.cell);
            // Drawing a shape leaves the painter with no pen and a red brush, so both are set
            // again for each cell.
            painter.setPen(QColor(225, 225, 225));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(origin, step).adjusted(1, 1, -1, -1));
            drawShape(painter, shape, box, sheet.cell.width() > 100 ? 2.5 : 1.5);
            // Rounds outwards to whole pixels, so strokes on a fractional edge are counted too.
            cells.append(box.toAlignedRect());
            ++index;
        }
        // Painting has to end before the picture is saved and its pixels are read.
        painter.end();
        ASSERT_TRUE(picture.save(folder.filePath(QLatin1String(sheet.file))));
        // Every cell holds drawn pixels of its shape (blue or red), so no outline came out empty.
        for (int i = 0; i < cells.size(); ++i) {
            int drawn = 0;
            const QRect cell = cells[i].intersected(picture.rect());
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // White and the grey grid have equal red and blue and never count. The
                    // translucent fill over white comes to about 190 red and 244 blue, a
                    // difference of 54, so it does not count by itself; the outline differs by 140
                    // and the handles by 190.
                    drawn += c.blue() - c.red() > 60 || c.red() - c.blue() > 60;
                }
            }
            EXPECT_GT(drawn, 20) << sheet.file << " "
                                 << SnapShapes::name(SnapShapes::all()[i]).toStdString();
        }
    }
}
