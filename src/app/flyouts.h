#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>

// The flyouts that URLs open.
enum class FlyoutKind : std::uint8_t { calendar, quickSettings };

// The taskbar's flyouts. Until the feature exists, the stand-in logs "Flyouts: not available yet"
// and answers with nothing. Main thread only.
class Flyouts {
public:
    Flyouts() = default;
    virtual ~Flyouts() = default;
    Q_DISABLE_COPY_MOVE(Flyouts)

    // The installed instance, else the stand-in.
    static Flyouts& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(Flyouts* instance);

    // Opens or closes the flyout on the screen at that position in the screen list (nothing:
    // the default screen).
    virtual void toggle(FlyoutKind kind, std::optional<int> screen);
};
