#include "settings/recording_look_library.h"

#include "settings/json_coding.h"

#include <QSet>

QJsonValue Coding<RecordingLookLibrary>::encode(const RecordingLookLibrary& value,
                                                CodingContext& context)
{
    QJsonObject object;
    QJsonArray saved;
    for (const QJsonObject& look : value.saved)
        saved.append(look);
    object.insert(QStringLiteral("saved"), saved);
    if (value.forNewRecordings) {
        CodingScope scope(context, QStringLiteral("forNewRecordings"));
        object.insert(QStringLiteral("forNewRecordings"),
                      Coding<QUuid>::encode(*value.forNewRecordings, context));
    } else {
        object.insert(QStringLiteral("forNewRecordings"), QJsonValue::Null);
    }
    return object;
}

std::optional<RecordingLookLibrary> Coding<RecordingLookLibrary>::decode(const QJsonValue& json,
                                                                         CodingContext& context)
{
    if (!json.isObject()) {
        context.fail(QStringLiteral("expected an object"));
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    RecordingLookLibrary library;
    // A damaged look never costs the others: what is not an object is left out, a look without
    // a readable id gets a new one, and a later look with an id seen before is dropped.
    QSet<QUuid> seen;
    for (const QJsonValue& stored : object.value(QStringLiteral("saved")).toArray()) {
        if (!stored.isObject())
            continue;
        QJsonObject look = stored.toObject();
        QUuid id = QUuid::fromString(look.value(QStringLiteral("id")).toString());
        if (id.isNull()) {
            id = QUuid::createUuid();
            look.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper());
        }
        if (seen.contains(id))
            continue;
        seen.insert(id);
        library.saved.append(look);
    }
    // A mark that does not read, or names no saved look, is no mark.
    const QUuid mark = QUuid::fromString(object.value(QStringLiteral("forNewRecordings")).toString());
    if (!mark.isNull() && seen.contains(mark))
        library.forNewRecordings = mark;
    return library;
}
