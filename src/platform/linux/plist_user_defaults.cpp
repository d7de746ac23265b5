#include "platform/linux/plist_user_defaults.h"

#include "platform/clock.h"
#include "platform/property_list.h"
#include "platform/system_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace platform {

namespace {

// The device and inode of an open file or of a path; nothing when there is none.
std::optional<std::pair<dev_t, ino_t>> identity(int fd)
{
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return std::nullopt;
    return std::pair(info.st_dev, info.st_ino);
}

std::optional<std::pair<dev_t, ino_t>> identity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair(info.st_dev, info.st_ino);
}

bool isThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

struct PlistUserDefaults::Stored {
    // The domain as read; nothing when there is no file (or it was set aside).
    std::optional<PropertyList::Document> document;
    // An unreadable file that could not be set aside is still in the way.
    bool blocked = false;
};

PlistUserDefaults::PlistUserDefaults(QString folder, QString standardDomain)
    : PlistUserDefaults(std::move(folder), std::move(standardDomain), Environment())
{}

PlistUserDefaults::PlistUserDefaults(QString folder, QString standardDomain,
                                     Environment environment)
    : UserDefaults(std::move(standardDomain)), folder_(QDir::cleanPath(std::move(folder))),
      environment_(std::move(environment))
{
    if (!environment_.clock)
        environment_.clock = &Clock::system();
    if (!environment_.moveFile) {
        environment_.moveFile = [](const QString& from, const QString& to, QString* error) {
            // QFile::rename never replaces an existing file.
            QFile file(from);
            if (file.rename(to))
                return true;
            *error = file.errorString();
            return false;
        };
    }
}

PlistUserDefaults::~PlistUserDefaults() = default;

QString PlistUserDefaults::fileForDomain(const QString& name) const
{
    return folder_ + QLatin1Char('/') + name + QLatin1String(".plist");
}

PlistUserDefaults::Stored PlistUserDefaults::load(const QString& name, bool retried) const
{
    const QString path = fileForDomain(name);
    QFile file(path);
    std::optional<std::pair<dev_t, ino_t>> readFrom;
    if (file.open(QIODevice::ReadOnly)) {
        readFrom = identity(file.handle());
        const QByteArray data = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            if (auto document = PropertyList::decodeDocument(data))
                return {std::move(document), false};
        }
        file.close();
    } else if (!isThere(path)) {
        return {};
    }

    // The file that failed must still be the one at the path: another program may have just
    // replaced it (or set it aside).
    if (readFrom && identity(path) != readFrom) {
        if (!retried)
            return load(name, true);
        report(QStringLiteral("Defaults domain %1 keeps changing while it is read; not written")
                   .arg(name));
        return {std::nullopt, true};
    }
    if (const auto kept = setAside(path)) {
        report(QStringLiteral("Defaults domain %1 could not be read; kept as %2")
                   .arg(name, QFileInfo(*kept).fileName()));
        return {};
    }
    return {std::nullopt, true};
}

std::optional<QString> PlistUserDefaults::setAside(const QString& path) const
{
    const QString stamp =
        environment_.clock->wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString base = path + QLatin1String(".broken-") + stamp;
    // An earlier set-aside file is never written over.
    QString target = base;
    for (int counter = 2; isThere(target); ++counter)
        target = base + QLatin1Char('-') + QString::number(counter);
    QString error;
    if (environment_.moveFile(path, target, &error))
        return target;
    report(QStringLiteral("Defaults file %1 could not be read nor set aside (%2); it is left as "
                          "it is and not written")
               .arg(QFileInfo(path).fileName(), error));
    return std::nullopt;
}

void PlistUserDefaults::report(const QString& message) const
{
    qWarning("%s", qPrintable(message));
    if (environment_.log)
        environment_.log->write(SystemLog::Type::error, standardDomain(),
                                QStringLiteral("defaults"), message);
}

std::optional<QVariantMap> PlistUserDefaults::persistentDomain(const QString& name) const
{
    if (!isValidDomainName(name))
        return std::nullopt;
    auto stored = load(name);
    if (!stored.document)
        return std::nullopt;
    return stored.document->values();
}

bool PlistUserDefaults::setPersistentDomain(const QVariantMap& values, const QString& name)
{
    if (!isValidDomainName(name) || !isPropertyListValue(values))
        return false;
    const Stored stored = load(name);
    if (stored.blocked)
        return false;
    const auto data = stored.document ? PropertyList::encodeOver(values, *stored.document)
                                      : PropertyList::encode(values);
    return data && store(name, *data);
}

bool PlistUserDefaults::removeKey(const QString& key, const QString& name)
{
    if (!isValidDomainName(name))
        return false;
    // A file that cannot be read nor set aside is left as it is, whatever keys it holds: the
    // key may well stay, so that is no success. One set aside holds no key of the domain.
    const Stored stored = load(name);
    if (stored.blocked)
        return false;
    if (!stored.document || !stored.document->storesKey(key))
        return true;
    // A value without a QVariant form goes too: it is not merged back from the stored tree.
    QVariantMap values = stored.document->values();
    values.remove(key);
    const auto data = PropertyList::encodeOver(values, *stored.document, {key});
    return data && store(name, *data);
}

bool PlistUserDefaults::store(const QString& name, const QByteArray& data)
{
    if (!QDir().mkpath(folder_))
        return false;
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(fileForDomain(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

bool PlistUserDefaults::removePersistentDomain(const QString& name)
{
    if (!isValidDomainName(name))
        return false;
    QFile file(fileForDomain(name));
    return !file.exists() || file.remove();
}

} // namespace platform
