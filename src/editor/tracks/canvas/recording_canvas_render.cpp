/*
 * Lays out the canvas of a recording and paints it with the background, shadow, frame, screen
 * picture and border. The constructor does the costly work once: backdrop, outline layers, a still
 * with all that lies under the video, and small squares for the places where the mask does not
 * cover fully. compose() then only copies the still, scales the screen in and repairs those
 * squares; a blurred video background has no fixed still and is rebuilt for each screen.
 * drawRecording() serves windows at other places, with outlines kept in m_placed. That list is the
 * only state changed after construction here, and m_lock guards it.
 */
#include "editor/tracks/canvas/recording_canvas_render.h"

#include "editor/composition/recording_kernels.h"
#include "editor/recording_canvas_pictures.h"
#include "editor/tracks/canvas/recording_frame_drawing.h"
#include "media/picture_buffers.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

namespace {

// The mask and the border are handled in squares of this many pixels a side, so large areas that
// need no work can be skipped whole.
constexpr int cutSide = 32;
// How many outlines outlineAt() keeps, newest first.
constexpr std::size_t placedKept = 4;

QImage clearPicture(QSize size)
{
    // At least one pixel each way, as a QImage of no size is null and cannot be painted on.
    QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

// The whole pixels that hold `rect`, within the canvas.
QRect areaOf(const QRectF& rect, QSize canvas)
{
    // Written as a negation so that NaN is turned away too. The rectangle is rounded outward: x
    // from 1.2 to 3.4 gives the pixels 1 to 3.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return {};
    return rect.toAlignedRect() & QRect(QPoint(0, 0), canvas);
}

// A Gaussian blur of `sigma` pixels, run on a smaller copy when it is wide; the edges are
// carried on outward.
void gaussian(QImage& picture, double sigma)
{
    if (!(sigma >= 0.5) || picture.isNull())
        return;
    // Sigma 20 gives 5: a copy a fifth the size is blurred by 4 and enlarged again. Below 8 the
    // picture is blurred directly, and from 32 on the factor stays at 8.
    const int reduce = std::clamp(int(sigma / 4), 1, 8);
    if (reduce == 1) {
        RecordingKernels::blur(picture, std::max(1, int(std::lround(sigma))));
        return;
    }
    // Kept because the reduced size is rounded; scaling by the factor alone could miss the
    // original size by some pixels.
    const QSize full = picture.size();
    QImage small = picture.scaled((full / reduce).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
    RecordingKernels::blur(small, std::max(1, int(std::lround(sigma / reduce))));
    picture = RecordingKernels::premultiplied(
        small.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A layer over `area` on which `draw` paints at canvas coordinates; none for an empty area.
RecordingCanvasRender::Layer layerOver(const QRect& area, const std::function<void(QPainter&)>& draw)
{
    if (area.isEmpty())
        return {};
    QImage picture = clearPicture(area.size());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shifts the origin so that callers can draw with canvas coordinates on a picture that holds
    // only `area`.
    painter.translate(-area.topLeft());
    draw(painter);
    // Ended before the picture is copied into the layer, since copying a QImage with an active
    // painter duplicates its pixels.
    painter.end();
    return {picture, area.topLeft()};
}

// The shape of `path` over `area`: white where it covers, its alpha the coverage.
RecordingCanvasRender::Layer shapeOf(const QPainterPath& path, const QRect& area)
{
    return layerOver(area, [&path](QPainter& painter) {
        QPainterPath filled = path;
        // With the odd-even rule, parts of a path that overlap would become holes.
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, Qt::white);
    });
}

// `corner` rounded towards the two points `a` and `b` on its sides, with no bend where the
// curve meets them.
void smoothCorner(QPainterPath& path, QPointF a, QPointF corner, QPointF b)
{
    path.lineTo(a);
    path.cubicTo(corner, corner, b);
}

} // namespace

QPainterPath RecordingCanvasRender::outline(const QRectF& rect, double radius,
                                            RecordingCanvas::Corners corners)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Opposite corners can at most meet: a radius of 30 on a rectangle of 100 x 40 becomes 20.
    const double r = std::min({rect.width() / 2, rect.height() / 2, radius});
    if (!(r > 0)) {
        path.addRect(rect);
        return path;
    }
    if (corners == RecordingCanvas::Corners::round) {
        path.addRoundedRect(rect, r, r);
        return path;
    }
    // The curve reaches along each side as far as its middle lies where a circle's would.
    const double ex = std::min(2.343 * r, rect.width() / 2);
    // With both control points on the corner, the curve's middle lies an eighth of its reach from
    // each side; a circle's lies 0.293 r away, and 8 x 0.293 gives the 2.343. A radius of 20 asks
    // for 46.9, which a side of 80 cuts to 40, so neighbouring curves meet without crossing.
    const double ey = std::min(2.343 * r, rect.height() / 2);
    const double l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    path.moveTo(l + ex, t);
    smoothCorner(path, QPointF(rt - ex, t), QPointF(rt, t), QPointF(rt, t + ey));
    smoothCorner(path, QPointF(rt, b - ey), QPointF(rt, b), QPointF(rt - ex, b));
    smoothCorner(path, QPointF(l + ex, b), QPointF(l, b), QPointF(l, b - ey));
    smoothCorner(path, QPointF(l, t + ey), QPointF(l, t), QPointF(l + ex, t));
    path.closeSubpath();
    return path;
}

QImage RecordingCanvasRender::gradient(const RecordingGradient& gradient, QSize size)
{
    QImage picture = clearPicture(size);
    const double w = picture.width(), h = picture.height();
    const double theta = gradient.angle * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    // Half the picture's extent along the gradient's direction, so the end colours fall just on
    // the outermost corners. At 200 x 100, angle 0 runs from x 0 to 200, and angle 90 from y 100
    // at the bottom up to 0.
    const double l = (w * std::abs(c) + h * std::abs(s)) / 2;
    // The angle counts with y up; the picture's rows run down.
    QLinearGradient linear(QPointF(w / 2 - c * l, h / 2 + s * l), QPointF(w / 2 + c * l, h / 2 - s * l));
    linear.setColorAt(0, gradient.from.toColor());
    linear.setColorAt(1, gradient.to.toColor());
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(picture.rect(), linear);
    return picture;
}

// The layout is made from the cleaned canvas, so m_canvas has to be declared before m_layout:
// members are initialised in order of declaration.
RecordingCanvasRender::RecordingCanvasRender(const RecordingCanvas& canvas, QSizeF recording,
                                             QSize size, double pixelsPerPoint,
                                             const QString& package)
    : m_canvas(canvas.cleaned()),
      m_layout(m_canvas, recording, pixelsPerPoint),
      m_size(size.expandedTo(QSize(2, 2)))
{
    const double ppp = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    const double lw = m_layout.size.width() >= 1 ? m_layout.size.width() : 1;
    const double lh = m_layout.size.height() >= 1 ? m_layout.size.height() : 1;
    // Layout units to pixels. A layout of 1920 x 1080 at 1280 x 720 gives 0.667, and a radius of
    // 12 with 2 pixels per point then becomes 12 x 2 x 0.667 = 16 pixels.
    m_scale = std::min(m_size.width() / lw, m_size.height() / lh);
    const auto scaled = [this](const QRectF& r) {
        return QRectF(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale);
    };
    m_content = scaled(m_layout.content);
    m_window = scaled(m_layout.window);
    // The video is scaled into whole pixels, while m_content keeps its fractions for the outlines
    // and masks.
    m_place = m_content.toRect() & QRect(QPoint(0, 0), m_size);
    m_radius = m_canvas.radius * ppp * m_scale;
    m_borderWidth = m_canvas.borderWidth * ppp * m_scale;
    m_unit = ppp * m_layout.recordingScale * m_scale;

    // The order of these steps matters: framedStill() and cutSquares() read m_own, and cutsOf()
    // reads m_cuts and the finished still.
    m_background = stillBackdrop(package);
    m_own = m_canvas.frame.kind == RecordingFrameStyle::Kind::none ? plain(m_content, true)
                                                                    : framed(m_window, m_content, m_unit);
    // These squares hold only coverage so far. With a blurred video background they stay that way,
    // and compose() fills in the rest for each screen.
    m_cuts = cutSquares();
    if (m_canvas.background != RecordingCanvas::Background::blurredVideo) {
        m_still = framedStill(m_background.isNull() ? clearPicture(m_size) : m_background);
        m_cuts = cutsOf(m_still);
    }
    // Only the squares of the border that draw something are laid each frame.
    if (m_own.border) {
        const QImage& border = m_own.border.image;
        for (int y = 0; y < border.height(); y += cutSide)
            for (int x = 0; x < border.width(); x += cutSide) {
                // Clipped to the picture, so a border 100 wide ends with a square of 4 pixels
                // after those at 0, 32 and 64.
                const QRect square = QRect(x, y, cutSide, cutSide) & border.rect();
                bool drawn = false;
                // The search stops at the first pixel that is not clear, so just the empty
                // squares, mostly the hollow middle, are read to their end.
                for (int row = square.top(); row <= square.bottom() && !drawn; ++row) {
                    const QRgb* line = reinterpret_cast<const QRgb*>(border.constScanLine(row));
                    for (int col = square.left(); col <= square.right() && !drawn; ++col)
                        drawn = qAlpha(line[col]) != 0;
                }
                if (drawn)
                    m_borderCuts.push_back({border.copy(square), m_own.border.at + square.topLeft()});
            }
    }
}

std::optional<QColor> RecordingCanvasRender::borderColour() const
{
    if (!m_canvas.border)
        return std::nullopt;
    QColor colour = m_canvas.borderColour.toColor();
    // The opacity setting replaces the alpha of the stored colour; the two are not multiplied.
    colour.setAlphaF(float(m_canvas.borderOpacity));
    return colour;
}

std::optional<RecordingCanvasRender::ShadowNumbers> RecordingCanvasRender::shadowNumbers(double shorter) const
{
    const RecordingCanvas& c = m_canvas;
    if (!(c.shadow > 0))
        return std::nullopt;
    // All lengths follow the shorter side. For 1000 pixels, with shadow, softness and size at 0.5
    // and opacity 1, this gives 1000 x 0.045 x 1 = 45, 1000 x 0.03 x 0.5 x 1 = 15, and 1.2 x 0.5 =
    // 0.6.
    return ShadowNumbers{shorter * (0.015 + 0.06 * c.shadowSoftness) * (0.5 + c.shadow),
                         shorter * 0.03 * c.shadowSize * (0.5 + c.shadow),
                         std::min(1.0, 1.2 * c.shadow * c.shadowOpacity)};
}

RecordingCanvasRender::Layer RecordingCanvasRender::shadowOf(const Layer& shape, double shorter) const
{
    const std::optional<ShadowNumbers> numbers = shadowNumbers(shorter);
    if (!numbers || !shape)
        return {};
    // The blur's reach round the shape, then the fall downward, all within the canvas.
    const double sigma = numbers->blur / 2;
    // Beyond three sigma a Gaussian is close to nothing: sigma 22.5 reaches ceil(67.5) + 1 = 69
    // pixels.
    const int reach = int(std::ceil(3 * sigma)) + 1;
    const QRect canvas(QPoint(0, 0), m_size);
    const QRect shapeArea(shape.at, shape.image.size());
    const QRect area = shapeArea.adjusted(-reach, -reach, reach, reach) & canvas;
    if (area.isEmpty())
        return {};
    QImage picture = clearPicture(area.size());
    {
        // The braces end the painter before the blur changes the same pixels.
        QPainter painter(&picture);
        painter.drawImage(shape.at - area.topLeft(), shape.image);
    }
    gaussian(picture, sigma);
    // Black at the shadow's opacity times the blurred coverage.
    const int alpha = int(std::lround(numbers->opacity * 256));
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgba(0, 0, 0, (qAlpha(line[x]) * alpha) >> 8);
    }
    const QPoint at = area.topLeft() + QPoint(0, int(std::lround(numbers->drop)));
    const QRect fallen = QRect(at, picture.size()) & canvas;
    if (fallen.isEmpty())
        return {};
    // The part that fell below the canvas is cut off, and the position moves with the cut.
    return {picture.copy(QRect(fallen.topLeft() - at, fallen.size())), fallen.topLeft()};
}

// The stroke is centred on `path`, so the caller places its outer edge, either by an inset path or
// by `clip`.
RecordingCanvasRender::Layer RecordingCanvasRender::borderOf(const QPainterPath& path, double width,
                                                             const QRect& area,
                                                             const std::optional<QPainterPath>& clip) const
{
    const QColor colour = borderColour().value_or(QColor(Qt::transparent));
    return layerOver(area, [&](QPainter& painter) {
        if (clip)
            painter.setClipPath(*clip);
        painter.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    });
}

RecordingCanvasRender::Outline RecordingCanvasRender::plain(const QRectF& rect, bool whole) const
{
    Outline layers;
    const QRect area = areaOf(rect, m_size);
    if (area.isEmpty())
        return layers;
    const QPainterPath path = outline(rect, m_radius, m_canvas.corners);
    const Layer shape = shapeOf(path, area);
    // Square corners need no mask: the layer stays empty, which tells the later steps to use the
    // plain rectangle.
    if (m_radius > 0)
        layers.mask = shape;
    // The canvas's own shadow falls from a shape of its own; others from their mask.
    layers.shadow = shadowOf(whole || !layers.mask ? shape : layers.mask,
                             std::min(rect.width(), rect.height()));
    if (m_canvas.border) {
        // Pulling the path in by half the width puts the stroke's outer edge on the rectangle. A
        // border of 6 on a radius of 16 runs 3 further in with radius 13.
        const double half = m_borderWidth / 2;
        layers.border = borderOf(outline(rect.adjusted(half, half, -half, -half),
                                         std::max(m_radius - half, 0.0), m_canvas.corners),
                                 m_borderWidth, area, std::nullopt);
    }
    return layers;
}

RecordingCanvasRender::Outline RecordingCanvasRender::framed(const QRectF& window, const QRectF& content,
                                                             double unit) const
{
    Outline layers;
    const RecordingFramePlace place =
        RecordingFramePlace::made(m_canvas.frame, window, content, m_radius, m_canvas.corners, unit);
    const QRect area = areaOf(window, m_size);
    if (area.isEmpty())
        return layers;
    if (place.clip)
        layers.mask = shapeOf(*place.clip, area);
    // The shadow falls from the outline of the whole window, not from the clip of the content
    // inside it.
    layers.shadow = shadowOf(shapeOf(place.outline, area), std::min(window.width(), window.height()));
    // The stroke is drawn twice as wide and clipped to the outline, which leaves the inner half:
    // for a border of 6, a stroke of 12 loses the 6 outside.
    if (m_canvas.border)
        layers.border = borderOf(place.outline, 2 * m_borderWidth, area, place.outline);
    layers.framePicture = layerOver(area, [&place](QPainter& painter) { place.draw(painter); });
    return layers;
}

RecordingCanvasRender::Outline RecordingCanvasRender::outlineAt(const QRectF& window,
                                                                const QRectF& content) const
{
    // Within a hundredth of a pixel of the resting window, the layers made by the constructor are
    // used again.
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    if (near(window.x(), m_window.x()) && near(window.y(), m_window.y()) &&
        near(window.width(), m_window.width()) && near(window.height(), m_window.height()))
        return m_own;
    {
        // Outlines are looked up by window alone. That holds only while `content` follows from the
        // window, as it does in drawRecording().
        std::lock_guard hold(m_lock);
        for (const auto& [rect, layers] : m_placed)
            if (rect == window)
                return layers;
    }
    // Drawn without holding the lock, so other threads are not kept waiting. Two of them may make
    // the same outline at once, which costs time and a place in the list but gives equal layers.
    const Outline made =
        m_canvas.frame.kind == RecordingFrameStyle::Kind::none
            ? plain(window, false)
            : framed(window, content, m_unit * window.width() / std::max(m_window.width(), 1.0));
    std::lock_guard hold(m_lock);
    // The newest goes in front, so the resize below drops the oldest.
    m_placed.insert(m_placed.begin(), {window, made});
    if (m_placed.size() > placedKept)
        m_placed.resize(placedKept);
    return made;
}

std::vector<QRectF> RecordingCanvasRender::placed() const
{
    std::lock_guard hold(m_lock);
    std::vector<QRectF> rects;
    for (const auto& entry : m_placed)
        rects.push_back(entry.first);
    return rects;
}

QImage RecordingCanvasRender::stillBackdrop(const QString& package) const
{
    using B = RecordingCanvas::Background;
    const auto filled = [this](const RecordingColour& colour) {
        QImage picture(m_size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour.toColor());
        return picture;
    };
    switch (m_canvas.background) {
    case B::none:
    case B::blurredVideo:
        // A null picture means there is no still background; the constructor and backdrop() put a
        // clear one in its place.
        return {};
    case B::colour:
        return filled(m_canvas.colour);
    case B::gradient:
        return gradient(m_canvas.gradient, m_size);
    case B::image:
    case B::wallpaper:
        break;
    }
    const std::optional<QString>& name =
        m_canvas.background == B::image ? m_canvas.imageFile : m_canvas.wallpaperFile;
    // Only a plain name inside the package is read.
    const bool plainName = name && !name->isEmpty() && !name->contains(u'/') && *name != QLatin1String(".") &&
                           *name != QLatin1String("..");
    const QImage picture = plainName && !package.isEmpty()
                               ? RecordingCanvasPictures::picture(QDir(package).filePath(*name),
                                                                  std::max(m_size.width(), m_size.height()))
                               : QImage();
    // A missing name, an empty package or an unreadable picture falls back to the canvas colour.
    if (picture.isNull())
        return filled(m_canvas.colour);
    // Filling the canvas, centred.
    const double fill = std::max(double(m_size.width()) / picture.width(),
                                 double(m_size.height()) / picture.height());
    // The larger ratio covers the canvas: a picture of 1000 x 1000 on 1600 x 900 grows by 1.6 to
    // 1600 x 1600 and starts at y -350, so 350 are cut above and below.
    const QSizeF shown = QSizeF(picture.size()) * fill;
    QImage backdrop = clearPicture(m_size);
    {
        QPainter painter(&backdrop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF((m_size.width() - shown.width()) / 2,
                                         (m_size.height() - shown.height()) / 2),
                                 shown),
                          picture);
    }
    // The strength follows the shorter side: 1000 pixels at blur 0.5 give sigma 10.
    if (m_canvas.blur > 0)
        gaussian(backdrop, std::min(m_size.width(), m_size.height()) * m_canvas.blur * 0.04 / 2);
    return backdrop;
}

QImage RecordingCanvasRender::blurredVideo(const QImage& screen) const
{
    QImage result = clearPicture(m_size);
    if (screen.isNull())
        return result;
    const QImage part = screen.copy(m_layout.crop.toAlignedRect());
    if (part.isNull())
        return result;
    // Blurred at an eighth of the canvas, then enlarged.
    const QSize small = (m_size / 8).expandedTo(QSize(1, 1));
    const double f = std::max(double(small.width()) / std::max(part.width(), 1),
                              double(small.height()) / std::max(part.height(), 1));
    QImage reduced = clearPicture(small);
    {
        QPainter painter(&reduced);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF shown = QSizeF(part.size()) * f;
        painter.drawImage(QRectF(QPointF((small.width() - shown.width()) / 2,
                                         (small.height() - shown.height()) / 2),
                                 shown),
                          part);
    }
    // The strength follows the longer side of the reduced picture: a canvas of 1600 x 800 is
    // blurred at 200 x 100 with 200 x 0.04 / 2 = 4.
    RecordingKernels::blur(reduced, std::max(1, int(std::lround(std::max(small.width(), small.height()) *
                                                                0.04 / 2))));
    RecordingKernels::scaleInto(result, result.rect(), reduced, QRectF(reduced.rect()));
    return result;
}

QImage RecordingCanvasRender::framedStill(const QImage& backdrop) const
{
    // A copy, since the layers are written into it and backdrop() still hands out m_background
    // without them. The shadow goes first, so that the frame lies on top of it.
    QImage still = backdrop.copy();
    if (m_own.shadow)
        RecordingKernels::overInto(still, m_own.shadow.image, m_own.shadow.at);
    if (m_own.framePicture)
        RecordingKernels::overInto(still, m_own.framePicture.image, m_own.framePicture.at);
    return still;
}

std::vector<RecordingCanvasRender::Cut> RecordingCanvasRender::cutSquares() const
{
    std::vector<Cut> cuts;
    // Without a mask the recording is a plain rectangle, drawn over what lies under it.
    const Layer& mask = m_own.mask;
    if (!mask)
        return cuts;
    const QRect over = areaOf(m_content, m_size);
    for (int y = over.top(); y <= over.bottom(); y += cutSide)
        for (int x = over.left(); x <= over.right(); x += cutSide) {
            const QRect square = QRect(x, y, cutSide, cutSide) & over;
            Cut cut{square.topLeft(), clearPicture(square.size()), {}};
            {
                QPainter painter(&cut.coverage);
                // The mask is shifted so that the part under this square lands at its origin.
                painter.drawImage(mask.at - square.topLeft(), mask.image);
            }
            bool whole = true;
            for (int row = 0; row < cut.coverage.height() && whole; ++row) {
                const QRgb* line = reinterpret_cast<const QRgb*>(cut.coverage.constScanLine(row));
                for (int col = 0; col < cut.coverage.width() && whole; ++col)
                    whole = qAlpha(line[col]) == 255;
            }
            // Fully covered squares are left out, as the video stays there unchanged. With rounded
            // corners that leaves little more than the corners to repair.
            if (!whole)
                cuts.push_back(std::move(cut));
        }
    return cuts;
}

std::vector<RecordingCanvasRender::Cut> RecordingCanvasRender::cutsOf(const QImage& still) const
{
    std::vector<Cut> cuts = m_cuts;
    for (Cut& cut : cuts) {
        cut.outside = still.copy(QRect(cut.at, cut.coverage.size()));
        QPainter painter(&cut.outside);
        // Keeps the backdrop only as far as the mask leaves it open: coverage 64 of 255 leaves
        // about three quarters, and full coverage leaves nothing.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawImage(0, 0, cut.coverage);
    }
    return cuts;
}

QImage RecordingCanvasRender::placedOn(QImage canvas, const QImage& screen, const std::vector<Cut>& cuts) const
{
    if (!screen.isNull())
        RecordingKernels::scaleInto(canvas, m_place, screen, m_layout.crop);
    return cutOut(std::move(canvas), cuts);
}

QImage RecordingCanvasRender::cutOut(QImage canvas, const std::vector<Cut>& cuts) const
{
    for (const Cut& cut : cuts) {
        // The coverage has to be applied before the outside piece is laid, or it would cut into
        // that piece as well.
        RecordingKernels::keepCoverage(canvas, cut.coverage, cut.at);
        RecordingKernels::overInto(canvas, cut.outside, cut.at);
    }
    // Last, so that the border lies over the edge of the video and the repaired corners.
    for (const Layer& border : m_borderCuts)
        RecordingKernels::overInto(canvas, border.image, border.at);
    return canvas;
}

QImage RecordingCanvasRender::compose(const QImage& screen) const
{
    if (m_canvas.background == RecordingCanvas::Background::blurredVideo) {
        const QImage still = framedStill(blurredVideo(screen));
        return placedOn(still, screen, cutsOf(still));
    }
    // The frame's picture in a buffer an export reuses frame after frame.
    QImage canvas = media::PictureBuffers::image(m_size, QImage::Format_ARGB32_Premultiplied);
    // The row copies below need a buffer of the still's size and format; if there is none, a copy
    // of the still takes its place.
    if (canvas.isNull() || m_still.size() != m_size || m_still.format() != canvas.format())
        return placedOn(m_still.copy(), screen, m_cuts);
    const qsizetype line = qsizetype(m_size.width()) * 4;
    // A missing or translucent screen leaves the still visible, so it is copied whole first.
    if (screen.isNull() || screen.hasAlphaChannel() || m_place.isEmpty()) {
        for (int y = 0; y < m_size.height(); ++y)
            std::memcpy(canvas.scanLine(y), m_still.constScanLine(y), std::size_t(line));
        return placedOn(std::move(canvas), screen, m_cuts);
    }
    // An opaque screen covers its whole place: only what lies around it is copied, in the same
    // bands of rows as the screen is scaled in (read by every band, so converted once).
    const QImage picture = screen.format() == QImage::Format_RGB32 ? screen : screen.convertToFormat(QImage::Format_RGB32);
    // Fetched once before the bands start, because a non-const bits() may detach the image; the
    // bands then write only to their own rows.
    uchar* const bits = canvas.bits();
    const qsizetype canvasLine = canvas.bytesPerLine();
    const uchar* const still = m_still.constBits();
    const qsizetype stillLine = m_still.bytesPerLine();
    const QRect place = m_place.intersected(QRect(QPoint(0, 0), m_size));
    const qsizetype left = qsizetype(std::max(place.left(), 0)) * 4;
    // The first byte right of the video. With a canvas 100 wide and a place from 10 to 89, left is
    // 40 and right 360, so 40 bytes are copied on each side.
    const qsizetype right = qsizetype(place.right() + 1) * 4;
    RecordingKernels::inBands(m_size.height(), m_size.width(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uchar* from = still + y * stillLine;
            uchar* to = bits + y * canvasLine;
            if (place.isEmpty() || y < place.top() || y > place.bottom()) {
                std::memcpy(to, from, std::size_t(line));
                continue;
            }
            std::memcpy(to, from, std::size_t(left));
            std::memcpy(to + right, from + right, std::size_t(line - right));
        }
        // Wraps the band's rows in place, without copying, so scaling writes straight into the
        // canvas.
        QImage rows(bits + first * canvasLine, m_size.width(), end - first, canvasLine,
                    QImage::Format_ARGB32_Premultiplied);
        // The place is given relative to the band: a top of 100 in a band starting at row 64
        // becomes 36, and it turns negative in bands further down.
        RecordingKernels::scaleInto(rows, m_place.translated(0, -first), picture, m_layout.crop);
    });
    return cutOut(std::move(canvas), m_cuts);
}

QImage RecordingCanvasRender::backdrop(const QImage& screen) const
{
    if (m_canvas.background == RecordingCanvas::Background::blurredVideo)
        return blurredVideo(screen);
    // The background alone, without the shadow and frame that m_still already contains.
    return m_background.isNull() ? clearPicture(m_size) : m_background;
}

void RecordingCanvasRender::drawRecording(QImage& canvas, const QImage& screen, const QRectF& rect,
                                          double opacity) const
{
    if (rect.width() < 1 || rect.height() < 1 || !(opacity > 0) || screen.isNull())
        return;
    const QRectF content = m_layout.contentInWindow(rect);
    const Outline layers = outlineAt(rect, content);
    // The whole stack is drawn apart, then laid at the opacity.
    QRect group = areaOf(rect, m_size);
    // The shadow can reach beyond the window, so the group grows to hold each layer there is.
    for (const Layer* layer : {&layers.shadow, &layers.border, &layers.framePicture})
        if (*layer)
            group |= QRect(layer->at, layer->image.size());
    group &= QRect(QPoint(0, 0), m_size);
    if (group.isEmpty())
        return;
    // Laying the layers one by one at half opacity would let the frame and shadow show through the
    // video; as one stack they fade together.
    QImage stack = clearPicture(group.size());
    const auto lay = [&](const Layer& layer) {
        if (layer)
            RecordingKernels::overInto(stack, layer.image, layer.at - group.topLeft());
    };
    lay(layers.shadow);
    lay(layers.framePicture);
    const QRect place = content.toRect() & QRect(QPoint(0, 0), m_size);
    if (!place.isEmpty()) {
        // The video gets a picture of its own so that the mask cuts only it, not the shadow and
        // frame already in the stack.
        QImage video = clearPicture(place.size());
        RecordingKernels::scaleInto(video, video.rect(), screen, m_layout.crop);
        if (layers.mask)
            RecordingKernels::keepCoverage(video, layers.mask.image, layers.mask.at - place.topLeft());
        RecordingKernels::overInto(stack, video, place.topLeft() - group.topLeft());
    }
    lay(layers.border);
    RecordingKernels::overInto(canvas, stack, group.topLeft(), std::min(opacity, 1.0));
}
