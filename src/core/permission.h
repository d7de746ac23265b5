#pragma once

#include "platform/privacy.h"

#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <optional>

// The three privacy permissions the suite needs, which only the user can grant: each with its
// title, explanation, test, request and settings pane.
class Permission final {
public:
    enum Value : std::uint8_t { accessibility, inputMonitoring, screenRecording };

    Permission() = delete;

    // Every permission, in this order: accessibility, input monitoring, screen recording.
    static const std::array<Value, 3>& allCases();

    // "accessibility", "inputMonitoring", "screenRecording".
    static QString rawValue(Value permission);
    // The permission whose raw value is exactly `raw` (letter case included).
    static std::optional<Value> fromRawValue(const QString& raw);

    // Localised texts.
    static QString title(Value permission);
    static QString why(Value permission);

    // The privacy pane's suffix ("Privacy_Accessibility", ...) and its full address.
    static QString settingsPaneSuffix(Value permission);
    static std::optional<QUrl> settingsAddress(Value permission);

    // The system's read-only test; shows nothing to the user.
    static bool isGranted(Value permission);
    // The system's request (it may show its own dialog); the answer comes through isGranted.
    static void request(Value permission);
    // Opens the system's settings pane of the permission. False when it could not be opened
    // (no valid address, or no such pane on this system): the caller then explains the way
    // to grant the permission itself.
    static bool openSettings(Value permission);
    // What request does here for the permission now: let the system ask (and its settings
    // pane grant it), record the user's agreement, or nothing (the set-up outside decides).
    static platform::GrantingWay grantingWay(Value permission);
    // Where there is no settings pane for the permission, what the user does instead; empty
    // where the pane is the way.
    static QString grantingHelp(Value permission);
};
