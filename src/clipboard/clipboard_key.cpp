/*
 * Reads the clipboard key, or makes one in steps that a crash or a second start can interrupt
 * without replacing a key already in place. obtain asks readKeyFile for the state of the file and
 * acts on it: a missing key is created, a damaged one is first moved away, and an unreadable one
 * ends the attempt. createKey fills a temporary file and then renames it to the final name. This
 * rename and the moves aside all go through renameNoReplace, so they overwrite no existing file.
 */
#include "clipboard/clipboard_key.h"

#include "clipboard/private_file.h"
#include "clipboard/sealed_box.h"
#include "core/log.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Damaged means that the size or file type cannot be a key's, so the file may be moved away.
// Unreadable means that it may still hold a good key (no permission, an I/O error), so nothing is
// put in its place.
enum class KeyRead { found, missing, damaged, unreadable };

struct ReadResult {
    KeyRead state = KeyRead::missing;
    QByteArray key;
};

ReadResult readKeyFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a link fail with ELOOP, which counts as damaged below, and O_NONBLOCK keeps
    // the open from waiting when the name belongs to a FIFO.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return {KeyRead::missing, {}};
        return {errno == ELOOP ? KeyRead::damaged : KeyRead::unreadable, {}};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return {KeyRead::unreadable, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return {KeyRead::damaged, {}};
    }
    // One byte more than a key, to tell a long file from a key.
    QByteArray key(SealedBox::keySize + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < key.size()) {
        const ssize_t got = ::read(fd, key.data() + total, size_t(key.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return {KeyRead::unreadable, {}};
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    // A 10-byte file ends with a total of 10 and a 40-byte one stops at 33; both differ from 32
    // and count as damaged.
    if (total != SealedBox::keySize)
        return {KeyRead::damaged, {}};
    key.truncate(total);
    return {KeyRead::found, key};
}

// Flushes the folder's entries, without which a finished rename could be lost in a power cut. A
// failure is ignored, as the rename itself has already taken effect.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves `from` to a free name "<to>", "<to>-2"... beside it; the name taken, or empty.
QString moveAside(const QString& from, const QString& to)
{
    // Tries the plain name, then the endings -2 to -99. Only a taken name leads to the next
    // number; any other error ends the search.
    for (int number = 1; number < 100; ++number) {
        const QString target = number == 1 ? to : to + QLatin1Char('-') + QString::number(number);
        const int error = platform::renameNoReplace(from, target);
        if (error == 0)
            return target;
        if (error != EEXIST && error != ENOTEMPTY)
            return {};
    }
    return {};
}

// Sets the damaged key file and its history folder aside; false when the key file stays.
bool setAside(const QString& folder, const QDateTime& now)
{
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString keyPath = folder + QLatin1Char('/') + QLatin1String(ClipboardKey::fileName);
    // The key goes first: if it cannot be moved, the history stays beside it under its usual name
    // and nothing has changed.
    const QString keptKey = moveAside(keyPath, keyPath + QLatin1String(".damaged-") + stamp);
    if (keptKey.isEmpty())
        return false;
    const QString history =
        folder + QLatin1Char('/') + QLatin1String(ClipboardKey::historyFolderName);
    QString keptHistory;
    // isDir is false for a link whose target is gone, so links are asked for separately.
    if (QFileInfo(history).isDir() || QFileInfo(history).isSymLink())
        keptHistory = moveAside(history, history + QLatin1String(".damaged-") + stamp);
    syncFolder(folder);
    Log::info(keptHistory.isEmpty()
                  ? QStringLiteral("Clipboard history: the key file was damaged and is kept as %1; "
                                   "a new history starts under a new key")
                        .arg(keptKey)
                  : QStringLiteral("Clipboard history: the key file was damaged and is kept as %1, "
                                   "the history it sealed as %2; a new history starts under a new key")
                        .arg(keptKey, keptHistory));
    return true;
}

// Temporary key files that a crash left behind (they sealed nothing: they never became the
// key); those of the last minutes may belong to another start still writing its own.
void removeLeftovers(const QString& folder)
{
    const QDir dir(folder);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-600);
    const auto leftovers =
        dir.entryInfoList({QLatin1String(ClipboardKey::fileName) + QLatin1String(".new-*")},
                          QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : leftovers) {
        // A file last changed 9 minutes ago stays, one of 11 minutes ago goes.
        if (!file.isSymLink() && file.lastModified().toUTC() < before)
            QFile::remove(file.filePath());
    }
}

enum class Created { created, raced, failed };

Created createKey(const QString& folder, const QByteArray& key, const ClipboardKey::Hooks& hooks)
{
    const auto suffix = SealedBox::randomBytes(8);
    if (!suffix)
        return Created::failed;
    const QString keyPath = folder + QLatin1Char('/') + QLatin1String(ClipboardKey::fileName);
    const QString temporary = keyPath + QLatin1String(".new-") + QString::fromLatin1(suffix->toHex());
    const QByteArray name = QFile::encodeName(temporary);
    if (!writeNewPrivateFile(name, key))
        return Created::failed;
    if (hooks.beforeRename && !hooks.beforeRename(temporary))
        return Created::failed;
    // EEXIST means that another start placed its key first. The key made here has sealed nothing
    // yet, so its file is deleted and obtain reads the other one.
    const int error = platform::renameNoReplace(temporary, keyPath);
    if (error != 0) {
        ::unlink(name.constData());
        return error == EEXIST ? Created::raced : Created::failed;
    }
    syncFolder(folder);
    return Created::created;
}

} // namespace

namespace ClipboardKey {

std::optional<QByteArray> obtain(const QString& settingsFolder, const QDateTime& now,
                                 const Hooks& hooks)
{
    const QString keyPath = settingsFolder + QLatin1Char('/') + QLatin1String(fileName);
    // A second round reads the key that another start put in place meanwhile.
    for (int round = 0; round < 2; ++round) {
        const ReadResult read = readKeyFile(keyPath);
        switch (read.state) {
        case KeyRead::found:
            return read.key;
        case KeyRead::unreadable:
            return std::nullopt;
        case KeyRead::damaged:
            if (!setAside(settingsFolder, now))
                return std::nullopt;
            // Leaves the switch, not the loop: the name is free now, and a new key is made in this
            // same round.
            break;
        case KeyRead::missing:
            break;
        }
        removeLeftovers(settingsFolder);
        const auto key = SealedBox::randomBytes(SealedBox::keySize);
        if (!key)
            return std::nullopt;
        switch (createKey(settingsFolder, *key, hooks)) {
        case Created::created:
            return key;
        case Created::failed:
            return std::nullopt;
        case Created::raced:
            break;
        }
    }
    // Reached only when both rounds lost the rename to another file.
    return std::nullopt;
}

} // namespace ClipboardKey
