#include "editor/recording_clip.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace {

const char* speedSoundRaw(RecordingClip::SpeedSound value)
{
    return value == RecordingClip::SpeedSound::mute ? "mute" : "keepPitch";
}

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
    if (name)
        object.insert("name", *name);
    return object;
}

std::optional<RecordingClip> RecordingClip::fromJson(const QJsonObject& object)
{
    RecordingClip clip;
    const QJsonValue id = object.value("id");
    if (!id.isUndefined()) {
        // Only the plain 8-4-4-4-12 form, in either case (the nil identifier too); no braces.
        static const QRegularExpression plain(QStringLiteral(
            "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
        if (!id.isString() || !plain.match(id.toString()).hasMatch())
            return std::nullopt;
        clip.id = QUuid::fromString(id.toString());
    }
    const QJsonValue start = object.value("start");
    const QJsonValue end = object.value("end");
    if (!start.isDouble() || !end.isDouble())
        return std::nullopt;
    clip.start = start.toDouble();
    clip.end = end.toDouble();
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
    if (!readNumber("speed", &clip.speed) || !readFlag("muted", &clip.muted) ||
        !readFlag("hidePointer", &clip.hidePointer))
        return std::nullopt;
    const QJsonValue sound = object.value("speedSound");
    if (!sound.isUndefined()) {
        if (sound == QJsonValue("mute"))
            clip.speedSound = SpeedSound::mute;
        else if (sound != QJsonValue("keepPitch"))
            return std::nullopt;
    }
    const QJsonValue name = object.value("name");
    if (!name.isUndefined()) {
        if (!name.isString())
            return std::nullopt;
        clip.name = name.toString();
    }
    const QJsonValue transition = object.value("transition");
    if (!transition.isUndefined()) {
        if (!transition.isObject())
            return std::nullopt;
        const QJsonObject inner = transition.toObject();
        const QJsonValue kind = inner.value("kind");
        if (!kind.isUndefined()) {
            if (kind == QJsonValue("crossfade"))
                clip.transition.kind = RecordingTransition::Kind::crossfade;
            else if (kind == QJsonValue("fadeThroughBlack"))
                clip.transition.kind = RecordingTransition::Kind::fadeThroughBlack;
            else if (kind != QJsonValue("none"))
                return std::nullopt;
        }
        const QJsonValue duration = inner.value("duration");
        if (!duration.isUndefined()) {
            if (!duration.isDouble())
                return std::nullopt;
            clip.transition.duration = duration.toDouble();
        }
    }
    return clip;
}
