/*
 * Turns clips into their stored JSON form and back, and gives the texts shown for transitions and
 * speeds. Writing cannot fail and puts every key but the name. Reading starts from a default clip,
 * overwrites what the object holds and stops at the first bad value. It checks types and known
 * texts only; ranges are left to `RecordingClipEdits::clips`.
 */
#include "editor/recording_clip.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace {

// These texts are the stored format: `fromJson` compares against the same ones, so both must
// change together.
const char* speedSoundRaw(RecordingClip::SpeedSound value)
{
    return value == RecordingClip::SpeedSound::mute ? "mute" : "keepPitch";
}

// Anything but the two named kinds is written as "none".
const char* transitionRaw(RecordingTransition::Kind kind)
{
    switch (kind) {
    case RecordingTransition::Kind::crossfade:
        return "crossfade";
    case RecordingTransition::Kind::fadeThroughBlack:
        return "fadeThroughBlack";
    case RecordingTransition::Kind::none:
        break;
    }
    return "none";
}

} // namespace

QString RecordingTransition::label(Kind kind)
{
    switch (kind) {
    case Kind::crossfade:
        return QCoreApplication::translate("RecordingTransition", "Crossfade");
    case Kind::fadeThroughBlack:
        return QCoreApplication::translate("RecordingTransition", "Fade through black");
    case Kind::none:
        break;
    }
    return QCoreApplication::translate("RecordingTransition", "No transition");
}

QString RecordingClip::speedText(double speed)
{
    // Whole speeds go through an integer, so 2 reads "2×"; the character added is the
    // multiplication sign.
    if (speed == std::round(speed))
        return QString::number(qint64(std::round(speed))) + QChar(0x00D7);
    // As "%g" writes it in the C locale: a French locale gives no decimal comma here.
    return QString::number(speed, 'g', 6) + QChar(0x00D7);
}

QJsonObject RecordingClip::toJson() const
{
    QJsonObject object{
        {"id", id.toString(QUuid::WithoutBraces).toUpper()},
        {"start", start},
        {"end", end},
        {"speed", speed},
        {"speedSound", speedSoundRaw(speedSound)},
        {"muted", muted},
        {"hidePointer", hidePointer},
        {"transition",
         QJsonObject{{"kind", transitionRaw(transition.kind)}, {"duration", transition.duration}}},
    };
    // Left out rather than written as null, which `fromJson` would refuse as not being text.
    if (name)
        object.insert("name", *name);
    return object;
}

// Unknown keys are passed over. A clip with start 5 and end 2 is read without complaint, since the
// two are not compared here. `why` is written only on failure.
std::optional<RecordingClip> RecordingClip::fromJson(const QJsonObject& object, QString* why)
{
    // Gives messages such as “start” is missing.
    const auto refuse = [why](const char* key, const char* what) -> std::optional<RecordingClip> {
        if (why)
            *why = QStringLiteral("“%1” %2").arg(QLatin1String(key), QString::fromUtf8(what));
        return std::nullopt;
    };
    // The default already carries a new random id, so an object without "id" gets a different one
    // at each reading.
    RecordingClip clip;
    const QJsonValue id = object.value("id");
    // Undefined means the key is absent. A null is a value of the wrong type and is refused, here
    // and for the other keys.
    if (!id.isUndefined()) {
        // Only the plain 8-4-4-4-12 form, in either case (the nil identifier too); no braces.
        static const QRegularExpression plain(QStringLiteral(
            "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
        if (!id.isString() || !plain.match(id.toString()).hasMatch())
            return refuse("id", "is not a UUID");
        clip.id = QUuid::fromString(id.toString());
    }
    // Pairs each key with the field it fills; when both are bad, "start" is the one named.
    for (const auto& [key, into] : {std::pair{"start", &clip.start}, std::pair{"end", &clip.end}}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return refuse(key, "is missing");
        if (!value.isDouble())
            return refuse(key, "is not a number");
        *into = value.toDouble();
    }
    // True also when the key is absent, leaving the default in place; false only for a wrong type.
    // `readFlag` works alike.
    auto readNumber = [&object](const char* key, double* into) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (!value.isDouble())
            return false;
        *into = value.toDouble();
        return true;
    };
    auto readFlag = [&object](const char* key, bool* into) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (!value.isBool())
            return false;
        *into = value.toBool();
        return true;
    };
    if (!readNumber("speed", &clip.speed))
        return refuse("speed", "is not a number");
    if (!readFlag("muted", &clip.muted))
        return refuse("muted", "is not true or false");
    if (!readFlag("hidePointer", &clip.hidePointer))
        return refuse("hidePointer", "is not true or false");
    const QJsonValue sound = object.value("speedSound");
    if (!sound.isUndefined()) {
        // "keepPitch" passes both tests and leaves the default. A value that is not text equals
        // neither and is refused.
        if (sound == QJsonValue("mute"))
            clip.speedSound = SpeedSound::mute;
        else if (sound != QJsonValue("keepPitch"))
            return refuse("speedSound", "is not “keepPitch” or “mute”");
    }
    const QJsonValue name = object.value("name");
    if (!name.isUndefined()) {
        if (!name.isString())
            return refuse("name", "is not text");
        clip.name = name.toString();
    }
    const QJsonValue transition = object.value("transition");
    if (!transition.isUndefined()) {
        if (!transition.isObject())
            return refuse("transition", "is not an object");
        const QJsonObject inner = transition.toObject();
        const QJsonValue kind = inner.value("kind");
        // Kind and duration are independent: a transition without a kind stays none but still
        // keeps its duration.
        if (!kind.isUndefined()) {
            if (kind == QJsonValue("crossfade"))
                clip.transition.kind = RecordingTransition::Kind::crossfade;
            else if (kind == QJsonValue("fadeThroughBlack"))
                clip.transition.kind = RecordingTransition::Kind::fadeThroughBlack;
            else if (kind != QJsonValue("none"))
                return refuse("transition.kind", "is not a kind of transition");
        }
        const QJsonValue duration = inner.value("duration");
        if (!duration.isUndefined()) {
            if (!duration.isDouble())
                return refuse("transition.duration", "is not a number");
            // Taken as it stands: 30 is read as 30, and the cut later limits it to 2 seconds or
            // less.
            clip.transition.duration = duration.toDouble();
        }
    }
    return clip;
}
