/*
 * Derives the process's role from its identifier and carries old settings over into the current
 * domain. The takeover is a pure merge followed by one write, and the marker the merge adds is
 * what makes a second run do nothing.
 */
#include "core/app_role.h"

#include "platform/bundle.h"
#include "platform/suite.h"
#include "platform/user_defaults.h"

AppRole::Value AppRole::current()
{
    // A function-local static is initialised once, thread-safely, on first use.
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

QString AppRole::oldDefaultsDomain()
{
    return QStringLiteral("com.ostrevin.Ostrevin");
}

QString AppRole::takeoverMarkerKey()
{
    return QStringLiteral("tookOverOldDefaults");
}

void AppRole::takeOverOldDefaults(platform::UserDefaults& defaults,
                                  const std::optional<QString>& identifier,
                                  const std::optional<QVariantMap>& old)
{
    if (!identifier)
        return;
    if (*identifier != platform::Suite::shellIdentifier() &&
        *identifier != platform::Suite::captureIdentifier())
        return;
    // A domain that does not exist yet counts as empty, so it still gets the marker.
    const QVariantMap current = defaults.persistentDomain(*identifier).value_or(QVariantMap());
    if (const auto result = merged(current, old))
        defaults.setPersistentDomain(*result, *identifier);
}

std::optional<QVariantMap> AppRole::merged(const QVariantMap& current,
                                           const std::optional<QVariantMap>& old)
{
    if (current.contains(takeoverMarkerKey()))
        return std::nullopt;
    QVariantMap result = current;
    if (old) {
        for (auto it = old->cbegin(); it != old->cend(); ++it) {
            // With current {a: 1} and old {a: 2, b: 3} the result is {a: 1, b: 3} plus the marker.
            if (!result.contains(it.key()))
                result.insert(it.key(), it.value());
        }
    }
    // Set even when there was no old domain, so one that appears later is not taken over.
    result.insert(takeoverMarkerKey(), true);
    return result;
}
