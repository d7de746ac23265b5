/*
 * Lays out, draws and caches rows of key caps, and decides where and how strongly they show at a
 * given time. `showing` finds the segment for the time, turns its keys into labels and asks the
 * shared cache for a picture, which lays out and draws the row on a miss. Opacity and position are
 * worked out per frame and stay out of the picture, so one drawing serves a whole fade and each
 * placement. The cache is the only state shared between painters and is guarded by a mutex.
 */
#include "editor/tracks/keys/recording_keys_painter.h"

#include "editor/composition/recording_kernels.h"
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_key_segments.h"
#include "editor/tracks/text/recording_text_fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

namespace {

// 72 dots an inch: a font's points are the frame's pixels.
constexpr int keyDotsPerMeter = 2835;
// At four bytes a pixel this comes to about 256 MB for one image.
constexpr double largestKeyPicture = 64'000'000;

// The size is meant for a shorter side of 1080: a look of 42 gives 42 pixels at 1920 by 1080 and
// 28 at 1280 by 720. The lower limits keep the font at one pixel or more, even for an empty frame.
double keyFontSize(const RecordingKeysLook& look, const QSizeF& frame)
{
    return std::max(1.0, std::max(1.0, std::min(frame.width(), frame.height())) * look.size / 1080);
}

QImage clearKeyImage(int width, int height)
{
    // A failed allocation gives a null image, which is returned as it is for the caller to test.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(keyDotsPerMeter);
    image.setDotsPerMeterY(keyDotsPerMeter);
    image.fill(Qt::transparent);
    return image;
}

QColor keyColour(const RecordingColour& colour, double alpha)
{
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(alpha));
}

// `shape` as a shadow: its silhouette in black at `alpha`, blurred by `blur` and moved down by
// `down`, drawn under what is already in `image`.
void castKeyShadow(QImage& image, const QImage& shape, double alpha, double blur, double down)
{
    // The silhouette is built in an image of its own and finished before `image` is painted on.
    // That is why callers may pass the same picture as both `image` and `shape`.
    QImage shadow = clearKeyImage(image.width(), image.height());
    QPainter painter(&shadow);
    painter.drawImage(QPointF(0, down), shape);
    // SourceIn keeps the coverage already drawn and replaces its colour, so the fill turns the
    // shape black and scales its alpha instead of covering the whole rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shadow.rect(), QColor::fromRgbF(0, 0, 0, float(std::clamp(alpha, 0.0, 1.0))));
    // The painter has to let go of the image before the blur works on its pixels.
    painter.end();
    // A blur of 7 gives a radius of 3; one of 2 or less rounds to 1 or 0, and at 0 the shadow
    // keeps its hard edge.
    const int radius = int(std::lround(std::max(blur / 2 - 0.5, 0.0)));
    if (radius > 0)
        RecordingKernels::blur(shadow, radius);
    QPainter under(&image);
    under.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    under.drawImage(0, 0, shadow);
}

// What a cached picture depends on. Any field added to the look takes part in the comparison, so
// one that doesn't change the drawing should be levelled in `picture`, or equal pictures are drawn
// again.
struct KeyPictureKey {
    QStringList caps;
    RecordingKeysLook look;
    int width = 0;
    int height = 0;
    bool operator==(const KeyPictureKey&) const = default;
};

// Guards `keyPictures`, which is ordered from the picture used last to the one unused longest.
QMutex keyPicturesLock;
std::list<std::pair<KeyPictureKey, RecordingKeysPicture>> keyPictures;

} // namespace

RecordingKeysLayout::RecordingKeysLayout(const QStringList& labels, const RecordingKeysLook& given, const QSizeF& frame)
    : look(given.cleaned())
{
    fontSize = keyFontSize(look, frame);
    // The caps' letters: bold, in the family as the texts draw it; points are the frame's pixels.
    font = RecordingTextFonts::font(look.font, 0.4, fontSize);
    // Measuring against an image with the same dots per metre as the final one makes the widths
    // here agree with the letters drawn later.
    const QImage measure = clearKeyImage(1, 1);
    const QFontMetricsF metrics(font, &measure);
    const double capHeight = std::round(1.6 * fontSize);
    const double gap = std::round(0.3 * fontSize);
    std::vector<std::pair<QString, double>> measured;
    for (const QString& label : labels)
        measured.emplace_back(label, metrics.horizontalAdvance(label));
    // A cap has half a font size of room on either side of its label and is never narrower than it
    // is high. At a font size of 40 the height is 64, so a label 20 wide gets a square cap of 64
    // and one 80 wide gets 120.
    const auto capWidth = [&](double width) { return std::max(capHeight, std::round(width + fontSize)); };
    if (measured.size() >= 2) {
        // Labels go from the front, the oldest, until the row fits. The last one stays even when
        // it is too wide by itself.
        while (measured.size() > 1) {
            double total = gap * double(measured.size() - 1);
            for (const auto& [text, width] : measured)
                total += capWidth(width);
            if (total <= 0.9 * frame.width())
                break;
            measured.erase(measured.begin());
        }
    }
    double x = 0;
    for (const auto& [text, width] : measured) {
        const double w = capWidth(width);
        // The origin centres the label: sideways by half the spare width, and down by centring
        // ascent plus descent, then adding the ascent to reach the baseline.
        caps.push_back({text, QRectF(x, 0, w, capHeight),
                        QPointF(x + (w - width) / 2, (capHeight - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent())});
        x += w + gap;
    }
    // The loop leaves one gap too many behind the last cap. Caps of 64 and 120 with a gap of 12
    // end at x = 208, so the row is 196 wide.
    size = caps.empty() ? QSizeF(0, 0) : QSizeF(std::max(x - gap, 0.0), capHeight);
}

std::optional<RecordingKeysPicture> RecordingKeysPicture::draw(const RecordingKeysLayout& layout)
{
    if (layout.caps.empty())
        return std::nullopt;
    const double fs = layout.fontSize;
    // Margin on all four sides for blur and shadow offset, with two pixels to spare. At a font
    // size of 40 it is 11.2 + 2 + 2 = 15.2, rounded up to 16, so a row of 196 by 64 gets an image
    // of 228 by 96.
    const double m = std::ceil(2 * 0.14 * fs + 0.05 * fs + 2);
    const double width = std::ceil(2 * m + layout.size.width());
    const double height = std::ceil(2 * m + layout.size.height());
    // Checked as doubles, before the sizes are turned into ints and memory is asked for.
    if (width < 1 || height < 1 || width * height > largestKeyPicture)
        return std::nullopt;
    QImage image = clearKeyImage(int(width), int(height));
    if (image.isNull())
        return std::nullopt;
    const RecordingKeysLook& look = layout.look;
    const double op = look.backgroundOpacity;
    const double radius = 0.3 * fs;
    // With no background at all, neither caps, rim nor their shadow are drawn, and the image stays
    // clear for the letters.
    if (op > 0) {
        QImage caps = clearKeyImage(image.width(), image.height());
        QPainter painter(&caps);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(keyColour(look.backgroundColour, op));
        for (const RecordingKeysLayout::Cap& cap : layout.caps)
            painter.drawRoundedRect(cap.frame.translated(m, m), radius, radius);
        const double line = std::max(1.0, 0.04 * fs);
        for (const RecordingKeysLayout::Cap& cap : layout.caps) {
            // Moved in by half the line's width, so the stroke's outer edge falls on the cap's
            // edge. The corner radius shrinks by the same amount to stay parallel to it.
            const QRectF rim = cap.frame.translated(m, m).adjusted(line / 2, line / 2, -line / 2, -line / 2);
            QPainterPath outline;
            outline.addRoundedRect(rim, radius - line / 2, radius - line / 2);
            QPainterPathStroker stroker;
            stroker.setWidth(line);
            QLinearGradient light(rim.topLeft(), rim.bottomLeft());
            light.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(0.24 * op)));
            light.setColorAt(1, QColor::fromRgbF(1, 1, 1, float(0.08 * op)));
            // The light runs from the rim's top edge to its bottom edge and paints nothing
            // beyond them, so the outer halves of the top and bottom lines stay dark.
            QPainterPath band;
            band.addRect(QRectF(rim.left() - line, rim.top(), rim.width() + 2 * line, rim.height()));
            painter.fillPath(stroker.createStroke(outline).intersected(band), light);
        }
        painter.end();
        castKeyShadow(caps, caps, 0.35 * op, 0.14 * fs, 0.05 * fs);
        image = std::move(caps);
    }
    // Letters get a layer of their own. Their shadow is drawn under what is in the image, so cast
    // on the finished image it would end up below the caps.
    QImage letters = clearKeyImage(image.width(), image.height());
    {
        QPainter painter(&letters);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(layout.font);
        painter.setPen(keyColour(look.colour, 1));
        for (const RecordingKeysLayout::Cap& cap : layout.caps)
            painter.drawText(cap.origin + QPointF(m, m), cap.text);
    }
    // The more see-through the caps, the stronger the letters' own shadow: 0.15 at a background
    // opacity of 0.75, 0.6 without a background, and none on solid caps.
    if (op < 1)
        castKeyShadow(letters, letters, 0.6 * (1 - op), 0.14 * fs, 0.04 * fs);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, letters);
    }
    return RecordingKeysPicture{std::move(image), QRectF(m, m, layout.size.width(), layout.size.height())};
}

namespace RecordingKeysPictures {

std::optional<RecordingKeysPicture> picture(const QStringList& labels, const RecordingKeysLook& look, const QSizeF& frame)
{
    // The drawing reads neither the place, the timing nor the symbol choices.
    KeyPictureKey key{labels, look.cleaned(), int(std::lround(frame.width())), int(std::lround(frame.height()))};
    // Fields that don't affect the drawing get fixed values in the key, so looks that differ in
    // just those share a picture. The symbol choices can go because the labels already carry their
    // result.
    key.look.place = RecordingKeysLook::Place::bottomRight;
    key.look.fade = 0;
    key.look.stay = RecordingKeysLook().stay;
    key.look.modifierSymbols = key.look.specialSymbols = true;
    {
        QMutexLocker locker(&keyPicturesLock);
        const auto hit = std::find_if(keyPictures.begin(), keyPictures.end(),
                                      [&](const auto& entry) { return entry.first == key; });
        if (hit != keyPictures.end()) {
            // Moving the entry to the front marks it as used last. `splice` relinks the node
            // without copying the picture.
            keyPictures.splice(keyPictures.begin(), keyPictures, hit);
            return keyPictures.front().second;
        }
    }
    // The lock is not held while drawing, so other threads can fetch pictures meanwhile. Two
    // threads that miss the same key at once each draw it.
    std::optional<RecordingKeysPicture> drawn = RecordingKeysPicture::draw(RecordingKeysLayout(labels, look, frame));
    // A row that can't be drawn isn't cached and is tried again at the next call.
    if (!drawn)
        return std::nullopt;
    QMutexLocker locker(&keyPicturesLock);
    keyPictures.emplace_front(std::move(key), *drawn);
    while (keyPictures.size() > size_t(kept))
        keyPictures.pop_back();
    return drawn;
}

} // namespace RecordingKeysPictures

RecordingKeysSegmentsPainter::RecordingKeysSegmentsPainter(RecordingKeySegmentList segments,
                                                           const RecordingKeysLook& look, QSize frame)
    : segments_(std::move(segments)), look_(look.cleaned()), frame_(frame)
{
}

double RecordingKeysSegmentsPainter::opacity(double time, double speed) const
{
    const std::optional<size_t> at = RecordingKeysMoment::index(segments_, time);
    // The index alone doesn't prove that the segment is showing, so the time is tested against its
    // half-open range below.
    if (!at)
        return 0;
    const size_t i = *at;
    const RecordingKeySegment& segment = segments_[i];
    if (!(segment.start <= time && time < segment.end))
        return 0;
    const double factor = std::isfinite(speed) && speed > 0 ? speed : 1;
    // The speed stretches the fade along `time`: 0.2 at a speed of 2 covers 0.4. An unusable speed
    // counts as 1 and an unusable fade as none.
    const double fade = (std::isfinite(look_.fade) && look_.fade >= 0 ? look_.fade : 0) * factor;
    const double half = (segment.end - segment.start) / 2;
    // Segments less than 0.1 apart follow each other without fading between them, which avoids a
    // flicker. The first and last segments have an open side and fade there.
    const bool fadesIn = i == 0 || segment.start - segments_[i - 1].end >= 0.1;
    const bool fadesOut = i + 1 == segments_.size() || segments_[i + 1].start - segment.end >= 0.1;
    double opacity = 1;
    if (fade > 0) {
        // Held to half the segment, so a short one still reaches full opacity in its middle. It
        // can't be zero here, as the range test above rules out an empty segment. With a segment
        // from 1 to 2 and a fade of 0.2, the opacity is 0.25 at 1.05.
        const double length = std::min(fade, half);
        if (fadesIn)
            opacity = std::min(1.0, (time - segment.start) / length);
        if (fadesOut)
            opacity = std::min(opacity, (segment.end - time) / length);
    }
    return std::clamp(opacity, 0.0, 1.0);
}

std::optional<RecordingKeysPainter::Showing> RecordingKeysSegmentsPainter::showing(
    double time, double speed, const std::optional<QRectF>& avoiding) const
{
    const std::optional<size_t> at = RecordingKeysMoment::index(segments_, time);
    if (!at)
        return std::nullopt;
    const double shown = opacity(time, speed);
    const QStringList labels = RecordingKeyLabels::caps(segments_[*at].shown(time), look_);
    if (shown <= 0.001 || labels.isEmpty())
        return std::nullopt;
    const std::optional<RecordingKeysPicture> picture = RecordingKeysPictures::picture(labels, look_, QSizeF(frame_));
    if (!picture)
        return std::nullopt;
    using Place = RecordingKeysLook::Place;
    const double w = picture->box.width();
    const double h = picture->box.height();
    const double W = frame_.width();
    const double H = frame_.height();
    const Place place = look_.place;
    // Centred unless the place names a side. With a row of 196 by 64 in a frame of 1920 by 1080,
    // bottom right gives x = 1920 - 96 - 196 = 1628 and y = 1080 - 86.4 - 64 = 929.6.
    double x = (W - w) / 2;
    if (place == Place::topLeft || place == Place::bottomLeft)
        x = 0.05 * W;
    else if (place == Place::topRight || place == Place::bottomRight)
        x = W - 0.05 * W - w;
    const bool top = RecordingKeysLook::isTop(place);
    double y = top ? 0.06 * H : H - 0.08 * H - h;
    // Steps to the inner side of the obstacle with a quarter of the row's height between. For that
    // same row, an obstacle in its way with its top at 900 gives y = 900 - 16 - 64 = 820.
    if (avoiding && QRectF(x, y, w, h).intersects(*avoiding))
        y = top ? avoiding->bottom() + 0.25 * h : avoiding->top() - 0.25 * h - h;
    // Applied after stepping aside, so staying inside the frame wins over keeping clear. A row
    // larger than the frame starts at 0.
    x = std::min(std::max(x, 0.0), std::max(W - w, 0.0));
    y = std::min(std::max(y, 0.0), std::max(H - h, 0.0));
    return Showing{picture->image, picture->box, QRectF(x, y, w, h), shown};
}
