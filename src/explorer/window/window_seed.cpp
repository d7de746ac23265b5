/*
 * Turns a window seed into JSON and back, refusing input it would not have written itself, apart
 * from the letter case of the id.
 */
#include "explorer/window/window_seed.h"

#include <QHashFunctions>
#include <QJsonValue>

namespace {

const QString idKey = QStringLiteral("id");
const QString pathKey = QStringLiteral("path");

} // namespace

QJsonObject WindowSeed::toJson() const
{
    QJsonObject object;
    object.insert(idKey, id.toString(QUuid::WithoutBraces));
    object.insert(pathKey, path);
    return object;
}

std::optional<WindowSeed> WindowSeed::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(idKey);
    const QJsonValue path = object.value(pathKey);
    if (!id.isString() || !path.isString())
        return std::nullopt;
    // Braced text may parse too, so the id is written out again and compared. That output is lower
    // case, hence the lowered input: "AB…" passes, "{ab…}" does not.
    const QUuid uuid = QUuid::fromString(id.toString());
    // Only the standard form: no braces, nothing around it.
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces) != id.toString().toLower())
        return std::nullopt;
    return WindowSeed{uuid, path.toString()};
}

size_t qHash(const WindowSeed& seed, size_t hashSeed)
{
    return qHashMulti(hashSeed, seed.id, seed.path);
}
