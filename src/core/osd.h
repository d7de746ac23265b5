#pragma once

// The on-screen overlay of the output volume, which belongs to the tray. Until the tray
// installs it, the stand-in logs "OSD: not available yet". Main thread only.
class OSD {
public:
    OSD() = default;
    virtual ~OSD() = default;
    OSD(const OSD&) = delete;
    OSD& operator=(const OSD&) = delete;

    // The installed instance, else the stand-in.
    static OSD& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(OSD* instance);

    // Shows the current volume level and mute state; the overlay hides itself later.
    virtual void showVolume();
    // Brings the overlay's level up to date without showing it (the quick settings' controls).
    virtual void setLevel(double level);
};
