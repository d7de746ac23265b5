#pragma once

#include "platform/file_writer.h"
#include "platform/user_defaults.h"

#include <QHash>

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class Clock;
class SystemLog;

namespace PropertyList {
class Document;
}

// User defaults stored as one binary property-list file per domain, "<folder>/<domain>.plist",
// each written atomically. Every read looks at the file, so domains written by other programs
// of the suite are seen at once: a domain read before is kept with the file's identity, size
// and change times, and read again only when one of them differs (a write here or by another
// program replaces the file, so its identity changes; a change in place moves its times). A
// rewrite keeps what the file holds that the QVariant form skips, and writes values that did
// not change in their stored form, byte for byte. Files are written on a thread of their own
// (reads here see a write still on its way), all of them before the program quits.
//
// A file that cannot be read is never written over: it is set aside beside itself as
// "<domain>.plist.broken-<local time>" (with "-2", "-3"... when that name is taken), which
// `log` is told, and the domain then counts as not existing. While it cannot be set aside, the
// domain reads as not existing and writing it fails.
class PlistUserDefaults final : public UserDefaults {
public:
    // Moves a file without replacing another; false with a description on failure.
    using FileMover = std::function<bool(const QString& from, const QString& to, QString* error)>;
    struct Environment {
        // Hears of files set aside; none is fine.
        std::shared_ptr<SystemLog> log;
        // Stamps the names of set-aside files; the system clock when none.
        const Clock* clock = nullptr;
        // Sets files aside; a rename when none. Tests replace it to make setting aside fail.
        FileMover moveFile;
    };

    PlistUserDefaults(QString folder, QString standardDomain);
    PlistUserDefaults(QString folder, QString standardDomain, Environment environment);
    ~PlistUserDefaults() override;

    std::optional<QVariantMap> persistentDomain(const QString& name) const override;
    bool setPersistentDomain(const QVariantMap& values, const QString& name) override;
    bool removePersistentDomain(const QString& name) override;
    // The domain file's identity, size and change times folded together: one stat, no read.
    std::uint64_t domainStamp(const QString& name) const override;

    QString fileForDomain(const QString& name) const;

protected:
    bool removeKey(const QString& key, const QString& domain) override;

private:
    bool store(const QString& name, const QByteArray& data);
    struct Stored;
    struct FileStamp;
    struct Kept;
    Stored load(const QString& name, bool retried = false) const;
    std::optional<QString> setAside(const QString& name) const;
    void report(const QString& message) const;

    QString folder_;
    Environment environment_;
    // The domains read last, by name, with the stamp of the file they were read from.
    mutable std::mutex keptLock_;
    mutable QHash<QString, std::shared_ptr<const Kept>> kept_;
    // Puts the domain files in place; last, so it writes what is left before the rest goes.
    FileWriter writer_{QStringLiteral("Tavelin.Defaults")};
};

} // namespace platform
