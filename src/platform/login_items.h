#pragma once

#include <QString>

#include <optional>

namespace platform {

// Whether the running program opens when the user logs in.
enum class LoginItemStatus {
    notRegistered,
    enabled,
    requiresApproval, // registered, waiting for the user's approval
    notFound,         // the program cannot be registered (no identity, say)
};

// The system's list of programs opened at login, for the running program. Main thread.
class LoginItems {
public:
    LoginItems() = default;
    LoginItems(const LoginItems&) = delete;
    LoginItems& operator=(const LoginItems&) = delete;
    virtual ~LoginItems() = default;

    virtual LoginItemStatus status() const = 0;
    // Each returns the description of the failure, or nothing when it worked.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
};

} // namespace platform
