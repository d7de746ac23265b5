/*
 * Converts sync modes and conflict choices to and from their stored names, hashes steps and swaps
 * pane sides. Each fromRawValue() searches `all` through rawValue(), so a name is spelled in one
 * place only.
 */
#include "explorer/tools/mirror_step.h"

QString MirrorMode::rawValue(Value mode)
{
    switch (mode) {
    case mirrorLeftToRight:
        return QStringLiteral("mirrorLeftToRight");
    case mirrorRightToLeft:
        return QStringLiteral("mirrorRightToLeft");
    case twoWay:
        return QStringLiteral("twoWay");
    }
    // Reached only by a number outside the enum; the switch covers each case.
    return QString();
}

std::optional<MirrorMode::Value> MirrorMode::fromRawValue(const QString& raw)
{
    // A new case must also be added to `all`, or its name would never be found here. The match is
    // case-sensitive: "twoway" gives none.
    for (Value mode : all) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString ConflictChoice::rawValue(Value choice)
{
    switch (choice) {
    case skip:
        return QStringLiteral("skip");
    case keepLeft:
        return QStringLiteral("keepLeft");
    case keepRight:
        return QStringLiteral("keepRight");
    }
    return QString();
}

std::optional<ConflictChoice::Value> ConflictChoice::fromRawValue(const QString& raw)
{
    for (Value choice : all) {
        if (rawValue(choice) == raw)
            return choice;
    }
    return std::nullopt;
}

size_t qHash(const MirrorStep& step, size_t seed)
{
    return qHashMulti(seed, int(step.kind), step.path, int(step.side));
}

PaneSide otherSide(PaneSide side)
{
    return side == PaneSide::left ? PaneSide::right : PaneSide::left;
}
