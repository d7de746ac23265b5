#pragma once

#include "settings/enum_names.h"

#include <QJsonObject>
#include <QUuid>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// One zoom of a project's zoom track, stored in the edits under "zoom" → "zooms": recording
// seconds [start, end), the factor (the view shows 1/amount of the cropped recording's width
// and height), whether the view follows the recorded pointer or stays centred on x, y
// (fractions 0…1 of the recording's width and height), and whether the zoom plan eases it.
struct RecordingZoom {
    enum class Mode { followPointer, fixedPoint };

    QUuid id = QUuid::createUuid();
    double start = 0;
    double end = 0;
    double amount = 2;
    Mode mode = Mode::followPointer;
    double x = 0.5;
    double y = 0.5;
    bool smooth = true;

    bool operator==(const RecordingZoom&) const = default;

    // The stored form, the id upper case.
    QJsonObject toJson() const;
    // Strict: every key required with its type; an unknown mode fails.
    static std::optional<RecordingZoom> fromJson(const QJsonObject& object);
};
template <> struct EnumNames<RecordingZoom::Mode> {
    static constexpr std::array table{
        std::pair{RecordingZoom::Mode::followPointer, "followPointer"},
        std::pair{RecordingZoom::Mode::fixedPoint, "fixedPoint"},
    };
};

namespace RecordingZoomEdits {

// The zoom factor of a zoom setting: 2 when it is not a number, else within 1.1…4.
double amount(double setting);

// A clip's stretch of the recording, [start, end) in recording seconds.
struct ClipRange {
    double start = 0;
    double end = 0;
};

struct Found {
    // The whole new list, sorted by start.
    std::vector<RecordingZoom> zooms;
    int added = 0;
};

// Zooms around the clicks: the finite click times inside some clip are sorted and grouped (a
// click less than 2 s after the group's last one joins it); each group proposes a zoom from
// 0.6 s before its first click to 1 s after its last, within [0, recording]. A proposal at
// least 0.3 s long that overlaps no zoom already listed (found ones included) is added,
// following the pointer, centred, smooth, with the given amount. The existing zooms stay.
Found find(const std::vector<double>& presses, const std::vector<ClipRange>& clips,
           const std::vector<RecordingZoom>& existing, double recording, double amount);

} // namespace RecordingZoomEdits
