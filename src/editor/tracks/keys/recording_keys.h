#pragma once

#include "editor/recording_canvas.h"
#include "editor/recording_edit_state.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// The key-press overlay as a project keeps it: timed segments of key caps, the strokes each
// one shows, how they are made and how the caps look. Times are recording seconds.

// One key going down, as the overlay shows it.
struct RecordingKeyStroke {
    // Only the shift, control, option and command bits are kept.
    static constexpr std::uint64_t modifierMask = 0x1E0000;

    double t = std::numeric_limits<double>::quiet_NaN();
    qint64 code = -1;
    std::uint64_t modifiers = 0;
    QString text;

    // Doubles compared as numbers: a NaN time never equals anything.
    bool operator==(const RecordingKeyStroke&) const = default;

    // Never fails: each key read alone, its default when missing or unreadable.
    static RecordingKeyStroke fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// Key caps on screen from `start` to `end`.
struct RecordingKeySegment {
    QUuid id = QUuid::createUuid();
    double start = 0;
    double end = 0;
    std::vector<RecordingKeyStroke> keys;

    bool operator==(const RecordingKeySegment&) const = default;

    // The strokes on screen at `time`: those down by then (1e-9 s of slack), else the first
    // one alone, so a key a little after the start shows from the start.
    std::vector<RecordingKeyStroke> shown(double time) const;

    // None when "start" or "end" is missing or not a number, or the keys do not read; a
    // missing or unreadable id takes a new one.
    static std::optional<RecordingKeySegment> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

using RecordingKeySegmentList = std::vector<RecordingKeySegment>;

// Which presses become caps when segments are made.
enum class RecordingKeysMode { shortcuts, all };

namespace RecordingKeysModes {
inline constexpr std::array all{RecordingKeysMode::shortcuts, RecordingKeysMode::all};
QString raw(RecordingKeysMode mode);
QString label(RecordingKeysMode mode);
// "all" is all keys; anything else, shortcuts.
RecordingKeysMode fromJson(const QJsonValue& value);
} // namespace RecordingKeysModes

// How the caps look and where they sit.
struct RecordingKeysLook {
    enum class Place { topLeft, topCentre, topRight, bottomLeft, bottomCentre, bottomRight };
    static constexpr std::array places{Place::topLeft,    Place::topCentre,    Place::topRight,
                                       Place::bottomLeft, Place::bottomCentre, Place::bottomRight};

    // Empty: the system face.
    QString font;
    // Points on a frame whose shorter side is 1,080 pixels.
    double size = 40;
    // The letters are drawn opaque: the alpha is kept and not used.
    RecordingColour colour{1, 1, 1, 1};
    // The caps are drawn with `backgroundOpacity` in place of this alpha.
    RecordingColour backgroundColour{0.07, 0.07, 0.09, 1};
    double backgroundOpacity = 0.82;
    Place place = Place::bottomRight;
    double fade = 0.15;
    // Seconds a segment lasts after its last key.
    double stay = 1.5;
    bool modifierSymbols = true;
    bool specialSymbols = true;

    bool operator==(const RecordingKeysLook&) const = default;

    static QString raw(Place place);
    static bool isTop(Place place) { return place == Place::topLeft || place == Place::topCentre || place == Place::topRight; }

    // Every number finite and in range: size 16…120 (40), stay 0.3…5 (1.5), fade 0…1 (0.15),
    // opacity 0…1 (0.82); a colour with a component not finite becomes the field's default.
    RecordingKeysLook cleaned() const;

    // Never fails on a field; none only when the value is not an object. Not clamped.
    static std::optional<RecordingKeysLook> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

size_t qHash(const RecordingKeysLook& look, size_t seed = 0);

// The key overlay's track.
struct RecordingKeysEdits {
    static constexpr double defaultGrouping = 0.6;

    RecordingKeySegmentList segments;
    bool shown = false;
    bool hidden = false;
    RecordingKeysMode mode = RecordingKeysMode::shortcuts;
    // Seconds of pause that start a new segment, 0.2…2 once cleaned.
    double grouping = defaultGrouping;
    RecordingKeysLook look;
    // Changed by hand since the segments were last made.
    bool edited = false;

    bool operator==(const RecordingKeysEdits&) const = default;

    // The segments cleaned for a recording of `recording` seconds, the look cleaned and the
    // grouping in range.
    RecordingKeysEdits cleaned(double recording) const;

    // Each key read alone; one unreadable segment leaves the whole list out. None only when
    // the value is not an object.
    static std::optional<RecordingKeysEdits> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // The track as the editor's effects keep it, and back.
    static RecordingKeysEdits fromTrack(const RecordingTrack& track);
    RecordingTrack toTrack() const;
};

// Pure edits of a segment list. Each gives the new list, or none when it does not apply.
namespace RecordingKeySegmentEdits {
// Segments with finite times, by start, none overlapping the one before, within 0 and
// `recording`, at least 0.2 s long, keeping only strokes with a finite time and something to
// show (a named key or a text), by time; segments left without strokes are dropped.
RecordingKeySegmentList cleaned(const RecordingKeySegmentList& segments, double recording);
// The list without every segment of that id.
std::optional<RecordingKeySegmentList> remove(const RecordingKeySegmentList& segments, const QUuid& id);
// The segment of that id and its strokes shifted by `by` seconds, stopped by its neighbours,
// 0 and `recording`; none when it does not move. `segments` ordered without overlap.
std::optional<RecordingKeySegmentList> move(const RecordingKeySegmentList& segments, const QUuid& id,
                                            double by, double recording);
} // namespace RecordingKeySegmentEdits
