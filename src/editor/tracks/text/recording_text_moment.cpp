/*
 * Works out how far a text's entrance and exit have changed its look at a given time. `of` rejects
 * times outside the text, gets both lengths from spans and applies whichever animation is running
 * to a fresh moment. Progress means closeness to fully shown, so an exit runs its curve backwards.
 * Opacity and scale multiply and the smaller character count wins, so effects combine, while a
 * slide sets its own axis outright. cardBackground uses the same spans and curve for a card's
 * backdrop.
 */
#include "editor/tracks/text/recording_text_moment.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

using MomentKind = RecordingTextAnimationKind;

// Durations are in seconds as played: at speed 2, a 0.5 s entrance uses up 1 s of the recording.
double length(const RecordingTextAnimation& animation, double speed)
{
    return animation.kind == MomentKind::none ? 0 : animation.duration * speed;
}

bool reveals(MomentKind kind)
{
    return kind == MomentKind::typewriter || kind == MomentKind::wordByWord;
}

} // namespace

double RecordingTextMoment::ease(double p)
{
    p = std::clamp(p, 0.0, 1.0);
    // The curve starts and ends with no slope, so motion doesn't jerk: 0.25 gives about 0.10 and
    // 0.5 gives 0.5.
    return ((6 * p - 15) * p + 10) * p * p * p;
}

std::pair<double, double> RecordingTextMoment::spans(const RecordingText& text, double speed)
{
    if (!std::isfinite(speed) || speed <= 0)
        speed = 1;
    double in = length(text.entrance, speed);
    double out = length(text.exit, speed);
    const double span = text.end - text.start;
    const double sum = in + out;
    // Shrinking both by one factor keeps them from overlapping: 0.9 and 0.6 in a text of 1 s
    // become 0.6 and 0.4.
    if (span < sum && sum > 0) {
        in *= span / sum;
        out *= span / sum;
    }
    return {in, out};
}

std::optional<RecordingTextMoment> RecordingTextMoment::of(const RecordingText& text, double time, double speed)
{
    // The negated comparison also turns away a NaN time.
    if (!(time >= text.start) || time >= text.end)
        return std::nullopt;
    const auto [in, out] = spans(text, speed);
    RecordingTextMoment moment;
    if (in > 0 && time - text.start < in)
        moment.apply(text.entrance.kind, (time - text.start) / in, text.content, true);
    if (out > 0 && text.end - time < out)
        moment.apply(text.exit.kind, (text.end - time) / out, text.content, false);
    return moment;
}

void RecordingTextMoment::apply(MomentKind kind, double progress, const QString& content, bool entering)
{
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 1.0;
    const double e = ease(p);
    // The sign flips between entrance and exit so the motion carries on one way: slideUp comes in
    // from below and leaves upwards.
    const double d = entering ? -1 : 1;
    const auto show = [this](int count) { characters = characters ? std::min(*characters, count) : count; };
    switch (kind) {
    case MomentKind::none:
        break;
    case MomentKind::fade:
        opacity *= e;
        break;
    case MomentKind::slideUp:
        opacity *= e;
        dy = -d * (1 - e);
        break;
    case MomentKind::slideDown:
        opacity *= e;
        dy = d * (1 - e);
        break;
    case MomentKind::slideLeft:
        opacity *= e;
        dx = -d * (1 - e);
        break;
    case MomentKind::slideRight:
        opacity *= e;
        dx = d * (1 - e);
        break;
    case MomentKind::pop: {
        opacity *= std::min(4 * p, 1.0);
        const double h = p - 1;
        // The curve overshoots before it settles: scale starts at 0.3, is about 1.06 at half way
        // and ends at 1.
        const double b = 1 + 2.70158 * h * h * h + 1.70158 * h * h;
        scale *= 0.3 + 0.7 * b;
        break;
    }
    case MomentKind::zoom:
        opacity *= e;
        scale *= 2 - e;
        break;
    case MomentKind::typewriter: {
        const int n = recordingTextCharacters(recordingTextLines(content));
        // Rounding up shows the first character as soon as progress leaves 0; with 10 characters,
        // 0.31 shows 4.
        show(int(std::ceil(p * n)));
        break;
    }
    case MomentKind::wordByWord: {
        const std::vector<int> ends = wordEnds(content);
        const int w = int(ends.size());
        const int k = int(std::ceil(p * w));
        int count = k >= 1 ? ends[std::size_t(std::min(k, w) - 1)] : 0;
        // The full count also takes in white space after the last word. Content with no words
        // lands here too, as 0 >= 0.
        if (k >= w)
            count = recordingTextCharacters(recordingTextLines(content));
        show(count);
        break;
    }
    }
}

std::vector<int> RecordingTextMoment::wordEnds(const QString& content)
{
    const QString lines = recordingTextLines(content);
    std::vector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lines);
    int index = 0;
    bool inside = false;
    qsizetype from = 0;
    while (from < lines.size()) {
        qsizetype to = finder.toNextBoundary();
        if (to < 0)
            to = lines.size();
        const bool space = lines.at(from).isSpace();
        // A word is recorded at the first space after it, so a run of spaces adds nothing: "Hi",
        // two spaces and "you" give 2 and 7.
        if (space && inside) {
            ends.push_back(index);
            inside = false;
        } else if (!space) {
            inside = true;
        }
        ++index;
        from = to;
    }
    if (inside)
        ends.push_back(index);
    return ends;
}

double RecordingTextMoment::cardBackground(const RecordingText& text, double into)
{
    const double span = text.end - text.start;
    if (!std::isfinite(into) || into < 0 || into >= span)
        return 0;
    auto [in, out] = spans(text, 1);
    // Typing effects can last long, so the backdrop fades for at most 0.4 s of them instead of the
    // whole reveal.
    if (reveals(text.entrance.kind))
        in = std::min(in, 0.4);
    if (reveals(text.exit.kind))
        out = std::min(out, 0.4);
    double opacity = 1;
    if (in > 0 && into < in)
        opacity = ease(into / in);
    const double left = span - into;
    if (out > 0 && left < out)
        opacity = std::min(opacity, ease(left / out));
    return opacity;
}
