#pragma once

#include "app/app_neighbours.h"
#include "clipboard/ui/clipboard_controller.h"
#include "settings/prefs_store.h"
#include "input/event_tap.h"
#include "platform/platform.h"
#include "taskbar/taskbar_model.h"
#include "startmenu/app_index.h"
#include "tray/mac_menu_bar.h"
#include "tray/menu_bar_hider.h"
#include "tray/menu_bar_reveal.h"
#include "utilities/stay_awake_controller.h"
#include "utilities/updater.h"
#include "windows/window_events.h"

#include <QStringList>

#include <optional>

// Writes every call the controller makes into its subsystems into one list, so a test reads
// their order; the answers to its questions are scripted.
class RecordingNeighbours final : public AppNeighbours {
public:
    QStringList calls;

    int alertAnswer = 0;
    std::optional<Alert> lastAlert;

    void captureLinkListen() override { note("CaptureLink.listen"); }
    void captureKeyChannelServe() override { note("CaptureKeyChannel.serve"); }
    void secureInputWatchStart() override { note("SecureInputWatch.start"); }
    void mouseDevicesStart() override { note("MouseDevices.start"); }
    void keyLayoutRebuild() override { note("KeyLayout.rebuild"); }
    void finderTweaksApply() override { note("FinderTweaks.apply"); }
    void pointerAccelerationApply() override { note("PointerAccelerationController.apply"); }
    void pointerAccelerationRestore() override { note("PointerAccelerationController.restore"); }
    void finderRevealShow(const QString& path) override { note("FinderReveal.show " + path); }
    void focusHistoryStart() override { note("FocusHistory.start"); }
    void layoutAutoRestoreStart() override { note("LayoutAutoRestore.start"); }
    void taskbarControllerApply() override { note("TaskbarController.apply"); }
    void dockTweaksSetHidden(bool hidden) override
    {
        note(QStringLiteral("DockTweaks.setHidden(%1)").arg(hidden));
    }
    void onboardingShow() override { note("OnboardingController.show"); }
    int runAlert(const Alert& alert) override
    {
        note("alert");
        lastAlert = alert;
        return alertAnswer;
    }

    void note(const QString& call) { calls.append(call); }
    void note(const char* call) { calls.append(QString::fromLatin1(call)); }

    // The calls of one run of the apply list (the status icon is redrawn by the controller).
    static QStringList applyList()
    {
        return {
            "TaskbarController.apply",  "FinderTweaks.apply", "PointerAccelerationController.apply",
            "MenuBarHider.apply",       "MacMenuBar.apply",   "MenuBarReveal.apply",
            "StayAwakeController.apply"};
    }
};

// The event tap's life as the controller steers it, written into the neighbours' list of calls;
// whether a tap exists and is disabled is scripted. Installed for its lifetime.
// The window events' start and rebuild, in the same list.
class RecordingWindowEvents final : public WindowEvents {
public:
    explicit RecordingWindowEvents(RecordingNeighbours& neighbours) : neighbours_(neighbours)
    {
        install(this);
    }
    ~RecordingWindowEvents() override { install(nullptr); }

    void start() override { neighbours_.note("WindowEvents.start"); }
    void rebuild() override { neighbours_.note("WindowEvents.rebuild"); }

private:
    RecordingNeighbours& neighbours_;
};

// The taskbar model's start and refresh, in the same list.
class RecordingTaskbarModel final : public TaskbarModel {
public:
    explicit RecordingTaskbarModel(RecordingNeighbours& neighbours) : neighbours_(neighbours)
    {
        install(this);
    }
    ~RecordingTaskbarModel() override { install(nullptr); }

    void start() override { neighbours_.note("TaskbarModel.start"); }
    void refresh() override { neighbours_.note("TaskbarModel.refresh"); }

private:
    RecordingNeighbours& neighbours_;
};

// The application index's rebuilds, in the same list.
class RecordingAppIndex final : public AppIndex {
public:
    explicit RecordingAppIndex(RecordingNeighbours& neighbours) : neighbours_(neighbours)
    {
        install(this);
    }
    ~RecordingAppIndex() override { install(nullptr); }

    void rebuild() override { neighbours_.note("AppIndex.rebuild"); }

private:
    RecordingNeighbours& neighbours_;
};

// The menu-bar features' apply, restore and hide, in the same list. Installed for their
// lifetime; the shell installs its own hider and reveal at launch, so a test that reads the
// apply list after a launch installs these again with `reinstall`.
class RecordingMenuBar {
public:
    explicit RecordingMenuBar(RecordingNeighbours& neighbours)
        : hider_(neighbours), systemBar_(neighbours), reveal_(neighbours)
    {
        reinstall();
        MacMenuBar::install(&systemBar_);
    }
    ~RecordingMenuBar()
    {
        if (&MenuBarHider::shared() == &hider_)
            MenuBarHider::install(nullptr);
        if (MenuBarRevealTracker::installed() == &reveal_)
            MenuBarRevealTracker::install(nullptr);
        MacMenuBar::install(nullptr);
    }
    Q_DISABLE_COPY_MOVE(RecordingMenuBar)

    void reinstall()
    {
        MenuBarHider::install(&hider_);
        MenuBarRevealTracker::install(&reveal_);
    }

private:
    class Hider final : public MenuBarHider {
    public:
        explicit Hider(RecordingNeighbours& neighbours) : neighbours_(neighbours) {}
        void apply() override { neighbours_.note("MenuBarHider.apply"); }

    private:
        RecordingNeighbours& neighbours_;
    };
    class SystemBar final : public MacMenuBar {
    public:
        explicit SystemBar(RecordingNeighbours& neighbours) : neighbours_(neighbours) {}
        void apply() override { neighbours_.note("MacMenuBar.apply"); }
        void restore(bool wait) override
        {
            neighbours_.note(QStringLiteral("MacMenuBar.restore(%1)").arg(wait));
        }

    private:
        RecordingNeighbours& neighbours_;
    };
    class Reveal final : public MenuBarRevealTracker {
    public:
        explicit Reveal(RecordingNeighbours& neighbours)
            : MenuBarRevealTracker(platform::Platform::current()), neighbours_(neighbours)
        {}
        void apply() override { neighbours_.note("MenuBarReveal.apply"); }
        void hide() override { neighbours_.note("MenuBarReveal.hide"); }

    private:
        RecordingNeighbours& neighbours_;
    };

    Hider hider_;
    SystemBar systemBar_;
    Reveal reveal_;
};

// A settings store of its own for the recording stay-awake controller, made before it.
struct StayAwakeFakeStore {
    PrefsStore store{platform::Platform::current().scheduler()};
};

// The stay-awake controller's apply and quit request, in the same list; whether this run wrote
// a request is scripted. Installed for its lifetime.
class RecordingStayAwake final : private StayAwakeFakeStore, public StayAwakeController {
public:
    explicit RecordingStayAwake(RecordingNeighbours& neighbours)
        : StayAwakeController(store, AppRole::shell, {}), neighbours_(neighbours)
    {
        install(this);
    }
    ~RecordingStayAwake() override { install(nullptr); }

    bool wrote = false;

    void apply() override { neighbours_.note("StayAwakeController.apply"); }
    bool wroteRequest() const override { return wrote; }
    void write(const StayAwake::Request& request) override
    {
        neighbours_.note(
            QStringLiteral("StayAwake.writeRequest(%1,%2)").arg(request.on).arg(request.cutoff));
    }

private:
    RecordingNeighbours& neighbours_;
};

// The clipboard history's start and the quit's write, in the same list; whether a store exists
// is scripted. Installed for its lifetime.
class RecordingClipboardController final : public ClipboardController {
public:
    explicit RecordingClipboardController(RecordingNeighbours& neighbours)
        : neighbours_(neighbours)
    {
        install(this);
    }
    ~RecordingClipboardController() override { install(nullptr); }

    bool store = false;

    void start() override { neighbours_.note("ClipboardController.start"); }
    bool hasStore() const override { return store; }
    void writeUnsaved(bool wait) override
    {
        neighbours_.note(QStringLiteral("ClipboardStore.writeUnsaved(%1)").arg(wait));
    }

private:
    RecordingNeighbours& neighbours_;
};

// A settings store of its own for the recording updater, made before it.
struct UpdaterFakeStore {
    PrefsStore store{platform::Platform::current().scheduler()};
};

// The updater's start, in the same list. Installed for its lifetime.
class RecordingUpdater final : private UpdaterFakeStore, public Updater {
public:
    explicit RecordingUpdater(RecordingNeighbours& neighbours)
        : Updater(store, {}), neighbours_(neighbours)
    {
        installShared(this);
    }
    ~RecordingUpdater() override { installShared(nullptr); }

    void start() override { neighbours_.note("Updater.start"); }

private:
    RecordingNeighbours& neighbours_;
};

class RecordingEventTap final : public EventTap {
public:
    explicit RecordingEventTap(RecordingNeighbours& neighbours) : neighbours_(neighbours)
    {
        install(this);
    }
    ~RecordingEventTap() override { install(nullptr); }

    bool exists = false;
    bool disabled = false;

    void start() override
    {
        neighbours_.note("EventTap.start");
        exists = true;
    }
    void stop() override { neighbours_.note("EventTap.stop"); }
    bool isInstalled() override { return exists; }
    bool isDisabledBySystem() override { return disabled; }
    void enable() override { neighbours_.note("EventTap.enable"); }

private:
    RecordingNeighbours& neighbours_;
};
