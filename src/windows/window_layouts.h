#pragma once

#include "platform/accessibility.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct SavedWindow;
struct WindowLayout;

// Window memory's operations: reading the windows of the running programs into saved records,
// and putting live windows back into saved frames (and, when asked, back on their saved
// desktops). The layouts themselves live in LayoutStore. Frames are read and written through
// accessibility, in the accessibility space. Main thread only; the only deferred work is the
// carrying of windows back to their desktops, on the platform's scheduler.
class WindowLayouts {
    Q_DECLARE_TR_FUNCTIONS(WindowLayouts)
public:
    // One window handed to the desktop moves: its element, its program, and how many desktops
    // it has to go (saved desktop minus the one it is on; positive: to the right).
    struct DesktopMove {
        platform::AXElement window;
        qint32 pid = 0;
        int desktops = 0;
    };

    WindowLayouts() = default;
    virtual ~WindowLayouts() = default;
    Q_DISABLE_COPY_MOVE(WindowLayouts)

    // The installed instance, else the program's own.
    static WindowLayouts& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(WindowLayouts* instance);

    // Replaces the current screen set-up's main layout with every window of every eligible
    // program; toast. Without any window, says so and keeps what was saved.
    virtual void saveAll();
    // Restores the current set-up's main layout for every eligible program; toast unless quiet
    // (a quiet restore never moves windows between desktops).
    virtual void restoreAll(bool quiet);
    // Restores the next named layout saved on the current set-up, newest first, wrapping.
    virtual void cycle();
    // Replaces the front program's windows inside the current set-up's main layout; toast.
    // Without any window, says so and keeps what was saved.
    virtual void saveFrontApp();
    // Restores the front program's windows from the main layout; no toast.
    virtual void restoreFrontApp();
    // Adds a named layout of every window at the front of the store's named layouts; without
    // any window, says so and adds none.
    virtual void saveNamed(const QString& name);
    // Restores `layout` for every program, with its toast.
    virtual void restoreNamed(const WindowLayout& layout);
    // The windows of every eligible program, or of the one named by `app`.
    virtual QList<SavedWindow> capture(const std::optional<QString>& app);
    // Puts live windows back into `windows` (every eligible program, or only `app`), and back on
    // their saved desktops when `desktops` is set. Answers how many windows were moved plus how
    // many were handed to desktop moves.
    virtual int restore(const QList<SavedWindow>& windows, const std::optional<QString>& app,
                        bool desktops);

    // The named layout `cycle` applied last (-1 before the first); never reset.
    int cycleIndex() const { return cycleIndex_; }

    // The programs a capture or restore visits, in the workspace's order: regular ones with an
    // identifier, never this program; only `app` when given (whether ignored or not), else
    // those not in the ignored list of the settings.
    static QList<platform::RunningApplication> apps(const std::optional<QString>& app);
    // The program's standard windows and dialogs that are neither minimised nor full screen,
    // those of other desktops included (found through the window server, when larger than
    // 80 x 60 points).
    static QList<platform::AXElement> windows(const platform::RunningApplication& app);

    // Carries the windows one after another to their saved desktops (each focused first, then
    // carried by the window mover), then shows the desktop that was shown when the first one
    // was looked up (`startDesktop`, fixed by the first step). Returns at once; the steps run
    // on the platform's scheduler. A window that cannot be looked up ends the moves there.
    static void carryBack(QList<DesktopMove> moves, std::optional<int> startDesktop = {});

private:
    int cycleIndex_ = -1;
};
