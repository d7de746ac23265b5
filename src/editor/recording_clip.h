#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

// How one clip passes into the next: kind and its wished length in output seconds (the cut
// clamps it to fit both neighbours).
struct RecordingTransition {
    enum class Kind { none, crossfade, fadeThroughBlack };

    Kind kind = Kind::none;
    double duration = 0.5;

    bool operator==(const RecordingTransition&) const = default;

    // "No transition", "Crossfade", "Fade through black".
    static QString label(Kind kind);
};

// One stretch of the recording on the edited time line: recording seconds [start, end), played
// at `speed`, with its sound and pointer options, an optional name and the transition into the
// next clip.
struct RecordingClip {
    enum class SpeedSound { keepPitch, mute };

    QUuid id = QUuid::createUuid();
    double start = 0;
    double end = 0;
    double speed = 1;
    SpeedSound speedSound = SpeedSound::keepPitch;
    bool muted = false;
    bool hidePointer = false;
    std::optional<QString> name;
    RecordingTransition transition;

    bool operator==(const RecordingClip&) const = default;

    // The speeds offered, slowest first.
    static constexpr std::array<double, 10> speeds{0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4, 8};
    // "1×", "0.25×", "1.5×".
    static QString speedText(double speed);

    // The stored form: the id upper case, "name" only when there is one.
    QJsonObject toJson() const;
    // "start" and "end" required; anything else takes its default when absent. A value of
    // the wrong type or an unknown raw value fails, `why` (may be null) naming the key.
    static std::optional<RecordingClip> fromJson(const QJsonObject& object, QString* why = nullptr);
};

using RecordingClips = std::vector<RecordingClip>;
