#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/tracks/captions/recording_caption.h"

#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>
#include <vector>

// The laid-out block of one caption: its lines with their words, the font at its pixel size
// and the size of the block. Positions are measured from the block's top-left corner.
struct RecordingCaptionLayout {
    struct Word {
        int index = 0;        // in the caption's word list
        qsizetype from = 0;   // its text inside the line's text
        qsizetype length = 0;
        bool operator==(const Word&) const = default;
    };
    struct Line {
        QString text;
        std::vector<Word> words;
        double width = 0;
        QPointF origin; // the start of the baseline
    };

    RecordingCaptionLook look; // cleaned
    QFont font;
    std::vector<Line> lines;
    double fontSize = 1;   // pixels
    double lineHeight = 1; // between baselines, and the height of a line's box
    double padding = 0;    // left and right inside the block
    QSizeF box;

    // The words laid out for a frame of `frame` pixels, upper-cased for `locale` when asked.
    RecordingCaptionLayout(const QStringList& words, const RecordingCaptionLook& look, QSizeF frame,
                           const QLocale& locale);

    // The caption font of the look's family and style at `pixels`.
    static QFont fontFor(const RecordingCaptionLook& look, double pixels);
    // The width of `text` drawn in `font` with the look's spacing, trailing spacing left out.
    static double width(const QString& text, const QFont& font);
    // The block's rectangle on the frame (top-left origin) for the look's place.
    static QRectF place(QSizeF block, const RecordingCaptionLook& look, QSizeF frame);
    // The free-place fractions that put a block at `rect`.
    static QPointF anchor(const QRectF& rect, QSizeF frame);
    // Where the caption's block lies when it shows, with the track's look and language.
    static std::optional<QRectF> blockOf(const RecordingCaption& caption, const RecordingCaptionTrack& track,
                                         QSizeF frame);
    // A locale of the track's language, or the current one.
    static QLocale localeOf(const QString& language);
};

// A drawn caption block: the bitmap and where the block lies inside it.
struct RecordingCaptionPicture {
    QImage image; // premultiplied ARGB32
    QRectF box;

    // The block drawn with its boxes, outline, shadow, glow and the highlighted word; none
    // when it would be empty or over 64,000,000 pixels.
    static std::optional<RecordingCaptionPicture> draw(const RecordingCaptionLayout& layout,
                                                       std::optional<int> highlighted);
};

// The process's caches of laid-out and drawn captions: the 60 used last of each, keyed by
// everything that changes the pixels. Any thread.
namespace RecordingCaptionPictures {
RecordingCaptionLayout layout(const QStringList& words, const RecordingCaptionLook& look, QSizeF frame,
                              const QLocale& locale);
std::optional<RecordingCaptionPicture> picture(const QStringList& words, const RecordingCaptionLook& look,
                                               QSizeF frame, const QLocale& locale,
                                               std::optional<int> highlighted);
} // namespace RecordingCaptionPictures

// The captions burnt into every frame of one composition, as the cut plays them.
class RecordingCaptionsPainter final : public RecordingCaptionPainter {
public:
    // `captions` in recording time, sorted by start, with only the words played.
    RecordingCaptionsPainter(RecordingCaptions captions, const RecordingCaptionLook& look, QSizeF frame,
                             const QLocale& locale);

    void draw(QImage& canvas, double time, double speed) const override;
    std::optional<QRectF> box(double time) const override;

    // The caption shown at `time` and its opacity, faded by `fade` recording seconds at each
    // end that has no neighbour closer than 0.1 s.
    struct Shown {
        std::size_t index = 0;
        double opacity = 1;
    };
    std::optional<Shown> shown(double time, double speed) const;
    // The word being spoken at `time` in caption `index`.
    std::optional<int> spoken(std::size_t index, double time) const;

private:
    RecordingCaptions captions_;
    RecordingCaptionLook look_;
    QSizeF frame_;
    QLocale locale_;
};
