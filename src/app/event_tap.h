#pragma once

#include <QtGlobal>

#include <cstdint>

// Where a synthetic event enters the system.
enum class TapLocation : std::uint8_t { hid, session };

// The keyboard and mouse event tap: posts synthetic key presses. Until the feature exists, the
// stand-in logs "Event tap: not available yet" and answers with nothing. Main thread only.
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
};
