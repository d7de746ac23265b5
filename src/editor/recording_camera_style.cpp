/*
 * Turns the camera style into JSON and back, and brings its numbers into range. Reading starts
 * from a default style, replaces the fields the object holds in a usable form, and passes the
 * result through `cleaned`, so one bad field never costs the others. Writing does no cleaning: it
 * stores the fields as they stand.
 */
#include "editor/recording_camera_style.h"

#include "editor/recording_json_fields.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The finite test comes first because std::clamp lets a NaN through. Infinity also takes the
// fallback, not the nearer bound: a size of 3 becomes 1, an infinite size 0.2.
double within(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// The case stored under the value's text; `fallback` for any other text or a value that is
// not text.
template <class E> E enumerated(const QJsonValue& value, E fallback)
{
    return value.isString() ? fromRawValue<E>(value.toString()).value_or(fallback) : fallback;
}

using RecordingJsonFields::readBool;
using RecordingJsonFields::readNumber;

} // namespace

// False for `free` as well as for the right corners, so false alone does not mean right; `isTop`
// does the same for the bottom.
bool RecordingCameraStyle::isLeft(Position position)
{
    return position == Position::topLeft || position == Position::bottomLeft;
}

bool RecordingCameraStyle::isTop(Position position)
{
    return position == Position::topLeft || position == Position::topRight;
}

QString RecordingCameraStyle::label(Position position)
{
    switch (position) {
    case Position::topLeft:
        return QCoreApplication::translate("RecordingCamera", "Top left");
    case Position::topRight:
        return QCoreApplication::translate("RecordingCamera", "Top right");
    case Position::bottomLeft:
        return QCoreApplication::translate("RecordingCamera", "Bottom left");
    case Position::bottomRight:
        return QCoreApplication::translate("RecordingCamera", "Bottom right");
    case Position::free:
        return QCoreApplication::translate("RecordingCamera", "Free");
    }
    return {};
}

RecordingCameraStyle RecordingCameraStyle::cleaned() const
{
    // The fallbacks come from the member initialisers, so a changed default applies here too. The
    // enums, flags and border colour are copied untouched.
    const RecordingCameraStyle defaults;
    RecordingCameraStyle copy = *this;
    copy.size = within(size, 0.05, 1, defaults.size);
    copy.centreX = within(centreX, 0, 1, defaults.centreX);
    copy.centreY = within(centreY, 0, 1, defaults.centreY);
    copy.corner = within(corner, 0.05, 0.45, defaults.corner);
    copy.shadow = within(shadow, 0, 1, defaults.shadow);
    copy.borderWidth = within(borderWidth, 1, 20, defaults.borderWidth);
    return copy;
}

std::optional<RecordingCameraStyle> RecordingCameraStyle::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    RecordingCameraStyle style;
    readBool(object, "shown", style.shown);
    // The fallbacks given to `enumerated` repeat the struct's initialisers by hand; a default
    // changed in one place must be changed in both.
    style.position = enumerated(object.value(QLatin1String("position")), Position::free);
    style.shape = enumerated(object.value(QLatin1String("shape")), RecordingCameraShape::circle);
    readNumber(object, "size", style.size);
    readNumber(object, "centreX", style.centreX);
    readNumber(object, "centreY", style.centreY);
    readNumber(object, "corner", style.corner);
    readNumber(object, "shadow", style.shadow);
    readBool(object, "border", style.border);
    readNumber(object, "borderWidth", style.borderWidth);
    // A colour is taken whole or not at all; an unreadable one leaves the default white.
    if (const std::optional<RecordingColour> colour =
            RecordingColour::fromJson(object.value(QLatin1String("borderColour"))))
        style.borderColour = *colour;
    readBool(object, "mirror", style.mirror);
    style.effect = enumerated(object.value(QLatin1String("effect")), RecordingCameraEffect::none);
    readBool(object, "shrinkDuringZooms", style.shrinkDuringZooms);
    // The numbers were read without a range check, so this step gives callers their guaranteed
    // ranges.
    return style.cleaned();
}

QJsonObject RecordingCameraStyle::toJson() const
{
    return QJsonObject{{"shown", shown},
                       {"position", rawValue(position)},
                       {"shape", rawValue(shape)},
                       {"size", size},
                       {"centreX", centreX},
                       {"centreY", centreY},
                       {"corner", corner},
                       {"shadow", shadow},
                       {"border", border},
                       {"borderWidth", borderWidth},
                       {"borderColour", borderColour.toJson()},
                       {"mirror", mirror},
                       {"effect", rawValue(effect)},
                       {"shrinkDuringZooms", shrinkDuringZooms}};
}
