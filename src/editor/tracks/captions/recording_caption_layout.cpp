/*
 * Turns a caption's words into a laid-out block, the block into a bitmap and the bitmap into part
 * of a frame. The painter finds the caption and the spoken word for a time and asks the picture
 * cache, which on a miss takes the layout from its own cache and draws it; the painter then places
 * the block and blends it at the faded opacity. Measures follow the font size, itself taken from
 * the frame's shorter side, so a block scales with the frame. Both caches share one lock, and a
 * cached layout may carry another caller's place, so blocks are placed with the caller's own look.
 */
#include "editor/tracks/captions/recording_caption_layout.h"

#include "editor/composition/recording_kernels.h"
#include "editor/tracks/captions/recording_caption_played.h"
#include "editor/tracks/captions/recording_caption_words.h"
#include "editor/tracks/text/recording_text_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

namespace {

using Style = RecordingCaptionLook::Style;
using Place = RecordingCaptionLook::Place;

// Apart from the weight and the shadow's strength, the values are multiples of the font size: a
// stroke of 0.08 is 3.2 pixels at a 40-pixel font.
struct StyleMetrics {
    double weight; // -1 thinnest … 1 heaviest
    double letterSpacing;
    double blankSpacing;
    double lineHeight;
    double padding;
    double stroke;
    double shadowDrop;
    double shadowBlur;
    double shadowStrength; // 0: no shadow drawn
    double glowBlur;       // 0: no glow
};

StyleMetrics metricsOf(Style style)
{
    switch (style) {
    case Style::plain:
        return {0.23, 0, 0, 1.2, 0, 0, 0.06, 0.18, 0.85, 0.08};
    case Style::boxed:
        return {0.23, 0, 0, 1.32, 0.36, 0, 0.04, 0.10, 0, 0};
    case Style::outline:
        return {0.30, 0.015, 0.16, 1.2, 0, 0.08, 0.04, 0.10, 0.6, 0};
    case Style::bold:
        return {0.62, 0.03, 0.26, 1.2, 0, 0.13, 0.04, 0.10, 0.6, 0};
    case Style::highlightWord:
        // Leaves the switch for the return below, which also serves a value outside the enum.
        break;
    }
    return {0.40, 0, 0, 1.2, 0, 0, 0.06, 0.18, 0.85, 0.08};
}

enum class Column { left, centre, right };

Column columnOf(Place place)
{
    switch (place) {
    case Place::topLeft:
    case Place::middleLeft:
    case Place::bottomLeft:
        return Column::left;
    case Place::topRight:
    case Place::middleRight:
    case Place::bottomRight:
        return Column::right;
    // The free place comes here too, so its lines are centred on each other.
    default:
        return Column::centre;
    }
}

// Every measurement and drawing is made at this device's resolution (96 dots an inch), so a
// font's points are three quarters of its pixels everywhere.
const QImage& device()
{
    static const QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    return image;
}

// Lays `layout` out on one line; its natural width.
double laidOut(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than a caption, so that the natural width is what the text itself needs. The
    // layout stays usable afterwards: drawing reads its first line for cursor positions.
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

double lineWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font, &device());
    return laidOut(layout);
}

double roundHalfAway(double value)
{
    return std::round(value);
}

QColor colourOf(const RecordingColour& colour, double alpha)
{
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(alpha));
}

// `content`'s shape in `colour`, blurred by `blur` pixels (a Gaussian's about twice its sigma).
QImage shadowOf(const QImage& content, const QColor& colour, double blur)
{
    // SourceIn keeps the content's alpha and replaces its colours, which leaves a silhouette. The
    // inner scope ends the painter before the blur works on the same image.
    QImage shadow = content;
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow.rect(), colour);
    }
    // At a 40-pixel font the plain style's shadow blur is 7.2 pixels, which gives a radius of 4; a
    // blur under one pixel rounds to 0 and leaves the edge sharp.
    const int radius = int(std::lround(blur / 2));
    if (radius > 0)
        RecordingKernels::blur(shadow, radius);
    return shadow;
}

// The caption cache's key: what changes the pixels.
struct Key {
    QStringList words;
    RecordingCaptionLook look;
    int width = 0;
    int height = 0;
    QString locale;
    std::optional<int> highlighted;
    bool operator==(const Key&) const = default;
};

Key keyOf(const QStringList& words, const RecordingCaptionLook& given, QSizeF frame, const QLocale& locale,
          std::optional<int> highlighted)
{
    // Fields that don't change the pixels are set to fixed values, so that captions differing only
    // in them share an entry. Position and fade are applied after drawing, and of the place only
    // the column matters, so the centred ones become one. With highlighting off, neither its
    // colour nor the spoken word counts, and one picture serves the caption's whole length.
    RecordingCaptionLook look = given.cleaned();
    look.x = 0;
    look.y = 0;
    look.fade = 0;
    if (!look.highlight)
        look.highlightColour = {0, 0, 0, 1};
    if (look.place == Place::topCentre || look.place == Place::middle || look.place == Place::free)
        look.place = Place::bottomCentre;
    return {words, look, int(roundHalfAway(frame.width())), int(roundHalfAway(frame.height())),
            locale.bcp47Name(), look.highlight ? highlighted : std::nullopt};
}

constexpr std::size_t cacheSize = 60;

// Entries run from the last used to the longest unused. A find moves its entry to the front and
// returns a copy, so the caller can go on without the lock. Inserting doesn't look for the key:
// two threads that miss together may add it twice, and the copy not found first ages out.
template <typename Value> struct Cache {
    std::list<std::pair<Key, Value>> entries;

    std::optional<Value> find(const Key& key)
    {
        for (auto at = entries.begin(); at != entries.end(); ++at)
            if (at->first == key) {
                entries.splice(entries.begin(), entries, at);
                return entries.front().second;
            }
        return std::nullopt;
    }
    void insert(const Key& key, Value value)
    {
        entries.emplace_front(key, std::move(value));
        while (entries.size() > cacheSize)
            entries.pop_back();
    }
};

// Guards both caches and is held only to find or insert, never while measuring or drawing. The
// picture cache calls the layout cache, which takes this same lock, and a std::mutex can't be
// locked twice by one thread.
std::mutex& cacheLock()
{
    static std::mutex lock;
    return lock;
}
Cache<RecordingCaptionLayout>& layouts()
{
    static Cache<RecordingCaptionLayout> cache;
    return cache;
}
Cache<RecordingCaptionPicture>& pictures()
{
    static Cache<RecordingCaptionPicture> cache;
    return cache;
}

constexpr double fadeJoint = 0.1;

} // namespace

// ---- Layout ----

QFont RecordingCaptionLayout::fontFor(const RecordingCaptionLook& look, double pixels)
{
    // The family's face nearest the style's weight; the interface font for a family that is
    // not installed.
    const StyleMetrics metrics = metricsOf(look.style);
    QFont font = RecordingTextFonts::font(look.font, metrics.weight, pixels);
    font.setPointSizeF(pixels * 72.0 / device().logicalDpiY());
    font.setKerning(true);
    // Absolute spacing is in pixels, so it is worked out from the size here; width() reads it back
    // from the font.
    font.setLetterSpacing(QFont::AbsoluteSpacing, metrics.letterSpacing * pixels);
    font.setWordSpacing(metrics.blankSpacing * pixels);
    return font;
}

double RecordingCaptionLayout::width(const QString& text, const QFont& font)
{
    double measured = lineWidth(text, font);
    // Letter spacing is added after every character, the last one too; taking one off keeps
    // centred and right-aligned lines from sitting too far left.
    if (!text.isEmpty())
        measured -= font.letterSpacing();
    return std::max(measured, 0.0);
}

RecordingCaptionLayout::RecordingCaptionLayout(const QStringList& givenWords, const RecordingCaptionLook& given,
                                               QSizeF frame, const QLocale& locale)
    : look(given.cleaned())
{
    const StyleMetrics metrics = metricsOf(look.style);
    const double shorter = std::max(1.0, std::min(frame.width(), frame.height()));
    // The look's size is in pixels for a shorter side of 1080: a size of 40 stays 40 pixels at
    // 1920 × 1080 and becomes 26.7 at 1280 × 720. A portrait frame gives the same as a landscape
    // one.
    fontSize = std::max(1.0, shorter * look.size / 1080);
    font = fontFor(look, fontSize);
    // Upper-casing comes before any measuring, as capitals are wider and a word may change length
    // ("ß" becomes "SS"), which would put the word ranges out.
    QStringList words = givenWords;
    if (look.uppercase)
        for (QString& word : words)
            word = locale.toUpper(word);
    lineHeight = metrics.lineHeight * fontSize;
    padding = metrics.padding * fontSize;
    // A boxed caption at 40 pixels on a 1920-pixel frame has 1728 − 2 × 14.4 = 1699.2 pixels for
    // its text. The floor of three font sizes keeps a very narrow frame from leaving no room.
    const double widest = std::max(3 * fontSize, 0.9 * frame.width() - 2 * padding);

    std::vector<std::pair<int, int>> ranges;
    // The lines split by character count are split again wherever their real width is too great.
    // The words from `begin` to `k` are measured as one joined text, since kerning and spacing
    // make it differ from the sum of the words.
    for (const RecordingCaptionLines::Line& range : RecordingCaptionLines::lines(words, RecordingCaptionLines::characters)) {
        if (range.second <= range.first)
            continue;
        int begin = range.first;
        // Starts at the second word, so a line has at least one word; a single word wider than the
        // limit stays whole on its own line.
        for (int k = range.first + 1; k < range.second; ++k)
            if (width(words.mid(begin, k - begin + 1).join(QLatin1Char(' ')), font) > widest) {
                ranges.push_back({begin, k});
                begin = k;
            }
        ranges.push_back({begin, range.second});
    }

    const QFontMetricsF fontMetrics(font, &device());
    const double ascent = fontMetrics.ascent();
    const double descent = fontMetrics.descent();
    double content = 0;
    for (const auto& [begin, end] : ranges) {
        Line line;
        for (int k = begin; k < end; ++k) {
            if (k > begin)
                line.text += QLatin1Char(' ');
            // Recorded before the word is appended, so the line's length so far is where the word
            // starts: in "we are", the second word is from 3 with length 3.
            line.words.push_back({k, line.text.size(), words.at(k).size()});
            line.text += words.at(k);
        }
        line.width = width(line.text, font);
        content = std::max(content, line.width);
        lines.push_back(std::move(line));
    }
    // Lines are aligned within the widest one, so this has to wait until all of them are measured.
    const Column column = columnOf(look.place);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Line& line = lines[k];
        const double offset = column == Column::left    ? 0
                              : column == Column::right ? content - line.width
                                                        : (content - line.width) / 2;
        // Centres the font's ascent and descent in the line's height. With a height of 48, an
        // ascent of 37 and a descent of 9, the baseline lies 1 + 37 = 38 pixels below the line's
        // top.
        line.origin = QPointF(offset + padding, double(k) * lineHeight + (lineHeight - ascent - descent) / 2 + ascent);
    }
    box = QSizeF(content + 2 * padding, double(lines.size()) * lineHeight);
}

QRectF RecordingCaptionLayout::place(QSizeF block, const RecordingCaptionLook& look, QSizeF frame)
{
    const double w = block.width(), h = block.height();
    const double W = frame.width(), H = frame.height();
    double x = 0, y = 0;
    // The fractions give the middle of the block's bottom edge, so a caption that gains a line
    // grows upwards. Values that aren't finite fall back to the middle, nine tenths down.
    if (look.place == Place::free) {
        const double fx = std::isfinite(look.x) ? look.x : 0.5;
        const double fy = std::isfinite(look.y) ? look.y : 0.9;
        x = fx * W - w / 2;
        y = fy * H - h;
    } else {
        // Relies on the enum listing the nine fixed places row by row from the top left. Index 7
        // gives across 1 and down 2: a block of 600 × 96 on 1920 × 1080 then lies at x 660 and y
        // 993.6 − 96 = 897.6.
        const int index = int(look.place);
        const int across = index % 3;
        const int down = index / 3;
        x = across == 0 ? 0.05 * W : across == 1 ? (W - w) / 2 : 0.95 * W - w;
        y = down == 0 ? 0.06 * H : down == 1 ? (H - h) / 2 : 0.92 * H - h;
    }
    // Keeps the block inside the frame. One larger than the frame starts at 0 and runs over the
    // far edge; the inner max is needed because std::clamp requires its upper bound not to be
    // below the lower.
    x = std::clamp(x, 0.0, std::max(W - w, 0.0));
    y = std::clamp(y, 0.0, std::max(H - h, 0.0));
    return QRectF(x, y, w, h);
}

// The inverse of the free place above: a block of 600 × 96 at (660, 876) on 1920 × 1080 gives 960
// / 1920 = 0.5 and 972 / 1080 = 0.9. A frame side under one pixel is not divided by, only clamped.
QPointF RecordingCaptionLayout::anchor(const QRectF& rect, QSizeF frame)
{
    double x = rect.center().x();
    double y = rect.bottom();
    if (frame.width() >= 1)
        x /= frame.width();
    if (frame.height() >= 1)
        y /= frame.height();
    return QPointF(std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0));
}

QLocale RecordingCaptionLayout::localeOf(const QString& language)
{
    return language.isEmpty() ? QLocale() : QLocale(QString(language).replace(QLatin1Char('-'), QLatin1Char('_')));
}

std::optional<QRectF> RecordingCaptionLayout::blockOf(const RecordingCaption& caption, const RecordingCaptionTrack& track,
                                                  QSizeF frame)
{
    if (caption.words.empty())
        return std::nullopt;
    const QStringList words = caption.texts();
    const RecordingCaptionLook look = track.look.cleaned();
    const RecordingCaptionLayout layout =
        RecordingCaptionPictures::layout(words, look, frame, localeOf(track.language));
    // Uses the track's look, not the layout's own: the cache may return a layout first made for
    // another place.
    return place(layout.box, look, frame);
}

// ---- Drawing ----

std::optional<RecordingCaptionPicture> RecordingCaptionPicture::draw(const RecordingCaptionLayout& layout,
                                                                     std::optional<int> highlighted)
{
    const RecordingCaptionLook& look = layout.look;
    const StyleMetrics metrics = metricsOf(look.style);
    const double s = layout.fontSize;
    const double stroke = metrics.stroke * s;
    // Room around the block for whatever reaches furthest: outline, shadow with its drop, glow, or
    // the highlight's overhang. For the plain style at 40 pixels the shadow wins with 14.4 + 2.4 +
    // 2 = 18.8, so the margin is 19.
    const double margin = std::ceil(std::max({stroke + 2, 2 * metrics.shadowBlur * s + metrics.shadowDrop * s + 2,
                                              2 * metrics.glowBlur * s + 2, 0.16 * s + 2}));
    const double width = std::ceil(layout.box.width() + 2 * margin);
    const double height = std::ceil(layout.box.height() + 2 * margin);
    // Written as negations so that a width or height that is not a number is refused too. The
    // limit is checked before the image is allocated, at four bytes a pixel.
    if (!(width > 0) || !(height > 0) || width * height > 64000000.0 || layout.lines.empty())
        return std::nullopt;

    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QColor background = colourOf(look.backgroundColour, look.backgroundOpacity);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (look.style == Style::boxed && look.backgroundOpacity > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(background);
            for (std::size_t k = 0; k < layout.lines.size(); ++k) {
                const RecordingCaptionLayout::Line& line = layout.lines[k];
                // Each line has a box of its own width. Taking the padding off the origin undoes
                // what the layout added, and the boxes meet because each is exactly one line high.
                const QRectF rect(margin + line.origin.x() - layout.padding, margin + double(k) * layout.lineHeight,
                                  line.width + 2 * layout.padding, layout.lineHeight);
                const double radius = std::min(rect.height() / 2, 0.22 * s);
                painter.drawRoundedRect(rect, radius, radius);
            }
        }
    }

    // What carries the shadow and the glow: everything but the boxes.
    QImage content(image.size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    const RecordingColour& h = look.highlightColour;
    // The highlighted word turns dark on a bright highlight and white on a dim one, judged by
    // weighted brightness: (1, 0.8, 0) gives 0.785 and dark text, pure blue gives 0.07 and white.
    const QColor highlightText = 0.2126 * h.red + 0.7152 * h.green + 0.0722 * h.blue > 0.6
                                     ? QColor::fromRgbF(0.08f, 0.08f, 0.10f)
                                     : QColor(Qt::white);
    const QColor textColour = colourOf(look.colour, look.colour.alpha);
    const int spoken = look.highlight && highlighted ? *highlighted : -1;
    {
        QPainter painter(&content);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const RecordingCaptionLayout::Line& line : layout.lines) {
            std::optional<RecordingCaptionLayout::Word> lit;
            // The index counts through the whole caption, so the spoken word is found on one line
            // and the others draw without a highlight.
            for (const RecordingCaptionLayout::Word& word : line.words)
                if (spoken >= 0 && word.index == spoken)
                    lit = word;
            QList<QTextLayout::FormatRange> formats;
            QTextLayout::FormatRange all;
            all.start = 0;
            all.length = int(line.text.size());
            all.format.setForeground(textColour);
            formats.append(all);
            if (lit) {
                QTextLayout::FormatRange word;
                word.start = int(lit->from);
                word.length = int(lit->length);
                word.format.setForeground(highlightText);
                // Added after the range of the whole line, so that its colour wins where the two
                // overlap.
                formats.append(word);
            }
            QTextLayout text(line.text, layout.font, &device());
            text.setFormats(formats);
            laidOut(text);
            const QTextLine measured = text.lineAt(0);
            const QPointF baseline(margin + line.origin.x(), margin + line.origin.y());
            if (lit) {
                // Cursor positions come from the line as it was shaped, so the pill fits the word
                // with its kerning and spacing. At 40 pixels it reaches 5.6 pixels past the word
                // on each side, 34.4 above the baseline and 10.4 below. It is painted before the
                // text, which would otherwise be covered.
                const double x0 = measured.cursorToX(int(lit->from));
                const double x1 = measured.cursorToX(int(lit->from + lit->length));
                const QRectF pill(baseline.x() + x0 - 0.14 * s, baseline.y() - 0.86 * s, (x1 - x0) + 0.28 * s, 1.12 * s);
                painter.setPen(Qt::NoPen);
                painter.setBrush(colourOf(h, 1));
                painter.drawRoundedRect(pill, 0.2 * s, 0.2 * s);
            }
            // The highlighted word is left out, as the pill already sets it off.
            if ((look.style == Style::outline || look.style == Style::bold) && look.backgroundOpacity > 0) {
                QPainterPath path;
                for (const RecordingCaptionLayout::Word& word : line.words)
                    if (!lit || word.index != lit->index)
                        path.addText(baseline.x() + measured.cursorToX(int(word.from)), baseline.y(), layout.font,
                                     line.text.mid(word.from, word.length));
                // Half of a stroke falls inside the letters, where the text drawn next covers it,
                // so the pen is twice as wide as the outline meant to show.
                QPen pen(background, 2 * stroke);
                pen.setJoinStyle(Qt::RoundJoin);
                painter.strokePath(path, pen);
            }
            painter.setPen(textColour);
            // QTextLayout draws from the line's top, so the ascent is taken off to land on the
            // baseline.
            text.draw(&painter, baseline - QPointF(0, measured.ascent()));
        }
    }

    QPainter painter(&image);
    if (look.style == Style::boxed) {
        painter.drawImage(0, 0, content);
    } else {
        QImage layer = content;
        if (metrics.glowBlur > 0) {
            // The glow goes beneath the content, and the two together cast the shadow. Filling the
            // layer detaches it from `content`, which stays intact for the second draw.
            const QImage glow = shadowOf(content, background, metrics.glowBlur * s);
            layer.fill(Qt::transparent);
            QPainter inner(&layer);
            inner.drawImage(0, 0, glow);
            inner.drawImage(0, 0, content);
        }
        QColor shade = background;
        // The background opacity scales the shadow, so at 0 there is none; at 0.5 the plain
        // style's 0.85 becomes 0.425.
        shade.setAlphaF(float(metrics.shadowStrength * look.backgroundOpacity));
        const QImage shadow = shadowOf(layer, shade, metrics.shadowBlur * s);
        painter.drawImage(QPointF(0, metrics.shadowDrop * s), shadow);
        painter.drawImage(0, 0, layer);
    }
    painter.end();
    return RecordingCaptionPicture{image, QRectF(margin, margin, layout.box.width(), layout.box.height())};
}

// ---- The caches ----

namespace RecordingCaptionPictures {

RecordingCaptionLayout layout(const QStringList& words, const RecordingCaptionLook& look, QSizeF frame,
                              const QLocale& locale)
{
    const Key key = keyOf(words, look, frame, locale, std::nullopt);
    {
        const std::lock_guard guard(cacheLock());
        if (std::optional<RecordingCaptionLayout> found = layouts().find(key))
            return *found;
    }
    // Made without the lock, so that a slow measurement doesn't hold up other threads; two of them
    // may then lay out the same caption, with equal results.
    RecordingCaptionLayout made(words, look, frame, locale);
    const std::lock_guard guard(cacheLock());
    layouts().insert(key, made);
    return made;
}

std::optional<RecordingCaptionPicture> picture(const QStringList& words, const RecordingCaptionLook& look, QSizeF frame,
                                               const QLocale& locale, std::optional<int> highlighted)
{
    const Key key = keyOf(words, look, frame, locale, highlighted);
    {
        const std::lock_guard guard(cacheLock());
        if (std::optional<RecordingCaptionPicture> found = pictures().find(key))
            return found;
    }
    std::optional<RecordingCaptionPicture> drawn =
        RecordingCaptionPicture::draw(layout(words, look, frame, locale), highlighted);
    // A refusal isn't cached, so such a caption is tried again at every call.
    if (!drawn)
        return std::nullopt;
    const std::lock_guard guard(cacheLock());
    pictures().insert(key, *drawn);
    return drawn;
}

} // namespace RecordingCaptionPictures

// ---- The painter ----

RecordingCaptionsPainter::RecordingCaptionsPainter(RecordingCaptions captions, const RecordingCaptionLook& look,
                                                   QSizeF frame, const QLocale& locale)
    : captions_(std::move(captions)), look_(look.cleaned()), frame_(frame), locale_(locale)
{
}

std::optional<RecordingCaptionsPainter::Shown> RecordingCaptionsPainter::shown(double time, double speed) const
{
    const std::optional<std::size_t> at = RecordingCaptionMoment::index(captions_, time);
    if (!at)
        return std::nullopt;
    const RecordingCaption& caption = captions_[*at];
    // The end is exclusive: where one caption ends as the next starts, only the next shows.
    if (!(caption.start <= time && time < caption.end))
        return std::nullopt;
    const double fade = std::isfinite(look_.fade) && look_.fade >= 0 ? look_.fade : 0;
    const double pace = speed > 0 && std::isfinite(speed) ? speed : 1;
    // Time runs in recording seconds, so the fade is stretched by the speed: 0.2 at double speed
    // covers 0.4 seconds of the recording. An unusable speed counts as 1.
    const double length = fade * pace;
    // Neither fade takes more than half the caption, so they meet in the middle at most. A caption
    // of 0.6 seconds with a fade of 0.5 fades over 0.3, and is at half opacity after 0.15. The
    // caption has a positive length here, so the divisions below never meet a zero.
    const double half = (caption.end - caption.start) / 2;
    double fadeIn = 1;
    // A caption that follows closely appears at once, so that the pair doesn't flicker: starting
    // at 5.0, it fades in after one that ended at 4.8 but not after one that ended at 4.95.
    // Testing for the first caption comes before its neighbour is read.
    if ((*at == 0 || captions_[*at - 1].end <= caption.start - fadeJoint) && length > 0)
        fadeIn = std::min(1.0, (time - caption.start) / std::min(length, half));
    double fadeOut = 1;
    if ((*at + 1 >= captions_.size() || captions_[*at + 1].start >= caption.end + fadeJoint) && length > 0)
        fadeOut = (caption.end - time) / std::min(length, half);
    const double opacity = std::clamp(std::min(fadeIn, fadeOut), 0.0, 1.0);
    // At the very first instant of a fade the opacity is 0, so the caption doesn't count as shown
    // yet.
    if (!(opacity >= 1 || opacity > 0.001) || caption.words.empty())
        return std::nullopt;
    return Shown{*at, opacity};
}

std::optional<int> RecordingCaptionsPainter::spoken(std::size_t index, double time) const
{
    const std::vector<RecordingCaptionWord>& words = captions_[index].words;
    // Searches backwards for the last word that has started, so a word stays lit through the pause
    // after it. With starts at 1.0, 1.4 and 2.0, time 1.7 gives word 1; before 1.0 there is none.
    // The tiny allowance absorbs rounding when a time falls on a word's start.
    for (std::size_t k = words.size(); k-- > 0;)
        if (time + 0.000000001 >= words[k].start)
            return int(k);
    return std::nullopt;
}

void RecordingCaptionsPainter::draw(QImage& canvas, double time, double speed) const
{
    const std::optional<Shown> showing = shown(time, speed);
    if (!showing)
        return;
    const RecordingCaption& caption = captions_[showing->index];
    const QStringList words = caption.texts();
    const std::optional<int> lit = look_.highlight ? spoken(showing->index, time) : std::nullopt;
    const std::optional<RecordingCaptionPicture> picture =
        RecordingCaptionPictures::picture(words, look_, frame_, locale_, lit);
    if (!picture)
        return;
    const QRectF rect = RecordingCaptionLayout::place(picture->box.size(), look_, frame_);
    // Takes the bitmap's margin off so that the block, not the bitmap, lands on its place, then
    // rounds to whole pixels. With a margin of 19, a block at x 660 puts the bitmap at 641.
    const QPoint at(int(std::round(rect.x() - picture->box.x())), int(std::round(rect.y() - picture->box.y())));
    // The caller's canvas itself is replaced, so it comes back premultiplied whenever a caption
    // was drawn.
    if (canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = RecordingKernels::premultiplied(canvas);
    RecordingKernels::overInto(canvas, picture->image, at, showing->opacity);
}

std::optional<QRectF> RecordingCaptionsPainter::box(double time) const
{
    // The speed changes only the fade, so 1 does here; the rectangle is the same at any opacity,
    // and unlike the drawn position it isn't rounded.
    const std::optional<Shown> showing = shown(time, 1);
    if (!showing)
        return std::nullopt;
    const QStringList words = captions_[showing->index].texts();
    const RecordingCaptionLayout layout = RecordingCaptionPictures::layout(words, look_, frame_, locale_);
    return RecordingCaptionLayout::place(layout.box, look_, frame_);
}
