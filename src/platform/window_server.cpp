/*
 * Converts a QRectF to the dictionary form of window bounds and back. Both directions use the same
 * four keys, so they must change together.
 */
#include "platform/window_server.h"

namespace platform {

QVariantMap WindowServer::boundsDictionary(const QRectF& rect)
{
    return {{QStringLiteral("X"), rect.x()},
            {QStringLiteral("Y"), rect.y()},
            {QStringLiteral("Width"), rect.width()},
            {QStringLiteral("Height"), rect.height()}};
}

std::optional<QRectF> WindowServer::rectFromDictionary(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    double parts[4] = {};
    const char* keys[4] = {"X", "Y", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // A missing key rejects the whole rectangle; no part falls back to zero.
        const QVariant part = map.value(QLatin1String(keys[i]));
        if (!part.isValid())
            return std::nullopt;
        // Numeric text converts too: "12.5" gives 12.5, while "abc" clears ok. Negative sizes pass
        // unchanged.
        parts[i] = part.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRectF(parts[0], parts[1], parts[2], parts[3]);
}

} // namespace platform
