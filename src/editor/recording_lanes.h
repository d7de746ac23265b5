#pragma once

#include <QHash>
#include <QUuid>

#include <vector>

// The lanes of a timeline row whose items may overlap in time (texts, masks, images): an item
// cut into several spans (one per clip it shows in) keeps all of them in one lane.
namespace RecordingLanes {
struct Span {
    QUuid id;
    double start = 0;
    double end = 0;
};
// A lane from 0 for every id, so that spans in one lane never overlap (touching is allowed):
// ids in order of their earliest start, each in the lowest lane that takes all its spans.
QHash<QUuid, int> lanes(const std::vector<Span>& spans);
// How many lanes `lanes` fills: at least one, for a row with nothing in it.
int count(const QHash<QUuid, int>& lanes);
} // namespace RecordingLanes
