/*
 * Carries captions from recording time to output time through a cut, and writes them as SubRip
 * text. The export first drops the words the cut leaves out, then intersects the remaining
 * captions with the moving parts of the clips, joins pieces that touch, and numbers what is left
 * as cues. The functions hold no state and work on the lists they are given. The lookup by time
 * needs its captions sorted by start.
 */
#include "editor/tracks/captions/recording_caption_played.h"

#include "editor/tracks/captions/recording_caption_words.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// A piece this short or shorter is a rounding sliver at a clip's edge and is left out.
constexpr double leastPiece = 0.001;
constexpr double srtJoint = 0.002;

// Text as one line of a cue: line breaks made spaces and other control characters dropped, so
// that no cue holds an empty line, and every "-->" made "->", so that no line of text reads
// as a cue's times.
QString oneLine(const QString& text)
{
    QString flat;
    flat.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029)
            flat.append(QLatin1Char(' '));
        else if (c.category() != QChar::Other_Control)
            flat.append(c);
    }
    // Repeated because one replacement can form a new arrow: "--->" becomes "-->" first, and only
    // then "->".
    while (flat.contains(QLatin1String("-->")))
        flat.replace(QLatin1String("-->"), QLatin1String("->"));
    // Trims as well, so a word made only of breaks comes out empty and the cue skips it.
    return flat.simplified();
}

} // namespace

QString RecordingCaptionPiece::key() const
{
    // One caption can show in several clips, or several times in one, so the clip and the start in
    // milliseconds tell its pieces apart. The key changes when the piece's start moves.
    return caption.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(clip) +
           QLatin1Char('-') + QString::number(qint64(std::round(start * 1000)));
}

std::vector<RecordingCaptionPiece> RecordingCaptionPiece::pieces(const RecordingCaptions& captions,
                                                                 const RecordingCut& cut)
{
    std::vector<RecordingCaptionPiece> list;
    for (const RecordingCut::Placed& placed : cut.placed) {
        const double speed = placed.clip.speed;
        for (const RecordingCut::Placed::Part& part : placed.parts()) {
            // Only parts where the recording moves carry captions; the others are passed over.
            const auto* moving = std::get_if<RecordingCut::Placed::Moving>(&part);
            if (!moving)
                continue;
            for (const RecordingCaption& caption : captions) {
                // A caption reaching past the part takes the part's own edge, unchanged, which is
                // what makes the equality tests below exact.
                const double a = caption.start <= moving->from ? moving->from : caption.start;
                const double b = moving->to < caption.end ? moving->to : caption.end;
                if (!(b - a > leastPiece))
                    continue;
                RecordingCaptionPiece piece;
                piece.caption = caption;
                piece.clip = placed.index;
                piece.speed = speed;
                // A part showing 10–14 at double speed in output 5–7, with a caption at 11–20,
                // gives a piece at 5.5–7. Edges of the part are copied, not computed, so pieces in
                // adjoining parts meet without rounding gaps.
                piece.start = a == moving->from ? moving->start : moving->start + (a - moving->from) / speed;
                piece.end = b == moving->to ? moving->end : moving->start + (b - moving->from) / speed;
                list.push_back(std::move(piece));
            }
        }
    }
    // The loops go clip by clip, and clips can overlap in a transition, so the pieces are not yet
    // in output order.
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordingCaptionPiece& a, const RecordingCaptionPiece& b) { return a.start < b.start; });
    return list;
}

namespace RecordingCaptionPlayed {

std::vector<RecordingCaptionWord> words(const RecordingCaption& caption, const RecordingCut& cut)
{
    std::vector<RecordingCaptionWord> kept;
    for (const RecordingCaptionWord& word : caption.words) {
        // The middle decides for a word cut in two: with a clip at 0–5, a word at 4.8–5.4 has its
        // middle at 5.1 and goes. A word without finite times can't be judged and stays.
        const double middle = (word.start + word.end) * 0.5;
        if (!std::isfinite(middle) ||
            std::any_of(cut.placed.begin(), cut.placed.end(), [middle](const RecordingCut::Placed& placed) {
                return placed.clip.start <= middle && middle <= placed.clip.end;
            }))
            kept.push_back(word);
    }
    return kept;
}

RecordingCaptions captions(const RecordingCaptions& captions, const RecordingCut& cut)
{
    RecordingCaptions list;
    for (const RecordingCaption& caption : captions) {
        RecordingCaption played = caption;
        played.words = words(caption, cut);
        // A caption left without words is dropped; the others keep their full times, which the
        // pieces trim later.
        if (!played.words.empty())
            list.push_back(std::move(played));
    }
    return list;
}

std::optional<double> outputTime(const RecordingCut& cut, double time)
{
    if (!std::isfinite(time))
        return std::nullopt;
    // A recording time shown more than once gives its place in the first clip of the cut's order.
    // The minimum keeps rounding from passing the part's end.
    for (const RecordingCut::Placed& placed : cut.placed)
        for (const RecordingCut::Placed::Part& part : placed.parts())
            if (const auto* moving = std::get_if<RecordingCut::Placed::Moving>(&part))
                if (moving->from <= time && time <= moving->to)
                    return std::min(moving->start + (time - moving->from) / placed.clip.speed, moving->end);
    return std::nullopt;
}

} // namespace RecordingCaptionPlayed

namespace RecordingCaptionMoment {

std::optional<std::size_t> index(const RecordingCaptions& captions, double time)
{
    if (!std::isfinite(time))
        return std::nullopt;
    // Finds the first caption starting after `time`; the one before it is the only candidate. With
    // captions at 1–3 and 4–6, 3.5 finds the first, already over, and gives none, while 4 gives
    // the second.
    const auto after = std::upper_bound(captions.begin(), captions.end(), time,
                                        [](double t, const RecordingCaption& caption) { return t < caption.start; });
    if (after == captions.begin())
        return std::nullopt;
    const std::size_t k = std::size_t(after - captions.begin()) - 1;
    if (time < captions[k].end)
        return k;
    return std::nullopt;
}

} // namespace RecordingCaptionMoment

namespace RecordingCaptionSRT {

QString time(double seconds)
{
    qint64 ms = 0;
    // Negative and non-finite times become zero, and the cap keeps the milliseconds within 64
    // bits.
    if (std::isfinite(seconds) && seconds > 0)
        ms = qint64(std::round(std::min(seconds, 1e12) * 1000));
    // For 3725.5 s: 1 hour, 62 - 60 = 2 minutes, 3725 - 3720 = 5 seconds, written 01:02:05,500.
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 - hours * 60;
    const qint64 secs = ms / 1000 - (ms / 60000) * 60;
    return QStringLiteral("%1:%2:%3,%4")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString text(const RecordingCaptions& captions, const RecordingCut& cut, double frame)
{
    struct Entry {
        double start;
        double end;
        const RecordingCaption* caption;
    };
    // Kept in a variable because the entries point into it; it must outlive them.
    const std::vector<RecordingCaptionPiece> pieces =
        RecordingCaptionPiece::pieces(RecordingCaptionPlayed::captions(captions, cut), cut);
    std::vector<Entry> entries;
    for (const RecordingCaptionPiece& piece : pieces) {
        // A cut in mid-caption gives two pieces that touch; joined, they make one cue instead of
        // the same text twice in a row.
        if (!entries.empty() && entries.back().caption->id == piece.caption.id &&
            std::abs(piece.start - entries.back().end) < srtJoint) {
            entries.back().end = piece.end;
            continue;
        }
        entries.push_back({piece.start, piece.end, &piece.caption});
    }

    QString out;
    const QString lineEnd = QStringLiteral("\r\n");
    int number = 0;
    // Where two clips overlap in a transition, a caption running on from one into the other is
    // written in each, their times overlapping as the clips do.
    for (const Entry& entry : entries) {
        // Less than half a frame would hardly be seen: with a frame of 0.04, anything under 0.02 s
        // is left out.
        if (!(entry.end - entry.start >= frame * 0.5))
            continue;
        QStringList texts;
        // Each cue carries all the caption's kept words, so a caption shown in two separate places
        // is written in full at both.
        for (const RecordingCaptionWord& word : entry.caption->words) {
            const QString flat = oneLine(word.text);
            if (!flat.isEmpty())
                texts.append(flat);
        }
        if (texts.isEmpty())
            continue;
        // Counted only here, after the skips, so the cue numbers have no gaps.
        out += QString::number(++number) + lineEnd;
        out += time(entry.start) + QStringLiteral(" --> ") + time(entry.end) + lineEnd;
        // Each line is a range of words whose second index is exclusive.
        for (const RecordingCaptionLines::Line& line : RecordingCaptionLines::lines(texts, RecordingCaptionLines::characters))
            out += texts.mid(line.first, line.second - line.first).join(QLatin1Char(' ')) + lineEnd;
        // The empty line ends the cue, which is why no text line may be empty.
        out += lineEnd;
    }
    return out;
}

} // namespace RecordingCaptionSRT
