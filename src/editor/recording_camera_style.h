#pragma once

#include "editor/recording_canvas.h"
#include "settings/recording_prefs.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The camera's style in an edited recording: shown or not, a corner or a free centre, its
// shape, size, rounding, shadow, border, mirror, background effect and whether it shrinks while
// the recording is zoomed in. Stored as an object with one key per field; reading is lenient
// field by field (a missing, null or mistyped value gives that field's default) and the value
// read is `cleaned`.
struct RecordingCameraStyle {
    enum class Position { topLeft, topRight, bottomLeft, bottomRight, free };

    bool shown = true;
    Position position = Position::free;
    RecordingCameraShape shape = RecordingCameraShape::circle;
    // Side as a share of the output frame's shorter side, 0.05…1.
    double size = 0.2;
    // Centre as shares of the frame's width and height from the top left, 0…1 (`free` only).
    double centreX = 0.15;
    double centreY = 0.8;
    // Rounding of the rounded square as a share of the side, 0.05…0.45.
    double corner = 0.22;
    // Drop shadow strength, 0…1.
    double shadow = 0;
    bool border = false;
    // Points, 1…20.
    double borderWidth = 3;
    RecordingColour borderColour{1, 1, 1, 1};
    bool mirror = false;
    RecordingCameraEffect effect = RecordingCameraEffect::none;
    bool shrinkDuringZooms = true;

    // Numbers compare by value, so a style holding a non-finite number equals none.
    bool operator==(const RecordingCameraStyle&) const = default;

    static bool isLeft(Position position);
    static bool isTop(Position position);
    static QString label(Position position);

    // A copy with every number in its range; a non-finite one takes its default.
    RecordingCameraStyle cleaned() const;

    // None only for a value that is not an object.
    static std::optional<RecordingCameraStyle> fromJson(const QJsonValue& value);
    // Every field, the colour in its own coding.
    QJsonObject toJson() const;
};

template <> struct EnumNames<RecordingCameraStyle::Position> {
    static constexpr std::array table{
        std::pair{RecordingCameraStyle::Position::topLeft, "topLeft"},
        std::pair{RecordingCameraStyle::Position::topRight, "topRight"},
        std::pair{RecordingCameraStyle::Position::bottomLeft, "bottomLeft"},
        std::pair{RecordingCameraStyle::Position::bottomRight, "bottomRight"},
        std::pair{RecordingCameraStyle::Position::free, "free"},
    };
};
