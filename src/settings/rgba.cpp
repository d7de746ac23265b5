/*
 * Converts a colour between four doubles and the hex text kept in the settings. Writing gives each
 * component one byte, red first and opacity last; reading takes them back with shifts, so both
 * sides must keep that order. The trip rounds: 0.5 is written as 80 and comes back as 128/255,
 * about 0.502.
 */
#include "settings/rgba.h"

#include "settings/json_coding.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

int byteOf(double component)
{
    // std::clamp would pass a NaN through, and converting that to int is undefined.
    if (std::isnan(component))
        return 0;
    // Held to range while still a double, so no out-of-range value reaches the conversion.
    return int(std::clamp(std::round(component * 255.0), 0.0, 255.0));
}

int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// An unsigned 32-bit hexadecimal number with an optional sign: "+" before any digits, "-" only
// before digits that are all zero.
std::optional<std::uint32_t> parseHex(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Cannot overflow here: fromHex passes at most eight characters, which fit in 32 bits, so
        // the range check can wait until after the loop.
        value = value * 16 + std::uint64_t(digit);
    }
    if (value > 0xFFFFFFFFu || (negative && value != 0))
        return std::nullopt;
    return std::uint32_t(value);
}

} // namespace

QString RGBA::hex() const
{
    QString text = QStringLiteral("#");
    // Padded to two digits, so 10 gives "0A" and the text is always nine characters long.
    for (double component : {red, green, blue, opacity})
        text += QStringLiteral("%1").arg(byteOf(component), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

std::optional<RGBA> RGBA::fromHex(const QString& text)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.mid(1);
    // A sign counts towards the length: "#+12345" has six characters and reads as 012345.
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    std::optional<std::uint32_t> value = parseHex(digits);
    if (!value)
        return std::nullopt;
    // Moves the colour up to make room for a full opacity byte: 336699 becomes 336699FF.
    if (digits.size() == 6)
        *value = (*value << 8) | 0xFFu;
    return RGBA{((*value >> 24) & 0xFF) / 255.0, ((*value >> 16) & 0xFF) / 255.0,
                ((*value >> 8) & 0xFF) / 255.0, (*value & 0xFF) / 255.0};
}

// Zero and negative zero compare equal, so they must also hash alike for a colour to be found in a
// QHash or QSet.
size_t qHash(const RGBA& colour, size_t seed)
{
    // + 0.0 turns a negative zero into zero.
    return qHashMulti(seed, colour.red + 0.0, colour.green + 0.0, colour.blue + 0.0,
                      colour.opacity + 0.0);
}

QJsonValue Coding<RGBA>::encode(const RGBA& value, CodingContext&)
{
    // Components outside 0 to 1 are stored clipped: 1.5 comes back as 1.
    return value.hex();
}

std::optional<RGBA> Coding<RGBA>::decode(const QJsonValue& json, CodingContext& context)
{
    const std::optional<QString> text = Coding<QString>::decode(json, context);
    if (!text)
        return std::nullopt;
    std::optional<RGBA> colour = RGBA::fromHex(*text);
    if (!colour)
        context.fail(QStringLiteral("Expected a #RRGGBB(AA) color"));
    return colour;
}
