#pragma once

#include "editor/recording_canvas.h"
#include "editor/recording_edit_state.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

// Masks as a project keeps them: boxes of the recorded picture blurred, pixelated, covered or
// spotlit for a stretch of recording time, standing still or moving between key points.
// Places are fractions of the recorded picture, origin top left; lengths that are not
// fractions are points of the recorded picture; times are recording seconds.

enum class RecordingMaskKind { blur, pixelate, solid, spotlight };
enum class RecordingMaskShape { rectangle, ellipse };
enum class RecordingMaskMotion { linear, smooth };

// The stored texts and titles of the three choices. Reading never fails: a text that names
// no case, or a value that is not text, is the first case.
namespace RecordingMaskChoices {
inline constexpr std::array kinds{RecordingMaskKind::blur, RecordingMaskKind::pixelate,
                                  RecordingMaskKind::solid, RecordingMaskKind::spotlight};
inline constexpr std::array shapes{RecordingMaskShape::rectangle, RecordingMaskShape::ellipse};
inline constexpr std::array motions{RecordingMaskMotion::linear, RecordingMaskMotion::smooth};

QString raw(RecordingMaskKind kind);
QString raw(RecordingMaskShape shape);
QString raw(RecordingMaskMotion motion);
// Translated each time they are read.
QString label(RecordingMaskKind kind);
QString label(RecordingMaskShape shape);
QString label(RecordingMaskMotion motion);
RecordingMaskKind kindFromJson(const QJsonValue& value);
RecordingMaskShape shapeFromJson(const QJsonValue& value);
RecordingMaskMotion motionFromJson(const QJsonValue& value);
} // namespace RecordingMaskChoices

// A box of the picture: a quarter of it in its centre unless set.
struct RecordingMaskPlace {
    double x = 0.375;
    double y = 0.375;
    double width = 0.25;
    double height = 0.25;

    bool operator==(const RecordingMaskPlace&) const = default;

    // Width and height in [0.005, 1]; at least 0.005 of the box inside the picture on each
    // axis; a value that is not finite takes its default (a box centred on that axis).
    RecordingMaskPlace cleaned() const;

    // Each field read alone, its default when missing or unreadable; none for a value that
    // is not an object.
    static std::optional<RecordingMaskPlace> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// Where a moving mask is at a recording time.
struct RecordingMaskKey {
    double time = 0;
    RecordingMaskPlace place;

    bool operator==(const RecordingMaskKey&) const = default;

    // None without a number "time" or an object "place".
    static std::optional<RecordingMaskKey> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

struct RecordingMask {
    QUuid id = QUuid::createUuid();
    // In effect from `start` (included) to `end` (not included).
    double start = 0;
    double end = 0;
    RecordingMaskKind kind = RecordingMaskKind::blur;
    RecordingMaskShape shape = RecordingMaskShape::rectangle;
    // The corner radius of a rectangle, points.
    double radius = 0;
    // The box of a mask without key points.
    RecordingMaskPlace place;
    // Sorted by time; while not empty, the box comes from them alone.
    std::vector<RecordingMaskKey> keys;
    RecordingMaskMotion motion = RecordingMaskMotion::linear;
    // The soft edge's width, points.
    double feather = 0;
    // A blur's strength, 0 to 1.
    double blur = 0.5;
    // A pixelation's block side, points.
    double blockSize = 12;
    // A solid mask's colour; drawn opaque.
    RecordingColour colour{0, 0, 0, 1};
    // How far a spotlight darkens the rest, 0 not at all.
    double dim = 0.6;

    bool operator==(const RecordingMask&) const = default;

    // The box at recording time `time`: `place` without key points; the first or last key's
    // box before the first or after the last (and for a time that is not a number); between
    // two keys, eased by `motion`. Allocates nothing.
    RecordingMaskPlace placeAt(double time) const;
    // The index of the key point nearest `time` no further than `tolerance` seconds away (the
    // earlier of two as near); none when there is none.
    std::optional<std::size_t> key(double time, double tolerance) const;

    // None without numbers "start" and "end"; every other key read alone, its default when
    // missing or unreadable. Key points that do not read are left out.
    static std::optional<RecordingMask> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

using RecordingMaskList = std::vector<RecordingMask>;

// The masks of a project and its row's two switches: `shown` keeps the row on the timeline
// while empty, `hidden` leaves every mask out of the preview and the export.
struct RecordingMaskTrack {
    RecordingMaskList masks;
    bool shown = false;
    bool hidden = false;

    bool operator==(const RecordingMaskTrack&) const = default;

    // The stored track as the edit state holds it; masks that do not read are left out.
    static RecordingMaskTrack fromTrack(const RecordingTrack& track);
    RecordingTrack toTrack() const;
};

namespace RecordingMaskEdits {
// The list brought into range against a recording of `recording` seconds: masks with times
// that are not finite or shorter than 0.3 s once cut to the recording are dropped; places,
// lengths and colours clamped; key points that are not finite dropped, the rest sorted and
// those within 1e-6 s of the one before merged into it (the later one wins).
RecordingMaskList cleaned(const RecordingMaskList& masks, double recording);
} // namespace RecordingMaskEdits
