#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

namespace platform::PropertyList {

enum class Format { binary, xml };

// Encodes a dictionary of property-list values (see UserDefaults). Nothing when a value is not
// a property-list value.
std::optional<QByteArray> encode(const QVariantMap& dictionary, Format format = Format::binary);
// Decodes binary or XML property-list data whose root is a dictionary. Nothing when the data is
// not a property list or its root is not a dictionary.
std::optional<QVariantMap> decode(const QByteArray& data);

} // namespace platform::PropertyList
