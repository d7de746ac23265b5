/*
 * Moves framings between their typed form and the JSON record held in a saved look. Making a look
 * encodes the framing, while choosing one for a new screenshot goes from the default id to the
 * matching look and decodes its record afresh.
 */
#include "markup/snap_looks.h"

#include "markup/framing_coding.h"
#include "settings/capture_prefs.h"
#include "settings/json_coding.h"

namespace SnapLooks {

std::optional<Framing> framingOf(const SnapLook& look, QString* error)
{
    return decodeJson<Framing>(QJsonValue(look.framing), error);
}

SnapLook make(const QString& name, const Framing& framing)
{
    // A framing whose numbers are not numbers has no stored form; it is kept as the plain one.
    const QJsonValue record = encodeJson(framing);
    return {QUuid::createUuid(), name,
            record.isObject() ? record.toObject() : encodeJson(Framing()).toObject()};
}

std::optional<Framing> forNewScreenshot(const CapturePrefs& prefs)
{
    if (!prefs.defaultLook)
        return std::nullopt;
    for (const SnapLook& look : prefs.looks) {
        if (look.id == *prefs.defaultLook)
            return framingOf(look);
    }
    return std::nullopt;
}

void remove(CapturePrefs& prefs, const QUuid& id)
{
    prefs.looks.removeIf([&](const SnapLook& look) { return look.id == id; });
    // An empty default never equals an id, so it stays empty here.
    if (prefs.defaultLook == id)
        prefs.defaultLook.reset();
}

} // namespace SnapLooks
