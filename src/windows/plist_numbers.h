#pragma once

#include <QVariant>
#include <QtGlobal>

#include <optional>

// Numbers read from the window server's records (window lists, desktop dictionaries): only
// values stored as numbers count, never a text that happens to read as one.
namespace PlistNumbers {

// A whole number.
std::optional<qint64> integer(const QVariant& value);
// A whole or real number.
std::optional<double> real(const QVariant& value);
// A whole number from 0 to 4,294,967,295 (a real one too, when it has no fraction): a window
// number.
std::optional<quint32> unsigned32(const QVariant& value);

} // namespace PlistNumbers
