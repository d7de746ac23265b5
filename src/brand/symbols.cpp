/*
 * Turns the SVG files under :/symbols/ into tinted pictures and icons. Drawing ends in
 * Symbols::paint, which renders the SVG on a transparent layer, recolours it and places it centred
 * in the target. pixmap() wraps that for a square, filledPixmap() recolours the result with a
 * brush, and the icon engine calls it afresh for each size and mode. No picture is cached here:
 * each paint parses the SVG again.
 */
#include "brand/symbols.h"

#include "brand/brand.h"

#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace {

QString pathOf(const QString& name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

// Draws a symbol at every size an icon is asked for, so it stays sharp.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor color) : name_(std::move(name)), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = color_;
        // Scales the colour's own alpha, so a tint at 0.8 is drawn at 0.36 when disabled.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.45f);
        Symbols::paint(*painter, rect, name_, color);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's pixels are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(name_, color_); }

private:
    QString name_;
    QColor color_;
};

} // namespace

bool Symbols::contains(const QString& name)
{
    // A slash would reach outside the flat folder, so such a name counts as unknown.
    return !name.isEmpty() && !name.contains(u'/') && QFile::exists(pathOf(name));
}

QStringList Symbols::names()
{
    QStringList names;
    const QStringList files =
        QDir(QStringLiteral(":/symbols")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    for (const QString& file : files)
        names << file.chopped(4);
    return names;
}

QPixmap Symbols::pixmap(const QString& name, qreal side, const QColor& color,
                        qreal devicePixelRatio)
{
    if (!contains(name))
        return {};
    // Rounded up so the square is never cut: 15 points at a ratio of 1.5 need 22.5 pixels and get
    // 23.
    const int pixels = qCeil(side * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, side, side), name, color);
    return pixmap;
}

QPixmap Symbols::brandPixmap(const QString& name, qreal side, qreal devicePixelRatio)
{
    return filledPixmap(name, side, Brand::gradient(QRectF(0, 0, side, side)), devicePixelRatio);
}

QPixmap Symbols::filledPixmap(const QString& name, qreal side, const QBrush& fill,
                              qreal devicePixelRatio)
{
    // Black serves only as an opaque stencil: SourceIn below keeps its alpha and takes the colours
    // from `fill`, whose coordinates are in points.
    QPixmap picture = pixmap(name, side, Qt::black, devicePixelRatio);
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side, side), fill);
    return picture;
}

QIcon Symbols::icon(const QString& name, const QColor& color)
{
    if (!contains(name))
        return {};
    // QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(name, color));
}

bool Symbols::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    QSvgRenderer renderer(pathOf(name));
    if (!renderer.isValid())
        return false;
    // Drawn black on a layer of its own, then tinted: every symbol takes one colour.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Keeps the proportions: a 24 by 24 symbol in a 40 by 20 rectangle becomes 20 by 20, drawn 10
    // from the left.
    const QSizeF box = QSizeF(renderer.defaultSize()).scaled(rect.size(), Qt::KeepAspectRatio);
    QImage layer(qCeil(box.width() * scale), qCeil(box.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        // The block ends this painter before the layer is drawn elsewhere.
        QPainter symbol(&layer);
        symbol.setRenderHint(QPainter::Antialiasing);
        renderer.render(&symbol, QRectF(QPointF(), box));
        symbol.setCompositionMode(QPainter::CompositionMode_SourceIn);
        symbol.fillRect(QRectF(QPointF(), box), color);
    }
    const QPointF origin(rect.x() + (rect.width() - box.width()) / 2,
                         rect.y() + (rect.height() - box.height()) / 2);
    painter.drawImage(QRectF(origin, box), layer);
    return true;
}
