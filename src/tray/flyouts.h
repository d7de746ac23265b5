#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>

// The tray's two main flyouts.
enum class FlyoutKind : std::uint8_t { calendar, quickSettings };

// The tray's flyouts as the rest of the program reaches them: the tray's buttons and the URL
// routes open and close them through `shared()`. The shell installs the manager
// (FlyoutManager, src/tray/ui/); until then the stand-in logs "Flyouts: not available yet".
// Main thread only.
class Flyouts {
public:
    Flyouts() = default;
    virtual ~Flyouts() = default;
    Q_DISABLE_COPY_MOVE(Flyouts)

    // The installed instance, else the stand-in.
    static Flyouts& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(Flyouts* instance);

    // Closes whatever is open, then opens the flyout of `kind` unless it was the one open, on
    // the screen at that position in the screen list (nothing, or a position out of range:
    // the screen under the pointer).
    virtual void toggle(FlyoutKind kind, std::optional<int> screen);
    // Closes every flyout panel.
    virtual void dismiss();
};
