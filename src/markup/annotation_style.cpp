/*
 * Turns an annotation style into an ordered list of key and value pairs, and a stored map back
 * into a style. Decoding sends each key through one of two typed lookups and stops at the first
 * failure, so the error describes that key alone and no half-filled style gets out.
 */
#include "markup/annotation_style.h"

namespace {

template <class E>
std::optional<E> storedName(const QVariantMap& record, const char* key, QString* error)
{
    const auto it = record.constFind(QLatin1String(key));
    if (it == record.cend()) {
        if (error)
            *error = QStringLiteral("Missing key \"%1\"").arg(QLatin1String(key));
        return std::nullopt;
    }
    // The type is tested first because toString() would also turn a number or a boolean into text.
    if (it->typeId() != QMetaType::QString) {
        if (error)
            *error = QStringLiteral("Expected a string for \"%1\"").arg(QLatin1String(key));
        return std::nullopt;
    }
    const std::optional<E> value = fromRawValue<E>(it->toString());
    if (!value && error)
        *error = QStringLiteral("Unknown value \"%1\" for \"%2\"")
                     .arg(it->toString(), QLatin1String(key));
    return value;
}

std::optional<bool> storedSwitch(const QVariantMap& record, const char* key, QString* error)
{
    const auto it = record.constFind(QLatin1String(key));
    if (it == record.cend()) {
        if (error)
            *error = QStringLiteral("Missing key \"%1\"").arg(QLatin1String(key));
        return std::nullopt;
    }
    // toBool() would also accept the number 1 or the text "true"; the type test keeps those out.
    if (it->typeId() != QMetaType::Bool) {
        if (error)
            *error = QStringLiteral("Expected a boolean for \"%1\"").arg(QLatin1String(key));
        return std::nullopt;
    }
    return it->toBool();
}

} // namespace

QList<QPair<QString, QVariant>> AnnotationStyle::encoded() const
{
    // A list holds this order, whereas a QVariantMap sorts its keys and would put "dashed" before
    // "fill".
    return {
        {QStringLiteral("arrow"), rawValue(arrow)}, {QStringLiteral("fill"), rawValue(fill)},
        {QStringLiteral("dashed"), dashed},         {QStringLiteral("redact"), redact},
        {QStringLiteral("square"), square},
    };
}

std::optional<AnnotationStyle> AnnotationStyle::decoded(const QVariantMap& record, QString* error)
{
    const auto arrow = storedName<Arrow>(record, "arrow", error);
    if (!arrow)
        return std::nullopt;
    const auto fill = storedName<Fill>(record, "fill", error);
    if (!fill)
        return std::nullopt;
    const auto dashed = storedSwitch(record, "dashed", error);
    if (!dashed)
        return std::nullopt;
    const auto redact = storedSwitch(record, "redact", error);
    if (!redact)
        return std::nullopt;
    const auto square = storedSwitch(record, "square", error);
    if (!square)
        return std::nullopt;
    // The values go in by position. Swapping two of the booleans in the struct would still compile
    // here, but mix up their meanings.
    return AnnotationStyle{*arrow, *fill, *dashed, *redact, *square};
}
