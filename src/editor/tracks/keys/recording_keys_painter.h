#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/tracks/keys/recording_keys.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>
#include <vector>

// A row of key caps laid out for a frame: the caps left to right, oldest first, in pixels from
// the row's top-left corner.
struct RecordingKeysLayout {
    struct Cap {
        QString text;
        QRectF frame;
        QPointF origin; // the start of the label's baseline
    };

    RecordingKeysLook look; // cleaned
    QFont font;
    double fontSize = 1;
    std::vector<Cap> caps;
    QSizeF size;

    // The letters scale with the frame's shorter side (the look's size at 1,080 pixels); the
    // oldest labels are dropped while two or more do not fit in 0.9 of the frame's width.
    RecordingKeysLayout(const QStringList& labels, const RecordingKeysLook& look, const QSizeF& frame);
};

// A drawn row of caps: the image and where the row lies inside it (the rest is room for the
// shadows).
struct RecordingKeysPicture {
    QImage image;
    QRectF box;

    // None without caps, or for an image of more than 64 million pixels.
    static std::optional<RecordingKeysPicture> draw(const RecordingKeysLayout& layout);
};

// The pictures drawn lately, shared by every frame of the preview and the exports that shows the
// same caps; any thread.
namespace RecordingKeysPictures {
inline constexpr int kept = 60;
std::optional<RecordingKeysPicture> picture(const QStringList& labels, const RecordingKeysLook& look,
                                            const QSizeF& frame);
} // namespace RecordingKeysPictures

// The caps of the played segments over every frame: faded in and out, placed by the look and
// kept clear of the captions.
class RecordingKeysSegmentsPainter final : public RecordingKeysPainter {
public:
    // `segments` as the cut plays them, by start; `look` cleaned.
    RecordingKeysSegmentsPainter(RecordingKeySegmentList segments, const RecordingKeysLook& look, QSize frame);

    QSize frame() const override { return frame_; }
    std::optional<Showing> showing(double time, double speed, const std::optional<QRectF>& avoiding) const override;
    // The opacity of the caps at `time`, 0 outside every segment.
    double opacity(double time, double speed) const;

private:
    RecordingKeySegmentList segments_;
    RecordingKeysLook look_;
    QSize frame_;
};
