/*
 * Keeps the sealed history and its pictures on disk, with the main thread holding the unsaved list
 * and the serial queue doing the writing. save parks a list in unsaved_, the debouncer calls
 * writeUnsaved, and the queued work seals the list and then deletes the pictures it does not name.
 * loadNow sets historyDamaged_ when a history is there but cannot be opened or decoded, and
 * writeHistoryNow reads that flag to move the history away before writing. A load must therefore
 * be queued before the first write, or an unreadable history would simply be replaced.
 */
#include "clipboard/clipboard_store.h"

#include "clipboard/clipboard_key.h"
#include "clipboard/private_file.h"
#include "clipboard/sealed_box.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The whole file at `path`, never through a link, only when it is a regular file of at most
// `limit` bytes (checked before reading).
std::optional<QByteArray> readCapped(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // A link fails to open here and a FIFO does not block. fstat on the open descriptor then
    // judges the very file that is read, whatever happens to its name meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += got;
    }
    ::close(fd);
    // A file that shrank after fstat ends early and gives none, not a buffer with unset bytes at
    // its end.
    if (total != bytes.size())
        return std::nullopt;
    return bytes;
}

// Writes `bytes` to a new temporary file beside `path` (0600, flushed) and moves it over
// `path`. False, with `path` as it was, on any failure.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    // Six random bytes give the 12 hexadecimal digits that isTemporaryName expects: history.enc is
    // written as, for example, .history.enc.tmp-0123456789ab. Another count here would leave files
    // that the clean-up does not recognise.
    const auto suffix = SealedBox::randomBytes(6);
    if (!suffix)
        return false;
    const QFileInfo target(path);
    const QString temporary = target.absolutePath() + QLatin1String("/.") + target.fileName()
                              + QLatin1String(".tmp-") + QString::fromLatin1(suffix->toHex());
    const QByteArray name = QFile::encodeName(temporary);
    if (!writeNewPrivateFile(name, bytes))
        return false;
    // The temporary file lies in the target's own folder, so the rename stays on one file system
    // and swaps the file in one step.
    if (::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(name.constData());
        return false;
    }
    return true;
}

QSet<QUuid> pictureIds(const QList<ClipEntry>& entries)
{
    QSet<QUuid> ids;
    for (const ClipEntry& entry : entries) {
        if (entry.kind == ClipEntry::Kind::image)
            ids.insert(entry.id);
    }
    return ids;
}

// The id a picture file's name gives, or none.
std::optional<QUuid> pictureIdOf(const QString& fileName)
{
    if (!fileName.endsWith(ClipboardStore::pictureSuffix()))
        return std::nullopt;
    return ClipEntry::idFromText(QStringView(fileName).chopped(ClipboardStore::pictureSuffix().size()));
}

} // namespace

ClipboardStore::ClipboardStore(QString dir, QByteArray key, platform::Scheduler& scheduler,
                               Hooks hooks)
    : dir_(std::move(dir)), key_(std::move(key)), hooks_(std::move(hooks)),
      startedAt_(QDateTime::currentDateTimeUtc()),
      pendingSave_(scheduler, saveDelay, [this] { writeUnsaved(false); }),
      receiver_(std::make_unique<QObject>()),
      queue_(QStringLiteral("Tavelin.ClipboardStore"))
{
    makeFolder();
}

ClipboardStore::~ClipboardStore()
{
    if (unsaved_)
        writeUnsaved(true);
    // Queued work uses this object's members, so it must end before they are destroyed; receiver_
    // is still alive for a load that finishes here.
    queue_.drain();
}

QString ClipboardStore::historyPath() const
{
    return dir_ + QLatin1Char('/') + historyFileName();
}

QString ClipboardStore::picturePath(const QUuid& id) const
{
    return dir_ + QLatin1Char('/') + ClipEntry::idText(id) + pictureSuffix();
}

void ClipboardStore::makeFolder() const
{
    // With the default permissions: what it holds is sealed, and each file is private.
    QDir().mkpath(dir_);
}

void ClipboardStore::load(const QString& legacy, std::function<void(QList<ClipEntry>)> done)
{
    QObject* receiver = receiver_.get();
    queue_.async([this, legacy, receiver, done = std::move(done)] {
        QList<ClipEntry> entries = loadNow(legacy);
        // Dropped by Qt when the receiver (with the store) is gone.
        QMetaObject::invokeMethod(
            receiver, [done, entries = std::move(entries)] { done(entries); },
            Qt::QueuedConnection);
    });
}

void ClipboardStore::save(QList<ClipEntry> entries)
{
    unsaved_ = std::move(entries);
    pendingSave_.trigger();
}

void ClipboardStore::writeUnsaved(bool wait)
{
    pendingSave_.cancel();
    if (!unsaved_)
        return;
    // Moving the list out leaves the optional engaged, so the reset is needed: without it
    // hasUnsaved would stay true and a later call would write the moved-from list.
    QList<ClipEntry> entries = std::move(*unsaved_);
    unsaved_.reset();
    auto work = [this, entries = std::move(entries)] {
        // Only once the list that no longer names them is written: a failed write (a full
        // disk, a damaged history that could not be set aside) keeps the history on disk
        // as it was, and its pictures with it.
        if (writeHistoryNow(entries))
            removeImagesNow(pictureIds(entries));
    };
    if (wait)
        queue_.sync(work);
    else
        queue_.async(std::move(work));
}

// The list naming `id` has to reach save before another history write is queued, because that
// write deletes the pictures its own list does not name.
void ClipboardStore::writeImage(QByteArray png, const QUuid& id)
{
    queue_.async([this, png = std::move(png), path = picturePath(id)] { sealInto(png, path); });
}

void ClipboardStore::erase(const QString& legacy)
{
    // With the timer stopped and the list dropped, no waiting save brings the history back. Writes
    // queued earlier run before eraseNow and are deleted with the rest.
    pendingSave_.cancel();
    unsaved_.reset();
    queue_.async([this, legacy] { eraseNow(legacy); });
}

void ClipboardStore::drain()
{
    queue_.drain();
}

// A missing file, one over the limit, a wrong key and altered bytes all give none, so loadNow has
// to look at the path itself to tell a missing history from a damaged one.
std::optional<QByteArray> ClipboardStore::openFile(const QString& path, qint64 limit) const
{
    const auto box = readCapped(path, limit);
    if (!box)
        return std::nullopt;
    return SealedBox::open(*box, key_);
}

bool ClipboardStore::sealInto(const QByteArray& plaintext, const QString& path) const
{
    if (hooks_.failWrite && hooks_.failWrite(path))
        return false;
    const auto box = SealedBox::seal(plaintext, key_);
    return box && writeAtomically(path, *box);
}

bool ClipboardStore::setDamagedAside(const QList<ClipEntry>& entries)
{
    const QDir dir(dir_);
    QString aside;
    // mkdir claims the first free number from 1 to 999, so a history set aside earlier is not
    // mixed with this one.
    for (int number = 1; number < 1000 && aside.isEmpty(); ++number) {
        const QString name = QStringLiteral("history.damaged-%1").arg(number);
        if (!dir.exists(name) && dir.mkdir(name, ownerOnlyFolder))
            aside = dir.filePath(name);
    }
    if (aside.isEmpty())
        return false;
    if (!QFile::rename(historyPath(), aside + QLatin1Char('/') + historyFileName())
        && QFileInfo::exists(historyPath()))
        return false;
    // The pictures it may list: all those the new list does not.
    const QSet<QUuid> keep = pictureIds(entries);
    const auto names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const auto id = pictureIdOf(name);
        // With pictures A and B on disk and only B in the new list, A is moved and B stays for the
        // new history.
        if (id && !keep.contains(*id))
            QFile::rename(dir.filePath(name), aside + QLatin1Char('/') + name);
    }
    return true;
}

bool ClipboardStore::writeHistoryNow(const QList<ClipEntry>& entries)
{
    makeFolder();
    if (historyDamaged_) {
        if (!setDamagedAside(entries))
            return false; // never written over: the next write tries again
        // Cleared before the seal: the old history is already away, so a failed seal needs no
        // second setting aside.
        historyDamaged_ = false;
    }
    return sealInto(ClipJson::encode(entries), historyPath());
}

QList<ClipEntry> ClipboardStore::loadNow(const QString& legacy)
{
    // One listing of the folder serves both clean-ups: the temporaries removed first touch no
    // picture's name.
    const QStringList names = fileNamesNow();
    removeLeftoversNow(names);
    const QString history = historyPath();
    if (const auto json = openFile(history)) {
        if (auto entries = ClipJson::decode(*json)) {
            historyDamaged_ = false;
            // Pictures written for copies a failed save never listed.
            removeImagesNow(pictureIds(*entries), names);
            return *entries;
        }
    }
    // exists follows a link and is false when its target is gone, so isSymLink catches a dangling
    // one. The flag makes the next writeHistoryNow move what is here instead of replacing it.
    historyDamaged_ = QFileInfo::exists(history) || QFileInfo(history).isSymLink();

    const auto json = openFile(legacy);
    auto decoded = json ? ClipJson::decode(*json) : std::nullopt;
    if (!decoded) {
        // No history names any picture here; a damaged one keeps those it may list.
        if (!historyDamaged_)
            removeImagesNow({}, names);
        return {};
    }

    QList<ClipEntry> entries = std::move(*decoded);
    // Each picture held inside the older file is sealed into a file of its own before the history
    // is written, so a crash cannot leave a history written ahead of its pictures. The entry keeps
    // only the hash.
    for (ClipEntry& entry : entries) {
        if (!entry.imagePNG)
            continue;
        sealInto(*entry.imagePNG, picturePath(entry.id));
        entry.imageHash = ClipEntry::hash(*entry.imagePNG);
        entry.imagePNG.reset();
    }
    writeHistoryNow(entries);

    bool picturesThere = true;
    for (const ClipEntry& entry : entries) {
        if (entry.kind == ClipEntry::Kind::image && !QFileInfo::exists(picturePath(entry.id)))
            picturesThere = false;
    }
    // The older file is deleted only after the new history opens, decodes to as many entries and
    // has its pictures on disk. With 5 entries migrated and one picture file missing,
    // picturesThere is false and the older file stays.
    const auto readBack = openFile(history);
    const auto readEntries = readBack ? ClipJson::decode(*readBack) : std::nullopt;
    if (readEntries && readEntries->size() == entries.size() && picturesThere)
        QFile::remove(legacy);
    return entries;
}

void ClipboardStore::removeLeftoversNow()
{
    removeLeftoversNow(fileNamesNow());
}

void ClipboardStore::removeLeftoversNow(const QStringList& names)
{
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QFileInfo file(dir_ + QLatin1Char('/') + name);
        if (file.isSymLink())
            continue;
        if (file.lastModified().toUTC() < startedAt_)
            QFile::remove(file.filePath());
    }
}

QStringList ClipboardStore::fileNamesNow() const
{
    QStringList names;
    // The iterator is not told to enter subfolders, so pictures inside a folder such as
    // history.damaged-1 are never offered to the clean-ups.
    QDirIterator files(dir_, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        files.next();
        names.append(files.fileName());
    }
    return names;
}

bool ClipboardStore::isTemporaryName(const QString& name)
{
    // ".<target>.tmp-<12 hexadecimal digits>", the target being the history or a picture.
    static const QLatin1String marker(".tmp-");
    constexpr qsizetype digits = 12;
    // The shortest accepted length is 1 + 5 + 12 = 18; below that, the cuts further down could
    // take more characters than the name has.
    if (!name.startsWith(u'.') || name.size() < 1 + marker.size() + digits)
        return false;
    const QStringView suffix = QStringView(name).right(digits);
    if (!std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        }))
        return false;
    const QStringView rest = QStringView(name).chopped(digits);
    if (!rest.endsWith(marker))
        return false;
    // From .history.enc.tmp-0123456789ab this leaves history.enc, which is accepted;
    // .notes.txt.tmp-0123456789ab leaves notes.txt, which is not one of the store's files.
    const QStringView target = rest.mid(1).chopped(marker.size());
    return target == historyFileName() || pictureIdOf(target.toString()).has_value();
}

void ClipboardStore::removeImagesNow(const QSet<QUuid>& keep)
{
    removeImagesNow(keep, fileNamesNow());
}

void ClipboardStore::removeImagesNow(const QSet<QUuid>& keep, const QStringList& names)
{
    for (const QString& name : names) {
        if (!name.endsWith(pictureSuffix()))
            continue;
        const auto id = pictureIdOf(name);
        if (!id || !keep.contains(*id))
            QFile::remove(dir_ + QLatin1Char('/') + name);
    }
}

void ClipboardStore::eraseNow(const QString& legacy)
{
    QDir(dir_).removeRecursively();
    QFile::remove(legacy);
    // What a damaged key file set aside beside the folder: the key and the history it sealed.
    const QFileInfo folder(dir_);
    // The key file in use lacks the ending and stays, while names that moveAside numbered, such as
    // those ending in -2, match as well.
    const QStringList asidePrefixes = {
        folder.fileName() + QLatin1String(".damaged-"),
        QLatin1String(ClipboardKey::fileName) + QLatin1String(".damaged-")};
    const auto beside =
        folder.dir().entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : beside) {
        const QString name = item.fileName();
        if (std::none_of(asidePrefixes.cbegin(), asidePrefixes.cend(),
                         [&](const QString& prefix) { return name.startsWith(prefix); }))
            continue;
        // A link goes itself, never what it points to.
        if (item.isDir() && !item.isSymLink())
            QDir(item.filePath()).removeRecursively();
        else
            QFile::remove(item.filePath());
    }
    historyDamaged_ = false;
    // sealInto does not create the folder, so a picture written next would fail without it.
    makeFolder();
}

// Uses only const members, and files are replaced by a rename, so a reader on another thread gets
// the old file or the new one, not a half-written mix.
std::optional<QByteArray> ClipboardStore::readImageNow(const QUuid& id) const
{
    return openFile(picturePath(id), pictureLimit);
}
