/*
 * Sets a picture on a larger canvas with a background, a shadow, shaped corners and a border.
 * compose() takes the canvas and the picture's place from layout(), then paints from back to
 * front: background, shadow, clipped picture, border. Background pictures come from a copy in the
 * support folder or from the desktop, are held to a largest size, and go through a small static
 * cache that all framings share. Invalid or oversized input yields no image.
 */
#include "markup/framing.h"

#include "brand/soft_shadow.h"
#include "core/log.h"
#include "platform/platform.h"
#include "platform/screen_capture.h"
#include "settings/prefs_store.h"

#include <QColor>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Halves away from zero.
double frameRound(double value)
{
    return std::round(value);
}

QColor frameColour(const RGBA& colour)
{
    const auto unit = [](double v) {
        // NaN would pass through std::clamp unchanged, so anything not finite becomes 0 first; an
        // opacity of NaN is fully transparent.
        return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0);
    };
    return QColor::fromRgbF(unit(colour.red), unit(colour.green), unit(colour.blue),
                            unit(colour.opacity));
}

bool frameFinite(const Framing& framing)
{
    return std::isfinite(framing.blur) && std::isfinite(framing.padding) &&
           std::isfinite(framing.cornerRadius) && std::isfinite(framing.shadow) &&
           std::isfinite(framing.border);
}

// A rounded rectangle whose corners meet the sides with no jump in curvature: each corner is
// one cubic whose two control points sit on the corner itself, reaching 1.528 × the radius
// along each side (held to half the side).
QPainterPath smoothRoundedRect(const QRectF& r, double radius)
{
    // A radius of 20 reaches 30.56 along each side, but on a rectangle 40 high it is held to 20,
    // where neighbouring corners meet without crossing.
    const double reach = std::min({1.528 * radius, r.width() / 2, r.height() / 2});
    QPainterPath path;
    path.moveTo(r.left() + reach, r.top());
    path.lineTo(r.right() - reach, r.top());
    path.cubicTo(r.topRight(), r.topRight(), QPointF(r.right(), r.top() + reach));
    path.lineTo(r.right(), r.bottom() - reach);
    path.cubicTo(r.bottomRight(), r.bottomRight(), QPointF(r.right() - reach, r.bottom()));
    path.lineTo(r.left() + reach, r.bottom());
    path.cubicTo(r.bottomLeft(), r.bottomLeft(), QPointF(r.left(), r.bottom() - reach));
    path.lineTo(r.left(), r.top() + reach);
    path.cubicTo(r.topLeft(), r.topLeft(), QPointF(r.left() + reach, r.top()));
    path.closeSubpath();
    return path;
}

// The longest side in pixels at which a background is kept. Together with the limit on entries it
// bounds the cache's memory.
constexpr int largestBackground = 3000;
constexpr int keptBackgrounds = 6;

// The decoded background pictures by path, the oldest first.
QList<std::pair<QString, QImage>>& backgroundCache()
{
    static QList<std::pair<QString, QImage>> cache;
    return cache;
}

bool plainFileName(const QString& name)
{
    // The name gets joined to the backgrounds folder, so a separator or ".." would lead to a file
    // outside it.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

namespace {

// Where the chosen backgrounds lie, whether the folder is there yet or not.
QString backgroundsPath()
{
    return PrefsStore::supportDirectory() + QStringLiteral("/Backgrounds");
}

} // namespace

QString Framing::backgroundsFolder()
{
    const QString folder = backgroundsPath();
    // mkpath makes missing parent folders too and leaves an existing folder as it is.
    QDir().mkpath(folder);
    return folder;
}

namespace {

// The kept copy's name, or the reason it could not be made.
std::pair<QString, QString> keepBackgroundCopy(const QString& path)
{
    const QFileInfo source(path);
    // A pipe or a device would never end.
    if (!source.isFile())
        return {{}, QStringLiteral("not a regular file")};
    // The part after the last dot: "Beach.old.JPG" gives "jpg".
    const QString suffix = source.suffix().toLower();
    // An extension that could hold a folder or a hidden name counts as none.
    const bool plainSuffix =
        !suffix.isEmpty() && std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) {
            // isLetterOrNumber() also accepts letters such as "é"; the limit of 128 keeps the
            // suffix to ASCII.
            return c.isLetterOrNumber() && c.unicode() < 128;
        });
    // A fresh name for each copy avoids a clash in the folder, where QFile::copy refuses to
    // overwrite. It also means a cached picture, kept by path, can't stand in for a newly chosen
    // one.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QLatin1Char('.') + (plainSuffix ? suffix : QStringLiteral("png"));
    QFile in(path);
    if (!in.copy(Framing::backgroundsFolder() + QLatin1Char('/') + name))
        return {{}, in.errorString()};
    return {name, {}};
}

} // namespace

std::optional<QString> Framing::keepBackground(const QString& path)
{
    const auto [name, error] = keepBackgroundCopy(path);
    if (name.isEmpty()) {
        Log::error(QStringLiteral("Background picture not copied: ") + error);
        return std::nullopt;
    }
    return name;
}

void Framing::drawShadow(QPainter& painter, const QPainterPath& shape, double pictureSide) const
{
    // The shadow grows with the picture, and its strength drives the opacity, the softness and the
    // drop together. With a longer side of 1000 and a strength of 0.5, s is 30, the opacity 0.275,
    // the softness 30 and the drop 6.
    const double s = 0.03 * pictureSide;
    SoftShadow::paintReduced(painter, shape,
                             QColor::fromRgbF(0, 0, 0, float(std::min(1.0, 0.55 * shadow))),
                             (0.5 + shadow) * s, QPointF(0, 0.4 * s * shadow));
    // White under the picture, so that its transparent parts don't show the shadow through.
    // Without a shadow this fill doesn't happen and the background shows there instead.
    painter.fillPath(shape, Qt::white);
}

// Works out a key for the source first, looks it up in the cache, and decodes only on a miss.
// Nothing is returned when there is no background picture, no capture service or no readable file.
std::optional<QImage> Framing::backgroundPicture() const
{
    // The picture's source: the kept copy, read where it was kept without making the folder on
    // every draw, or what names the desktop's picture now, as it may change at any time.
    QString source;
    // Set for the wallpaper alone; further down it decides whether the picture comes from the
    // desktop or from a file.
    std::shared_ptr<platform::ScreenCapture> capture;
    if (background.kind == Background::Kind::wallpaper) {
        platform::Platform* installed = platform::Platform::currentIfInstalled();
        capture = installed ? installed->sharedScreenCapture() : nullptr;
        if (!capture)
            return std::nullopt;
        source = capture->desktopPictureSource();
        if (source.isEmpty())
            return std::nullopt;
        // The prefix keeps the desktop's entries apart from those of kept files. When the
        // desktop's source changes, so does the key, and the new picture is fetched.
        source.prepend(QStringLiteral("desktop:"));
    } else if (background.kind == Background::Kind::image && plainFileName(background.image)) {
        source = backgroundsPath() + QLatin1Char('/') + background.image;
    } else {
        return std::nullopt;
    }
    auto& cache = backgroundCache();
    for (const auto& [kept, picture] : cache) {
        // A hit does not move the entry, so entries leave in the order they were added, however
        // often they are used.
        if (kept == source)
            return picture;
    }
    QImage picture;
    if (capture) {
        picture = capture->desktopPicture();
        if (!picture.isNull() && std::max(picture.width(), picture.height()) > largestBackground)
            picture = picture.scaled(largestBackground, largestBackground, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
    } else {
        QImageReader reader(source);
        reader.setAutoTransform(false);
        const QSize size = reader.size();
        // Setting the size before read() gives the reduced picture straight away: 6000 × 4000 is
        // read as 3000 × 2000. If the format can't tell its size beforehand, the picture is read
        // at full size.
        if (size.isValid() && std::max(size.width(), size.height()) > largestBackground)
            reader.setScaledSize(
                size.scaled(largestBackground, largestBackground, Qt::KeepAspectRatio));
        picture = reader.read();
    }
    // A failure is not cached, so the next draw tries again, for example once the file is back.
    if (picture.isNull())
        return std::nullopt;
    cache.append({source, picture});
    while (cache.size() > keptBackgrounds)
        cache.removeFirst();
    return picture;
}

std::optional<QImage> Framing::blurred(const QImage& picture) const
{
    // Written as !(blur > 0) so that NaN is caught along with zero and negative values.
    if (!(blur > 0) || !std::isfinite(blur) || picture.isNull())
        return std::nullopt;
    // A blur past what a real can count (a stored strength near the largest real) blurs as far
    // as one whose reach still can.
    const double sigma = std::min(blur * 0.04 * std::max(picture.width(), picture.height()),
                                  std::numeric_limits<double>::max() / 4);
    // Blurred at a size where sigma spans 4 pixels, the edges carried on by a clamped border,
    // then drawn back up to the picture's size.
    const double reduce = std::max(1.0, sigma / 4);
    // For a 2000 × 1000 picture and a blur of 0.5, sigma is 0.5 * 0.04 * 2000 = 40 and reduce is
    // 10, which leaves 200 × 100 to blur with a sigma of 4. Up to a sigma of 4 nothing is reduced.
    // The floor of 1 keeps a very thin picture from losing a side.
    const QSize small(std::max(1, int(std::lround(picture.width() / reduce))),
                      std::max(1, int(std::lround(picture.height() / reduce))));
    // The border is three sigmas wide plus two pixels, 14 in that example, so the blur at the
    // picture's edge draws on carried-on colours and not on whatever lies past the image.
    const int pad = int(std::ceil(3 * sigma / reduce)) + 2;
    QImage padded(small + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    if (padded.isNull())
        return std::nullopt;
    {
        const QImage shrunk = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&padded);
        // The new image's pixels are uninitialised, so drawing has to replace them; blending a
        // translucent picture would mix in leftover memory.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const int w = small.width();
        const int h = small.height();
        // The picture, its edge rows and columns stretched over the border, its corner pixels
        // over the border's corners.
        const int far = pad + w;
        // The first row below the picture, as `far` is the first column to its right.
        const int low = pad + h;
        painter.drawImage(QRect(pad, pad, w, h), shrunk);
        painter.drawImage(QRect(0, pad, pad, h), shrunk, QRect(0, 0, 1, h));
        painter.drawImage(QRect(far, pad, pad, h), shrunk, QRect(w - 1, 0, 1, h));
        painter.drawImage(QRect(pad, 0, w, pad), shrunk, QRect(0, 0, w, 1));
        painter.drawImage(QRect(pad, low, w, pad), shrunk, QRect(0, h - 1, w, 1));
        painter.fillRect(QRect(0, 0, pad, pad), shrunk.pixelColor(0, 0));
        painter.fillRect(QRect(far, 0, pad, pad), shrunk.pixelColor(w - 1, 0));
        painter.fillRect(QRect(0, low, pad, pad), shrunk.pixelColor(0, h - 1));
        painter.fillRect(QRect(far, low, pad, pad), shrunk.pixelColor(w - 1, h - 1));
    }
    // Runs after the block above has closed, because the painter must let go of the image before
    // its pixels are changed directly.
    SoftShadow::blur(padded, sigma / reduce);
    // The border is cut off before scaling up; otherwise it would be squeezed into the result.
    return padded.copy(pad, pad, small.width(), small.height())
        .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const std::array<std::pair<RGBA, RGBA>, 6>& Framing::gradients()
{
    // Each pair holds the colours at the top left and the bottom right. A background stores an
    // index into this list, so changing the order changes existing framings, and a new length
    // needs the clamp in drawBackground() to follow.
    static const std::array<std::pair<RGBA, RGBA>, 6> presets{{
        {{0.45, 0.30, 0.98, 1}, {0.93, 0.30, 0.75, 1}},
        {{0.20, 0.45, 0.95, 1}, {0.30, 0.85, 0.95, 1}},
        {{1.00, 0.55, 0.25, 1}, {0.95, 0.30, 0.55, 1}},
        {{0.30, 0.80, 0.50, 1}, {0.10, 0.60, 0.70, 1}},
        {{1.00, 0.85, 0.35, 1}, {1.00, 0.50, 0.30, 1}},
        {{0.15, 0.17, 0.25, 1}, {0.35, 0.30, 0.50, 1}},
    }};
    return presets;
}

bool Framing::isPlain() const
{
    // Shadow and blur don't count: a framing with nothing but a shadow is still plain, and
    // compose() returns nothing for it. The form !(x > 0) treats NaN as not set.
    return background.kind == Background::Kind::none && !(cornerRadius > 0) && !(border > 0) &&
           !(padding > 0) && format == Format::automatic;
}

std::optional<double> Framing::ratio(Format format)
{
    switch (format) {
    case Format::automatic:
        return std::nullopt;
    case Format::wide:
        return 16.0 / 9;
    case Format::tall:
        return 9.0 / 16;
    case Format::square:
        return 1.0;
    case Format::classic:
        return 4.0 / 3;
    case Format::portrait:
        return 3.0 / 4;
    }
    // Reached by a value outside the enum, which then acts like automatic.
    return std::nullopt;
}

Framing::Layout Framing::layout(QSizeF picture) const
{
    const double w = picture.width();
    const double h = picture.height();
    if (isPlain())
        return {picture, QRectF(QPointF(0, 0), picture)};
    // One margin for all four sides, taken from the longer side: 1000 × 500 with a padding of 0.1
    // gets 100 all round, a canvas of 1200 × 700.
    const double margin = frameRound(std::max(w, h) * padding);
    QSizeF canvas(w + 2 * margin, h + 2 * margin);
    if (const std::optional<double> r = ratio(format)) {
        // The canvas is only ever extended in one direction to meet the ratio, so neither picture
        // nor margin is cut. For square, 1200 × 700 becomes 1200 × 1200.
        if (canvas.width() / canvas.height() < *r)
            canvas.setWidth(frameRound(canvas.height() * *r));
        else
            canvas.setHeight(frameRound(canvas.width() / *r));
    }
    // Rounded so that the picture lands on whole pixels and stays sharp. In the example it sits at
    // (100, 350).
    const QPointF origin(frameRound((canvas.width() - w) / 2),
                         frameRound((canvas.height() - h) / 2));
    return {canvas, QRectF(origin, picture)};
}

void Framing::drawBackground(QPainter& painter, QSizeF canvas) const
{
    const QRectF area(QPointF(0, 0), canvas);
    switch (background.kind) {
    // Leaves the canvas as it is, which in compose() means transparent.
    case Background::Kind::none:
        return;
    case Background::Kind::color:
        painter.fillRect(area, frameColour(background.color));
        return;
    case Background::Kind::gradient: {
        // The index may hold any number, and at() throws past the end, so it is clamped first: -1
        // gives the first preset and 9 the last.
        const auto& preset =
            gradients().at(std::size_t(std::clamp<qint64>(background.gradient, 0, 5)));
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, frameColour(preset.first));
        gradient.setColorAt(1, frameColour(preset.second));
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(area, gradient);
        return;
    }
    case Background::Kind::image:
    case Background::Kind::wallpaper: {
        std::optional<QImage> picture = backgroundPicture();
        if (!picture) {
            // The grey that stands for a missing picture.
            painter.fillRect(area, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
            return;
        }
        // Without a usable blur strength the picture stays as it was and is drawn sharp.
        if (std::optional<QImage> soft = blurred(*picture))
            picture = std::move(soft);
        // Scaled to fill, centred, the overflow cut off equally on both sides.
        const double s =
            std::max(canvas.width() / picture->width(), canvas.height() / picture->height());
        const QSizeF size(picture->width() * s, picture->height() * s);
        painter.save();
        // The scaled picture can be larger than the canvas, and the painter may belong to a
        // surface that goes on beyond it.
        painter.setClipRect(area);
        painter.drawImage(QRectF(QPointF((canvas.width() - size.width()) / 2,
                                         (canvas.height() - size.height()) / 2),
                                 size),
                          *picture);
        painter.restore();
        return;
    }
    }
}

QPainterPath Framing::outline(const QRectF& rect, double radius) const
{
    // Held to half the shorter side, where the corners meet. Zero, a negative radius and NaN all
    // fail the test below and give a plain rectangle.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    if (!(r > 0)) {
        path.addRect(rect);
        return path;
    }
    if (corners == Corners::smooth)
        return smoothRoundedRect(rect, r);
    path.addRoundedRect(rect, r, r);
    return path;
}

void Framing::drawBorder(QPainter& painter, const QRectF& picture, double pixelsPerPoint) const
{
    if (!(border > 0))
        return;
    const double t = border * pixelsPerPoint;
    // A stroke lies half on each side of its line, so the line moves in by t / 2 and the border
    // ends flush with the picture.
    const QRectF inside = picture.adjusted(t / 2, t / 2, -t / 2, -t / 2);
    // A border thicker than the picture would turn the rectangle inside out; it is then left out.
    if (!(inside.width() >= 0 && inside.height() >= 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The radius shrinks with the inset, so the border's outer edge follows the picture's corner.
    // A border of 4, a corner radius of 10 and 2 pixels per point give t = 8 and a radius of 20 -
    // 4 = 16.
    painter.strokePath(outline(inside, std::max(0.0, cornerRadius * pixelsPerPoint - t / 2)),
                       QPen(QColor::fromRgbF(1, 1, 1, 0.75f), t));
    painter.restore();
}

// The scale is the number of pixels per point: it applies to the corner radius and the border,
// while padding and shadow follow the picture's own size. An empty result covers both a plain
// framing and one that can't be made.
std::optional<QImage> Framing::compose(const QImage& picture, double scale) const
{
    if (isPlain() || picture.isNull() || !frameFinite(*this) || !std::isfinite(scale))
        return std::nullopt;
    const Layout place = layout(QSizeF(picture.size()));
    const QSizeF canvas = place.canvas;
    // Checked while the sizes are still doubles, as turning a huge one into an int is undefined.
    // The product is taken in 64 bits, at four bytes a pixel.
    if (!(canvas.width() >= 1 && canvas.height() >= 1) || canvas.width() > largestSide ||
        canvas.height() > largestSide ||
        qint64(canvas.width()) * qint64(canvas.height()) * 4 > largestBytes)
        return std::nullopt;
    QImage framed(int(canvas.width()), int(canvas.height()), QImage::Format_ARGB32_Premultiplied);
    if (framed.isNull())
        return std::nullopt;
    framed.fill(Qt::transparent);
    // The picture's own colour space, else sRGB.
    framed.setColorSpace(picture.colorSpace().isValid() ? picture.colorSpace()
                                                        : QColorSpace(QColorSpace::SRgb));
    QPainter painter(&framed);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawBackground(painter, canvas);

    const QRectF r = place.picture;
    const QPainterPath shape = outline(r, cornerRadius * scale);
    if (shadow > 0)
        drawShadow(painter, shape, std::max(r.width(), r.height()));
    painter.save();
    // The clip cuts the picture to its corners. It is lifted before the border, which is stroked
    // along its own inset outline.
    painter.setClipPath(shape);
    painter.drawImage(r.topLeft(), picture);
    painter.restore();
    drawBorder(painter, r, scale);
    // Painting ends before the image is handed back, so no painter still holds it.
    painter.end();
    return framed;
}
