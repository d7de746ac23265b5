/*
 * Lays the clips and their cards out on the output time line and answers questions about it, then
 * offers the edits that change a clip list. The constructor finds each card's clip, lengthens the
 * clips by their holds, limits the transitions to those lengths and only then places everything
 * from left to right. The lookups read the placed entries and map output time to recording time or
 * back. The edits leave their input alone and return a new list, or none when they do not apply,
 * so a cut has to be built again from the result.
 */
#include "editor/recording_cut.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <queue>
#include <span>

namespace {

// Seconds: how far a time may miss a clip's edge and still count as on it.
constexpr double cutEpsilon = 0.000001;

// Seconds the picture stands still for a card: its own length held to 0.3 to 60. A card from 10 to
// 10.1 holds 0.3, one from 10 to 95 holds 60.
double cardHoldLength(const RecordingCutCard& card)
{
    const double d = card.end - card.start;
    if (!std::isfinite(d))
        return 3;
    if (d <= 0.3)
        return 0.3;
    if (d > 60)
        return 60;
    return d;
}

// The transition between a clip and the next, its length already limited; the default means a
// plain cut.
struct BoundaryOfCut {
    RecordingTransition::Kind kind = RecordingTransition::Kind::none;
    double length = 0;
};

// The cards of each clip, flat: those of clip i are `cards[first[i]]` up to `cards[first[i + 1]]`,
// by start, ties in the cards' order.
struct CardsOfClips {
    // One entry more than there are clips: {0, 2, 2, 3} gives clip 0 two cards, clip 1 none and
    // clip 2 one.
    std::vector<int> first;
    std::vector<int> cards;
};

// Sorts `indices` (rising) by `key`, ties by index; passes over a list already in order. The
// keys are sorted beside their indices, not looked up at each comparison.
template <class Key> void sortBy(std::vector<int>& indices, Key key)
{
    // Equal keys pass this test in their present order, which is by index only because the indices
    // come in rising. Keys must not be NaN, or neither this test nor the sort has a valid order.
    if (std::is_sorted(indices.begin(), indices.end(), [&](int a, int b) { return key(a) < key(b); }))
        return;
    std::vector<std::pair<double, int>> keyed;
    keyed.reserve(indices.size());
    for (const int index : indices)
        keyed.emplace_back(key(index), index);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        indices[i] = keyed[i].second;
}

// The home clip of every card (see `RecordingCut::home`), found in one sweep over the cards by
// start: the clips come in by start, the lowest listed one holding the card's time is kept on
// top of a heap (those that ended before it drop out), and a card no clip holds goes to the
// lowest listed clip ending at its time, found in a window sliding over the clips by end.
CardsOfClips homesOfCards(const RecordingClips& clips, const std::vector<RecordingCutCard>& cards)
{
    // Cards with an edge that is not finite are left out here, so they get no home and no hold.
    std::vector<int> order;
    order.reserve(cards.size());
    for (int i = 0; i < int(cards.size()); ++i)
        if (std::isfinite(cards[std::size_t(i)].start) && std::isfinite(cards[std::size_t(i)].end))
            order.push_back(i);
    sortBy(order, [&](int card) { return cards[std::size_t(card)].start; });
    // A clip with a NaN edge holds no time; one whose end is a number may still be the home of
    // a card at its end.
    CardsOfClips result;
    // Filled with zeros before the early return, so that every clip can still be asked for its
    // cards and gets an empty range.
    result.first.assign(clips.size() + 1, 0);
    if (order.empty())
        return result;
    std::vector<int> byStart;
    byStart.reserve(clips.size());
    for (int i = 0; i < int(clips.size()); ++i)
        if (!std::isnan(clips[std::size_t(i)].start) && !std::isnan(clips[std::size_t(i)].end))
            byStart.push_back(i);
    sortBy(byStart, [&](int clip) { return clips[std::size_t(clip)].start; });
    // Made when a card first falls between the clips.
    std::vector<int> byEnd;
    bool endsMade = false;

    // Each card's home in `order`'s order (-1: none).
    std::vector<int> homes(order.size(), -1);
    // Ordered by `greater`, so the top is the lowest index, the clip `home` would meet first.
    std::priority_queue<int, std::vector<int>, std::greater<>> holding;
    std::deque<int> ending; // clips ending within the window, their indices rising
    std::size_t nextStart = 0;
    std::size_t windowEnd = 0;
    std::size_t windowStart = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const double time = cards[std::size_t(order[k])].start;
        while (nextStart < byStart.size() && clips[std::size_t(byStart[nextStart])].start - cutEpsilon <= time)
            holding.push(byStart[nextStart++]);
        // Only the top needs testing: an ended clip further down does no harm until it gets there.
        // Dropping is final because card times only rise.
        while (!holding.empty() && !(time < clips[std::size_t(holding.top())].end - cutEpsilon))
            holding.pop();
        // With clips 0 to 4 and 4 to 9, a card at 4 belongs to the second, which holds it; the
        // search by end is not reached.
        if (!holding.empty()) {
            homes[k] = holding.top();
            continue;
        }
        // With clips 0 to 4 and 6 to 9, a card at 4 ends here and goes to the first clip, while a
        // card at 5 finds no home.
        if (!endsMade) {
            for (int i = 0; i < int(clips.size()); ++i)
                if (!std::isnan(clips[std::size_t(i)].end))
                    byEnd.push_back(i);
            sortBy(byEnd, [&](int clip) { return clips[std::size_t(clip)].end; });
            endsMade = true;
        }
        // The window holds the clips whose end passes `home`'s test, |end - time| <= epsilon,
        // written as its two halves: each only grows or only shrinks as the time goes forward.
        while (windowEnd < byEnd.size() && clips[std::size_t(byEnd[windowEnd])].end - time <= cutEpsilon) {
            // The new clip ends no earlier than those already in the queue, so it also leaves no
            // earlier. Queued clips with a higher index can therefore never be the answer again
            // and are dropped, which keeps the lowest index in front.
            const int clip = byEnd[windowEnd++];
            while (!ending.empty() && ending.back() > clip)
                ending.pop_back();
            ending.push_back(clip);
        }
        while (windowStart < windowEnd && time - clips[std::size_t(byEnd[windowStart])].end > cutEpsilon) {
            // The leaving clip may already have been dropped for a lower index, so it is taken out
            // only if it is still in front.
            if (!ending.empty() && ending.front() == byEnd[windowStart])
                ending.pop_front();
            ++windowStart;
        }
        if (!ending.empty())
            homes[k] = ending.front();
    }

    // Counts the cards of each clip one place further on; the running sum then turns counts into
    // offsets. Homes 0, 0 and 2 among three clips give {0, 2, 0, 1}, then {0, 2, 2, 3}.
    for (const int home : homes)
        if (home >= 0)
            ++result.first[std::size_t(home) + 1];
    for (std::size_t i = 1; i < result.first.size(); ++i)
        result.first[i] += result.first[i - 1];
    result.cards.resize(std::size_t(result.first.back()));
    // The next free place of each clip. Filling in the order of `order` keeps each clip's cards
    // sorted by start, which the placing of holds relies on.
    std::vector<int> next(result.first.begin(), result.first.end() - 1);
    for (std::size_t k = 0; k < order.size(); ++k)
        if (homes[k] >= 0)
            result.cards[std::size_t(next[std::size_t(homes[k])]++)] = order[k];
    return result;
}

} // namespace

// Clip speeds are divided by as they are, so the clips should have been through
// `RecordingClipEdits::clips`, which leaves only offered speeds.
RecordingCut::RecordingCut(const RecordingClips& clips, const std::vector<RecordingCutCard>& cards)
{
    const int n = int(clips.size());
    const CardsOfClips byClip = homesOfCards(clips, cards);
    const auto cardsOf = [&](int clip) {
        return std::span<const int>(byClip.cards.data() + byClip.first[std::size_t(clip)],
                                    std::size_t(byClip.first[std::size_t(clip) + 1] - byClip.first[std::size_t(clip)]));
    };

    // Lengths include the holds and must be complete before the transitions, which are limited by
    // them. A clip from 10 to 20 at speed 2 with one card of 3 seconds lasts 5 + 3 = 8.
    std::vector<double> lengths(clips.size());
    for (int i = 0; i < n; ++i) {
        const RecordingClip& clip = clips[std::size_t(i)];
        double length = (clip.end - clip.start) / clip.speed;
        for (const int card : cardsOf(i))
            length += cardHoldLength(cards[std::size_t(card)]);
        lengths[std::size_t(i)] = length;
    }
    std::vector<BoundaryOfCut> boundaries(clips.size());
    // Stops before the last clip: its transition has nothing to lead into and is ignored.
    for (int i = 0; i + 1 < n; ++i) {
        const RecordingTransition& transition = clips[std::size_t(i)].transition;
        if (transition.kind == RecordingTransition::Kind::none)
            continue;
        const double wished = transition.duration <= 0.2 ? 0.2 : std::min(transition.duration, 2.0);
        // At most half of either neighbour, so the transitions at a clip's two ends never meet. A
        // wish of 2 seconds between clips of 8 and 1.6 becomes 0.8.
        boundaries[std::size_t(i)] = {
            transition.kind,
            std::min(lengths[std::size_t(i + 1)] / 2,
                     std::min(lengths[std::size_t(i)] / 2, wished))};
    }

    double t = 0;
    placed.reserve(clips.size());
    for (int i = 0; i < n; ++i) {
        const RecordingClip& clip = clips[std::size_t(i)];
        const BoundaryOfCut in = i > 0 ? boundaries[std::size_t(i - 1)] : BoundaryOfCut{};
        const BoundaryOfCut out = boundaries[std::size_t(i)];
        using Kind = RecordingTransition::Kind;
        Placed& entry = placed.emplace_back(i, clip);
        entry.start = t;
        entry.length = lengths[std::size_t(i)];
        // A crossfade plays both clips at once for its whole length. A fade through black has no
        // overlap and is split instead: 1 second is 0.5 out of this clip and 0.5 into the next.
        entry.overlapIn = in.kind == Kind::crossfade ? in.length : 0;
        entry.overlapOut = out.kind == Kind::crossfade ? out.length : 0;
        entry.fadeIn = in.kind == Kind::fadeThroughBlack ? in.length / 2 : 0;
        entry.fadeOut = out.kind == Kind::fadeThroughBlack ? out.length / 2 : 0;
        const double m0 = clip.start;
        const double n0 = clip.end;
        // The end is not part of the clip, so a card there freezes the picture 1 ms earlier, or
        // the first one if the clip is shorter than that.
        const double endFrame = m0 <= n0 - 0.001 ? n0 - 0.001 : m0;
        double passed = 0;
        const std::span<const int> held = cardsOf(i);
        entry.holds.reserve(held.size());
        for (const int index : held) {
            const RecordingCutCard* card = &cards[std::size_t(index)];
            // A home is found with a tolerance, so a card may lie just outside the clip; it is
            // brought back to the edge.
            double m = card->start <= m0 ? m0 : card->start;
            if (m > n0)
                m = n0;
            const bool atEnd = m >= n0 - cutEpsilon;
            Hold hold;
            hold.card = card->id;
            // Set to exactly the end, so that `parts` finds no sliver of movement after the hold.
            hold.moment = atEnd ? n0 : m;
            hold.frozen = atEnd ? endFrame : m;
            // Playing time up to the moment plus the holds already placed. With a clip from 10 to
            // 20 at speed 2 placed at 0 and cards of 3 seconds at 12 and 16, the holds start at 1
            // and at 3 + 3 = 6.
            hold.start = t + (m - m0) / clip.speed + passed;
            hold.length = cardHoldLength(*card);
            passed += hold.length;
            entry.holds.push_back(hold);
        }
        // The next clip starts early by the crossfade: lengths 8 and 6 with 1 second of overlap
        // put it at 7 and end the cut at 13.
        t += entry.length - entry.overlapOut;
    }
    duration = placed.empty() ? 0 : std::max(0.0, placed.back().start + placed.back().length);
}

// Null only for an empty cut. A time past the end gives the last clip, one before the start the
// first.
const RecordingCut::Placed* RecordingCut::clip(double time) const
{
    if (placed.empty())
        return nullptr;
    const Placed& last = placed.back();
    if (time >= last.start + last.length)
        return &last;
    // Searched from the back, so that within a crossfade the incoming clip is the one found.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->start <= time && time < it->start + it->length)
            return &*it;
    return &placed.front();
}

// Takes the holds already passed out of the output time. In the clip from 10 to 20 at speed 2 with
// holds at 1 and 6, output 5 is 10 + 2 * (5 - 3) = 14, and output 7 is the frozen 16. Times
// outside the clip are carried on in a straight line, not clamped.
double RecordingCut::Placed::sourceTime(double time) const
{
    double passed = 0;
    for (const Hold& hold : holds) {
        // Relies on the holds lying in order of start.
        if (hold.start > time)
            break;
        if (time < hold.start + hold.length)
            return hold.frozen;
        passed += hold.length;
    }
    return clip.start + clip.speed * (time - start - passed);
}

// The reverse way: the output stretch on which recording seconds `from` to `to` play in this clip.
// None when 1 ms or less of them lies in it.
std::optional<RecordingCut::Placed::Piece> RecordingCut::Placed::piece(double from, double to) const
{
    const double speed = clip.speed > 0 && std::isfinite(clip.speed) ? clip.speed : 1.0;
    const double o = std::max(from, clip.start);
    const double u = std::min(to, clip.end);
    if (!(u - o > 0.001))
        return std::nullopt;
    // Strictly before, so a hold at the piece's first moment falls inside the piece and one at its
    // last moment outside. With holds of 3 seconds at 12 and 16 in the clip above, 12 to 16 gives
    // output 1 to 6. A hold at the clip's end is frozen 1 ms earlier and so still counts for a
    // piece reaching that end.
    const auto held = [this](double before) {
        double sum = 0;
        for (const Hold& each : holds)
            if (each.frozen < before)
                sum += each.length;
        return sum;
    };
    return Piece{(o - clip.start) / speed + start + held(o), (u - clip.start) / speed + start + held(u), speed};
}

// The end of a hold is no longer part of it, as in `sourceTime`.
std::optional<RecordingCut::Hold> RecordingCut::Placed::hold(double time) const
{
    for (const Hold& hold : holds)
        if (hold.start <= time && time < hold.start + hold.length)
            return hold;
    return std::nullopt;
}

// Covers the clip without gaps, moving stretches and holds in turn. For the clip above: moving 0
// to 1, hold to 4, moving to 6, hold to 9, moving to 11.
std::vector<RecordingCut::Placed::Part> RecordingCut::Placed::parts() const
{
    std::vector<Part> list;
    double p = clip.start;
    double o = start;
    for (const Hold& hold : holds) {
        // Skipped when nothing plays before the hold: a card at the clip's start, or a second one
        // at the same moment.
        if (p < hold.moment)
            list.emplace_back(Moving{o, hold.start, p, hold.moment});
        list.emplace_back(hold);
        o = hold.start + hold.length;
        p = hold.moment;
    }
    if (p < clip.end)
        list.emplace_back(Moving{o, start + length, p, clip.end});
    return list;
}

// Clip by clip, not sorted again: within a crossfade a hold of the later clip can start before one
// of the earlier.
std::vector<RecordingCut::Hold> RecordingCut::holds() const
{
    std::vector<Hold> list;
    for (const Placed& entry : placed)
        list.insert(list.end(), entry.holds.begin(), entry.holds.end());
    return list;
}

// Both ends, each later clip's start and both edges of each hold, rising. Only exactly equal times
// are merged; an empty cut gives the single point 0.
std::vector<double> RecordingCut::editPoints() const
{
    std::vector<double> points{0, duration};
    for (std::size_t i = 1; i < placed.size(); ++i)
        points.push_back(placed[i].start);
    for (const Hold& hold : holds()) {
        points.push_back(hold.start);
        points.push_back(hold.start + hold.length);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// The clip a card at `time` belongs to: the first listed one holding it, otherwise the first one
// ending there. `homesOfCards` gives the same answers for many cards at once, so the two sets of
// comparisons must stay alike.
std::optional<int> RecordingCut::home(double time, const RecordingClips& clips)
{
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].start - cutEpsilon <= time && time < clips[i].end - cutEpsilon)
            return int(i);
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (std::abs(clips[i].end - time) <= cutEpsilon)
            return int(i);
    return std::nullopt;
}

namespace RecordingClipEdits {

// Brings stored clips into the form the cut expects, keeping their order. Clips with a time or
// speed that is not finite are dropped, and the result is never empty.
RecordingClips clips(const RecordingClips& stored, double recording)
{
    RecordingClips list;
    for (RecordingClip clip : stored) {
        if (!std::isfinite(clip.start) || !std::isfinite(clip.end) || !std::isfinite(clip.speed))
            continue;
        clip.start = std::min(std::max(clip.start, 0.0), recording);
        // Takes the nearest offered speed. The comparison is strict and the list rises, so a tie
        // goes to the slower one: 1.75 becomes 1.5.
        double nearest = RecordingClip::speeds.front();
        for (double speed : RecordingClip::speeds)
            if (std::abs(speed - clip.speed) < std::abs(nearest - clip.speed))
                nearest = speed;
        clip.speed = nearest;
        // Uses the start already clamped, so a reversed clip gets length 0 and is dropped below
        // with the others under 0.05 seconds.
        clip.end = std::min(std::max(clip.end, clip.start), recording);
        clip.transition.duration = std::isfinite(clip.transition.duration)
                                       ? std::clamp(clip.transition.duration, 0.2, 2.0)
                                       : 0.5;
        if (clip.end - clip.start >= 0.05)
            list.push_back(std::move(clip));
    }
    if (list.empty()) {
        RecordingClip whole;
        whole.start = 0;
        whole.end = recording;
        list.push_back(whole);
    }
    return list;
}

// `time` is in output seconds and `placed` must come from a cut of these same clips, as its index
// is used on them. During a hold the cut falls at the frozen picture.
std::optional<RecordingClips> split(const RecordingClips& clips, const RecordingCut::Placed& placed,
                                    double time)
{
    if (placed.index < 0 || placed.index >= int(clips.size()))
        return std::nullopt;
    const RecordingClip& clip = clips[std::size_t(placed.index)];
    const double s = placed.sourceTime(time);
    // Each half must keep at least 0.1 recording seconds, whatever the speed.
    if (!std::isfinite(s) || s - clip.start < 0.1 || clip.end - s < 0.1)
        return std::nullopt;
    RecordingClip first = clip;
    first.end = s;
    // The halves meet in a plain cut. The transition into the following clip goes with the second
    // half, which also gets its own id; the first keeps the old one.
    first.transition = RecordingTransition{};
    RecordingClip second = clip;
    second.id = QUuid::createUuid();
    second.start = s;
    RecordingClips list = clips;
    list[std::size_t(placed.index)] = std::move(first);
    list.insert(list.begin() + placed.index + 1, std::move(second));
    return list;
}

// `to` is the index the clip has afterwards, clamped to the list: moving 0 to 2 in A, B, C gives
// B, C, A.
std::optional<RecordingClips> move(const RecordingClips& clips, int from, int to)
{
    const int count = int(clips.size());
    if (from < 0 || from >= count)
        return std::nullopt;
    const int target = std::min(std::max(to, 0), count - 1);
    if (target == from)
        return std::nullopt;
    RecordingClips list = clips;
    RecordingClip moving = list[std::size_t(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + target, std::move(moving));
    return list;
}

std::optional<RecordingClips> remove(const RecordingClips& clips, int index)
{
    // The last remaining clip cannot be removed.
    if (clips.size() < 2 || index < 0 || index >= int(clips.size()))
        return std::nullopt;
    RecordingClips list = clips;
    list.erase(list.begin() + index);
    return list;
}

bool canJoin(const RecordingClips& clips, int index)
{
    if (index < 0 || index + 1 >= int(clips.size()))
        return false;
    const RecordingClip& a = clips[std::size_t(index)];
    const RecordingClip& b = clips[std::size_t(index + 1)];
    // Neighbours must follow on in the recording to within 2 ms. Speeds can be compared exactly
    // because they come from the same table once cleaned.
    return std::abs(a.end - b.start) < 0.002 && a.speed == b.speed;
}

std::optional<RecordingClips> join(const RecordingClips& clips, int index)
{
    if (!canJoin(clips, index))
        return std::nullopt;
    RecordingClips list = clips;
    // The joined clip keeps the first one's id, name and sound options. End and transition are
    // copied from the second before it is erased.
    list[std::size_t(index)].end = list[std::size_t(index + 1)].end;
    list[std::size_t(index)].transition = list[std::size_t(index + 1)].transition;
    list.erase(list.begin() + index + 1);
    return list;
}

} // namespace RecordingClipEdits
