#pragma once

#include <QVariant>

namespace platform {

// Secure keyboard entry: while a process has it on (a password field), the system hides every
// key press from event taps. Both answers are read when asked. Main thread, but `enabled` on
// any thread (the key feeds and the pointer log ask it on theirs).
class SecureInput {
public:
    SecureInput() = default;
    SecureInput(const SecureInput&) = delete;
    SecureInput& operator=(const SecureInput&) = delete;
    virtual ~SecureInput() = default;

    // Whether the system has secure keyboard entry at all: where it has none, it is never on
    // and there is nothing to watch.
    virtual bool exists() const { return true; }
    // Whether some process has secure keyboard entry on now.
    virtual bool enabled() const = 0;
    // The system registry's console users ("IOConsoleUsers"), as the registry gives them: a
    // list of one dictionary per login session, with the system's keys
    // ("kCGSSessionOnConsoleKey", "CGSSessionScreenIsLocked", "kCGSSessionSecureInputPID"...),
    // any of them missing or of another type at times. Invalid when the registry has none.
    virtual QVariant consoleUsers() const = 0;
};

} // namespace platform
