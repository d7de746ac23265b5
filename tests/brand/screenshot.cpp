/*
 * Gives the brand tests fixed palettes, offscreen pictures of a widget, a way to keep them as PNG
 * files and a reading of a pixel's alpha, so results don't hang on the desktop's own colours.
 */
#include "screenshot.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

namespace brand_testing {

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    palette.setColor(QPalette::WindowText, Qt::white);
    return palette;
}

QImage render(QWidget& widget, qreal scale, bool transparent)
{
    widget.ensurePolished();
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Painting stays in widget coordinates: a 50 by 24 widget at scale 4 fills 200 by 96 pixels.
    image.setDevicePixelRatio(scale);
    image.fill(transparent ? QColor(Qt::transparent) : widget.palette().color(QPalette::Window));
    // DrawChildren alone leaves out the window background, so the fill above stays visible, or
    // transparent, around what the widget paints.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void save(const QImage& image, const QString& name)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    image.save(folder.filePath(name + QStringLiteral(".png")));
}

int alphaAt(const QImage& image, QPointF point)
{
    return qAlpha(image.pixel(point.toPoint()));
}

} // namespace brand_testing
