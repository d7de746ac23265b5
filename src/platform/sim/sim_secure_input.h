#pragma once

#include "platform/secure_input.h"

#include <QVariantList>
#include <QVariantMap>

#include <atomic>

namespace platform {

// The simulated desktop's secure keyboard entry, as tests set it: off, and no console users, at
// first.
class SimSecureInput final : public SecureInput {
public:
    bool exists() const override { return exists_; }
    bool enabled() const override { return enabled_; }
    QVariant consoleUsers() const override { return consoleUsers_; }

    // Scripting.
    // A system without secure keyboard entry (it exists at first).
    void setExists(bool exists) { exists_ = exists; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setConsoleUsers(QVariant users) { consoleUsers_ = std::move(users); }
    // Secure entry on, held by `processId` in the one session on the console (its screen
    // locked or not).
    void hold(qint64 processId, bool screenLocked = false)
    {
        enabled_ = true;
        consoleUsers_ = QVariantList{QVariantMap{
            {QStringLiteral("kCGSSessionOnConsoleKey"), true},
            {QStringLiteral("CGSSessionScreenIsLocked"), screenLocked},
            {QStringLiteral("kCGSSessionSecureInputPID"), processId},
        }};
    }
    // Secure entry off; the console session stays, holding no process.
    void release()
    {
        enabled_ = false;
        consoleUsers_ = QVariantList{QVariantMap{
            {QStringLiteral("kCGSSessionOnConsoleKey"), true},
        }};
    }

private:
    bool exists_ = true;
    std::atomic<bool> enabled_ = false;
    QVariant consoleUsers_;
};

} // namespace platform
