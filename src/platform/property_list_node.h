#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace platform::PropertyList {

// One value of a property list as it is stored. A scalar carries its QVariant form (invalid
// when it has none: a UID, a null, an integer beyond 64 bits...) and, when it was read from
// binary data, its stored bytes, which the binary writer copies as they are. A container
// carries its items; a dictionary's keys run parallel to its items.
struct Node {
    enum class Kind { scalar, array, set, dictionary };

    Kind kind = Kind::scalar;
    QVariant value;
    QByteArray stored;
    std::vector<Node> items;
    std::vector<QString> keys;
};

} // namespace platform::PropertyList
