#include "editor/tracks/camera/recording_camera_painter.h"

#include "brand/soft_shadow.h"
#include "editor/composition/recording_kernels.h"
#include "editor/recording_camera_frame.h"
#include "editor/recording_camera_style.h"
#include "editor/tracks/camera/recording_camera_masks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The runs of `picture`'s pixels that are not transparent, but for those that `cover` (its
// top-left at `coverAt` of the picture; none when null) covers fully.
std::vector<RecordingKernels::RowSpan> shownRuns(const QImage& picture, const QImage& cover = {},
                                                 QPoint coverAt = {})
{
    std::vector<RecordingKernels::RowSpan> runs;
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const int coverY = y - coverAt.y();
        const auto* over = !cover.isNull() && coverY >= 0 && coverY < cover.height()
                               ? reinterpret_cast<const QRgb*>(cover.constScanLine(coverY))
                               : nullptr;
        const auto shown = [&](int x) {
            if (row[x] == 0)
                return false;
            const int coverX = x - coverAt.x();
            return !over || coverX < 0 || coverX >= cover.width() || qAlpha(over[coverX]) != 255;
        };
        for (int x = 0; x < width;) {
            if (!shown(x)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < width && shown(x))
                ++x;
            runs.push_back({y, from, x - from});
        }
    }
    return runs;
}

} // namespace

RecordingCameraPainter::RecordingCameraPainter(const QJsonObject& style, QSize frame,
                                               double pixelsPerPoint,
                                               std::shared_ptr<const RecordingZoomPlan> zoom,
                                               std::shared_ptr<RecordingCameraMasks> masks,
                                               std::shared_ptr<const RecordingLookRender> colourLook)
    : m_frame(frame), m_pixelsPerPoint(pixelsPerPoint), m_zoom(std::move(zoom)),
      m_masks(std::move(masks)), m_colourLook(std::move(colourLook))
{
    const RecordingCameraStyle read = RecordingCameraStyle::fromJson(style).value_or(RecordingCameraStyle());
    m_style = read;
    using Stored = RecordingCameraStyle::Position;
    m_position = read.position == Stored::topLeft       ? Position::topLeft
                 : read.position == Stored::topRight    ? Position::topRight
                 : read.position == Stored::bottomLeft  ? Position::bottomLeft
                 : read.position == Stored::bottomRight ? Position::bottomRight
                                                        : Position::free;
    m_shape = read.shape == RecordingCameraShape::square          ? Shape::square
              : read.shape == RecordingCameraShape::roundedSquare ? Shape::rounded
                                                                  : Shape::circle;
    m_size = read.size;
    m_centreX = read.centreX;
    m_centreY = read.centreY;
    m_corner = read.corner;
    m_shadow = read.shadow;
    m_border = read.border;
    m_borderWidth = read.borderWidth;
    const RecordingColour& colour = read.borderColour;
    m_borderColour = QColor::fromRgbF(float(std::clamp(colour.red, 0.0, 1.0)),
                                      float(std::clamp(colour.green, 0.0, 1.0)),
                                      float(std::clamp(colour.blue, 0.0, 1.0)),
                                      float(std::clamp(colour.alpha, 0.0, 1.0)));
    m_mirror = read.mirror;
    m_effect = read.effect;
    if (m_effect == RecordingCameraEffect::none)
        m_masks.reset();
    if (!read.shrinkDuringZooms)
        m_zoom.reset();
}

void RecordingCameraPainter::begin(const QImage& camera, double time) const
{
    if (m_effect != RecordingCameraEffect::none && m_masks)
        m_masks->ask(camera, time);
}

QRectF RecordingCameraPainter::rect(double time, bool shrink) const
{
    const double zoomed = shrink && m_zoom ? std::clamp(m_zoom->zoomedIn(time), 0.0, 1.0) : 0.0;
    const QRectF square = RecordingCameraFrame::square(m_style, QSizeF(m_frame), m_pixelsPerPoint, 1 - 0.3 * zoomed);
    return QRectF(std::round(square.x()), std::round(square.y()), std::round(square.width()),
                  std::round(square.height()));
}

RecordingCameraPainter::Look RecordingCameraPainter::bubbleLook(double side) const
{
    Look look;
    look.radius = m_shape == Shape::circle    ? side / 2
                  : m_shape == Shape::rounded ? side * std::min(m_corner, 0.5)
                                              : 0;
    // No ring around a person without a background.
    if (m_border && m_effect != RecordingCameraEffect::remove) {
        const double width = std::min(m_borderWidth * m_pixelsPerPoint, 0.25 * side);
        if (width >= 0.5) {
            look.borderWidth = width;
            look.borderColour = m_borderColour;
        }
    }
    if (m_shadow > 0) {
        look.shadowRadius = side * 0.045 * (0.5 + m_shadow);
        look.shadowOffset = side * 0.015 * (0.5 + m_shadow);
        look.shadowOpacity = std::min(0.72 * m_shadow, 1.0);
    }
    return look;
}

RecordingCameraPainter::Look RecordingCameraPainter::panelLook(const RecordingCanvasSlot& canvas,
                                                               QSizeF size) const
{
    // The canvas's own corners, border and shadow, already in output pixels.
    Look look;
    const double side = std::min(size.width(), size.height());
    look.radius = std::clamp(canvas.cornerRadius(), 0.0, std::max(side / 2, 0.0));
    const std::optional<QColor> colour = canvas.borderColour();
    if (colour && m_effect != RecordingCameraEffect::remove && canvas.borderWidth() >= 0.5) {
        look.borderWidth = std::min(canvas.borderWidth(), 0.25 * side);
        look.borderColour = *colour;
    }
    if (const std::optional<RecordingCanvasSlot::ShadowNumbers> shadow = canvas.shadowNumbers(side)) {
        look.shadowRadius = shadow->blur;
        look.shadowOffset = shadow->drop;
        look.shadowOpacity = shadow->opacity;
    }
    return look;
}

QImage RecordingCameraPainter::maskFor(QSize side, double radius, Spans* inside) const
{
    std::lock_guard lock(m_shadowLock);
    if (m_mask.size() != side || m_maskRadius != radius) {
        m_mask = QImage(side, QImage::Format_ARGB32_Premultiplied);
        m_mask.fill(Qt::transparent);
        QPainter painter(&m_mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(side)), radius, radius);
        painter.end();
        m_maskRadius = radius;
        m_maskSpans = shownRuns(m_mask);
    }
    if (inside)
        *inside = m_maskSpans;
    return m_mask;
}

QImage RecordingCameraPainter::borderFor(QSize side, double radius, const Look& look, Spans* drawn) const
{
    std::lock_guard lock(m_shadowLock);
    if (m_borderPicture.size() != side || m_borderRadius != radius ||
        m_borderWidthDrawn != look.borderWidth || m_borderColourDrawn != look.borderColour) {
        m_borderPicture = QImage(side, QImage::Format_ARGB32_Premultiplied);
        m_borderPicture.fill(Qt::transparent);
        QPainter painter(&m_borderPicture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.borderColour, look.borderWidth));
        const double inset = look.borderWidth / 2;
        painter.drawRoundedRect(
            QRectF(QPointF(0, 0), QSizeF(side)).adjusted(inset, inset, -inset, -inset),
            std::max(0.0, radius - inset), std::max(0.0, radius - inset));
        painter.end();
        m_borderRadius = radius;
        m_borderWidthDrawn = look.borderWidth;
        m_borderColourDrawn = look.borderColour;
        m_borderSpans = shownRuns(m_borderPicture);
    }
    *drawn = m_borderSpans;
    return m_borderPicture;
}

QImage RecordingCameraPainter::shadowFor(const QPainterPath& shape, const QRectF& rect,
                                         const Look& look, QSize side, double radius, QPoint* at,
                                         Spans* visible) const
{
    const QImage cover = maskFor(side, radius);
    std::lock_guard lock(m_shadowLock);
    if (!m_shadowPicture.isNull() && m_shadowRect == rect && m_shadowLook == look &&
        m_shadowSide == side && m_shadowShapeRadius == radius) {
        *at = m_shadowAt;
        *visible = m_shadowSpans;
        return m_shadowPicture;
    }
    const int margin = int(std::ceil(3 * look.shadowRadius + std::abs(look.shadowOffset))) + 2;
    const QRect area = rect.toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        SoftShadow::paintReduced(painter, shape,
                                 QColor(0, 0, 0, int(std::lround(255 * std::min(look.shadowOpacity, 1.0)))),
                                 look.shadowRadius, QPointF(0, look.shadowOffset));
    }
    m_shadowPicture = picture;
    m_shadowAt = area.topLeft();
    m_shadowRect = rect;
    m_shadowLook = look;
    m_shadowSide = side;
    m_shadowShapeRadius = radius;
    // Where the shape covers fully, the opaque camera picture drawn over the shadow replaces it.
    m_shadowSpans = shownRuns(picture, cover, rect.topLeft().toPoint() - area.topLeft());
    *at = m_shadowAt;
    *visible = m_shadowSpans;
    return picture;
}

QImage RecordingCameraPainter::coverageFor(const QImage& mask, QSize camera, const QRectF& source,
                                           QSize side) const
{
    std::lock_guard lock(m_shadowLock);
    if (!m_coverage.isNull() && m_coverageMask == mask.cacheKey() && m_coverageCamera == camera &&
        m_coverageSource == source && m_coverage.size() == side)
        return m_coverage;
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    QImage weights(grey.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* from = grey.constScanLine(y);
        auto* into = reinterpret_cast<QRgb*>(weights.scanLine(y));
        for (int x = 0; x < width; ++x)
            into[x] = qRgba(from[x], from[x], from[x], from[x]);
    }
    const double sx = double(grey.width()) / camera.width(), sy = double(grey.height()) / camera.height();
    QImage coverage(side, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    RecordingKernels::scaleInto(coverage, coverage.rect(), weights,
                                QRectF(source.x() * sx, source.y() * sy, source.width() * sx, source.height() * sy),
                                m_mirror);
    m_coverage = coverage;
    m_coverageMask = mask.cacheKey();
    m_coverageCamera = camera;
    m_coverageSource = source;
    return coverage;
}

QImage RecordingCameraPainter::takeWork(QSize size) const
{
    {
        std::lock_guard lock(m_workLock);
        for (auto it = m_work.begin(); it != m_work.end(); ++it)
            if (it->size() == size) {
                QImage picture = std::move(*it);
                m_work.erase(it);
                return picture;
            }
    }
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

void RecordingCameraPainter::giveBack(QImage&& picture) const
{
    if (picture.isNull() || !picture.isDetached() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    std::lock_guard lock(m_workLock);
    if (m_work.size() < keptWork)
        m_work.push_back(std::move(picture));
}

QSize RecordingCameraPainter::blurredSize(QSize side) const
{
    // The live camera's blur, a share of the picture's shorter side.
    const double share = m_effect == RecordingCameraEffect::softBlur ? 0.015 : 0.045;
    // Blurred small and drawn back up, so its cost hardly grows with the bubble.
    const double sigma = std::min(side.width(), side.height()) * share;
    const double factor = std::max(1.0, sigma / 0.6);
    return QSize(std::max(1, int(side.width() / factor)), std::max(1, int(side.height() / factor)));
}

QImage RecordingCameraPainter::silhouetteShadow(const QImage& picture, const Look& look, QPoint* at) const
{
    const int margin = int(std::ceil(3 * look.shadowRadius)) + 2;
    QImage shadow(picture.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    RecordingKernels::overInto(shadow, picture, QPoint(margin, margin));
    RecordingKernels::scaleColours(shadow, 0);
    RecordingKernels::scaleAlpha(shadow, float(std::min(look.shadowOpacity, 1.0)));
    SoftShadow::blur(shadow, look.shadowRadius);
    *at = QPoint(-margin, -margin + int(std::lround(look.shadowOffset)));
    return shadow;
}

namespace {

// Rows [first, end) of a premultiplied picture's pixels at `bits`, as a picture of their own
// (no copy): a band's share of a picture that other bands write too.
QImage rowsOf(uchar* bits, qsizetype line, int width, int first, int end)
{
    return QImage(bits + first * line, width, end - first, line, QImage::Format_ARGB32_Premultiplied);
}

// The rows of a picture of `size` at `bits` that rows [first, end) of a picture laid at height
// `top` fall on, and how far down that picture they begin (`*above`); null when none do.
QImage rowsUnder(uchar* bits, qsizetype line, QSize size, int top, int first, int end, int* above)
{
    const int from = std::max(top + first, 0), to = std::min(top + end, size.height());
    if (from >= to)
        return QImage();
    *above = from - top;
    return rowsOf(bits, line, size.width(), from, to);
}

} // namespace

void RecordingCameraPainter::draw(const QImage& camera, QImage& onto, const QRectF& rect,
                                  const Look& look, double opacity, double time) const
{
    if (camera.isNull() || !(rect.width() >= 2) || !(rect.height() >= 2) || !(opacity > 0))
        return;
    // The middle of the camera picture that fills the rectangle.
    const double aspect = rect.width() / rect.height();
    QRectF source(QPointF(0, 0), QSizeF(camera.size()));
    if (source.width() / source.height() > aspect)
        source.setWidth(source.height() * aspect);
    else
        source.setHeight(source.width() / aspect);
    source.moveCenter(QRectF(QPointF(0, 0), QSizeF(camera.size())).center());

    QPainterPath shape;
    const double radius = std::min(look.radius, std::min(rect.width(), rect.height()) / 2);
    shape.addRoundedRect(rect, radius, radius);
    const double fade = std::min(opacity, 1.0);
    // Every layer below is a still picture made once for its size and look, or the camera
    // scaled once to the rectangle: each frame only resamples the small picture and blends.
    const QSize side = rect.size().toSize().expandedTo(QSize(1, 1));
    const int width = side.width();
    const bool opaqueCamera = !camera.hasAlphaChannel();
    // Read by every band, so converted once.
    const QImage::Format cameraFormat = opaqueCamera ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const QImage picture = camera.format() == cameraFormat ? camera : camera.convertToFormat(cameraFormat);
    if (onto.format() != QImage::Format_ARGB32_Premultiplied)
        onto = onto.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    uchar* const ontoBits = onto.bits();
    const qsizetype ontoLine = onto.bytesPerLine();
    const QPointF corner = rect.topLeft();
    const bool whole = corner == QPointF(corner.toPoint()) && QSizeF(side) == rect.size();
    const QPoint at = corner.toPoint();

    // The shape's shadow lies on the frame before anything of the camera does; the person's
    // own shadow waits for the person.
    const bool shapeShadow = look.shadowOpacity > 0 && m_effect != RecordingCameraEffect::remove;
    QPoint shadowAt;
    Spans shadowSpans;
    const QImage shadow = shapeShadow ? shadowFor(shape, rect, look, side, radius, &shadowAt, &shadowSpans) : QImage();
    // An opaque camera drawn whole at full opacity hides the shadow under its shape.
    const bool shadowBySpans = whole && fade >= 1 && opaqueCamera;

    // The pictures made anew each frame reuse those of earlier frames (no allocation, no fresh
    // pages); each is given back when the frame is drawn. Each step below is shared out in
    // bands of rows: a row of each picture needs only the same row of the pictures before it.
    QImage fitted = takeWork(side);
    uchar* fittedBits = fitted.bits();
    const qsizetype line = fitted.bytesPerLine();
    // The background's blur starts from the picture made small: each band makes the rows of
    // the small picture whose blocks of rows it has just scaled.
    const bool blurring = m_effect != RecordingCameraEffect::none && m_effect != RecordingCameraEffect::remove;
    QImage reduced = blurring ? QImage(blurredSize(side), QImage::Format_ARGB32_Premultiplied) : QImage();
    uchar* const reducedBits = blurring ? reduced.bits() : nullptr;
    const int blocks = blurring ? reduced.height() : side.height();
    const auto rowOf = [&](int block) {
        return blurring ? RecordingKernels::meanRows(side.height(), blocks, block) : block;
    };
    // The camera's taps worked out once for all the bands.
    const RecordingKernels::Scaling scaling(fitted, fitted.rect(), picture, source, m_mirror);
    const std::function<void(int, int)> fitting = [&](int firstBlock, int endBlock) {
        const int first = rowOf(firstBlock), end = rowOf(endBlock);
        if (first < end) {
            if (!opaqueCamera)
                rowsOf(fittedBits, line, width, first, end).fill(Qt::transparent);
            scaling.draw(first, end);
        }
        if (blurring) {
            const QImage scaled(static_cast<const uchar*>(fittedBits), width, side.height(), line,
                                QImage::Format_ARGB32_Premultiplied);
            QImage small(reducedBits, reduced.width(), reduced.height(), reduced.bytesPerLine(),
                         QImage::Format_ARGB32_Premultiplied);
            RecordingKernels::meanDown(scaled, small, firstBlock, endBlock);
        }
        if (!shapeShadow)
            return;
        // The shadow in as many parts as there are bands, one for each.
        if (shadowBySpans) {
            const std::size_t count = shadowSpans.size();
            const Spans part(shadowSpans.begin() + std::ptrdiff_t(count * std::size_t(first) / std::size_t(side.height())),
                             shadowSpans.begin() + std::ptrdiff_t(count * std::size_t(end) / std::size_t(side.height())));
            RecordingKernels::overSpans(onto, shadow, part, shadowAt);
        } else {
            const int height = shadow.height();
            const int from = int(qint64(height) * first / side.height());
            const int to = int(qint64(height) * end / side.height());
            int above = 0;
            QImage under = rowsUnder(ontoBits, ontoLine, onto.size(), shadowAt.y(), from, to, &above);
            if (!under.isNull())
                RecordingKernels::overInto(under, shadow, QPoint(shadowAt.x(), -above), fade);
        }
    };
    const qsizetype blockPixels = qsizetype(width) * 3 * side.height() / blocks;

    Spans inside;
    const QImage cut = maskFor(side, radius, &inside);
    Spans ring;
    const QImage border = look.borderWidth > 0 ? borderFor(side, radius, look, &ring) : QImage();
    // At full opacity the border may go onto the small picture first: the same as laying it
    // over the drawn camera. Fading, each is laid on at the opacity by itself.
    const bool borderFirst = !border.isNull() && fade >= 1;
    // The person's shadow needs the whole person cut out before it goes under the camera.
    const bool personShadow = look.shadowOpacity > 0 && m_effect == RecordingCameraEffect::remove;
    const bool laidInBands = whole && !personShadow;
    // The picture cut to its shape, bordered and, when it can be, laid on the frame.
    const auto finished = [&](uchar* bits, int first, int end) {
        QImage rows = rowsOf(bits, line, width, first, end);
        RecordingKernels::keepCoverage(rows, cut, QPoint(0, -first));
        if (borderFirst)
            RecordingKernels::overSpans(rows, border, ring, QPoint(0, -first));
        if (!laidInBands)
            return;
        // Outside its shape the picture is transparent.
        int above = 0;
        QImage under = rowsUnder(ontoBits, ontoLine, onto.size(), at.y(), first, end, &above);
        if (under.isNull())
            return;
        const QImage whole(bits, width, side.height(), line, QImage::Format_ARGB32_Premultiplied);
        RecordingKernels::overSpans(under, whole, inside, QPoint(at.x(), -above), fade);
        if (!border.isNull() && !borderFirst)
            RecordingKernels::overSpans(under, border, ring, QPoint(at.x(), -above), fade);
    };

    const bool withEffect = m_effect != RecordingCameraEffect::none;
    // The mask is asked of the picture as decoded, whose identity keys it.
    const QImage mask = withEffect && m_masks ? m_masks->mask(camera, time) : QImage();
    const bool opaque = opaqueCamera && m_effect != RecordingCameraEffect::remove;
    // The person is the picture under the mask, laid over the background: p × m + b × (1 − m);
    // with no mask all of it is background.
    const QImage coverage = mask.isNull() || mask.width() <= 0 || mask.height() <= 0
                                ? QImage()
                                : coverageFor(mask, camera.size(), source, side);
    // An opaque camera blurs to opaque pixels, which replace what the place held.
    if (withEffect && opaque && blurring)
        reduced.reinterpretAsFormat(QImage::Format_RGB32);
    // Without a colour look, whose grading takes the whole picture, the rest follows in the
    // same bands.
    const bool done = withEffect && !m_colourLook;
    if (done && laidInBands && (coverage.isNull() || coverage.size() == side)) {
        // Each row made and laid on the frame at once, and only where the shape shows, in the
        // same hand-out of bands as the camera's resampling (the threads that scaled stay on).
        {
            RecordingKernels::ShapedLayers layers;
            layers.size = side;
            layers.background = reduced;
            layers.person = fitted;
            layers.coverage = coverage;
            layers.shape = cut;
            layers.inside = &inside;
            layers.ring = border;
            layers.ringSpans = &ring;
            layers.ringFirst = borderFirst;
            const RecordingKernels::ShapedLaying laying(onto, at, layers, fade);
            RecordingKernels::inBands(blocks, blockPixels, fitting, laying.rows(),
                                      laying.rowPixels(),
                                      [&](int first, int end) { laying.draw(first, end); });
        }
        giveBack(std::move(fitted));
        return;
    }
    RecordingKernels::inBands(blocks, blockPixels, fitting);

    QImage effect;
    if (withEffect) {
        effect = takeWork(side);
        uchar* effectBits = effect.bits();
        RecordingKernels::inBands(side.height(), qsizetype(width) * 4, [&](int first, int end) {
            QImage background = rowsOf(effectBits, line, width, first, end);
            if (!opaque)
                background.fill(Qt::transparent);
            if (!reduced.isNull())
                RecordingKernels::scaleInto(background, QRect(0, -first, width, side.height()), reduced,
                                            QRectF(reduced.rect()));
            if (!coverage.isNull()) {
                const QImage person = rowsOf(fittedBits, line, width, first, end);
                RecordingKernels::overKept(background, person, coverage, QPoint(0, -first));
            }
            if (done)
                finished(effectBits, first, end);
        });
        std::swap(fitted, effect);
        std::swap(fittedBits, effectBits);
    }
    if (m_colourLook) {
        m_colourLook->colour(fitted);
        fittedBits = fitted.bits();
    }
    if (!done)
        RecordingKernels::inBands(side.height(), qsizetype(width) * 2,
                                  [&](int first, int end) { finished(fittedBits, first, end); });
    if (!effect.isNull())
        giveBack(std::move(effect));
    if (personShadow) {
        // The shadow of the person, not of the shape.
        QPoint personAt;
        const QImage personal = silhouetteShadow(fitted, look, &personAt);
        RecordingKernels::overInto(onto, personal, personAt + at, fade);
    }
    if (whole) {
        if (personShadow) {
            RecordingKernels::overSpans(onto, fitted, inside, at, fade);
            if (!border.isNull() && !borderFirst)
                RecordingKernels::overSpans(onto, border, ring, at, fade);
        }
        giveBack(std::move(fitted));
        return;
    }
    QPainter painter(&onto);
    painter.setOpacity(fade);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, fitted);
    if (!border.isNull() && !borderFirst)
        painter.drawImage(rect, border);
}
