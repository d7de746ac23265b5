#include "editor/tracks/canvas/recording_canvas_render.h"

#include "editor/composition/recording_kernels.h"
#include "editor/recording_canvas_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double canvasNumber(const QJsonObject& object, const char* key, double fallback, double low,
                    double high)
{
    const double value = object.value(QLatin1String(key)).toDouble(fallback);
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

QColor canvasColour(const QJsonValue& value, QColor fallback)
{
    const QJsonArray parts = value.toArray();
    if (parts.size() < 3)
        return fallback;
    auto part = [&](int i) {
        const double v = parts.at(i).toDouble(1);
        return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0;
    };
    return QColor::fromRgbF(float(part(0)), float(part(1)), float(part(2)),
                            parts.size() > 3 ? float(part(3)) : 1.0f);
}

RecordingCanvasRender::Background canvasBackground(const QString& name)
{
    using B = RecordingCanvasRender::Background;
    static const std::pair<const char*, B> names[] = {
        {"colour", B::colour},   {"gradient", B::gradient},         {"image", B::image},
        {"wallpaper", B::wallpaper}, {"blurredVideo", B::blurredVideo}};
    for (const auto& [text, kind] : names)
        if (name == QLatin1String(text))
            return kind;
    return B::none;
}

// `inner` of aspect `aspect` fitted into `outer`, centred.
QRectF canvasFit(const QRectF& outer, double aspect)
{
    if (!(aspect > 0) || outer.isEmpty())
        return outer;
    QSizeF size(outer.width(), outer.width() / aspect);
    if (size.height() > outer.height())
        size = QSizeF(outer.height() * aspect, outer.height());
    return QRectF(outer.center().x() - size.width() / 2, outer.center().y() - size.height() / 2,
                  size.width(), size.height());
}

} // namespace

RecordingCanvasRender::RecordingCanvasRender(const RecordingCanvas& canvas, QSizeF recording,
                                             QSize size, double pixelsPerPoint,
                                             const QString& package)
    : m_size(size.expandedTo(QSize(2, 2)))
{
    const QJsonObject& stored = canvas.stored;
    m_background = canvasBackground(stored.value(QLatin1String("background")).toString());
    m_colour = canvasColour(stored.value(QLatin1String("colour")), m_colour);
    const QJsonObject gradient = stored.value(QLatin1String("gradient")).toObject();
    m_from = canvasColour(gradient.value(QLatin1String("from")), m_from);
    m_to = canvasColour(gradient.value(QLatin1String("to")), m_to);
    m_padding = canvasNumber(stored, "padding", 0, 0, 0.4);
    m_radius = canvasNumber(stored, "radius", 0, 0, 1000);
    m_shadow = canvasNumber(stored, "shadow", 0, 0, 1);
    m_motionBlur = canvasNumber(stored, "motionBlur", 0, 0, 1);
    m_pixelsPerPoint = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    const char* fileKey = m_background == Background::image       ? "imageFile"
                          : m_background == Background::wallpaper ? "wallpaperFile"
                                                                  : nullptr;
    if (fileKey && !package.isEmpty()) {
        // Only a plain name inside the package is read.
        const QString name = stored.value(QLatin1String(fileKey)).toString();
        if (!name.isEmpty() && QFileInfo(name).fileName() == name && name != QLatin1String("..") &&
            name != QLatin1String("."))
            m_picture = QDir(package).filePath(name);
    }

    m_crop = RecordingCanvasLayout(canvas, recording, m_pixelsPerPoint).crop;
    const QSizeF layout = m_crop.size();
    m_scale = std::min(double(m_size.width()) / std::max(layout.width(), 1.0),
                       double(m_size.height()) / std::max(layout.height(), 1.0));
    const double inset = m_padding * std::min(m_size.width(), m_size.height());
    const QRectF inner = QRectF(QPointF(0, 0), QSizeF(m_size)).adjusted(inset, inset, -inset, -inset);
    const QRectF fitted = canvasFit(inner, m_crop.width() / std::max(m_crop.height(), 1.0));
    m_window = QRectF(fitted.toRect()).intersected(QRectF(QPointF(0, 0), QSizeF(m_size)));
}

QImage RecordingCanvasRender::stillBackdrop() const
{
    std::lock_guard lock(m_stillLock);
    if (m_stillMade)
        return m_still;
    m_stillMade = true;
    m_still = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
    m_still.fill(Qt::transparent);
    QPainter painter(&m_still);
    const QRectF all(QPointF(0, 0), QSizeF(m_size));
    switch (m_background) {
    case Background::none:
    case Background::blurredVideo:
        break;
    case Background::colour:
        painter.fillRect(all, m_colour);
        break;
    case Background::gradient: {
        QLinearGradient gradient(all.topLeft(), all.bottomRight());
        gradient.setColorAt(0, m_from);
        gradient.setColorAt(1, m_to);
        painter.fillRect(all, gradient);
        break;
    }
    case Background::image:
    case Background::wallpaper: {
        const QImage picture(m_picture);
        if (picture.isNull()) {
            painter.fillRect(all, m_colour);
            break;
        }
        const QSize filled = picture.size().scaled(m_size, Qt::KeepAspectRatioByExpanding);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF((m_size.width() - filled.width()) / 2.0,
                                         (m_size.height() - filled.height()) / 2.0),
                                 QSizeF(filled)),
                          picture);
        break;
    }
    }
    return m_still;
}

QImage RecordingCanvasRender::backdrop(const QImage& screen) const
{
    if (m_background != Background::blurredVideo)
        return stillBackdrop();
    // The video itself, small, blurred and filled over the canvas.
    const QImage cropped = screen.copy(m_crop.toAlignedRect());
    QImage small = RecordingKernels::premultiplied(
        cropped.scaled(QSize(96, 96), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    RecordingKernels::blur(small, 4);
    QImage result(m_size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize filled = small.size().scaled(m_size, Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(QPointF((m_size.width() - filled.width()) / 2.0,
                                     (m_size.height() - filled.height()) / 2.0),
                             QSizeF(filled)),
                      small);
    return result;
}

QImage RecordingCanvasRender::shadowFor(const QRectF& rect, double radius) const
{
    {
        std::lock_guard lock(m_stillLock);
        if (!m_shadowPicture.isNull() && m_shadowRect == rect)
            return m_shadowPicture;
    }
    // Drawn once at a quarter of the size, where the blur spans few pixels.
    const double reduce = 4;
    const double spread = std::max(2.0, 0.03 * std::min(rect.width(), rect.height()));
    const QSizeF area = QSizeF(m_size) / reduce;
    QImage small(area.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(150 * m_shadow))));
        const QRectF place(rect.topLeft() / reduce + QPointF(0, spread / (2 * reduce)),
                           rect.size() / reduce);
        painter.drawRoundedRect(place, radius / reduce, radius / reduce);
    }
    RecordingKernels::blur(small, std::max(1, int(std::lround(spread / reduce))));
    QImage full(m_size, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    RecordingKernels::scaleInto(full, full.rect(), small, small.rect());
    std::lock_guard lock(m_stillLock);
    m_shadowPicture = full;
    m_shadowRect = rect;
    return full;
}

QRectF RecordingCanvasRender::placeIn(const QRectF& rect) const
{
    return canvasFit(rect, m_crop.width() / std::max(m_crop.height(), 1.0));
}

double RecordingCanvasRender::radiusFor(const QRectF& place) const
{
    const double scale = place.width() / std::max(m_crop.width(), 1.0);
    return std::min(m_radius * m_pixelsPerPoint * scale, std::min(place.width(), place.height()) / 2);
}

const RecordingCanvasRender::Still& RecordingCanvasRender::still() const
{
    const QImage backdrop = stillBackdrop();
    const double radius = radiusFor(m_window);
    const QImage shadow = m_shadow > 0 ? shadowFor(m_window, radius) : QImage();
    std::lock_guard lock(m_stillLock);
    if (m_framed)
        return *m_framed;
    Still made;
    made.framed = backdrop.copy();
    if (!shadow.isNull())
        RecordingKernels::overInto(made.framed, shadow);
    if (radius >= 0.5) {
        QPainterPath outline;
        outline.addRoundedRect(m_window, radius, radius);
        const int side = int(std::ceil(radius)) + 1;
        const QRect window = m_window.toAlignedRect();
        for (const QPoint at : {window.topLeft(), QPoint(window.right() + 1 - side, window.top()),
                                QPoint(window.left(), window.bottom() + 1 - side),
                                QPoint(window.right() + 1 - side, window.bottom() + 1 - side)}) {
            Still::Corner corner;
            corner.at = at;
            corner.coverage = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            corner.coverage.fill(Qt::transparent);
            {
                QPainter painter(&corner.coverage);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(-at);
                painter.fillPath(outline, Qt::white);
            }
            corner.outside = made.framed.copy(QRect(at, QSize(side, side)));
            {
                QPainter painter(&corner.outside);
                painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                painter.drawImage(0, 0, corner.coverage);
            }
            made.corners.push_back(std::move(corner));
        }
    }
    m_framed = std::move(made);
    return *m_framed;
}

void RecordingCanvasRender::drawRecording(QImage& canvas, const QImage& screen, const QRectF& rect,
                                          double opacity) const
{
    if (rect.width() < 1 || rect.height() < 1 || !(opacity > 0) || screen.isNull())
        return;
    const QRectF place = placeIn(rect);
    const double scale = place.width() / std::max(m_crop.width(), 1.0);
    const double radius = radiusFor(place);
    QPainter painter(&canvas);
    painter.setOpacity(std::min(opacity, 1.0));
    if (m_shadow > 0)
        painter.drawImage(0, 0, shadowFor(place, radius));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius < 0.5) {
        painter.drawImage(place, screen, m_crop);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QBrush brush(screen);
    QTransform transform;
    transform.translate(place.x(), place.y());
    transform.scale(scale, scale);
    transform.translate(-m_crop.x(), -m_crop.y());
    brush.setTransform(transform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(place, radius, radius);
}

QImage RecordingCanvasRender::compose(const QImage& screen) const
{
    if (m_background == Background::blurredVideo) {
        QImage canvas = backdrop(screen).copy();
        drawRecording(canvas, screen, m_window, 1);
        return canvas;
    }
    // The still parts come ready: the screen is scaled into its window and only the corners
    // are cut round again.
    const Still& parts = still();
    if (screen.isNull() || screen.hasAlphaChannel() || m_window.isEmpty())
        return composeOver(parts.framed.copy(), screen, parts);
    // An opaque screen covers its whole window: only what lies around it is copied.
    QImage canvas(m_size, QImage::Format_ARGB32_Premultiplied);
    const QRect window = m_window.toRect();
    const qsizetype line = canvas.bytesPerLine();
    for (int y = 0; y < m_size.height(); ++y) {
        const uchar* from = parts.framed.constScanLine(y);
        uchar* to = canvas.scanLine(y);
        if (y < window.top() || y > window.bottom()) {
            std::memcpy(to, from, std::size_t(line));
            continue;
        }
        std::memcpy(to, from, std::size_t(window.left()) * 4);
        const qsizetype right = qsizetype(window.right() + 1) * 4;
        std::memcpy(to + right, from + right, std::size_t(line - right));
    }
    return composeOver(std::move(canvas), screen, parts);
}

QImage RecordingCanvasRender::composeOver(QImage canvas, const QImage& screen,
                                          const Still& parts) const
{
    if (!screen.isNull())
        RecordingKernels::scaleInto(canvas, m_window.toRect(), screen, m_crop);
    for (const Still::Corner& corner : parts.corners) {
        RecordingKernels::keepCoverage(canvas, corner.coverage, corner.at);
        RecordingKernels::overInto(canvas, corner.outside, corner.at);
    }
    return canvas;
}
