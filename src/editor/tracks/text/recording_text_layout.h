#pragma once

#include "editor/tracks/text/recording_text.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPaintDevice;

// The content and look of one text laid out for a frame: one line per line of content with its
// font, colour, width and baseline, the block of lines and the box round it (the block and the
// background's inset). The look's sizes count in 1/1080 of the frame's shorter side, so a text
// looks the same in a small preview and a large export. Pixels of the frame throughout.
struct RecordingTextLayout {
    struct Line {
        QString text;
        QFont font;
        QColor colour;
        int first = 0; // the line's characters in the normalised content: [first, last)
        int last = 0;
        double fontSize = 0;
        QPointF origin; // x: left edge in the block; y: baseline from the block's top
        double width = 0;
        // The string offset after each character of `text`.
        std::vector<int> ends;

        int characters() const { return last - first; }
        // The first `count` characters of the line.
        QString prefix(int count) const;
    };

    RecordingTextLook look; // cleaned
    std::vector<Line> lines;
    double fontSize = 0;
    QSizeF block;
    QSizeF box;
    QSizeF inset;
    int characterCount = 0;

    RecordingTextLayout(const QString& content, const RecordingTextLook& look, QSizeF frame);

    // Where the text's box lies in a frame: cards in the middle; other texts by their anchor.
    static QRectF boxIn(const RecordingText& text, QSizeF frame);
    // The same rule for a box of `size` already measured.
    static QRectF place(const RecordingText& text, QSizeF size, QSizeF frame);
    // The anchor (fractions 0…1) that `box` turns back into `rect` for `alignment`.
    static QPointF anchor(const QRectF& rect, RecordingTextLook::Alignment alignment, QSizeF frame);
    // A line's width as alignment counts it: trailing white space left out.
    static double measure(const QString& text, const QFont& font);
    // What fonts are measured and drawn on: 72 dots an inch, so a point is a pixel.
    static const QPaintDevice* device();
    // The resolution every text picture is made at (dots a metre).
    static constexpr int dotsPerMeter = 2835;
};
