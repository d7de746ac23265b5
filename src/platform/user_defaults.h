#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <mutex>
#include <optional>

namespace platform {

// The user defaults system: persistent domains of property-list values, each domain a
// dictionary from string keys to values. Property-list values are held in QVariant as:
//   string -> QString, integer -> qint64 (quint64 beyond its range; int and the other integer
//   types are accepted),
//   real -> double, bool -> bool, date -> QDateTime, data -> QByteArray,
//   array -> QVariantList, dictionary -> QVariantMap.
// A stored value that has none of these forms (a UID, for one) is skipped when read; it stays
// stored when its domain is written again, unless its key is given a value.
// Whole domains are read and written by name; single keys are read and written in the running
// program's standard domain.
class UserDefaults {
public:
    explicit UserDefaults(QString standardDomain);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;
    virtual ~UserDefaults();

    // A domain as a whole, or nothing when it does not exist. A stored domain that cannot be
    // read counts as not existing (a real backend sets its file aside first).
    virtual std::optional<QVariantMap> persistentDomain(const QString& name) const = 0;
    // Replaces a domain as a whole. False when the values are not property-list values, the
    // name is not a valid domain name, or the domain could not be stored.
    virtual bool setPersistentDomain(const QVariantMap& values, const QString& name) = 0;
    virtual bool removePersistentDomain(const QString& name) = 0;
    // A number that differs from the last one given whenever the domain may have changed since,
    // by this program or another, and is far cheaper than reading the domain: for a reader that
    // keeps what it read of a domain (the event tap, at every wheel notch). Any thread.
    virtual std::uint64_t domainStamp(const QString& name) const = 0;

    // Key access in the standard domain.
    const QString& standardDomain() const { return standardDomain_; }
    QVariant value(const QString& key) const; // invalid when absent
    bool contains(const QString& key) const;
    bool setValue(const QString& key, const QVariant& value);
    bool removeValue(const QString& key);

    // True for the value kinds listed above, nested ones included (no deeper than
    // PropertyList::maxDepth; dates within about 31,000 years of 2001).
    static bool isPropertyListValue(const QVariant& value);
    // Domain names become file names in real backends: no separators, no leading dot, not empty.
    static bool isValidDomainName(const QString& name);

protected:
    // Removes one key of a domain; true when it is not stored (any more), false when that
    // cannot be made sure of (the domain cannot be written). Backends that keep values
    // `persistentDomain` does not show remove those too.
    virtual bool removeKey(const QString& key, const QString& domain);

private:
    const QString standardDomain_;
    mutable std::mutex keyMutex_; // serialises read-modify-write of single keys
};

} // namespace platform
