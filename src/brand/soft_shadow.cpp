#include "brand/soft_shadow.h"

#include "platform/panel_windows.h"
#include "platform/platform.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace SoftShadow {

namespace {

// One box-blur pass over premultiplied pixels, along rows (or columns when `vertical`).
void boxBlur(QImage& image, int radius, bool vertical)
{
    if (radius <= 0)
        return;
    const int lines = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    const int window = 2 * radius + 1;
    std::vector<QRgb> copy(length);
    // Raw rows: scanLine() checks for sharing on every call.
    QRgb* const pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) -> QRgb& {
            return vertical ? pixels[i * stride + line] : pixels[line * stride + i];
        };
        for (int i = 0; i < length; ++i)
            copy[i] = at(i);
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb p = copy[i];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        for (int i = -radius; i < radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
        }
    }
}

constexpr qreal reducedPixels = 8192;

// Paints the shadow blurred at `scale` pixels per point, reduced so that the blur's sigma is at
// most `finestSigma` pixels when that is given.
void paintShadowAt(QPainter& painter, const QPainterPath& shape, const QColor& color,
                   qreal blurRadius, QPointF offset, qreal finestSigma)
{
    if (color.alpha() == 0 || shape.isEmpty() || !std::isfinite(blurRadius))
        return;
    // The engine's device is the real target, also while a widget is rendered elsewhere.
    const QPaintEngine* engine = painter.paintEngine();
    const qreal deviceScale =
        engine && engine->paintDevice() ? engine->paintDevice()->devicePixelRatioF() : 1.0;
    // Reduced, the blur also works on a bounded number of pixels.
    const QRectF area = shape.boundingRect();
    const qreal reduce =
        finestSigma > 0
            ? std::max({1.0, blurRadius / 2 * deviceScale / finestSigma,
                    std::sqrt((area.width() + 3 * blurRadius) * (area.height() + 3 * blurRadius)
                              * deviceScale * deviceScale / reducedPixels)})
            : 1.0;
    const qreal scale = deviceScale / reduce;
    // A Gaussian of sigma = blurRadius / 2, as three box passes, reaches about 1.5 radii out.
    const qreal sigma = blurRadius / 2 * scale;
    const int boxRadius = qMax(0, qRound((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    const qreal margin = 3 * (boxRadius + 1) / scale;

    const QRectF bounds =
        shape.boundingRect().translated(offset).adjusted(-margin, -margin, margin, margin);
    // A blur so wide that no bitmap can hold it (its reduction reaching no scale at all) spreads
    // the colour over so much that nothing of it shows; one that only fails to be allocated
    // draws nothing either.
    const qreal wide = std::ceil(bounds.width() * scale);
    const qreal high = std::ceil(bounds.height() * scale);
    if (!(wide >= 1 && high >= 1 && wide <= std::numeric_limits<int>::max() &&
          high <= std::numeric_limits<int>::max()))
        return;
    QImage image(int(wide), int(high), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        QPainter shadow(&image);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.scale(scale, scale);
        shadow.translate(-bounds.topLeft() + offset);
        shadow.fillPath(shape, color);
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, boxRadius, false);
        boxBlur(image, boxRadius, true);
    }
    painter.save();
    if (reduce > 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(bounds.topLeft(), QSizeF(image.width() / scale, image.height() / scale)), image);
    painter.restore();
}

} // namespace

void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blurRadius,
           QPointF offset)
{
    paintShadowAt(painter, shape, color, blurRadius, offset, 0);
}

void blur(QImage& image, qreal sigma)
{
    if (!(sigma > 0) || !std::isfinite(sigma) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int boxRadius = qMax(0, qRound((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, boxRadius, false);
        boxBlur(image, boxRadius, true);
    }
}

void paintReduced(QPainter& painter, const QPainterPath& shape, const QColor& color,
                  qreal blurRadius, QPointF offset)
{
    paintShadowAt(painter, shape, color, blurRadius, offset, 4);
}

bool blendsHere()
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    platform::PanelWindows* panels = platform ? platform->panelWindows() : nullptr;
    return panels && panels->blendsTranslucency();
}

RoundedShadow::RoundedShadow(QWidget* parent, int room, qreal cornerRadius)
    : QWidget(parent), room_(room), cornerRadius_(cornerRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedShadow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect().adjusted(room_, room_, -room_, -room_)), cornerRadius_,
                          cornerRadius_);
    paint(painter, ground, QColor::fromRgbF(0, 0, 0, 0.3f), 8, QPointF(0, 3));
}

ShadowWindow::ShadowWindow(qreal blurRadius, QPointF offset)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::BypassWindowManagerHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
      blurRadius_(blurRadius), offset_(offset)
{}

void ShadowWindow::paintEvent(QPaintEvent*)
{
    if (!blendsHere())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, shadowShape(), QColor::fromRgbF(0, 0, 0, 0.3f), blurRadius_, offset_);
}

} // namespace SoftShadow
