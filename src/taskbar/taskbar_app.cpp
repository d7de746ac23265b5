#include "taskbar/taskbar_app.h"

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

bool TaskbarApp::belongs(quint32 displayID, bool isPrimary) const
{
    if (isPinned)
        return true;
    if (displays.isEmpty())
        return isPrimary;
    return displays.contains(displayID);
}

bool TaskbarApp::operator==(const TaskbarApp& other) const
{
    const auto pid = [](const TaskbarApp& app) {
        return app.running ? std::optional<qint64>(app.running->processId) : std::nullopt;
    };
    return id == other.id && isPinned == other.isPinned && isActive == other.isActive &&
           pid(*this) == pid(other) && windowCount == other.windowCount &&
           displays == other.displays && windowTitle == other.windowTitle &&
           iconVersion == other.iconVersion;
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
        for (const TaskbarApp& window : apps) {
            if (window.appID() != appID)
                continue;
            ++group.windowCount;
            group.isActive = group.isActive || window.isActive;
        }
        grouped.append(group);
    }
    return grouped;
}
