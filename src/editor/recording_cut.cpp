#include "editor/recording_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double cutEpsilon = 0.000001;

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

struct BoundaryOfCut {
    RecordingTransition::Kind kind = RecordingTransition::Kind::none;
    double length = 0;
};

} // namespace

RecordingCut::RecordingCut(const RecordingClips& clips, const std::vector<RecordingCutCard>& cards)
{
    const int n = int(clips.size());
    // Cards to their home clips, by start, ties in the cards' order.
    std::vector<std::vector<std::pair<const RecordingCutCard*, int>>> byClip(clips.size());
    for (int order = 0; order < int(cards.size()); ++order) {
        const RecordingCutCard& card = cards[std::size_t(order)];
        if (!std::isfinite(card.start) || !std::isfinite(card.end))
            continue;
        if (const std::optional<int> home = RecordingCut::home(card.start, clips))
            byClip[std::size_t(*home)].emplace_back(&card, order);
    }
    for (auto& list : byClip)
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a.first->start < b.first->start;
        });

    std::vector<double> lengths(clips.size());
    for (int i = 0; i < n; ++i) {
        const RecordingClip& clip = clips[std::size_t(i)];
        double length = (clip.end - clip.start) / clip.speed;
        for (const auto& [card, order] : byClip[std::size_t(i)])
            length += cardHoldLength(*card);
        lengths[std::size_t(i)] = length;
    }
    std::vector<BoundaryOfCut> boundaries(clips.size());
    for (int i = 0; i + 1 < n; ++i) {
        const RecordingTransition& transition = clips[std::size_t(i)].transition;
        if (transition.kind == RecordingTransition::Kind::none)
            continue;
        const double wished = transition.duration <= 0.2 ? 0.2 : std::min(transition.duration, 2.0);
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
        Placed entry;
        entry.index = i;
        entry.clip = clip;
        entry.start = t;
        entry.length = lengths[std::size_t(i)];
        using Kind = RecordingTransition::Kind;
        entry.overlapIn = in.kind == Kind::crossfade ? in.length : 0;
        entry.overlapOut = out.kind == Kind::crossfade ? out.length : 0;
        entry.fadeIn = in.kind == Kind::fadeThroughBlack ? in.length / 2 : 0;
        entry.fadeOut = out.kind == Kind::fadeThroughBlack ? out.length / 2 : 0;
        const double m0 = clip.start;
        const double n0 = clip.end;
        const double endFrame = m0 <= n0 - 0.001 ? n0 - 0.001 : m0;
        double passed = 0;
        for (const auto& [card, order] : byClip[std::size_t(i)]) {
            double m = card->start <= m0 ? m0 : card->start;
            if (m > n0)
                m = n0;
            const bool atEnd = m >= n0 - cutEpsilon;
            Hold hold;
            hold.card = card->id;
            hold.moment = atEnd ? n0 : m;
            hold.frozen = atEnd ? endFrame : m;
            hold.start = t + (m - m0) / clip.speed + passed;
            hold.length = cardHoldLength(*card);
            passed += hold.length;
            entry.holds.push_back(hold);
        }
        t += entry.length - entry.overlapOut;
        placed.push_back(std::move(entry));
    }
    duration = placed.empty() ? 0 : std::max(0.0, placed.back().start + placed.back().length);
}

const RecordingCut::Placed* RecordingCut::clip(double time) const
{
    if (placed.empty())
        return nullptr;
    const Placed& last = placed.back();
    if (time >= last.start + last.length)
        return &last;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->start <= time && time < it->start + it->length)
            return &*it;
    return &placed.front();
}

double RecordingCut::Placed::sourceTime(double time) const
{
    double passed = 0;
    for (const Hold& hold : holds) {
        if (hold.start > time)
            break;
        if (time < hold.start + hold.length)
            return hold.frozen;
        passed += hold.length;
    }
    return clip.start + clip.speed * (time - start - passed);
}

std::optional<RecordingCut::Hold> RecordingCut::Placed::hold(double time) const
{
    for (const Hold& hold : holds)
        if (hold.start <= time && time < hold.start + hold.length)
            return hold;
    return std::nullopt;
}

std::vector<RecordingCut::Placed::Part> RecordingCut::Placed::parts() const
{
    std::vector<Part> list;
    double p = clip.start;
    double o = start;
    for (const Hold& hold : holds) {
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

std::vector<RecordingCut::Hold> RecordingCut::holds() const
{
    std::vector<Hold> list;
    for (const Placed& entry : placed)
        list.insert(list.end(), entry.holds.begin(), entry.holds.end());
    return list;
}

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

RecordingClips clips(const RecordingClips& stored, double recording)
{
    RecordingClips list;
    for (RecordingClip clip : stored) {
        if (!std::isfinite(clip.start) || !std::isfinite(clip.end) || !std::isfinite(clip.speed))
            continue;
        clip.start = std::min(std::max(clip.start, 0.0), recording);
        double nearest = RecordingClip::speeds.front();
        for (double speed : RecordingClip::speeds)
            if (std::abs(speed - clip.speed) < std::abs(nearest - clip.speed))
                nearest = speed;
        clip.speed = nearest;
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

std::optional<RecordingClips> split(const RecordingClips& clips, const RecordingCut::Placed& placed,
                                    double time)
{
    if (placed.index < 0 || placed.index >= int(clips.size()))
        return std::nullopt;
    const RecordingClip& clip = clips[std::size_t(placed.index)];
    const double s = placed.sourceTime(time);
    if (!std::isfinite(s) || s - clip.start < 0.1 || clip.end - s < 0.1)
        return std::nullopt;
    RecordingClip first = clip;
    first.end = s;
    first.transition = RecordingTransition{};
    RecordingClip second = clip;
    second.id = QUuid::createUuid();
    second.start = s;
    RecordingClips list = clips;
    list[std::size_t(placed.index)] = std::move(first);
    list.insert(list.begin() + placed.index + 1, std::move(second));
    return list;
}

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
    return std::abs(a.end - b.start) < 0.002 && a.speed == b.speed;
}

std::optional<RecordingClips> join(const RecordingClips& clips, int index)
{
    if (!canJoin(clips, index))
        return std::nullopt;
    RecordingClips list = clips;
    list[std::size_t(index)].end = list[std::size_t(index + 1)].end;
    list[std::size_t(index)].transition = list[std::size_t(index + 1)].transition;
    list.erase(list.begin() + index + 1);
    return list;
}

} // namespace RecordingClipEdits
