#pragma once

#include "clipboard/clip_entry.h"
#include "clipboard/clipboard_store.h"
#include "clipboard/sealed_box.h"
#include "platform/scheduler.h"
#include "platform/serial_queue.h"
#include "settings/clip_history_prefs.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

class PrefsStore;

// The clipboard history: watches the desktop's pasteboard every 0.5 s, records each new text,
// picture or list of files as a ClipEntry on top of the list, drops an unpinned look-alike,
// trims to the settings' size and saves through the encrypted store; offers the list to the
// picker, filtered by a search, and puts a chosen entry back on the pasteboard, then, 0.15 s
// later, sends the program in front the paste keystroke. Reads the installed platform and the
// settings store it is given. Main thread only (pictures are converted and hashed on a queue of its own).
class ClipboardHistory final : public QObject {
    Q_OBJECT

public:
    static constexpr platform::Duration pollInterval = platform::seconds(0.5);
    static constexpr platform::Duration pasteDelay = platform::seconds(0.15);
    // A picture whose PNG is this large or larger is not recorded.
    static constexpr qsizetype pictureLimit = 12'000'000;

    // Forms that mark a copy as a secret: the history never records such a copy while
    // `ignoreConcealed` is on.
    static const QStringList& concealedTypes();
    static QString passwordHintType() { return QStringLiteral("x-kde-passwordManagerHint"); }

    // A history reading the settings of `prefs` (the process's store in the program).
    explicit ClipboardHistory(PrefsStore& prefs);
    ~ClipboardHistory() override;
    ClipboardHistory(const ClipboardHistory&) = delete;
    ClipboardHistory& operator=(const ClipboardHistory&) = delete;

    // Obtains the key and the store in `settingsFolder` (none: the history lives in memory
    // only; an empty folder: no store at all), loads (or erases a history switched off
    // meanwhile), follows the settings' switch and starts polling. What is on the pasteboard
    // when the history was made is never recorded.
    void start(const QString& settingsFolder);

    const QList<ClipEntry>& entries() const { return entries_; }
    // The store, when a key was obtained.
    ClipboardStore* store() const { return store_.get(); }

    const QString& search() const { return search_; }
    void setSearch(const QString& search);
    int selection() const { return selection_; }
    void setSelection(int selection);
    // Raised each time the picker opens: it clears the search and selects the first row.
    int openings() const { return openings_; }
    void beginOpening();

    // The list as the picker shows it: pinned first, then newest first; only the entries whose
    // preview contains the search (trimmed of spaces and tabs), in any letter case.
    QList<ClipEntry> filtered() const;
    // The PNG of a picture entry; none when it cannot be had.
    std::optional<QByteArray> imageData(const ClipEntry& entry);

    // Puts the entry back on the pasteboard, moves it to the top (unless pinned), asks the
    // picker to close (pasted()) and 0.15 s later posts the paste keystroke of the program then
    // in front (SystemPrograms::pasteKeys).
    void paste(const ClipEntry& entry);
    void togglePin(const ClipEntry& entry);
    void remove(const ClipEntry& entry);
    void clearUnpinned();

    // Reads the pasteboard when it changed (the timer's tick).
    void poll();

signals:
    void entriesChanged();
    void searchChanged();
    void selectionChanged();
    // An entry was put back on the pasteboard: the picker closes and gives the focus back.
    void pasted();

private:
    void pasteInFront(const ClipEntry& entry);
    void add(ClipEntry entry);
    void addPicture(QByteArray bytes, QString mimeType, std::optional<QString> sourceApp);
    void trim();
    void save();
    void erase();
    void followSwitch();
    bool isSecret() const;
    const ClipHistoryPrefs& historyPrefs() const;

    PrefsStore& prefs_;
    QList<ClipEntry> entries_;
    QString search_;
    int selection_ = 0;
    int openings_ = 0;
    qint64 lastChange_ = 0;
    bool enabled_ = true;
    // The stored history is being loaded: saves wait for it to be merged.
    bool loading_ = false;
    bool saveAfterLoad_ = false;
    QString settingsFolder_;
    platform::TimerId pollTimer_ = platform::TimerId::none;
    bool started_ = false; // start() ran: the pasteboard may be calling back
    platform::TimerId pasteTimer_ = platform::TimerId::none;
    std::unique_ptr<ClipboardStore> store_;
    QCache<QUuid, QByteArray> images_{30};
    QMetaObject::Connection settingsWatch_;
    std::unique_ptr<QObject> receiver_; // where converted pictures are handed back
    platform::SerialQueue pictures_;
};
