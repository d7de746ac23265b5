/*
 * Keeps one process-wide set of window numbers behind one lock and signals when it changes. The
 * calls that take a window turn it into a number and go on to those that take a number, which
 * update the set under the lock. Readers get a copy. The list helpers at the end work only on what
 * they are passed.
 */
#include "recording_privacy.h"

#include <QWindow>

#include <limits>
#include <mutex>

namespace {

std::mutex& hiddenLock()
{
    static std::mutex lock;
    return lock;
}

QSet<quint32>& hiddenSet()
{
    static QSet<quint32> windows;
    return windows;
}

std::optional<quint32> numberOf(quint64 number)
{
    // Without the upper bound, 4294967297 would be cut to 1 and name another window.
    if (number == 0 || number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(number);
}

quint64 numberOf(const QWindow* window)
{
    // Only a window that exists in the window system has a number; asking winId() of one that
    // does not would create it.
    return window && window->handle() ? quint64(window->winId()) : 0;
}

} // namespace

RecordingPrivacy& RecordingPrivacy::shared()
{
    // Never deleted, so it still exists while static objects are destroyed at exit.
    static RecordingPrivacy* privacy = new RecordingPrivacy;
    return *privacy;
}

void RecordingPrivacy::hide(quint64 number)
{
    const std::optional<quint32> id = numberOf(number);
    if (!id)
        return;
    bool added = false;
    {
        std::lock_guard lock(hiddenLock());
        added = !hiddenSet().contains(*id);
        hiddenSet().insert(*id);
    }
    // Emitted once the lock is let go: a directly connected receiver may call hiddenWindows(),
    // which takes the same non-recursive lock and would deadlock.
    if (added)
        emit shared().changed();
}

void RecordingPrivacy::unhide(quint64 number)
{
    const std::optional<quint32> id = numberOf(number);
    if (!id)
        return;
    bool removed = false;
    {
        std::lock_guard lock(hiddenLock());
        removed = hiddenSet().remove(*id);
    }
    if (removed)
        emit shared().changed();
}

void RecordingPrivacy::hide(const QWindow* window)
{
    hide(numberOf(window));
}
void RecordingPrivacy::unhide(const QWindow* window)
{
    unhide(numberOf(window));
}

QSet<quint32> RecordingPrivacy::hiddenWindows()
{
    std::lock_guard lock(hiddenLock());
    return hiddenSet();
}

namespace RecordingExcludedApps {

QStringList adding(const QString& bundleID, const QStringList& list)
{
    if (bundleID.isEmpty() || list.contains(bundleID, Qt::CaseSensitive))
        return list;
    return list + QStringList{bundleID};
}

QStringList removing(const QString& bundleID, const QStringList& list)
{
    QStringList kept;
    for (const QString& entry : list)
        if (entry != bundleID)
            kept.append(entry);
    return kept;
}

} // namespace RecordingExcludedApps
