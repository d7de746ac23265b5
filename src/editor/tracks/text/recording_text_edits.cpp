/*
 * Puts a stored text list in order, applies edits to it and cuts it into the pieces that a
 * finished cut shows. The edit functions leave the list they are given untouched: `change` and
 * `remove` answer with a new list, or with none when nothing differs. Cards and on-video texts
 * take separate paths throughout, since a card's output time comes from a hold in the cut and an
 * on-video text's from the part of a clip it overlaps. The resulting pieces carry their text's id,
 * from which the lanes are worked out.
 */
#include "editor/tracks/text/recording_text_edits.h"

#include <algorithm>
#include <cmath>

namespace RecordingTextEdits {

RecordingTexts cleaned(const RecordingTexts& texts, double recording)
{
    RecordingTexts kept;
    for (RecordingText text : texts) {
        if (!std::isfinite(text.start) || !std::isfinite(text.end))
            continue;
        if (text.isCard()) {
            // The length is taken before the start moves, so a card keeps it: 58 to 63 s in a 50 s
            // recording becomes 50 to 55 s. Two huge finite times can still differ by infinity,
            // hence the fallback of 3 s.
            const double length = text.end - text.start;
            const double start = std::min(std::max(text.start, 0.0), std::max(recording, 0.0));
            text.start = start;
            text.end = start + (std::isfinite(length) ? std::clamp(length, 0.3, 60.0) : 3.0);
            text.card = text.card.cleaned();
        } else {
            text.start = std::max(text.start, 0.0);
            text.end = std::min(text.end, recording);
            // Judged after trimming: 9.8 to 12 s in a 10 s recording leaves 0.2 s and is dropped.
            // The tolerance keeps a text of exactly 0.3 s despite rounding.
            if (!(text.end - text.start >= 0.3 - 1e-9))
                continue;
        }
        text.look = text.look.cleaned();
        text.x = std::isfinite(text.x) ? std::clamp(text.x, 0.0, 1.0) : 0.5;
        text.y = std::isfinite(text.y) ? std::clamp(text.y, 0.0, 1.0) : 0.5;
        for (RecordingTextAnimation* animation : {&text.entrance, &text.exit})
            animation->duration =
                std::isfinite(animation->duration) ? std::clamp(animation->duration, 0.1, 1.5) : 0.4;
        kept.push_back(std::move(text));
    }
    return kept;
}

std::optional<RecordingTexts> change(const RecordingTexts& texts, const QUuid& id,
                                     const std::function<void(RecordingText&)>& body)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].id != id)
            continue;
        RecordingTexts next = texts;
        body(next[i]);
        // The comparison covers every field, so a body that sets the values already there counts
        // as no change.
        if (next[i] == texts[i])
            return std::nullopt;
        return next;
    }
    return std::nullopt;
}

std::optional<RecordingTexts> remove(const RecordingTexts& texts, const QUuid& id)
{
    RecordingTexts kept;
    for (const RecordingText& text : texts)
        if (text.id != id)
            kept.push_back(text);
    if (kept.size() == texts.size())
        return std::nullopt;
    return kept;
}

} // namespace RecordingTextEdits

QString RecordingTextPiece::key() const
{
    return text.id.toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(clip);
}

std::vector<RecordingTextPiece> RecordingTextPiece::pieces(const RecordingTexts& texts, const RecordingCut& cut)
{
    std::vector<RecordingTextPiece> list;
    for (const RecordingCut::Placed& placed : cut.placed) {
        for (const RecordingText& text : texts) {
            if (text.isCard()) {
                // A card takes its times from its hold, not from its own start and end, and gives
                // at most one piece per placed clip.
                for (const RecordingCut::Hold& hold : placed.holds) {
                    if (hold.card != text.id)
                        continue;
                    list.push_back({text, placed.index, hold.start, hold.start + hold.length, 1});
                    break;
                }
                continue;
            }
            // A text reaching over several placed clips gives a piece in each one that shows part
            // of it, at that clip's speed.
            if (const std::optional<RecordingCut::Placed::Piece> piece = placed.piece(text.start, text.end))
                list.push_back({text, placed.index, piece->start, piece->end, piece->speed});
        }
    }
    return list;
}

namespace RecordingTextLanes {

QHash<QUuid, int> lanes(const std::vector<RecordingTextPiece>& pieces)
{
    std::vector<RecordingLanes::Span> spans;
    spans.reserve(pieces.size());
    for (const RecordingTextPiece& piece : pieces)
        spans.push_back({piece.text.id, piece.start, piece.end});
    return RecordingLanes::lanes(spans);
}

} // namespace RecordingTextLanes
