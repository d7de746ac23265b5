#pragma once

#include "platform/property_list_node.h"

#include <optional>

// The binary property-list format ("bplist00"), read and written by our own code so that every
// stored value, a date's exact seconds included, comes back as it was.
namespace platform::BinaryPropertyList {

// True when `data` starts with the binary format's signature.
bool isBinary(const QByteArray& data);

// The tree of binary data: nothing when the data is damaged, holds a type the format does not
// define, nests containers deeper than PropertyList::maxDepth (a reference cycle does), or
// would expand (through shared objects) to more than `maxNodes` values.
constexpr int maxNodes = 1 << 18;
std::optional<PropertyList::Node> read(const QByteArray& data);

// The binary data of a tree no deeper than PropertyList::maxDepth whose scalars hold either
// stored bytes or a property-list value.
QByteArray write(const PropertyList::Node& root);

// A UID scalar (the references of keyed archives), and the value of one; nothing for a node
// that is not a UID.
PropertyList::Node uidNode(quint64 value);
std::optional<quint64> uidOf(const PropertyList::Node& node);

// The seconds since 2001-01-01 00:00:00 UTC that a date is stored as, and back; invalid for
// seconds that are not finite or lie beyond PropertyList's date range.
double secondsOf(const QDateTime& date);
QVariant dateAt(double seconds);

} // namespace platform::BinaryPropertyList
