/*
 * Converts a framing to JSON and back. Two tables drive it: one pairs each background kind with
 * its stored name, the other pairs each framing member with its key, and both directions walk the
 * same tables. The whole framing goes through the field table, which hands the nested values to
 * their own coders. The background needs hand-written code because its payload depends on the
 * kind.
 */
#include "markup/framing_coding.h"

#include "settings/json_coding.h"

namespace {

using BackgroundKind = Framing::Background::Kind;

// Encoding and decoding both look names up here, so a changed name makes backgrounds already
// stored under the old one fail to decode.
constexpr std::array backgroundCases{
    std::pair{BackgroundKind::none, "none"},           std::pair{BackgroundKind::color, "color"},
    std::pair{BackgroundKind::gradient, "gradient"},   std::pair{BackgroundKind::image, "image"},
    std::pair{BackgroundKind::wallpaper, "wallpaper"},
};

// A member missing from this table is neither written nor read back, and would silently return to
// its default after a round trip.
const auto framingFields = std::tuple{
    field("background", &Framing::background), field("blur", &Framing::blur),
    field("padding", &Framing::padding),       field("cornerRadius", &Framing::cornerRadius),
    field("corners", &Framing::corners),       field("shadow", &Framing::shadow),
    field("border", &Framing::border),         field("format", &Framing::format),
};

} // namespace

// Writes one key for the kind, with only that kind's value inside: gradient 2 becomes {"gradient":
// {"_0": 2}}, while wallpaper becomes {"wallpaper": {}}. Values belonging to other kinds are
// dropped.
QJsonValue Coding<Framing::Background>::encode(const Framing::Background& value,
                                               CodingContext& context)
{
    QJsonObject payload;
    switch (value.kind) {
    case BackgroundKind::color: {
        CodingScope scope(context, QStringLiteral("color"));
        payload.insert(QStringLiteral("_0"), Coding<RGBA>::encode(value.color, context));
        break;
    }
    case BackgroundKind::gradient:
        payload.insert(QStringLiteral("_0"), value.gradient);
        break;
    case BackgroundKind::image:
        payload.insert(QStringLiteral("_0"), value.image);
        break;
    case BackgroundKind::none:
    case BackgroundKind::wallpaper:
        break;
    }
    for (const auto& [kind, name] : backgroundCases) {
        if (kind == value.kind)
            return QJsonObject{{QString::fromLatin1(name), payload}};
    }
    // Reached only for a kind the table doesn't list, which is stored as no background.
    return QJsonObject{{QStringLiteral("none"), QJsonObject()}};
}

std::optional<Framing::Background> Coding<Framing::Background>::decode(const QJsonValue& json,
                                                                       CodingContext& context)
{
    if (!json.isObject()) {
        context.fail(QStringLiteral("expected an object"));
        return std::nullopt;
    }
    context.tookWhole();
    const QJsonObject object = json.toObject();
    // Exactly one known case key; unknown keys beside it are ignored.
    const char* found = nullptr;
    Framing::Background background;
    // The scan runs through the whole table instead of stopping at the first match, since that is
    // how an object holding both "color" and "image" is noticed and refused.
    for (const auto& [kind, name] : backgroundCases) {
        if (!object.contains(QLatin1String(name)))
            continue;
        if (found) {
            context.fail(QStringLiteral("more than one case"));
            return std::nullopt;
        }
        found = name;
        background.kind = kind;
    }
    if (!found) {
        context.fail(QStringLiteral("no known case"));
        return std::nullopt;
    }
    const QString key = QString::fromLatin1(found);
    // Opened only once the case is known, so that failures from here on are reported inside that
    // key.
    CodingScope scope(context, key);
    const QJsonValue payloadValue = object.value(key);
    if (!payloadValue.isObject()) {
        context.fail(QStringLiteral("expected an object"));
        return std::nullopt;
    }
    const QJsonObject payload = payloadValue.toObject();
    // These two kinds still need an object under their key, but whatever it holds is ignored.
    if (background.kind == BackgroundKind::none || background.kind == BackgroundKind::wallpaper)
        return background;
    CodingScope inner(context, QStringLiteral("_0"));
    if (!payload.contains(QStringLiteral("_0"))) {
        context.fail(QStringLiteral("missing"));
        return std::nullopt;
    }
    const QJsonValue value = payload.value(QStringLiteral("_0"));
    switch (background.kind) {
    case BackgroundKind::color: {
        const std::optional<RGBA> colour = Coding<RGBA>::decode(value, context);
        if (!colour)
            return std::nullopt;
        background.color = *colour;
        break;
    }
    case BackgroundKind::gradient: {
        const std::optional<qint64> index = decodeWholeNumber(value, context);
        if (!index)
            return std::nullopt;
        // Any index is kept: drawing takes the nearest preset.
        background.gradient = *index;
        break;
    }
    case BackgroundKind::image: {
        const std::optional<QString> name = Coding<QString>::decode(value, context);
        if (!name)
            return std::nullopt;
        background.image = *name;
        break;
    }
    // Both kinds have returned above; they are listed to keep the switch complete.
    case BackgroundKind::none:
    case BackgroundKind::wallpaper:
        break;
    }
    return background;
}

QJsonValue Coding<Framing>::encode(const Framing& value, CodingContext& context)
{
    return encodeFields(value, framingFields, context);
}

std::optional<Framing> Coding<Framing>::decode(const QJsonValue& json, CodingContext& context)
{
    return decodeFields(json, framingFields, context);
}
