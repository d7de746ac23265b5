/*
 * Implements single-key access on top of the whole-domain reads and writes that a backend
 * supplies. A change loads the standard domain, edits the map and stores all of it again.
 * keyMutex_ is held across those steps, so two threads that change keys through the same object
 * cannot overwrite each other's update.
 */
#include "platform/user_defaults.h"

#include "platform/property_list.h"

namespace platform {

UserDefaults::UserDefaults(QString standardDomain) : standardDomain_(std::move(standardDomain)) {}

UserDefaults::~UserDefaults() = default;

QVariant UserDefaults::value(const QString& key) const
{
    std::lock_guard lock(keyMutex_);
    const auto domain = persistentDomain(standardDomain_);
    return domain ? domain->value(key) : QVariant();
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(keyMutex_);
    const auto domain = persistentDomain(standardDomain_);
    return domain && domain->contains(key);
}

bool UserDefaults::setValue(const QString& key, const QVariant& value)
{
    if (!isPropertyListValue(value))
        return false;
    std::lock_guard lock(keyMutex_);
    QVariantMap domain = persistentDomain(standardDomain_).value_or(QVariantMap());
    domain.insert(key, value);
    return setPersistentDomain(domain, standardDomain_);
}

bool UserDefaults::removeValue(const QString& key)
{
    std::lock_guard lock(keyMutex_);
    return removeKey(key, standardDomain_);
}

// removeValue calls this with keyMutex_ held. The mutex is not recursive, so an override must not
// call value(), contains() or setValue() on the same object.
bool UserDefaults::removeKey(const QString& key, const QString& name)
{
    auto domain = persistentDomain(name);
    // An absent domain or key already meets the goal, so nothing is written and no empty domain is
    // created.
    if (!domain || !domain->contains(key))
        return true;
    domain->remove(key);
    return setPersistentDomain(*domain, name);
}

bool UserDefaults::isPropertyListValue(const QVariant& value)
{
    return PropertyList::isValue(value);
}

bool UserDefaults::isValidDomainName(const QString& name)
{
    // The size counts UTF-16 units, not bytes: 200 pass, 201 fail. Only a leading dot is refused,
    // so "app.tavelin" is valid.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name.size() <= 200;
}

} // namespace platform
