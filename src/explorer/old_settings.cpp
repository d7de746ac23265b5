/*
 * Fills the gaps in the program's own preferences domain from an older one, working on a copy in
 * memory and writing it back together with a marker that stops later runs.
 */
#include "explorer/old_settings.h"

#include "platform/platform.h"
#include "platform/user_defaults.h"

namespace OldSettings {

QString previousDomain()
{
    return QStringLiteral("app.tavelin.filebrowser");
}

void takeOver(platform::UserDefaults& into, const std::optional<QVariantMap>& from,
              const std::optional<QString>& identifier)
{
    if (!identifier || *identifier == previousDomain())
        return;
    QVariantMap domain = into.persistentDomain(*identifier).value_or(QVariantMap());
    const QString marker = QString::fromLatin1(markerKey);
    if (domain.contains(marker))
        return;
    const QVariantMap old = from.value_or(QVariantMap());
    for (auto it = old.begin(); it != old.end(); ++it) {
        // Existing keys win: old {a: 1, b: 2} over own {b: 3} gives {a: 1, b: 3}.
        if (!domain.contains(it.key()))
            domain.insert(it.key(), it.value());
    }
    // Set even when the old domain was absent, so one that appears later is not taken over.
    domain.insert(marker, true);
    into.setPersistentDomain(domain, *identifier);
}

void takeOver()
{
    platform::Platform& platform = platform::Platform::current();
    platform::UserDefaults& defaults = platform.defaults();
    takeOver(defaults, defaults.persistentDomain(previousDomain()), platform.bundle().identifier());
}

} // namespace OldSettings
