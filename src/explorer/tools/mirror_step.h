#pragma once

#include "explorer/panes/file_item.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// How a synchronisation treats the two folders. The raw value is the case's name.
class MirrorMode final {
public:
    enum Value : std::uint8_t {
        mirrorLeftToRight, // the right folder made like the left one
        mirrorRightToLeft, // the left folder made like the right one
        twoWay,            // each side's new and newer items brought to the other
    };
    static constexpr std::array<Value, 3> all = {mirrorLeftToRight, mirrorRightToLeft, twoWay};

    MirrorMode() = delete;

    static QString rawValue(Value mode);
    static std::optional<Value> fromRawValue(const QString& raw);
};

// The user's decision for one conflicting row of a two-way sync. The raw value is the name.
class ConflictChoice final {
public:
    enum Value : std::uint8_t { skip, keepLeft, keepRight };
    static constexpr std::array<Value, 3> all = {skip, keepLeft, keepRight};

    ConflictChoice() = delete;

    static QString rawValue(Value choice);
    static std::optional<Value> fromRawValue(const QString& raw);
};

// One change of a synchronisation, at a relative path: copy the item from one side over
// whatever the other side holds there, or move the item of one side to the Trash.
struct MirrorStep {
    enum class Kind : std::uint8_t { copy, trash };

    Kind kind = Kind::copy;
    QString path;
    PaneSide side = PaneSide::left; // the side copied from, or the side whose item is trashed

    static MirrorStep copy(const QString& path, PaneSide from) { return {Kind::copy, path, from}; }
    static MirrorStep trash(const QString& path, PaneSide on) { return {Kind::trash, path, on}; }

    friend bool operator==(const MirrorStep&, const MirrorStep&) = default;
};

size_t qHash(const MirrorStep& step, size_t seed = 0);

// The other side of a two-pane tab.
PaneSide otherSide(PaneSide side);
