#pragma once

#include "settings/coding_fwd.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

// The modifier keys of a shortcut. Win is the Command key.
class Mods final {
public:
    enum Member : std::uint8_t { win = 1, alt = 2, ctrl = 4, shift = 8 };

    constexpr Mods() = default;
    constexpr Mods(Member member) : raw_(member) {}
    // A list of members is their union.
    constexpr Mods(std::initializer_list<Member> members)
    {
        for (Member member : members)
            raw_ |= member;
    }
    static constexpr Mods fromRawValue(int raw) { return Mods(raw & 0xF, 0); }
    // The members held in an event's modifier flags (Command is Win, Option is Alt).
    static Mods fromEventFlags(std::uint64_t flags);

    constexpr int rawValue() const { return raw_; }
    constexpr bool isEmpty() const { return raw_ == 0; }
    constexpr bool contains(Member member) const { return (raw_ & member) != 0; }
    constexpr void insert(Member member) { raw_ |= member; }

    // The members' labels in the order Ctrl, Alt, Shift, Win joined with "+" ("Shift" is
    // translated); empty for no modifier.
    QString label() const;

    friend constexpr bool operator==(Mods, Mods) = default;

private:
    constexpr Mods(int raw, int) : raw_(raw) {}
    int raw_ = 0;
};

inline size_t qHash(Mods mods, size_t seed = 0)
{
    return size_t(mods.rawValue()) ^ seed;
}

// An array of the members' names in the order "ctrl", "alt", "shift", "cmd". Reading takes any
// array of strings, ignores unknown names and repeats.
TAVELIN_DECLARE_CODING(Mods);
