/*
 * Gives a taskbar entry its identity and its comparisons, and folds window entries into one entry
 * per application. The application id from appID() ties this together: the window entries of one
 * application differ in their ids but share it, and grouping collects by it. The two comparisons
 * build on each other, the wider one adding what is drawn. Everything here works on values and
 * keeps no state between calls.
 */
#include "taskbar/taskbar_app.h"

#include "platform/file_system.h"

#include <QCryptographicHash>

#include <algorithm>

QString TaskbarApp::appID() const
{
    const qsizetype hash = id.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return id;
    // Split once; an empty piece is dropped, so "#12" gives "12" and "#" the whole id.
    const QString first = id.left(hash);
    if (!first.isEmpty())
        return first;
    const QString rest = id.mid(hash + 1);
    return rest.isEmpty() ? id : rest;
}

QString TaskbarApp::commandPinID(const QStringList& command)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The NUL after each word keeps the word boundaries in the digest: without it the commands
    // "ab" "c" and "a" "bc" would feed the same bytes and share one pin. The order of the words
    // counts as well.
    for (const QString& word : command) {
        digest.addData(platform::encodePath(word));
        digest.addData(QByteArrayView("\0", 1));
    }
    return QLatin1String("cmd:") + QString::fromLatin1(digest.result().toHex().left(16));
}

QList<qint64> TaskbarApp::processIds() const
{
    QList<qint64> ids;
    // Without a main process the list is empty, whatever otherProcesses holds.
    if (!running)
        return ids;
    ids.reserve(1 + otherProcesses.size());
    ids.append(running->processId);
    for (const platform::RunningApplication& other : otherProcesses)
        ids.append(other.processId);
    return ids;
}

bool TaskbarApp::belongs(quint32 displayID, bool isPrimary) const
{
    if (isPinned)
        return true;
    // No display is known, for instance because every counted window is minimised. The primary bar
    // takes the entry then, so that it does not vanish from all bars.
    if (displays.isEmpty())
        return isPrimary;
    return displays.contains(displayID);
}

bool TaskbarApp::operator==(const TaskbarApp& other) const
{
    const auto pid = [](const TaskbarApp& app) {
        return app.running ? std::optional<qint64>(app.running->processId) : std::nullopt;
    };
    // Passing both ends makes lists of different lengths unequal instead of reading past the
    // shorter one. Order counts: processes 11, 12 and 12, 11 compare as different.
    const auto samePids = [](const QList<platform::RunningApplication>& a,
                             const QList<platform::RunningApplication>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return x.processId == y.processId; });
    };
    return id == other.id && isPinned == other.isPinned && isActive == other.isActive &&
           pid(*this) == pid(other) && samePids(otherProcesses, other.otherProcesses) &&
           windowCount == other.windowCount && displays == other.displays &&
           windowTitle == other.windowTitle && iconVersion == other.iconVersion;
}

bool TaskbarApp::showsAs(const TaskbarApp& other) const
{
    // The picture comes last because comparing two images can mean comparing their pixels; a
    // difference found earlier spares that.
    return *this == other && name == other.name && icon == other.icon;
}

QList<TaskbarApp> groupedTaskbarApps(const QList<TaskbarApp>& apps)
{
    QList<TaskbarApp> grouped;
    QSet<QString> seen;
    for (const TaskbarApp& app : apps) {
        if (!app.windowID) {
            grouped.append(app);
            continue;
        }
        const QString appID = app.appID();
        if (seen.contains(appID))
            continue;
        seen.insert(appID);
        TaskbarApp group;
        group.id = appID;
        group.name = app.name;
        group.icon = app.icon;
        group.location = app.location;
        group.isPinned = app.isPinned;
        group.running = app.running;
        group.displays = app.displays;
        // The first window gives the name, the picture and the main process; this pass over the
        // whole list adds the rest. Windows of processes 10, 11, 11 and 12 give a count of 4, 10
        // as the main process and 11 and 12 as the others, each once.
        for (const TaskbarApp& window : apps) {
            if (window.appID() != appID)
                continue;
            ++group.windowCount;
            group.isActive = group.isActive || window.isActive;
            // The windows of the application's other processes.
            if (window.running && group.running &&
                window.running->processId != group.running->processId &&
                std::none_of(group.otherProcesses.begin(), group.otherProcesses.end(),
                             [&window](const platform::RunningApplication& known) {
                                 return known.processId == window.running->processId;
                             }))
                group.otherProcesses.append(*window.running);
        }
        grouped.append(group);
    }
    return grouped;
}
