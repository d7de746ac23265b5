#pragma once

#include <QString>

#include <optional>

// Opening the program when the user logs in.
namespace LoginItem {

// Whether the program is registered and enabled as a login item.
bool isRegistered();

// Registers the program as a login item when `on`, unregisters it otherwise. A failure is
// logged ("Login item: " and its description) and its description returned; nothing is
// retried.
std::optional<QString> set(bool on);

} // namespace LoginItem
