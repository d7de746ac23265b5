#include "explorer/tools/disk_usage_model.h"

#include "explorer/fileops/file_names.h"
#include "explorer/panes/folder_sizer.h"
#include "platform/file_system.h"

#include <QFile>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The threads that measure folders, below the priority of the user's own work: four for every
// disk usage view open, so that each view measures four folders at once whatever the others do.
QThreadPool& usageSizingPool()
{
    static QThreadPool pool;
    static const bool ready = [] {
        pool.setThreadPriority(QThread::LowPriority);
        return true;
    }();
    Q_UNUSED(ready);
    return pool;
}

// Counts the views open (main thread), `change` being +1 or -1, and sizes the pool to match.
void countUsageModel(int change)
{
    static int open = 0;
    open += change;
    usageSizingPool().setMaxThreadCount(DiskUsageModel::parallelSizings * std::max(open, 1));
}

bool isUsageDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The children of `folder` in the order the system lists them, each by its own facts (a link
// as a link); none when the folder cannot be read.
QList<DiskUsageModel::Entry> listUsageChildren(const QString& folder)
{
    QList<DiskUsageModel::Entry> entries;
    DIR* listing = ::opendir(platform::encodePath(folder).constData());
    if (!listing)
        return entries;
    while (const dirent* child = ::readdir(listing)) {
        if (isUsageDotEntry(child->d_name))
            continue;
        DiskUsageModel::Entry entry;
        entry.url = FileNames::child(folder, platform::decodePath(child->d_name));
        struct stat info {};
        if (::fstatat(::dirfd(listing), child->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            entry.size = 0;
        else if (S_ISDIR(info.st_mode))
            entry.isFolder = true;
        else
            entry.size = static_cast<qint64>(info.st_size);
        entries.append(entry);
    }
    ::closedir(listing);
    return entries;
}

} // namespace

// The measuring of one listing's folders: those still to start (taken from the end), and the
// flag that stops it.
struct DiskUsageModel::Run {
    std::shared_ptr<CancelFlag> flag;
    QStringList toDo;
};

DiskUsageModel::DiskUsageModel(const QString& folder, QObject* parent)
    : DiskUsageModel(folder, &FolderSizer::compute, parent)
{}

DiskUsageModel::DiskUsageModel(const QString& folder, Sizer sizer, QObject* parent)
    : QObject(parent), sizer_(std::move(sizer)), folder_(folder),
      cancel_(std::make_shared<CancelFlag>())
{
    countUsageModel(+1);
    load();
}

DiskUsageModel::~DiskUsageModel()
{
    // Sizings still running end at their next look at the flag; nobody takes their results.
    cancel_->cancel();
    countUsageModel(-1);
}

qint64 DiskUsageModel::total() const
{
    qint64 sum = 0;
    for (const Entry& entry : entries_)
        sum += entry.size.value_or(0);
    return sum;
}

qint64 DiskUsageModel::largest() const
{
    qint64 most = 0;
    for (const Entry& entry : entries_)
        most = std::max(most, entry.size.value_or(0));
    return most;
}

bool DiskUsageModel::isCalculating() const
{
    return !cancel_->isCancelled() && std::any_of(entries_.cbegin(), entries_.cend(),
                                                  [](const Entry& entry) { return !entry.size; });
}

void DiskUsageModel::open(const QString& folder)
{
    history_.append(folder_);
    emit historyChanged();
    setFolder(folder);
    load();
}

void DiskUsageModel::back()
{
    if (history_.isEmpty())
        return;
    const QString previous = history_.takeLast();
    emit historyChanged();
    setFolder(previous);
    load();
}

void DiskUsageModel::cancel()
{
    cancel_->cancel();
}

void DiskUsageModel::setFolder(const QString& folder)
{
    if (folder_ == folder)
        return;
    folder_ = folder;
    emit folderChanged();
}

void DiskUsageModel::load()
{
    // The flag goes up before the list is replaced: no result of the earlier listing can land
    // in this one.
    cancel_->cancel();
    cancel_ = std::make_shared<CancelFlag>();
    entries_ = listUsageChildren(folder_);
    sort();
    emit entriesChanged();

    auto run = std::make_shared<Run>();
    run->flag = cancel_;
    // The list shows first, with its folders still unmeasured.
    QMetaObject::invokeMethod(
        this, [this, run] { startRun(run); }, Qt::QueuedConnection);
}

void DiskUsageModel::sort()
{
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.size.value_or(-1) > b.size.value_or(-1);
    });
}

void DiskUsageModel::startRun(const std::shared_ptr<Run>& run)
{
    if (run->flag->isCancelled())
        return;
    for (const Entry& entry : entries_) {
        if (!entry.size)
            run->toDo.append(entry.url);
    }
    for (int i = 0; i < parallelSizings && !run->toDo.isEmpty(); ++i)
        addNext(run);
}

void DiskUsageModel::addNext(const std::shared_ptr<Run>& run)
{
    const QString url = run->toDo.takeLast();
    auto* watcher = new QFutureWatcher<std::optional<qint64>>(this);
    connect(watcher, &QFutureWatcher<std::optional<qint64>>::finished, this,
            [this, watcher, run, url] {
                watcher->deleteLater();
                apply(run, url, watcher->result());
            });
    watcher->setFuture(QtConcurrent::run(
        &usageSizingPool(), [sizer = sizer_, url, flag = run->flag] { return sizer(url, *flag); }));
}

void DiskUsageModel::apply(const std::shared_ptr<Run>& run, const QString& url,
                           std::optional<qint64> size)
{
    if (run->flag->isCancelled())
        return;
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& candidate) { return candidate.url == url; });
    if (entry != entries_.end()) {
        entry->size = size.value_or(0);
        sort();
        emit entriesChanged();
    }
    if (!run->toDo.isEmpty())
        addNext(run);
}
