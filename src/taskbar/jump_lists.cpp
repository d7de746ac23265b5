#include "taskbar/jump_lists.h"

#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/recent_documents.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

// Types every application of a kind declares, which say nothing of its own documents.
const QStringList genericDocumentTypes = {
    QStringLiteral("public.data"),
    QStringLiteral("public.item"),
    QStringLiteral("public.content"),
    QStringLiteral("public.text"),
    QStringLiteral("public.folder"),
    QStringLiteral("public.directory"),
    QStringLiteral("com.apple.package"),
    QStringLiteral("com.apple.application-bundle"),
    QStringLiteral("public.composite-content"),
    QStringLiteral("public.xml"),
    QStringLiteral("application/octet-stream"),
    QStringLiteral("inode/directory"),
};

// Letters, digits and ".+/-" only, and not empty.
bool isSafeTypeName(const QString& type)
{
    return !type.isEmpty() && std::all_of(type.begin(), type.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
               c == QLatin1Char('+') || c == QLatin1Char('/') || c == QLatin1Char('-');
    });
}

// Runs `work` on the main thread's next turn; dropped once the application has gone.
void onMainThread(std::function<void()> work)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

QStringList ownTypesIn(const platform::RecentDocuments& documents, const QString& location)
{
    QStringList types;
    for (const QString& type : documents.documentTypes(location)) {
        if (isSafeTypeName(type) && !genericDocumentTypes.contains(type) && !types.contains(type))
            types.append(type);
    }
    return types;
}

// Only `documents` is used, so that a search can finish after the platform it began on went.
QStringList searchIn(const platform::RecentDocuments& documents, const QString& location,
                     const QString& appID, const QDateTime& since)
{
    const QStringList types = ownTypesIn(documents, location);
    if (types.isEmpty())
        return {};
    QStringList kept;
    for (const platform::RecentDocument& document :
         documents.documents(types, since, JumpLists::queryLimit)) {
        if (kept.size() == JumpLists::recentLimit)
            break;
        if (document.opener == appID)
            kept.append(document.path);
    }
    return kept;
}

QDateTime searchedSince(const platform::Clock& clock)
{
    return clock.wallNow().addDays(-JumpLists::recentDays);
}

} // namespace

JumpLists::JumpLists() = default;

JumpLists::~JumpLists()
{
    if (&JumpListFetchTimes::shared() == this)
        JumpListFetchTimes::install(nullptr);
    queue_.drain();
}

JumpLists& JumpLists::shared()
{
    static JumpLists* instance = [] {
        auto* made = new JumpLists; // kept for the life of the process
        JumpListFetchTimes::install(made);
        // No search may still be running while the program's statics are torn down.
        qAddPostRoutine([] { JumpLists::shared().drain(); });
        return made;
    }();
    return *instance;
}

void JumpLists::prefetch(const QString& appID, const std::optional<QString>& location)
{
    if (!PrefsStore::shared().config().jumpLists.enabled || !location || appID.isEmpty())
        return;
    const platform::Platform& platform = platform::Platform::current();
    const platform::Clock& clock = platform.clock();
    const platform::TimePoint now = clock.now();
    {
        std::lock_guard guard(cache_->lock);
        const auto last = cache_->fetchedAt.constFind(appID);
        if (cache_->running.contains(appID) ||
            (last != cache_->fetchedAt.constEnd() && now - *last < searchAgainAfter))
            return;
        cache_->running.insert(appID);
        cache_->fetchedAt.insert(appID, now);
    }
    // The search holds the one service it uses and reads no clock, so that it may end after the
    // platform it began on went.
    queue_.async([weak = std::weak_ptr<Cache>(cache_), documents = platform.recentDocuments(),
                  since = searchedSince(clock), appID, location = *location] {
        const QStringList found =
            documents ? searchIn(*documents, location, appID, since) : QStringList();
        const std::shared_ptr<Cache> cache = weak.lock();
        if (!cache)
            return;
        std::lock_guard guard(cache->lock);
        cache->recentFiles.insert(appID, found);
        cache->running.remove(appID);
    });
}

QStringList JumpLists::ownTypes(const QString& location)
{
    const std::shared_ptr<platform::RecentDocuments> documents =
        platform::Platform::current().recentDocuments();
    return documents ? ownTypesIn(*documents, location) : QStringList();
}

QStringList JumpLists::search(const QString& location, const QString& appID)
{
    const platform::Platform& platform = platform::Platform::current();
    const std::shared_ptr<platform::RecentDocuments> documents = platform.recentDocuments();
    return documents ? searchIn(*documents, location, appID, searchedSince(platform.clock()))
                     : QStringList();
}

QStringList JumpLists::recentFiles(const QString& appID) const
{
    std::lock_guard guard(cache_->lock);
    return cache_->recentFiles.value(appID);
}

QStringList JumpLists::pinned(const QString& appID) const
{
    QStringList existing;
    for (const QString& path : PrefsStore::shared().config().jumpLists.pinned.value(appID)) {
        if (QFileInfo::exists(path))
            existing.append(path);
    }
    return existing;
}

void JumpLists::togglePin(const QString& path, const QString& appID)
{
    PrefsStore::shared().update([&](AppPrefs& prefs) {
        QStringList list = prefs.jumpLists.pinned.value(appID);
        if (!list.removeOne(path))
            list.prepend(path);
        if (list.isEmpty())
            prefs.jumpLists.pinned.remove(appID);
        else
            prefs.jumpLists.pinned.insert(appID, list);
    });
}

void JumpLists::open(const QString& path, const std::optional<QString>& location)
{
    platform::Workspace& workspace = platform::Platform::current().workspace();
    if (location)
        workspace.openFilesWithApplication({path}, *location);
    else
        workspace.openFile(path);
}

QStringList JumpLists::protectedFolders()
{
    const platform::Folders& folders = platform::Platform::current().folders();
    QStringList found = {folders.path(platform::Folder::desktop),
                         folders.path(platform::Folder::documents),
                         folders.path(platform::Folder::downloads)};
    const QDir home(folders.path(platform::Folder::home));
    const QString cloudDrive =
        home.filePath(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs"));
    if (QFileInfo(cloudDrive).isDir())
        found.append(cloudDrive);
    const QDir providers(home.filePath(QStringLiteral("Library/CloudStorage")));
    for (const QString& name : providers.entryList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                   QDir::Unsorted))
        found.append(providers.filePath(name));
    return found;
}

void JumpLists::requestFolderAccess(std::function<void(const QList<FolderAccess>&)> done)
{
    const QStringList folders = protectedFolders();
    queue_.async([weak = std::weak_ptr<Cache>(cache_), folders, done = std::move(done)] {
        QList<FolderAccess> rows;
        for (const QString& folder : folders) {
            const QFileInfo info(folder);
            const bool allowed = info.isDir() && info.isReadable() && info.isExecutable();
            rows.append(FolderAccess{folder, info.fileName(), allowed});
        }
        if (const std::shared_ptr<Cache> cache = weak.lock()) {
            std::lock_guard guard(cache->lock);
            cache->recentFiles.clear();
            cache->fetchedAt.clear();
        }
        onMainThread([rows, done] {
            PrefsStore::shared().update(
                [](AppPrefs& prefs) { prefs.jumpLists.folderAccessAsked = true; });
            if (done)
                done(rows);
        });
    });
}

void JumpLists::forgetFetchTimes()
{
    std::lock_guard guard(cache_->lock);
    cache_->fetchedAt.clear();
}

void JumpLists::drain()
{
    queue_.drain();
}
