/*
 * Compares the bundle's identifier with the suite's, case included, and keeps the first answer in
 * a static, so that the role cannot change during a run.
 */
#include "app/app_role.h"

#include "platform/bundle.h"
#include "platform/suite.h"

AppRole::Value AppRole::current()
{
    static const Value role = forIdentifier(platform::Bundle::main().identifier());
    return role;
}

AppRole::Value AppRole::forIdentifier(const std::optional<QString>& identifier)
{
    if (identifier && *identifier == platform::Suite::captureIdentifier())
        return capture;
    return shell;
}

const char* AppRole::name(Value role)
{
    return role == capture ? "capture" : "shell";
}
