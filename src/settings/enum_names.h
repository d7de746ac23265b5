#pragma once

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The stored names of an enumeration, in declaration order, one table used for both
// directions. Specialise with
//   static constexpr std::array table{std::pair{E::a, "a"}, ...};
// Stored names are part of the settings file and never change.
template <class E> struct EnumNames;

template <class E>
concept NamedEnum = requires
{
    EnumNames<E>::table;
};

template <NamedEnum E> QString rawValue(E value)
{
    for (const auto& [item, name] : EnumNames<E>::table) {
        if (item == value)
            return QString::fromLatin1(name);
    }
    return {};
}

// The case stored under exactly this name (case-sensitive), or nothing.
template <NamedEnum E> std::optional<E> fromRawValue(const QString& name)
{
    for (const auto& [item, stored] : EnumNames<E>::table) {
        if (name == QLatin1String(stored))
            return item;
    }
    return std::nullopt;
}

template <NamedEnum E> std::vector<E> allCases()
{
    std::vector<E> cases;
    for (const auto& entry : EnumNames<E>::table)
        cases.push_back(entry.first);
    return cases;
}
