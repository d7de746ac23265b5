#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The character tables of the current keyboard layout, read from the platform's keyboard
// layouts by rebuild() and shared by every thread under one lock.
class KeyLayout final {
public:
    KeyLayout() = delete;

    // The lowest key code that types `character` (lower-case) in the layout, or `fallback`
    // when none does or the tables have not been built.
    static int code(const QString& character, int fallback);
    // What the key types with no modifier, from the tables; none when it types nothing.
    static std::optional<QString> characters(int keyCode);
    // Reads the current layout and replaces both tables at once. Without an installed
    // platform or a current layout the tables become empty.
    static void rebuild();
    // Grows by one at every rebuild, so that what was worked out from the tables can tell it
    // is out of date. Any thread, without the lock.
    static std::uint64_t generation();
    // Main thread: rebuilds the tables whenever the installed platform's keyboard layout
    // changes (on the main thread, whichever thread the change came from). A later call
    // follows the platform installed then instead.
    static void followInputSource();
};
