#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/tracks/text/recording_text.h"
#include "editor/tracks/text/recording_text_moment.h"
#include "editor/tracks/text/recording_text_picture.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QUuid>

#include <optional>

// A text with the rectangle it takes in the output frame (pixels, top-left origin).
struct RecordingTextPlacement {
    RecordingText text;
    QRectF box;
    bool operator==(const RecordingTextPlacement&) const = default;
};

// Draws a project's texts into the frames of one composition: the on-video texts shown at a
// recording time with their entrance or exit, and the full-screen cards during the holds the
// cut makes for them. Made once per composition and never changed; pictures come from the
// shared cache, so any thread may draw.
class RecordingTextPainterOf final : public RecordingTextPainter {
public:
    RecordingTextPainterOf(RecordingTexts texts, QSize frame);

    void draw(QImage& canvas, double time, double speed) const override;
    bool hasCard(const QUuid& card) const override;
    double cardBackground(const QUuid& card, double into) const override;
    QImage drawCard(const QUuid& card, double into, const QImage& under, const QImage& backdrop) const override;

    // The card with that id; none for an on-video text.
    std::optional<RecordingText> card(const QUuid& id) const;
    // The slide distance for a text box `height` pixels high.
    double slide(double height) const;

private:
    struct Words {
        RecordingTextPicture picture;
        double opacity = 1;
    };
    std::optional<Words> words(const RecordingText& text, const RecordingTextMoment& moment) const;
    void place(QPainter& painter, const Words& words, const QRectF& target, const RecordingTextMoment& moment) const;

    RecordingTexts m_texts;
    QSize m_frame;
};
