#pragma once

#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "taskbar/bar_hover_card.h"
#include "taskbar/taskbar_model.h"
#include "windows/window_thumbnails.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>

#include <functional>

// A taskbar model on the simulated desktop, with helpers to start programs, open their windows,
// install applications and set the taskbar's settings.
// A running program as the workspace lists it.
// Waits until no window pictures are being taken on their threads, running what the loop has,
// so none is still painting when a test's desktop or the program goes.
inline void waitForWindowPictures()
{
    testing_support::waitUntil([] {
        QCoreApplication::processEvents();
        return WindowThumbnails::loadsInFlight() == 0;
    });
}

inline platform::RunningApplication processOf(qint64 pid, std::optional<QString> identifier,
                                              const QString& name)
{
    platform::RunningApplication application;
    application.processId = pid;
    application.bundleIdentifier = std::move(identifier);
    application.name = name;
    return application;
}

// The hover card's window as the card drives it.
class RecordedSurface final : public HoverCardSurface {
public:
    bool isVisible() const override { return visible; }
    QRectF frame() const override { return frame_; }
    void showAt(const QRectF& frame) override
    {
        frame_ = frame;
        visible = true;
    }
    void setFrame(const QRectF& frame) override { frame_ = frame; }
    void orderOut() override { visible = false; }

    bool visible = false;
    QRectF frame_;
};

// Its helpers are public, so that tables of cases can script the desktop.
class TaskbarModelTest : public testing_support::SimDesktopTest {
public:
    TaskbarModelTest()
    {
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.taskbar = BarPrefs(); });
        setBar([](BarPrefs& bar) { bar.pinnedApps.clear(); });
    }
    ~TaskbarModelTest() override
    {
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.taskbar = BarPrefs(); });
    }

    platform::SimWindows& windows() { return desktop().windows(); }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }

    void setBar(const std::function<void(BarPrefs&)>& change)
    {
        PrefsStore::shared().update([&](AppPrefs& prefs) { change(prefs.taskbar); });
    }
    QStringList pinned() const { return PrefsStore::shared().config().taskbar.pinnedApps; }

    // A running program; `launched` in seconds since the epoch, none for no launch date.
    // `command`: how a program without an identifier says it is started.
    void run(qint64 pid, std::optional<QString> identifier, const QString& name,
             std::optional<qint64> launched = std::nullopt, const QStringList& command = {})
    {
        platform::RunningApplication application;
        application.processId = pid;
        application.bundleIdentifier = identifier;
        application.name = name;
        application.command = command;
        if (launched)
            application.launchDate = QDateTime::fromSecsSinceEpoch(*launched);
        workspace().addRunning(application);
        platform::SimApplication program;
        program.pid = pid;
        program.name = name;
        program.bundleIdentifier = identifier;
        windows().addApplication(program);
    }
    quint32 open(qint64 pid, const QString& title = QStringLiteral("Window"),
                 const QString& subrole = QStringLiteral("AXStandardWindow"),
                 bool minimized = false, QRectF frame = QRectF(100, 100, 400, 300))
    {
        platform::SimWindow window;
        window.pid = pid;
        window.title = title;
        window.subrole = subrole;
        window.minimized = minimized;
        window.frame = frame;
        return windows().addWindow(window);
    }
    void install(const QString& identifier, const QString& name, QColor colour = Qt::blue)
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(colour);
        workspace().setInstalledApplication(identifier, platform::ApplicationLabel{name, icon});
    }

    // "id" for each entry, "[pid]" when it runs, "*" when active.
    QStringList described(const QList<TaskbarApp>& apps) const
    {
        QStringList lines;
        for (const TaskbarApp& app : apps) {
            QString line = app.id;
            if (app.running)
                line += QStringLiteral("[%1]").arg(app.running->processId);
            if (app.isActive)
                line += QLatin1Char('*');
            lines << line;
        }
        return lines;
    }
    QStringList described() const { return described(model_.apps()); }

    TaskbarModel model_;
};
