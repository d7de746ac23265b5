#include "platform/linux/plist_user_defaults.h"

#include "platform/clock.h"
#include "platform/property_list.h"
#include "platform/system_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

namespace {

// The device and inode of the file at a path; nothing when there is none.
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

// What tells one version of a file from another without reading it.
struct PlistUserDefaults::FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const struct stat& info)
    {
        return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

struct PlistUserDefaults::Stored {
    // The domain as read; nothing when there is no file (or it was set aside).
    std::optional<PropertyList::Document> document;
    // An unreadable file that could not be set aside is still in the way.
    bool blocked = false;
    // The file the document was read from, as it was when opened.
    std::optional<FileStamp> stamp;
};

struct PlistUserDefaults::Kept {
    FileStamp stamp;
    QVariantMap values;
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
    QObject::connect(&writer_, &FileWriter::failed, &writer_, [this](const QString& path, const QString& error) {
        report(QStringLiteral("Defaults file %1 not written: %2").arg(QFileInfo(path).fileName(), error));
    });
    if (QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &writer_,
                         [this] { writer_.flush(); });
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
    // What this program wrote last counts, whether or not it is on the disk yet.
    if (const std::optional<QByteArray> waiting = writer_.pending(path)) {
        if (auto document = PropertyList::decodeDocument(*waiting))
            return {std::move(document), false, std::nullopt};
    }
    QFile file(path);
    std::optional<std::pair<dev_t, ino_t>> readFrom;
    if (file.open(QIODevice::ReadOnly)) {
        struct stat opened {};
        const bool known = ::fstat(file.handle(), &opened) == 0;
        if (known)
            readFrom = std::pair(opened.st_dev, opened.st_ino);
        const QByteArray data = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            if (auto document = PropertyList::decodeDocument(data)) {
                // A write in place while it was read shows as a newer stamp on the next read.
                return {std::move(document), false,
                        known ? std::optional(FileStamp::of(opened)) : std::nullopt};
            }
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
        return {std::nullopt, true, std::nullopt};
    }
    if (const auto kept = setAside(path)) {
        report(QStringLiteral("Defaults domain %1 could not be read; kept as %2")
                   .arg(name, QFileInfo(*kept).fileName()));
        return {};
    }
    return {std::nullopt, true, std::nullopt};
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
    struct stat info {};
    const bool there = ::stat(QFile::encodeName(fileForDomain(name)).constData(), &info) == 0;
    // The file is older than a write still on its way.
    if (!writer_.pending(fileForDomain(name))) {
        std::lock_guard lock(keptLock_);
        const auto found = kept_.constFind(name);
        if (found != kept_.constEnd()) {
            if (there && (*found)->stamp == FileStamp::of(info))
                return (*found)->values;
            kept_.erase(found);
        }
    }
    auto stored = load(name);
    if (!stored.document)
        return std::nullopt;
    QVariantMap values = stored.document->values();
    if (stored.stamp) {
        auto kept = std::make_shared<const Kept>(Kept{*stored.stamp, values});
        std::lock_guard lock(keptLock_);
        kept_.insert(name, std::move(kept));
    }
    return values;
}

std::uint64_t PlistUserDefaults::domainStamp(const QString& name) const
{
    struct stat info {};
    if (!isValidDomainName(name) ||
        ::stat(QFile::encodeName(fileForDomain(name)).constData(), &info) != 0)
        return 0;
    const FileStamp stamp = FileStamp::of(info);
    std::uint64_t folded = 0xcbf29ce484222325ull;
    for (const std::uint64_t part :
         {std::uint64_t(stamp.device), std::uint64_t(stamp.inode), std::uint64_t(stamp.size),
          std::uint64_t(stamp.modified.tv_sec), std::uint64_t(stamp.modified.tv_nsec),
          std::uint64_t(stamp.changed.tv_sec), std::uint64_t(stamp.changed.tv_nsec)})
        folded = (folded ^ part) * 0x100000001b3ull;
    // 0 stays the stamp of no file.
    return folded == 0 ? 1 : folded;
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
    // Written on the writer's thread, so that no thread asking waits on the disk; a failure
    // goes to the log.
    writer_.write(fileForDomain(name), data,
                  {QFile::ReadOwner | QFile::WriteOwner,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner});
    return true;
}

bool PlistUserDefaults::removePersistentDomain(const QString& name)
{
    if (!isValidDomainName(name))
        return false;
    // A write still on its way would bring the file back.
    writer_.flush();
    QFile file(fileForDomain(name));
    return !file.exists() || file.remove();
}

} // namespace platform
