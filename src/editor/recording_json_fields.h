#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Lenient reading of a stored object's fields: each keeps `into` unless the stored value has
// the field's type.
namespace RecordingJsonFields {

inline void readNumber(const QJsonObject& object, const char* key, double& into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        into = value.toDouble();
}

inline void readBool(const QJsonObject& object, const char* key, bool& into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool())
        into = value.toBool();
}

inline void readText(const QJsonObject& object, const char* key, QString& into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        into = value.toString();
}

} // namespace RecordingJsonFields
