#pragma once

#include "core/jump_lists.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One folder of the folder probe: whether its documents can be listed.
struct FolderAccess {
    QString folder;
    QString name;
    bool allowed = false;
    bool operator==(const FolderAccess&) const = default;
};

// Per application (by its id, `TaskbarApp::appID`), the documents its button's menu lists: the
// recent ones, found in the background on the queue "Tavelin.JumpLists" when the pointer begins
// to hover the button and kept in memory, and those the user pinned, kept in the settings
// (`JumpListPrefs::pinned`, most recently pinned first).
//
// A search takes the application's own document types (those it declares, without the generic
// ones and any not made of letters, digits and ".+/-"), asks the platform's recent documents
// for those used in the last 90 days, newest first, and keeps the first 10 that the application
// itself opens by default. An application is searched at most once in 10 s (from the start of
// its last search, a search taking milliseconds) and never twice at once. The cache is guarded by
// one lock, never held during a search. A search holds the recent documents it asks and reads no
// clock, so it may end after the platform it began on went; the shared instance's queue is
// drained as the application goes. Installs itself as the window layer's `JumpListFetchTimes`.
class JumpLists final : public JumpListFetchTimes {
public:
    static constexpr auto searchAgainAfter = platform::seconds(10);
    static constexpr int recentDays = 90;
    static constexpr int recentLimit = 10;
    // The most documents one search reads from the platform.
    static constexpr int queryLimit = 400;

    JumpLists();
    // Waits for the queued searches, whose results are then dropped.
    ~JumpLists() override;
    Q_DISABLE_COPY_MOVE(JumpLists)

    // The program's one instance, made and installed at the first call.
    static JumpLists& shared();

    // Main thread: starts a search of the application's recent documents when jump lists are
    // on, it has a location (the identifier it is launched by) and it is due.
    void prefetch(const QString& appID, const std::optional<QString>& location);
    // The recent documents of the application launched as `location`, kept when it is their
    // default opener (`appID`), newest first; synchronous, off the main thread.
    static QStringList search(const QString& location, const QString& appID);
    // The application's own document types: those it declares, generic ones and unsafe names
    // left out, each once, in its order.
    static QStringList ownTypes(const QString& location);
    // The last search's result for the application (none before one finished). Any thread.
    QStringList recentFiles(const QString& appID) const;
    // The pinned documents of the application that exist now, in stored order.
    QStringList pinned(const QString& appID) const;
    // Pins the file to the application's list (first), or unpins it when it is there.
    void togglePin(const QString& path, const QString& appID);
    // Opens the document with the application launched as `location`, else with its default
    // application. Failures are not reported.
    static void open(const QString& path, const std::optional<QString>& location);
    // The folders whose documents the probe lists: the desktop, documents and downloads
    // folders, then the cloud drive and the cloud-storage providers' folders that exist.
    static QStringList protectedFolders();
    // Probes the protected folders on the queue, forgets every search time, records in the
    // settings that the probe ran, then hands the rows to `done` on the main thread.
    void requestFolderAccess(std::function<void(const QList<FolderAccess>&)> done = {});

    // Any thread: forgets every search time, so that each application is searched again at its
    // next hover.
    void forgetFetchTimes() override;
    // Waits until the queued searches and probes have run (tests, benchmarks).
    void drain();

private:
    struct Cache {
        mutable std::mutex lock;
        QHash<QString, QStringList> recentFiles;
        QHash<QString, platform::TimePoint> fetchedAt;
        QSet<QString> running;
    };

    std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
    platform::SerialQueue queue_{QStringLiteral("Tavelin.JumpLists")};
};
