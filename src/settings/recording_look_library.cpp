#include "settings/recording_look_library.h"

#include "settings/json_coding.h"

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
    {
        CodingScope scope(context, QStringLiteral("saved"));
        const QJsonValue saved = object.value(QStringLiteral("saved"));
        if (!saved.isUndefined()) {
            if (!saved.isArray()) {
                context.fail(QStringLiteral("expected an array"));
                return std::nullopt;
            }
            for (const QJsonValue& look : saved.toArray()) {
                if (look.isObject())
                    library.saved.append(look.toObject());
            }
        }
    }
    CodingScope scope(context, QStringLiteral("forNewRecordings"));
    const QJsonValue choice = object.value(QStringLiteral("forNewRecordings"));
    if (!choice.isUndefined() && !choice.isNull()) {
        library.forNewRecordings = Coding<QUuid>::decode(choice, context);
        if (!library.forNewRecordings)
            return std::nullopt;
    }
    return library;
}
