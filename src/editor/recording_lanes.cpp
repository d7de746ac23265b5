/*
 * Gathers the spans by id, then places the ids one at a time into rows that remember the spans
 * they already hold; a row's index becomes the id's lane, and the highest index gives the count.
 */
#include "editor/recording_lanes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace RecordingLanes {

QHash<QUuid, int> lanes(const std::vector<Span>& spans)
{
    // Each id's spans, the ids in order of their earliest start (ties: first seen).
    std::vector<QUuid> order;
    QHash<QUuid, std::vector<std::pair<double, double>>> byId;
    for (const Span& span : spans) {
        auto found = byId.find(span.id);
        if (found == byId.end()) {
            order.push_back(span.id);
            found = byId.insert(span.id, {});
        }
        found->push_back({span.start, span.end});
    }
    const auto earliest = [&byId](const QUuid& id) {
        double first = INFINITY;
        for (const auto& [start, end] : byId.value(id))
            first = std::min(first, start);
        return first;
    };
    // The hash has no dependable order, so ties rest on the first-seen order and a stable sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](const QUuid& a, const QUuid& b) { return earliest(a) < earliest(b); });
    const auto overlap = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
        // The margin absorbs rounding: 0–2 and 2–5 don't overlap, as 2 < 2 − 1e-9 is false.
        return a.first < b.second - 1e-9 && b.first < a.second - 1e-9;
    };
    std::vector<std::vector<std::pair<double, double>>> rows;
    QHash<QUuid, int> lane;
    for (const QUuid& id : order) {
        const std::vector<std::pair<double, double>>& mine = byId.value(id);
        std::size_t row = 0;
        // Every span is tested, so gaps get filled: with A at 0–2 and 6–8 and B at 1–3, C at 3–5
        // joins A in lane 0.
        for (; row < rows.size(); ++row) {
            const bool fits = std::none_of(mine.begin(), mine.end(), [&](const auto& span) {
                return std::any_of(rows[row].begin(), rows[row].end(),
                                   [&](const auto& other) { return overlap(span, other); });
            });
            if (fits)
                break;
        }
        if (row == rows.size())
            rows.emplace_back();
        rows[row].insert(rows[row].end(), mine.begin(), mine.end());
        lane.insert(id, int(row));
    }
    return lane;
}

int count(const QHash<QUuid, int>& lanes)
{
    int count = 1;
    // Rows open without gaps, so the highest lane plus one is the count.
    for (const int lane : lanes)
        count = std::max(count, lane + 1);
    return count;
}

} // namespace RecordingLanes
