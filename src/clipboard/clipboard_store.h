#pragma once

#include "clipboard/clip_entry.h"
#include "platform/debouncer.h"
#include "platform/serial_queue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QObject;

// The encrypted clipboard history in its folder ("Clipboard" in the settings folder):
// "history.enc", the entry list as compact JSON, and one "<ID>.png.enc" per picture entry, each
// an AES-256-GCM sealed box (SealedBox) under the store's key. The folder has the default
// permissions and every file is 0600; every file is written to a temporary file that then
// replaces the target.
//
// The store keeps no list of its own: it is handed the whole list to save and hands a whole
// list back when it loads. Its calls are made on the main thread; every file and cipher
// operation runs on its serial queue "Tavelin.ClipboardStore" (the "...Now" calls are that
// work, for the queue and for tests).
//
// A history that exists but cannot be read (damaged, sealed under another key) loads
// as empty and stays as it is; the first write after that sets it aside with the pictures it
// listed, in a folder "history.damaged-<n>" of the history folder, rather than replacing it.
// Pictures go only once a history that no longer lists them was written; those that no
// readable history names (a copy whose save failed) go at the load, with the temporary files
// of writes that a crash cut short before this store was made.
class ClipboardStore final {
public:
    static constexpr platform::Duration saveDelay = platform::seconds(0.3);
    // A picture file larger than a sealed PNG the history records is not read at all.
    static constexpr qint64 pictureLimit = 12'000'000 + 28;

    static QString historyFileName() { return QStringLiteral("history.enc"); }
    // The older single-file history in the settings folder, read only to migrate it.
    static QString legacyFileName() { return QStringLiteral("clipboard.enc"); }
    static QString pictureSuffix() { return QStringLiteral(".png.enc"); }

    // Points where a test makes a write fail (a full disk): true fails the write of that file.
    struct Hooks {
        std::function<bool(const QString& path)> failWrite;
    };

    // A store of `dir`, created when missing, sealing with the 32-byte `key`; its
    // debounced writes run on `scheduler`.
    ClipboardStore(QString dir, QByteArray key, platform::Scheduler& scheduler, Hooks hooks = {});
    // Writes a list still waiting for its debounced write, then finishes the queue.
    ~ClipboardStore();
    ClipboardStore(const ClipboardStore&) = delete;
    ClipboardStore& operator=(const ClipboardStore&) = delete;

    const QString& dir() const { return dir_; }
    QString historyPath() const;
    QString picturePath(const QUuid& id) const;

    // Loads on the queue (loadNow) and hands the list to `done` on the main thread, unless the
    // store is gone by then. `legacy`: the path of the older "clipboard.enc".
    void load(const QString& legacy, std::function<void(QList<ClipEntry>)> done);
    // Remembers `entries` and (re)starts the 0.3 s wait: a burst of saves is written once,
    // with the newest list.
    void save(QList<ClipEntry> entries);
    bool hasUnsaved() const { return unsaved_.has_value(); }
    // Writes the remembered list now (nothing when there is none), then removes the picture
    // files of entries it no longer lists; with `wait`, returns once that is done.
    void writeUnsaved(bool wait);
    // Seals `png` into the picture file of `id`, on the queue (so before any history write that
    // is asked for later).
    void writeImage(QByteArray png, const QUuid& id);
    // Drops anything unsaved and deletes the whole history (and the older file at `legacy`),
    // with what a damaged key set aside beside its folder ("Clipboard.damaged-*",
    // ".clipboard.key.damaged-*"); the key is not the store's and stays.
    void erase(const QString& legacy);
    // Waits until everything queued so far has run.
    void drain();

    // The queue's work.
    // The history, or else the migrated older file, or else nothing.
    QList<ClipEntry> loadNow(const QString& legacy);
    // Deletes the picture files whose id is not in `keep` (and those not named by an id).
    void removeImagesNow(const QSet<QUuid>& keep);
    // Deletes the store's own temporary files older than the store.
    void removeLeftoversNow();
    // Whether `name` is one of the store's temporary files:
    // ".<history or picture file>.tmp-<12 hexadecimal digits>".
    static bool isTemporaryName(const QString& name);
    void eraseNow(const QString& legacy);
    // The PNG of the picture entry `id`; none when its file is missing or unreadable. Files are
    // only ever found by an entry's id. Any thread.
    std::optional<QByteArray> readImageNow(const QUuid& id) const;

private:
    // The names of the folder's files (links and hidden ones too), unsorted.
    QStringList fileNamesNow() const;
    // The two clean-ups over a listing of the folder already made.
    void removeImagesNow(const QSet<QUuid>& keep, const QStringList& names);
    void removeLeftoversNow(const QStringList& names);
    std::optional<QByteArray> openFile(const QString& path,
                                       qint64 limit = std::numeric_limits<qint64>::max()) const;
    bool sealInto(const QByteArray& plaintext, const QString& path) const;
    bool writeHistoryNow(const QList<ClipEntry>& entries);
    bool setDamagedAside(const QList<ClipEntry>& entries);
    void makeFolder() const;

    const QString dir_;
    const QByteArray key_;
    const Hooks hooks_;
    // When the store was made (at the program's start): older temporary files are leftovers.
    const QDateTime startedAt_;
    std::optional<QList<ClipEntry>> unsaved_; // main thread
    platform::Debouncer pendingSave_;          // main thread
    bool historyDamaged_ = false;              // queue
    std::unique_ptr<QObject> receiver_;        // main thread: where loads are handed back
    platform::SerialQueue queue_;
};
