#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"
#include "recorder/recording_zoom.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

using RecordingZooms = std::vector<RecordingZoom>;

namespace RecordingZoomModes {
// "Follow the pointer", "Fixed point", in the current language.
QString label(RecordingZoom::Mode mode);
constexpr RecordingZoom::Mode all[] = {RecordingZoom::Mode::followPointer, RecordingZoom::Mode::fixedPoint};
} // namespace RecordingZoomModes

// The zoom track of a project as the editor reads it: its zooms in recording seconds, whether
// its row stays on the timeline while empty and whether the zooms are switched off.
struct RecordingZoomTrack {
    RecordingZooms zooms;
    bool shown = false;
    bool hidden = false;

    bool operator==(const RecordingZoomTrack&) const = default;

    // One stored zoom read key by key, each missing or unreadable field its default (a new
    // id, amount 2, following the pointer, centred, smooth); none without a numeric start and
    // end.
    static std::optional<RecordingZoom> readZoom(const QJsonValue& value);
    // Each key alone; a zoom that cannot be read leaves the whole list empty.
    static RecordingZoomTrack fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // The track as the editor's effects keep it, and back.
    static RecordingZoomTrack fromTrack(const RecordingTrack& track);
    RecordingTrack toTrack() const;
    static QJsonArray encoded(const RecordingZooms& zooms);
};

// One zoom cut to one placed clip, in output seconds: what the zoom row draws as a bar.
struct RecordingZoomPiece {
    RecordingZoom zoom;
    int clip = 0;
    double start = 0;
    double end = 0;
    double speed = 1;

    bool operator==(const RecordingZoomPiece&) const = default;

    // "<ID>-<clip>": the bar among the zoom row's bars (the popover's key).
    QString key() const;

    // The output time of recording time `t` inside `placed`, after the holds frozen before it.
    static double outputTime(const RecordingCut::Placed& placed, double t);
    // Every zoom's overlap with every placed clip longer than 1 ms, by clip, then by zoom.
    static std::vector<RecordingZoomPiece> pieces(const RecordingZooms& zooms, const RecordingCut& cut);
    // The output times of the recording times (clicks) each placed clip plays, clip by clip.
    static std::vector<double> marks(const std::vector<double>& times, const RecordingCut& cut);
};

// The zoom rules beside the recorder's `find` and `amount`: pure functions of a zoom list kept
// ordered by start, apart, inside the recording and 0.3 s long at least. Those that give a list
// give none when the edit does not apply or changes nothing.
namespace RecordingZoomEdits {

// The shortest zoom.
constexpr double shortest = 0.3;

// Stored zooms made valid for a recording of `recording` seconds: non-finite spans dropped,
// sorted, each cut to begin where the one kept before it ends and to end in the recording,
// those left shorter than 0.3 s dropped; amount in 1.1…4 (2 when not a number), x and y in
// 0…1 (0.5 when not a number).
RecordingZooms cleaned(const RecordingZooms& zooms, double recording);
// The free span [lower, upper] around recording time `t`; none inside a zoom.
std::optional<std::pair<double, double>> room(const RecordingZooms& zooms, double t, double recording);
// The zoom shifted by `by` seconds as far as its neighbours and the recording let it.
std::optional<RecordingZooms> move(const RecordingZooms& zooms, const QUuid& id, double by, double recording);
std::optional<RecordingZooms> remove(const RecordingZooms& zooms, const QUuid& id);
// Every zoom a fixed-point zoom on that zoom's point.
std::optional<RecordingZooms> usePointForAll(const RecordingZooms& zooms, const QUuid& id);

} // namespace RecordingZoomEdits
