#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace platform {
class UserDefaults;
}

// The role of this process, fixed from the program's identifier: the capture role when it is
// exactly the suite's capture identifier, the shell otherwise (no identifier included).
class AppRole final {
public:
    enum Value : std::uint8_t { shell, capture };

    AppRole() = delete;

    // Computed once, on first use, from platform::Bundle::main(); thread-safe.
    static Value current();
    // The role an identifier stands for (the rule above).
    static Value forIdentifier(const std::optional<QString>& identifier);
    static const char* name(Value role);

    // The user-defaults domain the previous edition of the suite kept its settings in.
    static QString oldDefaultsDomain();
    // The key that marks a domain whose takeover has run.
    static QString takeoverMarkerKey();

    // Copies the previous edition's settings into the bundle's own domain, once: only for the
    // shell's and the capture role's identifiers, and only while the marker is absent.
    static void takeOverOldDefaults(platform::UserDefaults& defaults,
                                    const std::optional<QString>& identifier,
                                    const std::optional<QVariantMap>& old);
    // The current domain with the old domain's missing top-level keys added (current values
    // win, nested values are never merged) and the marker set; nothing when the marker is
    // already there, whatever its value.
    static std::optional<QVariantMap> merged(const QVariantMap& current,
                                             const std::optional<QVariantMap>& old);
};
