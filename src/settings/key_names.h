#pragma once

#include <QString>

#include <optional>

// The short names of keys that the settings window, menus and guides show.
namespace KeyNames {

// The fixed name of the key (some translated), else what it types in the current layout
// upper-cased, else "#" and the code.
QString name(int keyCode);
// What the key types in the current keyboard layout with no modifier, read afresh; none when
// there is no layout, the key types nothing or the code is outside 0 to 65535.
std::optional<QString> characters(int keyCode);

} // namespace KeyNames
