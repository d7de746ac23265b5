/*
 * Each write passes through three places guarded by mutex_: write puts it in waiting_ and gives
 * the queue a turn, the turn moves it to writing_ while put works on the disk, and its result
 * lands in outcomes_ until tellOutcomes emits it. The mutex is let go during disk work and while
 * signals are emitted. A separate process-wide set of living writers, under its own lock, lets
 * flushAll reach them.
 */
#include "platform/file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <set>

namespace platform {

namespace {

std::recursive_mutex& writersLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::set<FileWriter*>& writers()
{
    static std::set<FileWriter*> all;
    return all;
}

} // namespace

FileWriter::FileWriter(const QString& label, QObject* parent)
    : QObject(parent), queue_(label)
{
    std::lock_guard lock(writersLock());
    writers().insert(this);
}

FileWriter::~FileWriter()
{
    {
        // Leaving the set first keeps flushAll from picking up a writer that is ending; the lock
        // also waits for a flushAll already running on another thread.
        std::lock_guard lock(writersLock());
        writers().erase(this);
    }
    // The queued turns capture this, so they have to run out while the members still exist.
    flush();
}

void FileWriter::flushAll()
{
    // Recursive: a slot told of an outcome may make or end a writer.
    std::lock_guard lock(writersLock());
    // A copy, because slots run in the loop may change the set; the check below skips writers that
    // ended meanwhile.
    const std::set<FileWriter*> all = writers();
    for (FileWriter* writer : all) {
        if (!writers().contains(writer))
            continue;
        writer->queue_.drain();
        if (writer->thread() == QThread::currentThread())
            writer->tellOutcomes();
    }
}

void FileWriter::write(const QString& path, QByteArray bytes, Modes modes)
{
    {
        std::lock_guard lock(mutex_);
        // The older contents would only be written over: the newer take their turn at the end.
        std::erase_if(waiting_, [&](const Job& job) { return job.path == path; });
        waiting_.push_back({path, std::move(bytes), modes});
    }
    // One turn per call, even if a job was dropped: two quick writes to one path leave one job and
    // two turns, the second finding nothing.
    queue_.async([this] { writeNext(); });
}

std::optional<QByteArray> FileWriter::pending(const QString& path) const
{
    std::lock_guard lock(mutex_);
    // Newest first, and waiting before writing, since a waiting job was asked for later than the
    // one under way.
    for (auto job = waiting_.rbegin(); job != waiting_.rend(); ++job)
        if (job->path == path)
            return job->bytes;
    if (writing_ && writing_->path == path)
        return writing_->bytes;
    return std::nullopt;
}

void FileWriter::flush()
{
    queue_.drain();
    tellOutcomes();
}

void FileWriter::writeNext()
{
    {
        std::lock_guard lock(mutex_);
        // A write dropped for a newer one left its turn behind.
        if (waiting_.empty())
            return;
        writing_ = std::move(waiting_.front());
        waiting_.pop_front();
    }
    const std::optional<QString> error = put(*writing_);
    std::lock_guard lock(mutex_);
    // Only the first untold outcome posts a call: three writes finished before it runs are told by
    // that one call.
    if (outcomes_.isEmpty())
        QMetaObject::invokeMethod(this, &FileWriter::tellOutcomes, Qt::QueuedConnection);
    outcomes_.append({writing_->path, error});
    // Cleared under the same lock that records the outcome, so pending gives the bytes until then,
    // and none afterwards even if the write failed.
    writing_.reset();
}

std::optional<QString> FileWriter::put(const Job& job)
{
    const QString folder = QFileInfo(job.path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return QStringLiteral("the folder could not be made");
        if (job.modes.folder)
            QFile::setPermissions(folder, job.modes.folder);
    }
    // QSaveFile writes to a temporary file and renames it on commit, so any early return below
    // leaves the old contents in place.
    QSaveFile file(job.path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Set before the commit, so the new file doesn't appear at its path with other permissions
    // first.
    if (job.modes.file)
        file.setPermissions(job.modes.file);
    if (file.write(job.bytes) != job.bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

void FileWriter::tellOutcomes()
{
    QList<Outcome> outcomes;
    {
        std::lock_guard lock(mutex_);
        // Taken under the lock but emitted without it: a slot may call write, which locks the same
        // non-recursive mutex. A queued call that comes after a flush finds an empty list.
        outcomes.swap(outcomes_);
    }
    for (const Outcome& outcome : outcomes) {
        if (outcome.error)
            emit failed(outcome.path, *outcome.error);
        else
            emit written(outcome.path);
    }
}

} // namespace platform
