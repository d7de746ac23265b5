#pragma once

#include "recorder/recording_pointer_log.h"
#include "recorder/recording_timeline.h"

#include <QPointF>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

// A project's pointer track, "pointer.json": the cursor pictures the moves use, the pointer's
// moves and the button clicks, in seconds of the recording (the take's pauses cut out).
struct RecordingPointerTrack {
    struct Cursor {
        qint64 id = 0;
        // "cursors/<id>.png" inside the package.
        QString file;
        double hotX = 0;
        double hotY = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Cursor&) const = default;
    };
    // Stored as the array [t, x, y, cursor].
    struct Move {
        double t = 0;
        double x = 0;
        double y = 0;
        qint64 cursor = 0;
        bool operator==(const Move&) const = default;
    };
    struct Click {
        double t = 0;
        qint64 button = 0;
        bool down = false;
        double x = 0;
        double y = 0;
        bool operator==(const Click&) const = default;
    };

    std::vector<Cursor> cursors;
    std::vector<Move> moves;
    std::vector<Click> clicks;

    bool operator==(const RecordingPointerTrack&) const = default;

    struct Position {
        double x = 0;
        double y = 0;
        qint64 cursor = 0;
        bool operator==(const Position&) const = default;
    };
    // Where the pointer was at recording time `t`: the last move at or before it (of moves at
    // one time the last), led linearly towards the next move when that comes less than 0.1 s
    // later; the cursor is the earlier move's. None before the first move or without moves.
    // A binary search over the moves, which are kept by time.
    std::optional<Position> position(double t) const;

    // The largest pointer file read, some hours of moves, while a reading of the file takes up
    // to some thirty-five times its size; and the largest a recording of `seconds` makes: a move,
    // a click and a new cursor at every period of the fastest sampling
    // (`RecordingPointerRecorder::period`), never more than `largestFile`.
    static constexpr qint64 largestFile = qint64(16) << 20;
    static constexpr int mostSamplesPerSecond = 120;
    static qint64 largestFileFor(double seconds);

    // With "positions": "pixels", which files written before positions were video pixels lack.
    QByteArray encode() const;
    // Strict: every key required, a move exactly four numbers (the fourth whole); nothing when
    // anything is missing or of another type.
    static std::optional<RecordingPointerTrack> decode(const QByteArray& bytes);
    // The same, with the positions of a file in points made video pixels at `pixelsPerPoint`.
    static std::optional<RecordingPointerTrack> decode(const QByteArray& bytes, double pixelsPerPoint);

private:
    static std::optional<RecordingPointerTrack> fromObject(const QJsonObject& object);
};

// A project's key presses, "keys.json". A press names its layout only where it differs from the
// track's.
struct RecordingKeysTrack {
    struct Press {
        double t = 0;
        qint64 code = 0;
        QString characters;
        quint64 modifiers = 0;
        bool down = false;
        std::optional<QString> typed;
        std::optional<QString> layout;
        bool operator==(const Press&) const = default;
    };

    std::vector<Press> presses;
    std::optional<QString> layout;

    bool operator==(const RecordingKeysTrack&) const = default;

    // The largest file read, and the most presses taken from it (the first ones): hours of
    // typing, while a reading of the file takes some twelve times its size.
    static constexpr qint64 largestFile = qint64(16) << 20;
    static constexpr std::size_t mostPresses = 250'000;

    QByteArray encode() const;
    // None for bytes past `largestFile` or that are no key file.
    static std::optional<RecordingKeysTrack> decode(const QByteArray& bytes);
};

struct RecordingTarget;

// Where a display or area take's recorded rectangle lies (its top-left corner in global points,
// y down) and how many video pixels a point is across and down: a point p is at the pixel
// ((p.x - origin.x) * scaleX, (p.y - origin.y) * scaleY).
struct RecordingPointerGeometry {
    QPointF origin;
    double scaleX = 1;
    double scaleY = 1;

    bool operator==(const RecordingPointerGeometry&) const = default;

    // None for a window's take, a display that isn't found, or a rectangle without width or
    // height.
    static std::optional<RecordingPointerGeometry> of(const RecordingTarget& target);
};

// Maps a take's pointer log onto the joined recording: times through the take's time line,
// what fell into pauses or past the length left out.
namespace RecordingPointerMapping {

struct Tracks {
    RecordingPointerTrack pointer;
    RecordingKeysTrack keys;
};

// `entries` as RecordingPointerEntry::read gives them (by time, ties in file order).
Tracks tracks(const std::vector<RecordingPointerEntry>& entries, const RecordingTimeline& timeline,
              double length);

} // namespace RecordingPointerMapping
