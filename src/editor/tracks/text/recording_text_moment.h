#pragma once

#include "editor/tracks/text/recording_text.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A text's state at one instant of its entrance or exit: how opaque, how far slid (fractions of
// the slide distance, positive right and down), how large, and how many characters show (none:
// all). Pure and cheap: it runs for every text on every frame.
struct RecordingTextMoment {
    double opacity = 1;
    double dx = 0;
    double dy = 0;
    double scale = 1;
    std::optional<int> characters;

    bool operator==(const RecordingTextMoment&) const = default;

    // The smootherstep curve over 0…1.
    static double ease(double p);
    // The lengths (entrance, exit) in recording seconds for a text played at `speed`, shrunk
    // together to fit the text.
    static std::pair<double, double> spans(const RecordingText& text, double speed);
    // The moment at recording time `time`; none outside [start, end).
    static std::optional<RecordingTextMoment> of(const RecordingText& text, double time, double speed);
    // One animation at `progress` (0 out, 1 in) folded into this moment.
    void apply(RecordingTextAnimationKind kind, double progress, const QString& content, bool entering);
    // The character count up to and including each word's last character.
    static std::vector<int> wordEnds(const QString& content);
    // The opacity of a card's own background `into` seconds into the card.
    static double cardBackground(const RecordingText& text, double into);
};
