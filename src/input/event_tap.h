#pragma once

#include "core/action.h"
#include "settings/mods.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>

struct AppPrefs;

// Where a synthetic event enters the system.
enum class TapLocation : std::uint8_t { hid, session };

// The keyboard and mouse event tap: posts synthetic key presses and tells which action a key
// press would run. Until the feature exists, the stand-in's commands log "Event tap: not
// available yet", it is not installed and runs no action. Main thread only.
class EventTap {
public:
    EventTap() = default;
    virtual ~EventTap() = default;
    Q_DISABLE_COPY_MOVE(EventTap)

    // The installed instance, else the stand-in.
    static EventTap& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(EventTap* instance);

    virtual void post(int keyCode, int mods, quint64 extraFlags, TapLocation tap);
    virtual bool isInstalled();
    // The action the tap would run for a press of `code` with `mods`, under `cfg`, with or
    // without the function key held and the recorder's shortcuts live; changes nothing. The
    // stand-in runs none.
    virtual std::optional<Action> hotKeyAction(int code, Mods mods, const AppPrefs& cfg,
                                               bool fnHeld, bool recordingLive);
};
