#pragma once

#include "platform/secure_input.h"

namespace platform {

// This system has no secure keyboard entry that hides key presses from the program: it is never
// on, and there are no console users to name a holder.
class AbsentSecureInput final : public SecureInput {
public:
    bool exists() const override { return false; }
    bool enabled() const override { return false; }
    QVariant consoleUsers() const override { return {}; }
};

} // namespace platform
