#pragma once

#include "core/action.h"
#include "settings/hot_key.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct AppPrefs;

// The checks a recorder shortcut field applies to a key just pressed: whether it may become a
// shortcut at all, and whether it collides with another shortcut of the suite, with "let the
// system's ⌘ shortcuts through", or with a chord another program holds. Main thread.
namespace RecordingShortcutCheck {

enum class Problem : std::uint8_t { taken, plainCommand, heldElsewhere };

// F1 to F20.
inline constexpr std::array<int, 20> functionKeys{122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                  103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

// The action the suite's shortcut table gives a press (the event tap's lookup with the
// recording shortcuts live), if any.
using Lookup = std::function<std::optional<Action>(int keyCode, Mods mods)>;

// A key with a modifier, or a function key alone.
bool accepts(int keyCode, Mods mods);
// The first collision of `key`, meant to run `action`: the master toggle, the window
// switcher's Alt+Tab (and Win+Tab when it takes that too), another entry of the suite's table,
// a plain Win chord left to the system, a chord in `held` (taken by another program).
std::optional<Problem> problem(const HotKey& key, const Action& action, const AppPrefs& cfg,
                               const Lookup& lookup, const QList<HotKey>& held);
QString text(Problem problem);

} // namespace RecordingShortcutCheck

// What a recorder shortcut field does with the keys pressed while it listens. Pure state: the
// field raises and lowers the event tap's flag on `listeningChanged` and stores `shortcut`
// when it changes.
class RecordingShortcutRowModel {
public:
    enum class Outcome : std::uint8_t { stored, cleared, cancelled, refused, ignored };

    RecordingShortcutRowModel(std::optional<HotKey> shortcut, bool clearable)
        : shortcut_(std::move(shortcut)), clearable_(clearable)
    {}

    const std::optional<HotKey>& shortcut() const { return shortcut_; }
    void setShortcut(std::optional<HotKey> shortcut) { shortcut_ = std::move(shortcut); }
    bool clearable() const { return clearable_; }
    bool listening() const { return listening_; }
    bool refused() const { return refused_; }

    void start();
    void stop();
    // A key-down while listening (ignored otherwise). The recorded key never carries a letter.
    Outcome press(int keyCode, Mods mods);

    // The button's text: "Press the keys…", the shortcut, or "None".
    QString buttonText() const;
    // Under the button while listening: "Esc cancels, Delete clears." or "Esc cancels.".
    QString listeningHint() const;
    // The orange caption: the refusal, else the collision of the shortcut, else none.
    std::optional<QString> warning(const Action& action, const AppPrefs& cfg,
                                   const RecordingShortcutCheck::Lookup& lookup,
                                   const QList<HotKey>& held) const;

private:
    std::optional<HotKey> shortcut_;
    bool clearable_ = true;
    bool listening_ = false;
    bool refused_ = false;
};
