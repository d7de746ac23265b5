#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// The privacy permissions only the user can grant.
enum class PrivacyAccess {
    accessibility,   // control other programs' windows and post synthetic input
    inputMonitoring, // read the keyboard and the pointing devices
    screenRecording, // capture the screen's pixels
};

// What asking for an access does on this system, so the interface can say it on its button.
enum class GrantingWay {
    settingsPane, // request() lets the system ask; the user grants it in the settings pane
    agreement,    // request() records the user's agreement here, which the access still lacks
    outside,      // nothing to ask here: the system's own set-up decides (see grantingHelp), and
                  // the test tells when it is done
};

// The system's privacy tests and requests, and its settings panes. Main thread.
class Privacy {
public:
    Privacy() = default;
    Privacy(const Privacy&) = delete;
    Privacy& operator=(const Privacy&) = delete;
    virtual ~Privacy() = default;

    // A read-only test that never shows anything to the user.
    virtual bool isGranted(PrivacyAccess access) const = 0;
    // Asks the system for the access (it may show its own request). The answer comes later,
    // through isGranted.
    virtual void request(PrivacyAccess access) = 0;
    // Opens the system's settings pane at that address. False when there is no such pane
    // here; callers then fall back on their own explanation.
    virtual bool openSettingsPane(const QUrl& address) = 0;
    // What request() does for the access now; it may change once the user has answered.
    virtual GrantingWay grantingWay(PrivacyAccess access) const = 0;
    // Where the system has no settings pane for the access, what it still lacks (the user's
    // agreement, or a set-up outside this program) and what the user does for it, in the
    // interface language; empty where the settings pane is the way, or nothing is missing.
    virtual QString grantingHelp(PrivacyAccess access) const = 0;
};

} // namespace platform
