/*
 * Lists the mounted volumes a user is shown, measures them and ejects their disks.
 * mountedVolumes() reads the mount table afresh on each call, passes it through parseMountTable
 * and shownEntries, and joins the entries to labels and sysfs facts by the "major:minor" text of
 * deviceKey. eject() works from the disk service's own object list instead, matching by cleaned
 * mount point, and its calls block until the service answers or the timeout ends. The descriptor
 * opened in the constructor serves only to announce changes; no list of volumes is kept between
 * calls.
 */
#include "platform/linux/linux_volumes.h"

#include "platform/file_system.h"


#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using DBusInterfaces = QMap<QString, QVariantMap>;
using DBusObjects = QMap<QDBusObjectPath, DBusInterfaces>;

} // namespace

// The macro specialises a Qt template and so must stand at global scope, which is why the two
// aliases are declared outside namespace platform.
Q_DECLARE_METATYPE(DBusInterfaces)
Q_DECLARE_METATYPE(DBusObjects)

namespace platform {

namespace {

const QString udisksService = QStringLiteral("org.freedesktop.UDisks2");
// The interface names serve twice: as keys into the objects that managedObjects returns, and as
// the interfaces callUDisks calls.
const QString udisksFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString udisksBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString udisksDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
// The connection to a disk service on a bus of its own.
const QString diskServiceConnection = QStringLiteral("tavelin-disk-service");
// Unmounting waits for the data still to be written; a slow stick takes a while.
constexpr int udisksTimeout = 120'000;

// "\040" and the like: the mount table writes space, tab, newline and backslash in octal.
QString decodedField(const QByteArray& field)
{
    // One pass from left to right, so a decoded backslash is not read again: "\134040" gives a
    // backslash followed by "040", not a space. The three digits are skipped here and the
    // backslash by the loop; anything but three octal digits is copied as it stands.
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                bytes.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        bytes.append(c);
    }
    return QFile::decodeName(bytes);
}

// A label as /dev/disk/by-label names it: unsafe bytes written "\xNN".
QString decodedLabel(const QString& linkName)
{
    // Works on bytes because one character may be spread over several escapes: "\xc3\xa9" becomes
    // two bytes that only together form one UTF-8 letter. "My\x20Disk" becomes "My Disk".
    const QByteArray raw = QFile::encodeName(linkName);
    QByteArray bytes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(raw[i]);
    }
    return QString::fromUtf8(bytes);
}

// The shared key of labelsByDevice and mountedVolumes, and also the name of a link in
// paths_.devices, so its form must stay "8:1", in decimal and without padding.
QString deviceKey(quint32 major, quint32 minor)
{
    return QStringLiteral("%1:%2").arg(major).arg(minor);
}

// Labels by device number, from the desktop's links.
QHash<QString, QString> labelsByDevice(const QString& folder)
{
    QHash<QString, QString> labels;
    // QDir::System is needed because Qt counts device nodes as system entries and would leave out
    // the links that lead to them.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                     QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        struct stat info {};
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        // stat follows the link, so st_rdev is the number of the device node itself; links that
        // lead nowhere or to something other than a block device are skipped.
        if (::stat(path.constData(), &info) == 0 && S_ISBLK(info.st_mode))
            labels.insert(deviceKey(major(info.st_rdev), minor(info.st_rdev)), decodedLabel(name));
    }
    return labels;
}

// Three answers: a file that is missing or holds anything but 0 or 1 gives nothing, so that
// unknown is not mistaken for false.
std::optional<bool> readFlag(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray value = file.readAll().trimmed();
    if (value == "1")
        return true;
    if (value == "0")
        return false;
    return std::nullopt;
}

// Strictly below the folder: "/mnt/a" is under "/mnt", but "/mnt" itself and "/mnt2" are not. An
// empty folder is refused because its prefix would be "/", which every absolute path starts with.
// Both paths must be cleaned beforehand.
bool isUnder(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && folder != QLatin1String("/") &&
           path.startsWith(folder + QLatin1Char('/'));
}

// Asks for all objects of the service in one call: object path, then interface name, then
// properties. An empty result means failure or no objects; only a failed call fills the reason.
DBusObjects managedObjects(const QDBusConnection& bus, QString* reason)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        udisksService, QStringLiteral("/org/freedesktop/UDisks2"),
        QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, udisksTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (reason)
            *reason = reply.errorMessage();
        return {};
    }
    return qdbus_cast<DBusObjects>(reply.arguments().constFirst().value<QDBusArgument>());
}

// An object without the file system interface comes in as an empty map and gives an empty list, so
// callers may ask this of any object. The value may still be packed as a D-Bus argument or be
// converted already, hence the two ways to read it.
QStringList mountPointsOf(const QVariantMap& filesystem)
{
    QStringList points;
    const QVariant value = filesystem.value(QStringLiteral("MountPoints"));
    const auto lists = value.userType() == qMetaTypeId<QDBusArgument>()
                           ? qdbus_cast<QList<QByteArray>>(value.value<QDBusArgument>())
                           : value.value<QList<QByteArray>>();
    for (QByteArray point : lists) {
        // The service ends each path with a zero byte; left in place, it would keep the path from
        // equaling the one eject() looks for.
        while (point.endsWith('\0'))
            point.chop(1);
        points.append(QDir::cleanPath(QFile::decodeName(point)));
    }
    return points;
}

// The service writes "/" for a block device without a drive, and an object without the block
// interface gives an empty path; eject() treats both as no drive.
QDBusObjectPath driveOf(const DBusInterfaces& object)
{
    const QVariant drive = object.value(udisksBlock).value(QStringLiteral("Drive"));
    if (drive.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QDBusObjectPath>(drive.value<QDBusArgument>());
    return drive.value<QDBusObjectPath>();
}

bool callUDisks(const QDBusConnection& bus, const QString& object, const QString& interface,
                const QString& method, QString* reason)
{
    QDBusMessage call = QDBusMessage::createMethodCall(udisksService, object, interface, method);
    // Unmount, Eject and PowerOff each take one map of options; the empty map asks for the default
    // behaviour, but the argument itself must be there.
    call << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, udisksTimeout);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (reason)
        *reason = reply.errorMessage();
    return false;
}

} // namespace

LinuxVolumes::LinuxVolumes() : LinuxVolumes(Paths{}) {}

LinuxVolumes::LinuxVolumes(Paths paths) : paths_(std::move(paths))
{
    if (paths_.home.isEmpty())
        paths_.home = QDir::homePath();
    // shownEntries compares by prefix: a home of "/home/u/" would be looked for as "/home/u//" and
    // match nothing.
    paths_.home = QDir::cleanPath(paths_.home);
    // The kernel marks the mount table exceptional when a mount comes or goes.
    tableDescriptor_ =
        ::open(QFile::encodeName(paths_.mountTable).constData(), O_RDONLY | O_CLOEXEC);
    // Without the descriptor there are only no change signals; mountedVolumes() opens the table
    // for itself and does not depend on it.
    if (tableDescriptor_ >= 0) {
        tableWatch_ =
            std::make_unique<QSocketNotifier>(tableDescriptor_, QSocketNotifier::Exception);
        connect(tableWatch_.get(), &QSocketNotifier::activated, this, &Volumes::mountsChanged);
    }
}

LinuxVolumes::~LinuxVolumes()
{
    // Only the connection that eject() opens under this name is closed; the system bus connection
    // is shared by the whole process and stays.
    if (!paths_.diskServiceBus.isEmpty())
        QDBusConnection::disconnectFromBus(diskServiceConnection);
    // The notifier goes first, since it must not watch a descriptor that is closed or already
    // reused for another file.
    tableWatch_.reset();
    if (tableDescriptor_ >= 0)
        ::close(tableDescriptor_);
}

std::optional<QString> LinuxVolumes::identifier(const QString& path) const
{
    struct stat info {};
    // lstat does not follow a final symbolic link, so a link is placed on the volume that holds
    // it, not on its target's.
    if (path.isEmpty() || ::lstat(platform::encodePath(path).constData(), &info) != 0)
        return std::nullopt;
    return QString::number(quint64(info.st_dev));
}

std::optional<qint64> LinuxVolumes::availableCapacity(const QString& path) const
{
    struct statvfs info {};
    if (path.isEmpty() || ::statvfs(platform::encodePath(path).constData(), &info) != 0)
        return std::nullopt;
    // statvfs counts blocks in units of f_frsize: 1000 blocks of 4096 bytes are 4096000 bytes.
    // Both factors are widened before the multiplication.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

QList<LinuxVolumes::MountEntry> LinuxVolumes::parseMountTable(const QByteArray& text)
{
    // "36 35 98:0 /root /mount/point rw,noatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro"
    QList<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        // Splitting comes before decoding: blanks inside a path are still escaped here, so they
        // cannot break a field in two.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Optional fields such as "shared:1" stand between the options and the dash, in varying
        // number, so the type and source are found from the dash. With none of them the dash is
        // field 6, the least allowed; with one it is field 7, and the type and source are fields 8
        // and 9.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 6 || separator < 6 || separator + 2 >= fields.size())
            continue;
        const QList<QByteArray> device = fields[2].split(':');
        bool majorOk = false;
        bool minorOk = false;
        MountEntry entry;
        if (device.size() == 2) {
            entry.major = device[0].toUInt(&majorOk);
            entry.minor = device[1].toUInt(&minorOk);
        }
        entry.mountPoint = decodedField(fields[4]);
        if (!majorOk || !minorOk || !entry.mountPoint.startsWith(QLatin1Char('/')))
            continue;
        entry.mountPoint = QDir::cleanPath(entry.mountPoint);
        entry.options = QString::fromLatin1(fields[5]).split(QLatin1Char(','));
        entry.fileSystem = decodedField(fields[separator + 1]);
        entry.source = decodedField(fields[separator + 2]);
        entries.append(entry);
    }
    return entries;
}

// Compares the whole type, so a FUSE file system is hidden only when its full name is listed:
// "fuse.portal" is, "fuse.sshfs" is not.
bool LinuxVolumes::isPseudoFileSystem(const QString& type)
{
    static const QSet<QString> pseudo = {
        QStringLiteral("autofs"),      QStringLiteral("binfmt_misc"),
        QStringLiteral("bpf"),         QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),     QStringLiteral("configfs"),
        QStringLiteral("debugfs"),     QStringLiteral("devpts"),
        QStringLiteral("devtmpfs"),    QStringLiteral("efivarfs"),
        QStringLiteral("fusectl"),     QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"), QStringLiteral("hugetlbfs"),
        QStringLiteral("mqueue"),      QStringLiteral("nsfs"),
        QStringLiteral("proc"),        QStringLiteral("pstore"),
        QStringLiteral("ramfs"),       QStringLiteral("rpc_pipefs"),
        QStringLiteral("securityfs"),  QStringLiteral("selinuxfs"),
        QStringLiteral("sysfs"),       QStringLiteral("tmpfs"),
        QStringLiteral("tracefs"),
    };
    return pseudo.contains(type);
}

QList<LinuxVolumes::MountEntry> LinuxVolumes::shownEntries(const QList<MountEntry>& entries,
                                                           const QString& home)
{
    static const QStringList userFolders = {QStringLiteral("/media"), QStringLiteral("/run/media"),
                                            QStringLiteral("/mnt")};
    QList<MountEntry> shown;
    for (const MountEntry& entry : entries) {
        const QString& point = entry.mountPoint;
        // The root is shown whatever its type, even a tmpfs; the pseudo file system test applies
        // to the other mount points only.
        bool visible = point == QLatin1String("/");
        if (!visible && !isPseudoFileSystem(entry.fileSystem)) {
            visible = isUnder(point, home);
            for (const QString& folder : userFolders)
                visible = visible || isUnder(point, folder);
        }
        if (!visible)
            continue;
        // A later mount on the same point hides the earlier one.
        const auto same = std::find_if(shown.begin(), shown.end(), [&](const MountEntry& known) {
            return known.mountPoint == point;
        });
        if (same != shown.end())
            *same = entry;
        else
            shown.append(entry);
    }
    return shown;
}

QList<MountedVolume> LinuxVolumes::mountedVolumes() const
{
    QFile table(paths_.mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QList<MountEntry> entries = shownEntries(parseMountTable(table.readAll()), paths_.home);
    const QHash<QString, QString> labels = labelsByDevice(paths_.labels);
    QList<MountedVolume> volumes;
    volumes.reserve(entries.size());
    for (const MountEntry& entry : entries) {
        MountedVolume volume;
        volume.mountPoint = entry.mountPoint;
        const QString device = deviceKey(entry.major, entry.minor);
        if (const auto label = labels.constFind(device); label != labels.cend())
            volume.name = *label;
        // A real disk: its removable flag (a partition's is its disk's) and its bus.
        const QString node =
            QFileInfo(paths_.devices + QLatin1Char('/') + device).canonicalFilePath();
        // File systems without a block device, such as network mounts, have no link here, so the
        // path is empty and both disk facts keep their defaults.
        if (!node.isEmpty()) {
            // Only a partition's folder holds a "partition" file. For ".../block/sdb/sdb1" the
            // flag is read from the parent, ".../block/sdb/removable"; a whole disk has its own.
            const bool isPartition = QFileInfo::exists(node + QStringLiteral("/partition"));
            volume.isRemovable = readFlag((isPartition ? QFileInfo(node).path() : node) +
                                          QStringLiteral("/removable"));
            volume.isInternal = !node.contains(QStringLiteral("/usb"));
        }
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(entry.mountPoint).constData(), &info) == 0) {
            volume.totalCapacity = qint64(info.f_blocks) * qint64(info.f_frsize);
            volume.availableCapacity = qint64(info.f_bavail) * qint64(info.f_frsize);
            volume.availableCapacityForImportantUsage = volume.availableCapacity;
            volume.isReadOnly = (info.f_flag & ST_RDONLY) != 0;
        }
        // A single mount can be read-only, and this also covers a failed statvfs. It only ever
        // sets the flag, and it compares whole options, so "errors=remount-ro" does not count.
        if (entry.options.contains(QStringLiteral("ro")))
            volume.isReadOnly = true;
        volumes.append(volume);
    }
    return volumes;
}

// Finds the file system mounted at the path, unmounts it and its mounted neighbours on the drive,
// then ejects the drive or powers it off. The order matters: the drive may go only once nothing on
// it is mounted.
bool LinuxVolumes::eject(const QString& mountPoint, QString* reason)
{
    // The initialiser of a local static runs once, on the first call, so the types are known to Qt
    // before a reply is unpacked.
    static const bool registered = [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        qDBusRegisterMetaType<DBusInterfaces>();
        qDBusRegisterMetaType<DBusObjects>();
        return true;
    }();
    Q_UNUSED(registered);

    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    // The bus starts the service when it is installed but not running.
    const QDBusConnection bus =
        paths_.diskServiceBus.isEmpty()
            ? QDBusConnection::systemBus()
            : QDBusConnection::connectToBus(paths_.diskServiceBus, diskServiceConnection);
    if (!bus.isConnected())
        return fail(QStringLiteral("The disk service (UDisks2) is not available."));
    QString unreachable;
    const DBusObjects objects = managedObjects(bus, &unreachable);
    if (objects.isEmpty())
        return fail(QStringLiteral("The disk service (UDisks2) is not available. %1")
                        .arg(unreachable)
                        .trimmed());

    // The file system mounted there, and every other mounted one on the same drive.
    const QString wanted = QDir::cleanPath(mountPoint);
    QString target;
    QDBusObjectPath drive;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        if (mountPointsOf(object->value(udisksFilesystem)).contains(wanted)) {
            target = object.key().path();
            drive = driveOf(*object);
        }
    }
    if (target.isEmpty())
        return fail(
            QStringLiteral("No disk known to the disk service is mounted at %1.").arg(wanted));
    QStringList toUnmount = {target};
    // Without this test, all objects that have no drive would compare as being on the same one,
    // and unrelated file systems would be unmounted.
    if (drive.path() != QLatin1String("/") && !drive.path().isEmpty()) {
        for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
            // The target is in the list already, and file systems that are not mounted are left
            // out because unmounting them would fail and end the whole eject.
            if (object.key().path() != target && object->contains(udisksFilesystem) &&
                driveOf(*object) == drive &&
                !mountPointsOf(object->value(udisksFilesystem)).isEmpty())
                toUnmount.append(object.key().path());
        }
    }
    // Stops at the first failure with the service's message in the reason; file systems unmounted
    // before it stay unmounted, and the drive is not touched.
    for (const QString& object : std::as_const(toUnmount)) {
        if (!callUDisks(bus, object, udisksFilesystem, QStringLiteral("Unmount"), reason))
            return false;
    }
    if (drive.path() == QLatin1String("/") || drive.path().isEmpty())
        return true;
    // A drive missing from the object list gives an empty map, whose flags read as false, so the
    // result is then a plain unmount.
    const QVariantMap driveFacts = objects.value(drive).value(udisksDrive);
    // Ejecting is preferred: a drive that offers both is ejected and not powered off.
    if (driveFacts.value(QStringLiteral("Ejectable")).toBool())
        return callUDisks(bus, drive.path(), udisksDrive, QStringLiteral("Eject"), reason);
    if (driveFacts.value(QStringLiteral("CanPowerOff")).toBool())
        return callUDisks(bus, drive.path(), udisksDrive, QStringLiteral("PowerOff"), reason);
    // Unmounted, with nothing to eject: the disk may be taken out now.
    return true;
}

} // namespace platform
