#pragma once

#include "platform/login_items.h"

#include <QList>

namespace platform {

// The simulated desktop's login items: a status that registering and unregistering change,
// an optional scripted failure, and a record of the calls.
class SimLoginItems final : public LoginItems {
public:
    enum class Call { registerItem, unregisterItem };

    LoginItemStatus status() const override { return status_; }
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

    // Scripting.
    void setStatus(LoginItemStatus status) { status_ = status; }
    // While set, every call fails with this description and changes nothing.
    void setFailure(std::optional<QString> failure) { failure_ = std::move(failure); }

    // Records.
    const QList<Call>& calls() const { return calls_; }

private:
    LoginItemStatus status_ = LoginItemStatus::notRegistered;
    std::optional<QString> failure_;
    QList<Call> calls_;
};

} // namespace platform
