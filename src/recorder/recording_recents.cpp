/*
 * Scans the recordings folder on a serial queue and hands the resulting paths back to the main
 * thread, where the list is replaced and its change announced. The static helpers filter, order
 * and name recordings without touching the shared list, so the scan can call them off the main
 * thread.
 */
#include "recorder/recording_recents.h"

#include "platform/serial_queue.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace {

// Lower case, because `isRecording` lowers the suffix before looking it up.
const QStringList recordingExtensions{QStringLiteral("mp4"), QStringLiteral("gif"),
                                      QStringLiteral("mov"), QStringLiteral("tavelincapture")};

// Makes the path absolute and removes "." and ".." by text alone, so "/a/b/../c.mp4" equals
// "/a/c.mp4"; symbolic links are not resolved.
QString standardRecentPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecordingRecents::RecordingRecents(QObject* parent)
    : QObject(parent),
      queue_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.Recents")))
{
}

RecordingRecents::~RecordingRecents()
{
    *alive_ = false;
    queue_->drain();
}

RecordingRecents& RecordingRecents::shared()
{
    // Never deleted, so its destructor does not run at exit.
    static RecordingRecents* recents = new RecordingRecents;
    return *recents;
}

void RecordingRecents::setItems(const QStringList& items)
{
    // A rescan that finds the same paths in the same order emits nothing.
    if (items == items_)
        return;
    items_ = items;
    emit itemsChanged();
}

void RecordingRecents::refresh(const QString& folder)
{
    QString path = folder;
    // "~/Movies" becomes the home path plus "/Movies"; a name such as "~old" is left as it is.
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    QPointer<RecordingRecents> self(this);
    queue_->async([self, path] {
        const QStringList found = newest(path, limit);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, found] {
                if (self)
                    self->setItems(found);
            },
            Qt::QueuedConnection);
    });
}

bool RecordingRecents::isRecording(const QString& path)
{
    return recordingExtensions.contains(QFileInfo(path).suffix().toLower());
}

QStringList RecordingRecents::newest(const QString& folder, int limit)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QList<Entry> entries;
    // Directories are listed too, since a project package is a folder.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (info.isHidden() || !isRecording(info.fileName()))
            continue;
        Entry entry{info.absoluteFilePath(), {}, {}};
        if (const QDateTime born = info.birthTime(); born.isValid())
            entry.created = born;
        if (const QDateTime changed = info.lastModified(); changed.isValid())
            entry.modified = changed;
        entries.append(entry);
    }
    return newestOf(entries, limit);
}

QStringList RecordingRecents::newestOf(const QList<Entry>& entries, int limit)
{
    QList<Entry> sorted = entries;
    const auto dateOf = [](const Entry& entry) -> std::optional<QDateTime> {
        // A creation date wins even when the modification date is later.
        return entry.created ? entry.created : entry.modified;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Entry& a, const Entry& b) {
        const std::optional<QDateTime> da = dateOf(a);
        const std::optional<QDateTime> db = dateOf(b);
        // Dated entries go before undated ones, and two undated ones compare as equal. The order
        // must stay consistent like this for the sort to be valid.
        if (!db)
            return bool(da);
        if (!da)
            return false;
        return *da > *db;
    });
    QStringList paths;
    for (const Entry& entry : std::as_const(sorted)) {
        if (paths.size() >= limit)
            break;
        paths.append(entry.path);
    }
    return paths;
}

QStringList RecordingRecents::merged(const QString& path, const QStringList& list)
{
    // Compared in standard form, but the paths are returned as given. With five items, a new path
    // pushes out the last; one already listed just moves to the front.
    const QString standard = standardRecentPath(path);
    QStringList result{path};
    for (const QString& item : list)
        if (standardRecentPath(item) != standard)
            result.append(item);
    return result.mid(0, limit);
}

QString RecordingRecents::title(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().toLower() == QStringLiteral("tavelincapture"))
        return tr("%1 (project)").arg(info.completeBaseName());
    // completeBaseName drops only the last suffix: "Take 1.2.tavelincapture" gives "Take 1.2
    // (project)".
    return info.fileName();
}
