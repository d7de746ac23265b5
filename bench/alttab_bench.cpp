// The switcher's opening: from the key-down of Tab with Option held, through the tap's handler
// and the main thread's turn, to the switcher's model being ready (the window list of the
// simulated desktop taken by recent use, the selection preset, the first show scheduled), for
// 100 windows of 10 programs. Each round closes the switcher again with Escape, untimed.
#include "core/action_sink.h"
#include "input/event_tap.h"
#include "input/main_thread_channel.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/test_run.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "windows/alt_tab_controller.h"
#include "windows/focus_history.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

namespace key = platform::key_code;

// The simulated desktop with its windows and the settings store in memory; both live as long
// as the program (the store keeps the desktop's scheduler).
struct SwitcherDesktop {
    static constexpr int programs = 10;
    static constexpr int windows = 100;

    SwitcherDesktop()
    {
        platform::TestRun::markActive();
        for (int p = 0; p < programs; ++p) {
            platform::SimApplication program;
            program.pid = 1000 + p;
            program.name = QStringLiteral("Program %1").arg(p);
            desktop.windows().addApplication(program);
        }
        for (int w = 0; w < windows; ++w) {
            platform::SimWindow window;
            window.pid = 1000 + w % programs;
            window.title = QStringLiteral("Document %1 — a window title of ordinary length").arg(w);
            window.frame = QRectF(40 + w % 20 * 10, 40 + w % 15 * 10, 900, 640);
            desktop.windows().addWindow(window);
        }
        const platform::ScopedPlatform installed(*platform);
        PrefsStore::shared();
    }
    QTemporaryDir folder;
    platform::SimDesktop desktop{folder.path()};
    std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
};

SwitcherDesktop& switcherDesktop()
{
    static SwitcherDesktop desktop;
    return desktop;
}

// The switcher's actions as the application carries them out.
class SwitcherActions final : public ActionSink {
public:
    explicit SwitcherActions(AltTabController& switcher) : switcher_(switcher) { install(this); }
    ~SwitcherActions() override { install(nullptr); }

protected:
    void carryOut(const Action& action) override
    {
        if (action.kind() == Action::altTabStart)
            switcher_.start(false, false);
        else if (action.kind() == Action::altTabCancel)
            switcher_.cancel();
    }

private:
    AltTabController& switcher_;
};

class BenchTap final : public EventTap {
protected:
    void askPointerAid(PointerAid) override {}
};

bool send(EventTap& tap, platform::InputEvent event)
{
    return tap.handle(event.type(), event) != nullptr;
}

platform::InputEvent keyPress(int code, bool down, Mods mods)
{
    platform::InputEvent event = platform::InputEvent::keyboard(nullptr, code, down);
    event.setFlags(EventTap::modifierFlags(mods));
    return event;
}

void BM_AltTabKeyDownToModel(benchmark::State& state)
{
    SwitcherDesktop& desktop = switcherDesktop();
    const platform::ScopedPlatform installed(*desktop.platform);
    KeyLayout::rebuild();
    FocusHistory::shared().clear();
    BenchTap tap;
    AltTabController switcher;
    switcher.bindTapFlags({
        .active = [&tap]() -> AtomicFlag& { return tap.altTabActive; },
        .searching = [&tap]() -> AtomicFlag& { return tap.altTabSearching; },
    });
    const SwitcherActions actions(switcher);
    platform::InputEvent option(platform::InputEventType::flagsChanged);
    option.setFlags(EventTap::modifierFlags(Mods::alt));
    send(tap, option);

    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        send(tap, keyPress(key::tab, true, Mods::alt));
        MainThreadChannel::shared().drain();
        const auto ready = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ready - started).count());
        if (switcher.items().size() != SwitcherDesktop::windows || switcher.selected() != 1) {
            state.SkipWithError("the switcher's model is not what was expected");
            break;
        }
        send(tap, keyPress(key::tab, false, Mods::alt));
        send(tap, keyPress(key::escape, true, Mods::alt));
        send(tap, keyPress(key::escape, false, Mods::alt));
        MainThreadChannel::shared().drain();
    }
    state.counters["windows"] = SwitcherDesktop::windows;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AltTabKeyDownToModel)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
