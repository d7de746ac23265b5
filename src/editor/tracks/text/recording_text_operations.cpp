/*
 * Carries out the editor's commands on texts and cards, and answers what the preview shows at a
 * time. Except for deleting the whole track, edits go through changeTexts, which decodes the
 * stored items, hands the list to a function and encodes what comes back; an empty result means no
 * change. Commands work out times, frame and cut beforehand and find their text by id inside that
 * function. Two clocks meet here: a text's start and end are recording time, while the playhead,
 * pieces and holds are on the cut's timeline. A card mixes them: its start is a recording moment,
 * its length is playing time.
 */
#include "editor/tracks/text/recording_text_operations.h"

#include "core/capture_toast.h"
#include "editor/tracks/text/recording_text_layout.h"
#include "editor/tracks/text/recording_text_moment.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using EffectsFamily = RecordingEffects::Family;
using TextSelection = RecordingEditorModel::Selection;

bool isFinite(double value)
{
    return std::isfinite(value);
}

// Card lengths stay within 0.3 to 60 s. The finite test comes first because NaN would fail both
// comparisons and be returned as it is.
double cardLength(double n)
{
    if (!isFinite(n))
        return 3;
    if (n <= 0.3)
        return 0.3;
    return n > 60 ? 60 : n;
}

// Without a canvas layout the frame is 0×0, which callers test before they derive an anchor from
// it.
QSizeF frameOf(const RecordingEditorModel& editor)
{
    const std::optional<RecordingCanvasLayout> layout = editor.canvasLayout();
    return layout ? layout->size : QSizeF(0, 0);
}

// The clamp keeps a time past either end of the clip, such as the far end of a long drag, on that
// clip.
double sourceTimeIn(const RecordingCut::Placed& placed, double time)
{
    return placed.sourceTime(std::clamp(time, placed.start, placed.start + placed.length));
}

QSet<QUuid> idsOf(const RecordingTexts& texts)
{
    QSet<QUuid> ids;
    for (const RecordingText& text : texts)
        ids.insert(text.id);
    return ids;
}

// An edit reports only success, so the new text is found as the first one whose id wasn't there
// before. If the cut shows no piece of it, the playhead stays put.
void selectAddedText(RecordingEditorModel& editor, const QSet<QUuid>& before)
{
    const RecordingTextTrack texts = RecordingTextOperations::track(editor);
    for (const RecordingText& text : texts.texts) {
        if (before.contains(text.id))
            continue;
        editor.select(TextSelection::text, text.id);
        editor.setTextToType(text.id);
        const std::vector<RecordingTextPiece> pieces = RecordingTextPiece::pieces({text}, editor.cut());
        if (!pieces.empty())
            editor.seek(RecordingTextOperations::shownInFull(editor, pieces.front()));
        return;
    }
}

// `made` appended to the list as one undo step, then selected and offered for typing, the
// playhead where it shows in full; false when `made` gives nothing.
bool append(RecordingEditorModel& editor, const std::function<std::optional<RecordingText>()>& made)
{
    // This must be read before the edit, or the new text would count as an old one.
    const QSet<QUuid> before = idsOf(RecordingTextOperations::track(editor).texts);
    const bool added = RecordingTextOperations::changeTexts(
        editor, false, std::nullopt, [&](const RecordingTexts& texts) -> std::optional<RecordingTexts> {
            std::optional<RecordingText> text = made();
            if (!text)
                return std::nullopt;
            RecordingTexts next = texts;
            next.push_back(std::move(*text));
            return next;
        });
    if (added)
        selectAddedText(editor, before);
    return added;
}

// A text over [start, end) when that lasts 0.3 s at least.
std::optional<RecordingText> spanning(double start, double end)
{
    // The small allowance lets through a span of exactly 0.3 s that subtraction has rounded
    // slightly down.
    if (end - start < 0.3 - 1e-9)
        return std::nullopt;
    return RecordingTextOperations::newText(start, end);
}

// A live commit of `change` after the typing-session step with no key.
void liveChange(RecordingEditorModel& editor, const QUuid& id, const std::function<void(RecordingText&)>& change)
{
    RecordingTextOperations::changeTexts(editor, true, std::nullopt, [&](const RecordingTexts& texts) {
        return RecordingTextEdits::change(texts, id, change);
    });
}

} // namespace

namespace RecordingTextOperations {

RecordingTextTrack track(const RecordingEditorModel& editor)
{
    return RecordingTextTrack::read(editor.effects().texts);
}

std::optional<QString> damage(const RecordingEditorModel& editor)
{
    QString problem;
    // Reading is done only for its message; the decoded texts are dropped.
    RecordingTextTrack::read(editor.effects().texts, &problem);
    if (problem.isEmpty())
        return std::nullopt;
    return problem;
}

double recording(const RecordingEditorModel& editor)
{
    // With no media the length is 0, so addText finds no room and adds nothing.
    return editor.media() ? editor.media()->length : 0;
}

bool changeTexts(RecordingEditorModel& editor, bool live, const std::optional<QUuid>& typing,
                 const std::function<std::optional<RecordingTexts>(const RecordingTexts&)>& change)
{
    return editor.changeItems(EffectsFamily::texts, live, typing, [&](const QJsonArray& items) -> std::optional<QJsonArray> {
        // The items are wrapped in a temporary track because the decoder takes one. A returned
        // list is encoded whole, so its order is stored too.
        RecordingTrack stored;
        stored.items = items;
        const std::optional<RecordingTexts> next = change(RecordingTextTrack::read(stored).texts);
        if (!next)
            return std::nullopt;
        return RecordingTextTrack::items(*next);
    });
}

RecordingText newText(double start, double end)
{
    RecordingText text;
    text.start = start;
    text.end = end;
    text.content = QCoreApplication::translate("RecordingText", "Your text");
    text.look = RecordingTextStyles::look(RecordingTextStyle::subtitle);
    return text;
}

RecordingText newCard(double start, double end)
{
    RecordingText card = newText(start, end);
    card.content = QCoreApplication::translate("RecordingText", "Your title");
    card.layout = RecordingText::Layout::card;
    card.look = RecordingTextStyles::look(RecordingTextStyle::title);
    return card;
}

void addText(RecordingEditorModel& editor)
{
    const RecordingCut::Placed* placed = editor.cut().clip(editor.playhead());
    if (!placed)
        return;
    const double t = sourceTimeIn(*placed, editor.playhead());
    // Copied so that the function run during the edit doesn't reach through a pointer into the
    // editor's cut.
    const RecordingClip clip = placed->clip;
    const double length = recording(editor);
    const bool added = append(editor, [&]() -> std::optional<RecordingText> {
        // The aim is 3 s as played, so a clip at speed 2 needs 6 s of recording.
        const double d = 3 * clip.speed;
        if (!isFinite(t) || !isFinite(d))
            return std::nullopt;
        const double end = std::min({clip.end, length, t + d});
        // Near the clip's end the text slides back to keep its length: with the playhead at 9 in a
        // clip from 0 to 10 at speed 1, it covers 7 to 10. A clip that is too short gives a
        // shorter text, or none below 0.3 s.
        return spanning(std::max(std::max(clip.start, 0.0), std::min(end - d, t)), end);
    });
    if (!added)
        CaptureToast::shared().show(QCoreApplication::translate("RecordingText", "There's no room for a text here."));
}

// The clip under `from` alone decides where the text goes; a range that runs on into the next clip
// is cut off at this one's end. Unlike the playhead version, it fails without a message.
void addText(RecordingEditorModel& editor, double from, double to)
{
    if (!isFinite(from) || !isFinite(to))
        return;
    const RecordingCut::Placed* placed = editor.cut().clip(from);
    if (!placed)
        return;
    const RecordingClip clip = placed->clip;
    const double a = sourceTimeIn(*placed, from);
    const double b = sourceTimeIn(*placed, to);
    const double length = recording(editor);
    append(editor, [&]() -> std::optional<RecordingText> {
        if (!isFinite(a) || !isFinite(b))
            return std::nullopt;
        // min and max put the two ends in order, so a range drawn backwards works as well.
        return spanning(std::max({std::min(a, b), clip.start, 0.0}), std::min({std::max(a, b), clip.end, length}));
    });
}

// Finds a timeline time at which the piece's entrance is over and, for a text that isn't a card,
// no card's hold covers it.
double shownInFull(const RecordingEditorModel& editor, const RecordingTextPiece& piece)
{
    const double entrance = RecordingTextMoment::spans(piece.text, piece.speed).first;
    const double speed = piece.speed > 0 && isFinite(piece.speed) ? piece.speed : 1;
    // The entrance is in recording seconds and the piece in timeline seconds: a piece starting at
    // 10 at speed 2 with an entrance of 1 is in full view at 10.5.
    const double in = piece.start + entrance / speed;
    // When the entrance fills the piece, its middle is used, so the playhead still lands on the
    // text.
    const double t0 = in < piece.end ? in : (piece.start + piece.end) / 2;
    if (piece.text.isCard())
        return t0;
    double t = t0;
    // A jump past one card can land in the next one's hold, so the test repeats; the limit
    // guarantees an end.
    for (int guard = 0; guard < 1000; ++guard) {
        const RecordingCut::Placed* placed = editor.cut().clip(t);
        if (!placed)
            return t;
        const std::optional<RecordingCut::Hold> hold = placed->hold(t);
        if (!hold || piece.end <= hold->start + hold->length)
            return t;
        // The entrance time is added again after the hold: in the example above, a hold from 10.2
        // to 13.2 leads to 13.7.
        t = hold->start + hold->length + (t0 - piece.start);
    }
    return t;
}

void selectText(RecordingEditorModel& editor, const QUuid& id, const RecordingTextPiece& piece)
{
    editor.select(TextSelection::text, id);
    const double now = editor.playhead();
    // The playhead moves only when it is outside the piece, so selecting a text already in view
    // doesn't make the preview jump.
    if (now < piece.start || now >= piece.end)
        editor.seek(shownInFull(editor, piece));
}

void moveText(RecordingEditorModel& editor, const QUuid& id, double delta)
{
    const double length = recording(editor);
    changeTexts(editor, false, std::nullopt, [&](const RecordingTexts& texts) -> std::optional<RecordingTexts> {
        if (!isFinite(delta))
            return std::nullopt;
        return RecordingTextEdits::change(texts, id, [&](RecordingText& text) {
            // The shift is cut down, not refused, at the recording's ends: a text from 5 to 8 in a
            // 10 s recording moves by 2 when asked for 4. For a card only the start is held within
            // the recording, since its length is playing time.
            double d = std::max(delta, -text.start);
            d = std::min(text.isCard() ? length - text.start : length - text.end, d);
            if (std::abs(d) <= 1e-9)
                return;
            text.start += d;
            text.end += d;
        });
    });
}

void trimText(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double delta)
{
    const double length = recording(editor);
    const bool atEnd = edge == RecordingClipEdits::Edge::end;
    changeTexts(editor, false, std::nullopt, [&](const RecordingTexts& texts) -> std::optional<RecordingTexts> {
        if (!isFinite(delta))
            return std::nullopt;
        return RecordingTextEdits::change(texts, id, [&](RecordingText& text) {
            // A card's start is the moment it is held at, so dragging either edge changes only the
            // length: moving the start edge by -1 makes it 1 s longer. Other texts stop at the
            // recording's ends, and the minimum of 0.3 s is applied last, so it wins over those
            // limits.
            if (text.isCard())
                text.end = text.start + cardLength(text.end - text.start + (atEnd ? delta : -delta));
            else if (atEnd)
                text.end = std::max(text.start + 0.3, std::min(length, text.end + delta));
            else
                text.start = std::min(text.end - 0.3, std::max(0.0, text.start + delta));
        });
    });
}

bool changeText(RecordingEditorModel& editor, const QUuid& id, bool live, const std::function<void(RecordingText&)>& change)
{
    return changeTexts(editor, live, std::nullopt,
                       [&](const RecordingTexts& texts) { return RecordingTextEdits::change(texts, id, change); });
}

void typeText(RecordingEditorModel& editor, const QUuid& id, const QString& words)
{
    // The text's id serves as the typing key here; the other edits pass none.
    changeTexts(editor, false, id, [&](const RecordingTexts& texts) {
        return RecordingTextEdits::change(texts, id, [&](RecordingText& text) { text.content = words; });
    });
}

void applyTextStyle(RecordingEditorModel& editor, const QUuid& id, RecordingTextStyle style)
{
    const QSizeF frame = frameOf(editor);
    changeText(editor, id, false, [&](RecordingText& text) {
        // Measured before content and look change, because the new box is to be centred where the
        // old one was.
        const QRectF box = RecordingTextLayout::boxIn(text, frame);
        // Only content that equals a style's sample is swapped for the new style's sample; other
        // words stay.
        for (RecordingTextStyle each : RecordingTextStyles::all())
            if (text.content == RecordingTextStyles::sample(each)) {
                text.content = RecordingTextStyles::sample(style);
                break;
            }
        text.look = RecordingTextStyles::look(style);
        // Cards are placed in the middle of the frame whatever their anchor, so x and y need no
        // update.
        if (text.isCard())
            return;
        if (style == RecordingTextStyle::lowerThird) {
            text.x = 0.06;
            text.y = 0.83;
            return;
        }
        if (frame.width() > 0 && frame.height() > 0) {
            const QSizeF size = RecordingTextLayout(text.content, text.look, frame).box;
            QRectF moved(QPointF(0, 0), size);
            // The new size is centred on the old box, then turned into an anchor for the new
            // style's alignment, so the text doesn't shift when its width or alignment changes.
            moved.moveCenter(box.center());
            const QPointF anchor = RecordingTextLayout::anchor(moved, text.look.alignment, frame);
            text.x = anchor.x();
            text.y = anchor.y();
        }
    });
}

void alignText(RecordingEditorModel& editor, const QUuid& id, RecordingTextLook::Alignment alignment)
{
    const QSizeF frame = frameOf(editor);
    changeText(editor, id, false, [&](RecordingText& text) {
        const QRectF box = RecordingTextLayout::boxIn(text, frame);
        text.look.alignment = alignment;
        if (!text.isCard() && frame.width() > 0 && frame.height() > 0) {
            // The box stays where it is and only the anchor moves to another edge: for a box from
            // 760 to 1160 in a frame 1920 wide, x is about 0.396 for left, 0.5 for centre and
            // 0.604 for right.
            const QPointF anchor = RecordingTextLayout::anchor(box, alignment, frame);
            text.x = anchor.x();
            text.y = anchor.y();
        }
    });
}

void deleteText(RecordingEditorModel& editor, const QUuid& id)
{
    changeTexts(editor, false, std::nullopt,
                [&](const RecordingTexts& texts) { return RecordingTextEdits::remove(texts, id); });
}

void deleteTextTrack(RecordingEditorModel& editor)
{
    editor.deleteTrack(EffectsFamily::texts);
}

// ---- Cards ----

void addCard(RecordingEditorModel& editor)
{
    const RecordingCut::Placed* placed = editor.cut().clip(editor.playhead());
    if (!placed)
        return;
    const double f = std::clamp(editor.playhead(), placed->start, placed->start + placed->length);
    // With the playhead on a card, the new card takes that card's moment.
    const std::optional<RecordingCut::Hold> hold = placed->hold(f);
    const double t = hold ? hold->moment : placed->sourceTime(f);
    const double length = recording(editor);
    append(editor, [&]() -> std::optional<RecordingText> {
        if (!isFinite(t))
            return std::nullopt;
        // Only the start is held within the recording. The end may pass it, so a card can stand at
        // the very end with its full 3 s.
        const double start = std::min(std::max(t, 0.0), std::max(length, 0.0));
        return newCard(start, start + 3);
    });
}

// Lifts the card out of the cut, finds what lies at the drop time in the cut without it, and puts
// the card back at that moment, before or after a neighbouring card where there is one.
void moveCard(RecordingEditorModel& editor, const QUuid& id, double delta)
{
    if (!isFinite(delta))
        return;
    const RecordingCut& cut = editor.cut();
    std::optional<RecordingCut::Hold> own;
    for (const RecordingCut::Hold& hold : cut.holds())
        if (hold.card == id) {
            own = hold;
            break;
        }
    // A card the cut doesn't hold has no timeline position to move from.
    if (!own)
        return;
    std::vector<RecordingCutCard> others;
    for (const RecordingCutCard& card : editor.effects().cards())
        if (card.id != id)
            others.push_back(card);
    RecordingClips clips;
    for (const RecordingCut::Placed& placed : cut.placed)
        clips.push_back(placed.clip);
    // The drop time has to be read in a cut without the card's own hold. In a single clip at speed
    // 1, a card held from 4 to 7 and moved by 5 belongs at second 9 of the recording; the present
    // cut would give 6 there.
    const RecordingCut without(clips, others);
    const double target = own->start + delta;
    const RecordingCut::Placed* placed = without.clip(target);
    if (!placed)
        return;
    const double f = std::clamp(target, placed->start, placed->start + placed->length);
    double moment = 0;
    std::optional<QUuid> anchor;
    bool after = false;
    if (const std::optional<RecordingCut::Hold> there = placed->hold(f)) {
        moment = there->moment;
        anchor = there->card;
        // Dropped on another card, it goes before that card in its first half and after it from
        // the middle on: for a hold from 10 to 14, 11 means before and 12 means after.
        after = !(there->start + there->length / 2 > f);
    } else {
        moment = placed->sourceTime(f);
        // The drop can also touch the edge of cards held at the same moment without being inside
        // one. Their times then can't tell them apart, so a neighbour is looked for to fix the
        // list position.
        std::vector<RecordingCut::Hold> same;
        for (const RecordingCut::Hold& hold : placed->holds)
            if (std::abs(hold.moment - moment) <= 1e-6)
                same.push_back(hold);
        // Searching backwards finds the last card that ends by the drop time; failing that, the
        // first one starting from there on is taken, and the moved card goes before it.
        for (auto it = same.rbegin(); it != same.rend(); ++it)
            if (it->start + it->length <= f + 1e-9) {
                anchor = it->card;
                after = true;
                break;
            }
        if (!anchor)
            for (const RecordingCut::Hold& hold : same)
                if (hold.start >= f - 1e-9) {
                    anchor = hold.card;
                    after = false;
                    break;
                }
    }
    const double length = recording(editor);
    changeTexts(editor, false, std::nullopt, [&](const RecordingTexts& texts) -> std::optional<RecordingTexts> {
        if (!isFinite(moment))
            return std::nullopt;
        const auto at = std::find_if(texts.begin(), texts.end(), [&](const RecordingText& t) { return t.id == id; });
        if (at == texts.end() || !at->isCard())
            return std::nullopt;
        RecordingText card = *at;
        const std::ptrdiff_t old = at - texts.begin();
        // The length is kept, so a move changes only the moment and the place in the list.
        const double span = card.end - card.start;
        card.start = std::min(std::max(moment, 0.0), std::max(length, 0.0));
        card.end = card.start + span;
        RecordingTexts next = texts;
        // The card is taken out before the neighbour is searched for, so the position found is
        // right for the shortened list. The old index still fits, at most as the list's end.
        next.erase(next.begin() + old);
        const auto anchorAt = anchor && *anchor != id
                                  ? std::find_if(next.begin(), next.end(), [&](const RecordingText& t) { return t.id == *anchor; })
                                  : next.end();
        if (anchorAt == next.end())
            next.insert(next.begin() + old, card);
        else
            next.insert(after ? anchorAt + 1 : anchorAt, card);
        // A drop that changes neither moment nor order is reported as no change.
        if (next == texts)
            return std::nullopt;
        return next;
    });
}

void setTextLayout(RecordingEditorModel& editor, const QUuid& id, RecordingText::Layout layout)
{
    const RecordingTextTrack texts = track(editor);
    const auto found = std::find_if(texts.texts.begin(), texts.texts.end(), [&](const RecordingText& t) { return t.id == id; });
    if (found == texts.texts.end() || found->layout == layout)
        return;
    const bool toCard = layout == RecordingText::Layout::card;
    double moment = found->start;
    // A text can begin in a stretch that no clip contains, where a card would have no place. The
    // moment is then taken from the start of its first visible piece.
    if (toCard && !RecordingCut::home(moment, editor.clips())) {
        const std::vector<RecordingTextPiece> pieces = RecordingTextPiece::pieces({*found}, editor.cut());
        if (!pieces.empty())
            for (const RecordingCut::Placed& placed : editor.cut().placed)
                if (placed.index == pieces.front().clip) {
                    moment = placed.sourceTime(pieces.front().start);
                    break;
                }
    }
    double speed = 1;
    if (const std::optional<int> home = RecordingCut::home(moment, editor.clips()))
        speed = editor.clips()[std::size_t(*home)].speed;
    // The clip's speed converts between the two clocks: a text over 4 s of recording at speed 2
    // becomes a card of 2 s, and changing it back gives 4 s again.
    const double n = toCard ? (found->end - found->start) / speed : found->end - found->start;
    const double length = recording(editor);
    changeTexts(editor, false, std::nullopt, [&](const RecordingTexts& list) {
        return RecordingTextEdits::change(list, id, [&](RecordingText& text) {
            if (!isFinite(moment) || text.layout == layout)
                return;
            const double s = speed > 0 && isFinite(speed) ? speed : 1;
            const double m = std::min(std::max(moment, 0.0), std::max(length, 0.0));
            if (toCard) {
                text.start = m;
                text.end = m + cardLength(n);
            } else {
                const double r = std::max(isFinite(n) ? n * s : 3 * s, 0.3);
                // Close to the recording's end the text slides back to keep its length: a moment
                // of 9 and a length of 4 in a 10 s recording give 6 to 10.
                text.end = std::min(m + r, length);
                text.start = std::max(0.0, std::min(text.end - r, m));
            }
            text.layout = layout;
        });
    });
}

void setCardLength(RecordingEditorModel& editor, const QUuid& id, double length)
{
    changeText(editor, id, false, [&](RecordingText& text) {
        // Other texts are left alone, as their end is a recording time and not a playing length.
        if (text.isCard())
            text.end = text.start + cardLength(length);
    });
}

void resizeCard(RecordingEditorModel& editor, const QUuid& id, double size)
{
    // std::clamp hands NaN back unchanged, so it has to be stopped before the size is stored.
    if (!isFinite(size))
        return;
    liveChange(editor, id, [&](RecordingText& text) { text.look.size = std::clamp(size, 8.0, 400.0); });
}

// ---- The preview ----

std::vector<RecordingTextPlacement> textBoxes(const RecordingEditorModel& editor, double time)
{
    std::vector<RecordingTextPlacement> boxes;
    const RecordingTextTrack texts = track(editor);
    if (!editor.project() || texts.hidden)
        return boxes;
    const RecordingCut::Placed* placed = editor.cut().clip(time);
    if (!placed)
        return boxes;
    const QSizeF frame = frameOf(editor);
    const std::optional<RecordingCut::Hold> hold = placed->hold(time);
    const double s = sourceTimeIn(*placed, time);
    for (const RecordingText& text : texts.texts) {
        // During a hold only the held card shows. At other times it is the texts that aren't
        // cards, start included and end excluded, so two texts that meet never both show.
        const bool shown = hold ? text.id == hold->card : !text.isCard() && text.start <= s && s < text.end;
        if (!shown)
            continue;
        // Measured once here and passed to place, since boxIn would lay the text out itself.
        const QSizeF size = RecordingTextLayout(text.content, text.look, frame).box;
        boxes.push_back({text, RecordingTextLayout::place(text, size, frame)});
    }
    return boxes;
}

void placeText(RecordingEditorModel& editor, const QUuid& id, double x, double y)
{
    if (!isFinite(x) || !isFinite(y))
        return;
    // Committed live, as resizeCard and resizeText are, with the anchor kept within the frame.
    liveChange(editor, id, [&](RecordingText& text) {
        text.x = std::clamp(x, 0.0, 1.0);
        text.y = std::clamp(y, 0.0, 1.0);
    });
}

void resizeText(RecordingEditorModel& editor, const QUuid& id, double size, double x, double y)
{
    if (!isFinite(size) || !isFinite(x) || !isFinite(y))
        return;
    // Size and anchor change in one commit, so no state is stored with the new size at the old
    // place.
    liveChange(editor, id, [&](RecordingText& text) {
        text.look.size = std::clamp(size, 8.0, 400.0);
        text.x = std::clamp(x, 0.0, 1.0);
        text.y = std::clamp(y, 0.0, 1.0);
    });
}

std::optional<Moment> moment(const RecordingEditorModel& editor, double time)
{
    const RecordingCut::Placed* placed = editor.cut().clip(time);
    if (!placed)
        return std::nullopt;
    // Without a project 30 frames a second are assumed. Rates below 2 count as 1, which also keeps
    // a rate of 0 out of the division.
    double fps = editor.project() ? double(editor.project()->fps) : 30;
    if (fps < 2)
        fps = 1;
    // The second value is half a frame in recording seconds: at 30 frames a second and speed 2 it
    // is 0.5 / 30 × 2, about 0.033.
    return Moment{sourceTimeIn(*placed, time), 0.5 / fps * placed->clip.speed};
}

} // namespace RecordingTextOperations
