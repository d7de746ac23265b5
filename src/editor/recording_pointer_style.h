#pragma once

#include "editor/recording_canvas.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// How the recorded pointer is redrawn in the edited video: which picture, how large, how its
// motion is smoothed, what a click looks like, whether it leans with speed, hides when still or
// blurs with motion. Stored in the project's edits under "pointer"; read key by key, every
// missing or unreadable key giving its default, and `cleaned` where it is put to use.
struct RecordingPointerStyle {
    enum class Shape { asRecorded, macArrow, pcArrow, dot };
    enum class Smoothing { precise, fluid, gentle, floaty, custom };
    enum class ClickEffect { none, ring, ripple };

    static constexpr std::array shapes{Shape::asRecorded, Shape::macArrow, Shape::pcArrow, Shape::dot};
    static constexpr std::array smoothings{Smoothing::precise, Smoothing::fluid, Smoothing::gentle,
                                           Smoothing::floaty, Smoothing::custom};
    static constexpr std::array clickEffects{ClickEffect::none, ClickEffect::ring, ClickEffect::ripple};

    // The damped spring that pulls the drawn pointer towards the recorded one: m·a = k·(T − p) −
    // c·v. No spring means the pointer follows the recording exactly. Compared field by field,
    // exactly, so a field that is not a number never matches.
    struct Spring {
        double stiffness = 0; // k
        double damping = 0;   // c
        double mass = 1;      // m
        bool operator==(const Spring&) const = default;
    };

    Shape shape = Shape::asRecorded;
    double size = 1; // 1 is the picture's natural size
    Smoothing smoothing = Smoothing::fluid;
    // The custom spring's sliders, 0 … 1.
    double stiffness = 0.5;
    double damping = 0.5;
    double weight = 0.5;
    ClickEffect clickEffect = ClickEffect::none;
    RecordingColour clickColour{0.45, 0.3, 0.98, 1};
    double tilt = 0;
    bool hideWhenStill = false;
    double stillDelay = 3; // seconds
    bool motionBlur = false;

    bool operator==(const RecordingPointerStyle&) const = default;

    // Every number held to its range: size 0.5 … 3, the sliders 0 … 1, tilt 0 … 0.3, the still
    // delay 1 … 10 s, the click colour's channels 0 … 1; one that is not a number gives its
    // default.
    RecordingPointerStyle cleaned() const;
    // The spring of the smoothing; none for precise. The custom spring reads the sliders as
    // they are stored, so callers pass a cleaned style.
    std::optional<Spring> spring() const;
    // Sets the smoothing; going from a preset to custom first sets the sliders to the place
    // that gives the preset's spring (precise counting as k 2000, ratio 1, m 0.5).
    void choose(Smoothing to);

    // All twelve keys, each named as its field.
    QJsonObject toJson() const;
    // Key by key; none only for a value that is not an object.
    static std::optional<RecordingPointerStyle> fromJson(const QJsonValue& value);
    // The stored style of the project's edits: the defaults for anything unreadable.
    static RecordingPointerStyle stored(const QJsonObject& object);

    static QString raw(Shape shape);
    static QString raw(Smoothing smoothing);
    static QString raw(ClickEffect effect);
    static QString label(Shape shape);
    static QString label(Smoothing smoothing);
    static QString label(ClickEffect effect);
};
