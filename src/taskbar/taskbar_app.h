#pragma once

#include "platform/workspace.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// One entry of the taskbar: a pinned or running application, one window of one (when windows
// are not combined), a group of an application's window entries, or the screenshot editor.
//
// Ids: the application's identifier; "pid:" and the decimal process id for a program without
// one; the application's id, "#" and the decimal window number for a window entry; the suite
// prefix + ".snap" for the screenshot editor; "cmd:" and a digest of the command for a program
// pinned by its command.
struct TaskbarApp {
    QString id;
    QString name;
    QImage icon;
    // The identifier the workspace launches the application by; none when it cannot be
    // launched.
    std::optional<QString> location;
    // For a program without an identifier, the command that starts it: its program's path,
    // then its arguments (the pin's, or what its process tells); empty when none is known.
    QStringList command;
    bool isPinned = false;
    // The process behind the entry; none for a pinned application that does not run.
    std::optional<platform::RunningApplication> running;
    // The application's other processes, which the entry stands for too: where each window
    // may be a process of its own (three terminals), one application is still one entry.
    // Their windows are the entry's windows; empty for a window entry.
    QList<platform::RunningApplication> otherProcesses;
    bool isActive = false;
    // Counted windows: standard windows and dialogs, minimised ones included.
    qint64 windowCount = 0;
    // The displays showing one of its counted windows that is not minimised; empty unless the
    // bars list only their own display's entries.
    QSet<quint32> displays;
    std::optional<quint32> windowID;
    std::optional<QString> windowTitle;
    // Grows when the picture of an otherwise unchanged entry changes.
    qint64 iconVersion = 0;

    // The id up to its first "#" (the application of a window entry), or the whole id.
    QString appID() const;
    // Whether there is something to start for it: its identifier, or its command.
    bool canStart() const { return location.has_value() || !command.isEmpty(); }
    // A program without an identifier that told no command: nothing starts it, nothing pins it.
    bool startsNothing() const
    {
        return appID().startsWith(QLatin1String("pid:")) && command.isEmpty();
    }
    // The pin of a command: "cmd:" and the first 16 hexadecimal digits of the SHA-256 of its
    // words, each ended by a NUL (the same command, the same pin in every run).
    static QString commandPinID(const QStringList& command);
    static bool isCommandPin(const QString& appID)
    {
        return appID.startsWith(QLatin1String("cmd:"));
    }
    // The process ids behind the entry, `running` first; none when it does not run.
    QList<qint64> processIds() const;
    // Whether the bar of that display lists the entry: a pinned entry always; another one
    // when one of its windows is on that display, or, with none placed, on the primary bar.
    bool belongs(quint32 displayID, bool isPrimary) const;

    // Compares what the bar acts on: the id, pinning, activity, the processes (by their ids),
    // the window count, the displays, the window title and the icon version. The name, the
    // picture, the location and the window number take no part.
    bool operator==(const TaskbarApp& other) const;
    // The same, and what the bar shows of it beside: its name and picture.
    bool showsAs(const TaskbarApp& other) const;
};

// The window entries of each application folded into one entry, at the place of its first
// window: active when any of them is, counting them. Other entries stay as they are.
QList<TaskbarApp> groupedTaskbarApps(const QList<TaskbarApp>& apps);
