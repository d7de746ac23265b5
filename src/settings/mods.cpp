#include "settings/mods.h"

#include "platform/input_event.h"
#include "settings/json_coding.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace {

// Members in their coding order with their stored names.
constexpr std::array codingOrder{
    std::pair{Mods::ctrl, "ctrl"},
    std::pair{Mods::alt, "alt"},
    std::pair{Mods::shift, "shift"},
    std::pair{Mods::win, "cmd"},
};

} // namespace

Mods Mods::fromEventFlags(std::uint64_t flags)
{
    namespace flag = platform::event_flags;
    Mods mods;
    if (flags & flag::command)
        mods.insert(win);
    if (flags & flag::alternate)
        mods.insert(alt);
    if (flags & flag::control)
        mods.insert(ctrl);
    if (flags & flag::shift)
        mods.insert(shift);
    return mods;
}

QString Mods::label() const
{
    QStringList parts;
    if (contains(ctrl))
        parts << QStringLiteral("Ctrl");
    if (contains(alt))
        parts << QStringLiteral("Alt");
    if (contains(shift))
        parts << QCoreApplication::translate("Mods", "Shift");
    if (contains(win))
        parts << QStringLiteral("Win");
    return parts.join(QLatin1Char('+'));
}

QJsonValue Coding<Mods>::encode(const Mods& value, CodingContext&)
{
    QJsonArray names;
    for (const auto& [member, name] : codingOrder) {
        if (value.contains(member))
            names.append(QString::fromLatin1(name));
    }
    return names;
}

std::optional<Mods> Coding<Mods>::decode(const QJsonValue& json, CodingContext& context)
{
    const std::optional<QStringList> names = Coding<QStringList>::decode(json, context);
    if (!names)
        return std::nullopt;
    Mods mods;
    for (const auto& [member, name] : codingOrder) {
        if (names->contains(QLatin1String(name)))
            mods.insert(member);
    }
    return mods;
}
