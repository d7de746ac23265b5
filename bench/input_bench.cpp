// The event tap's own cost per event: the floor every feature of the tap adds to (streams of
// key presses, pointer moves and scrolls passing a tap whose handlers let everything by), the
// global-shortcut lookup of each key-down, and the full pipeline on the same kind of streams
// measured against that floor in the same run (`ratio_to_floor`). Each counts the heap
// allocations per event (this program's own allocator front counts them); the floor, the lookup,
// moves and scrolls must stay at 0.
#include "bench_thread_clock.h"
#include "input/event_tap.h"
#include "input/front_app.h"
#include "input/main_thread_channel.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_windows.h"
#include "platform/test_run.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "support/x11_session.h"

#include <QTemporaryDir>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

std::atomic<std::uint64_t> allocations{0};

void countAllocation()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// Qt's containers and strings take their memory from malloc, not from operator new: where the C
// library lets a program put its own malloc in front of it, every allocation is counted there.
// Under the address sanitizer, which keeps malloc for itself, only operator new is counted.
#if defined(__SANITIZE_ADDRESS__)
#define TAVELIN_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVELIN_COUNT_MALLOC 0
#endif
#endif
#if !defined(TAVELIN_COUNT_MALLOC)
#if defined(__GLIBC__)
#define TAVELIN_COUNT_MALLOC 1
#else
#define TAVELIN_COUNT_MALLOC 0
#endif
#endif

#if TAVELIN_COUNT_MALLOC

extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);

void* malloc(std::size_t size) noexcept
{
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    countAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) noexcept
{
    countAllocation();
    return __libc_realloc(memory, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    void* allocated = __libc_memalign(alignment, size);
    if (!allocated)
        return ENOMEM;
    *memory = allocated;
    return 0;
}

void free(void* memory) noexcept
{
    __libc_free(memory);
}

} // extern "C"

#else

namespace {

void* allocate(std::size_t size)
{
    countAllocation();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded ? rounded : align))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

#endif

namespace {

using platform::EventField;
using platform::InputEvent;
using platform::InputEventType;
namespace flag = platform::event_flags;

std::vector<InputEvent> keyStream()
{
    std::vector<InputEvent> events;
    const char16_t* typed = u"hello world";
    const int codes[] = {platform::key_code::h, platform::key_code::e, platform::key_code::l,
                         platform::key_code::l, platform::key_code::o, platform::key_code::space};
    int n = 0;
    for (const int code : codes) {
        for (const bool down : {true, false}) {
            InputEvent event = InputEvent::keyboard(nullptr, code, down);
            event.setFlags(n % 3 == 0 ? flag::shift | flag::deviceLeftShift : 0);
            event.setTypedText(std::u16string_view(typed + n % 6, 1));
            event.setTimestamp(1'000'000 + n);
            events.push_back(event);
        }
        ++n;
    }
    return events;
}

std::vector<InputEvent> moveStream()
{
    std::vector<InputEvent> events;
    for (int i = 0; i < 64; ++i) {
        InputEvent event = InputEvent::mouse(nullptr, InputEventType::mouseMoved,
                                             QPointF(100 + i * 3, 200 - i), 0);
        event.setIntegerField(EventField::mouseEventDeltaX, 3);
        event.setIntegerField(EventField::mouseEventDeltaY, -1);
        events.push_back(event);
    }
    return events;
}

std::vector<InputEvent> scrollStream()
{
    std::vector<InputEvent> events;
    for (int i = 0; i < 64; ++i) {
        InputEvent event =
            InputEvent::scrollWheel(nullptr, platform::ScrollEventUnit::line, 2, i % 2 ? -1 : 1);
        event.setLocation(QPointF(640, 400));
        events.push_back(event);
    }
    return events;
}

// The tap as it was before its handlers had features: every event passes untouched.
class PassThroughTap final : public EventTap {
protected:
    InputEvent* keyDown(InputEvent& event) override { return &event; }
    InputEvent* keyUp(InputEvent& event) override { return &event; }
    InputEvent* flagsChanged(InputEvent& event) override { return &event; }
    InputEvent* leftMouse(InputEventType, InputEvent& event) override { return &event; }
    InputEvent* rightMouse(InputEventType, InputEvent& event) override { return &event; }
    InputEvent* otherMouse(InputEventType, InputEvent& event) override { return &event; }
    InputEvent* otherMouseDragged(InputEvent& event) override { return &event; }
    InputEvent* mouseMoved(InputEvent& event) override { return &event; }
    InputEvent* scrollWheel(InputEvent& event) override { return &event; }
    InputEvent* systemDefined(InputEvent& event) override { return &event; }
};

// Runs a stream through the tap's callback, as its thread would, round and round.
void passThrough(benchmark::State& state, std::vector<InputEvent> events)
{
    PassThroughTap tap;
    std::size_t next = 0;
    std::uint64_t passed = 0;
    const std::uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        InputEvent& event = events[next];
        next = next + 1 == events.size() ? 0 : next + 1;
        InputEvent* result = tap.handle(event.type(), event);
        passed += result == &event;
        benchmark::DoNotOptimize(result);
    }
    const std::uint64_t allocated = allocations.load(std::memory_order_relaxed) - before;
    if (passed != std::uint64_t(state.iterations()))
        state.SkipWithError("an event did not pass untouched");
    state.counters["allocs_per_event"] = double(allocated) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void BM_TapPassesKeys(benchmark::State& state)
{
    passThrough(state, keyStream());
}
BENCHMARK(BM_TapPassesKeys);

void BM_TapPassesMoves(benchmark::State& state)
{
    passThrough(state, moveStream());
}
BENCHMARK(BM_TapPassesMoves);

void BM_TapPassesScrolls(benchmark::State& state)
{
    passThrough(state, scrollStream());
}
BENCHMARK(BM_TapPassesScrolls);

// The global-shortcut lookup each key-down makes, with the table kept for the settings
// snapshot: a round of presses that hit a shortcut, a taskbar digit, or nothing at all.
void BM_HotKeyLookupPerKeyDown(benchmark::State& state)
{
    namespace key = platform::key_code;
    QTemporaryDir folder;
    platform::SimDesktop desktop(folder.path());
    const std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
    const platform::ScopedPlatform installed(*platform);
    KeyLayout::rebuild();
    AppPrefs prefs;
    prefs.keyboard.leaveCommandShortcutsAlone = false;
    prefs.snapping.ctrlArrowSnap = true;
    const auto snapshot = std::make_shared<const AppPrefs>(prefs.effective());
    struct Press {
        int code;
        Mods mods;
    };
    const Press presses[] = {
        {key::v, {Mods::ctrl, Mods::alt}},
        {key::h, Mods()},
        {key::e, Mods()},
        {key::c, Mods::ctrl},
        {key::digit3, Mods::win},
        {key::leftArrow, Mods::win},
        {key::pageDown, Mods::ctrl},
        {key::space, Mods::shift},
    };
    EventTap tap;
    // Warms the kept table.
    benchmark::DoNotOptimize(tap.cachedHotKeyAction(key::a, Mods(), snapshot, false, false));
    std::size_t next = 0;
    std::uint64_t found = 0;
    const std::uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        const Press& press = presses[next];
        next = next + 1 == std::size(presses) ? 0 : next + 1;
        const std::optional<Action> action =
            tap.cachedHotKeyAction(press.code, press.mods, snapshot, false, false);
        found += action.has_value();
        benchmark::DoNotOptimize(action);
    }
    const std::uint64_t allocated = allocations.load(std::memory_order_relaxed) - before;
    if (found == 0)
        state.SkipWithError("no press found its shortcut");
    state.counters["allocs_per_lookup"] = double(allocated) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HotKeyLookupPerKeyDown);

// The simulated desktop the pipeline runs on, with the settings store in memory as in tests; both
// live as long as the program (the store keeps the desktop's scheduler).
struct PipelineDesktop {
    PipelineDesktop()
    {
        platform::TestRun::markActive();
        platform::SimApplication finder;
        finder.pid = finderPid;
        finder.name = QStringLiteral("Finder");
        finder.bundleIdentifier = QStringLiteral("com.apple.finder");
        // A file list has the keyboard: the Finder's keys apply.
        finder.focusedElementRole = QStringLiteral("AXOutline");
        desktop.windows().addApplication(finder);
        const platform::ScopedPlatform installed(*platform);
        PrefsStore::shared();
    }
    static constexpr qint64 finderPid = 900;
    QTemporaryDir folder;
    platform::SimDesktop desktop{folder.path()};
    std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
};

PipelineDesktop& pipelineDesktop()
{
    static PipelineDesktop desktop;
    return desktop;
}

// The program in front, as the benchmark sets it.
class BenchFrontApp final : public FrontApp {
public:
    BenchFrontApp(qint64 pid, QString bundle) : pid_(pid), bundle_(std::move(bundle))
    {
        install(this);
    }
    ~BenchFrontApp() override { install(nullptr); }
    void start() override {}
    std::optional<qint64> pid() override { return pid_; }
    QString bundleID() override { return bundle_; }

private:
    qint64 pid_;
    QString bundle_;
};

// A stream with what each event was, so that a rewritten event is put back for the next round.
struct Stream {
    std::vector<InputEvent> events;
    std::vector<std::int64_t> codes;
    std::vector<std::uint64_t> flags;

    void add(const InputEvent& event)
    {
        events.push_back(event);
        codes.push_back(event.integerField(EventField::keyboardEventKeycode));
        flags.push_back(event.flags());
    }
    void addKey(int code, std::uint64_t modifierFlags, std::u16string_view typed = {})
    {
        for (const bool down : {true, false}) {
            InputEvent event = InputEvent::keyboard(nullptr, code, down);
            event.setFlags(modifierFlags);
            event.setTypedText(typed);
            event.setTimestamp(stamp());
            add(event);
        }
    }
    void addModifiers(std::uint64_t modifierFlags)
    {
        InputEvent event(InputEventType::flagsChanged);
        event.setFlags(modifierFlags);
        event.setTimestamp(stamp());
        add(event);
    }
    std::uint64_t stamp() { return 1'000'000'000 + events.size() * 80'000'000; }

    // One event through `tap`, then back as it was.
    template <class Tap> bool step(Tap& tap, std::size_t& next)
    {
        InputEvent& event = events[next];
        InputEvent* result = tap.handle(event.type(), event);
        event.setIntegerField(EventField::keyboardEventKeycode, codes[next]);
        event.setFlags(flags[next]);
        next = next + 1 == events.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(result);
        return result != nullptr;
    }
};

// Prose typed in an editor: letters, capitals, a few Ctrl shortcuts that become Command ones,
// Home and End and Ctrl+arrows that move through the text.
Stream typedText()
{
    namespace key = platform::key_code;
    Stream stream;
    const char16_t* letters = u"the quick brown fox";
    const int codes[] = {key::t, key::h,     key::e,     key::space, key::q, key::u, key::i,
                         key::c, key::k,     key::space, key::b,     key::r, key::o, key::w,
                         key::n, key::space, key::f,     key::o,     key::x};
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(codes); ++i) {
            const bool capital = i == 0 || i == 10;
            if (capital)
                stream.addModifiers(flag::shift | flag::deviceLeftShift);
            stream.addKey(codes[i], capital ? flag::shift | flag::deviceLeftShift : 0,
                          std::u16string_view(letters + i, 1));
            if (capital)
                stream.addModifiers(0);
        }
        // Select the word, copy it, paste it at the end of the line.
        stream.addModifiers(flag::control | flag::deviceLeftControl);
        stream.addKey(key::leftArrow, flag::control | flag::deviceLeftControl);
        stream.addModifiers(0);
        stream.addKey(key::home, 0);
        stream.addModifiers(flag::control | flag::deviceLeftControl);
        stream.addKey(key::c, flag::control | flag::deviceLeftControl);
        stream.addModifiers(0);
        stream.addKey(key::end, 0);
        stream.addModifiers(flag::control | flag::deviceLeftControl);
        stream.addKey(key::v, flag::control | flag::deviceLeftControl);
        stream.addKey(key::s, flag::control | flag::deviceLeftControl);
        stream.addModifiers(0);
    }
    return stream;
}

// Typing in the Finder's file list: names to select by, arrows, F2 to rename, Return to open,
// Alt+Up to the enclosing folder.
Stream finderTyping()
{
    namespace key = platform::key_code;
    Stream stream;
    const int codes[] = {key::r, key::e,         key::p,         key::o,      key::r,
                         key::t, key::downArrow, key::downArrow, key::upArrow};
    for (const int code : codes)
        stream.addKey(code, 0, code < key::leftArrow ? u"x" : u"");
    stream.addKey(key::f2, 0);
    stream.addKey(key::returnKey, 0);
    stream.addModifiers(flag::alternate | flag::deviceLeftAlternate);
    stream.addKey(key::upArrow, flag::alternate | flag::deviceLeftAlternate);
    stream.addModifiers(0);
    return stream;
}

// A mouse moved at 1 kHz, as a gaming mouse reports it.
Stream moves1kHz()
{
    Stream stream;
    for (int i = 0; i < 1000; ++i) {
        InputEvent event = InputEvent::mouse(nullptr, InputEventType::mouseMoved,
                                             QPointF(200 + i % 400, 300 + i % 90), 0);
        event.setIntegerField(EventField::mouseEventDeltaX, 1);
        event.setIntegerField(EventField::mouseEventDeltaY, i % 3 - 1);
        event.setTimestamp(1'000'000'000 + std::uint64_t(i) * 1'000'000);
        stream.add(event);
    }
    return stream;
}

// Wheel notches of a mouse, down a page and back up.
Stream scrollNotches()
{
    Stream stream;
    for (int i = 0; i < 64; ++i) {
        InputEvent event =
            InputEvent::scrollWheel(nullptr, platform::ScrollEventUnit::line, 1, i < 32 ? -1 : 1);
        event.setLocation(QPointF(640, 400));
        event.setTimestamp(1'000'000'000 + std::uint64_t(i) * 40'000'000);
        stream.add(event);
    }
    return stream;
}

// This thread's processor time in nanoseconds: what another program's load on the same core
// does not change.
std::int64_t threadNanoseconds()
{
    return BenchThreadClock::nanoseconds();
}

// The full pipeline on `stream` beside the floor (every handler passing) on the same stream, in
// alternating blocks of events, so that both meet the same machine: a busy neighbour that takes
// the caches or the memory bus for a while slows the one and the other alike. Each benchmark
// iteration is one block through each; `ratio_to_floor` is the pipeline's processor time over
// the floor's.
void pipeline(benchmark::State& state, Stream stream, std::optional<qint64> finder)
{
    PipelineDesktop& desktop = pipelineDesktop();
    const platform::ScopedPlatform installed(*desktop.platform);
    KeyLayout::rebuild();
    const BenchFrontApp front(finder.value_or(0), finder ? QStringLiteral("com.apple.finder")
                                                         : QStringLiteral("com.apple.TextEdit"));
    EventTap tap;
    PassThroughTap floorTap;
    // One round first, so that what is made once (the shortcut table) is made.
    std::size_t next = 0;
    std::size_t floorNext = 0;
    for (std::size_t i = 0; i < stream.events.size(); ++i) {
        stream.step(tap, next);
        stream.step(floorTap, floorNext);
    }

    // Long enough that reading the thread's clock costs nothing beside it.
    constexpr int block = 2048;
    std::uint64_t passed = 0;
    std::uint64_t allocated = 0;
    std::int64_t full = 0;
    std::int64_t floor = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations.load(std::memory_order_relaxed);
        const std::int64_t started = threadNanoseconds();
        for (int i = 0; i < block; ++i)
            passed += stream.step(tap, next);
        const std::int64_t piped = threadNanoseconds();
        allocated += allocations.load(std::memory_order_relaxed) - before;
        for (int i = 0; i < block; ++i)
            stream.step(floorTap, floorNext);
        const std::int64_t floored = threadNanoseconds();
        full += piped - started;
        floor += floored - piped;
        // What the handlers handed to the main thread would run there; nobody runs it here.
        MainThreadChannel::shared().drain();
    }

    if (passed == 0)
        state.SkipWithError("the pipeline passed nothing");
    const double events = double(state.iterations()) * block;
    state.counters["allocs_per_event"] = double(allocated) / events;
    state.counters["floor_ns"] = double(floor) / events;
    state.counters["ratio_to_floor"] = double(full) / double(std::max<std::int64_t>(floor, 1));
    state.SetItemsProcessed(std::int64_t(events));
}

void BM_PipelineTypedText(benchmark::State& state)
{
    pipeline(state, typedText(), std::nullopt);
}
// goal: BM_PipelineTypedText ratio_to_floor <= 3
// goal: BM_PipelineFinderTyping ratio_to_floor <= 3
// goal: BM_PipelineMoves1kHz ratio_to_floor <= 3
// goal: BM_PipelineScrollNotches ratio_to_floor <= 3
BENCHMARK(BM_PipelineTypedText);

void BM_PipelineFinderTyping(benchmark::State& state)
{
    pipeline(state, finderTyping(), PipelineDesktop::finderPid);
}
BENCHMARK(BM_PipelineFinderTyping);

void BM_PipelineMoves1kHz(benchmark::State& state)
{
    pipeline(state, moves1kHz(), std::nullopt);
}
BENCHMARK(BM_PipelineMoves1kHz);

void BM_PipelineScrollNotches(benchmark::State& state)
{
    pipeline(state, scrollNotches(), std::nullopt);
}
BENCHMARK(BM_PipelineScrollNotches);

} // namespace

namespace {

// The pointer moved at 1 kHz for 5 s through a real tap: on an X server of its own (Xvfb and
// openbox, driven through XTest) and on the simulated desktop, each tap running the shell's
// handler. `x11_ratio` is the X11 tap thread's processor time over the simulated one's: what the
// backend adds (reading the raw events, asking where the pointer is) beside the handling
// itself and the simulated stream's hand-offs.
class MotionRun {
public:
    // Taps `stream` with the shell's handler and counts the tap thread's processor time from
    // its first event to its last.
    MotionRun(platform::EventStream& stream, EventTap& handler)
        : port_(stream.createTap(QStringLiteral("bench tap"), EventTap::eventMask(),
                                 [this, &handler](InputEventType type, InputEvent& event) {
                                     const std::int64_t now = threadNanoseconds();
                                     if (seen_.load() == 0)
                                         first_ = now;
                                     InputEvent* answer = handler.handle(type, event);
                                     last_ = threadNanoseconds();
                                     seen_.fetch_add(1);
                                     return answer;
                                 }))
    {}
    bool tapped() const { return port_ != nullptr; }
    // Waits (bounded) until `count` events came through.
    bool waitFor(int count) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seen_.load() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return seen_.load() >= count;
    }
    int seen() const { return seen_.load(); }
    // Processor time per event after the first.
    double nanosecondsPerEvent() const
    {
        return seen_.load() > 1 ? double(last_ - first_) / double(seen_.load() - 1) : 0;
    }
    void stop() { port_.reset(); }

private:
    std::atomic<int> seen_{0};
    std::int64_t first_ = 0;
    std::int64_t last_ = 0;
    std::unique_ptr<platform::EventTapPort> port_;
};

// Calls `move(i)` for i from 0 at 1 kHz for `count` events.
template <class Move> void atOneKilohertz(int count, Move move)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
        move(i);
    }
}

void BM_X11TapMoves1kHz(benchmark::State& state)
{
    constexpr int count = 5000;
    testing_support::X11Session session;
    session.start();
    if (!session.skipReason().empty() || !session.error().empty()) {
        state.SkipWithError(
            ("no X server here: " + session.skipReason() + session.error()).c_str());
        return;
    }
    PipelineDesktop& desktop = pipelineDesktop();
    const platform::ScopedPlatform installed(*desktop.platform);
    const BenchFrontApp front(0, QStringLiteral("com.apple.TextEdit"));
    const Stream moves = moves1kHz();
    int xcbScreen = 0;
    xcb_connection_t* driver = xcb_connect(session.display().constData(), &xcbScreen);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(driver)).data->root;

    double x11 = 0;
    double simulated = 0;
    for (auto _ : state) {
        {
            platform::X11EventStream stream(session.display());
            EventTap handler;
            MotionRun run(stream, handler);
            if (!stream.isAvailable() || !run.tapped()) {
                state.SkipWithError("no XInput 2.2 or XTest on the X server");
                break;
            }
            atOneKilohertz(count, [&](int i) {
                const QPointF at = moves.events[std::size_t(i) % moves.events.size()].location();
                // Every other move lands beside the last, so each one is a move.
                xcb_test_fake_input(driver, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                                    std::int16_t(at.x() + i % 2), std::int16_t(at.y()), XCB_NONE);
                xcb_flush(driver);
            });
            if (!run.waitFor(count))
                state.SkipWithError("the X11 tap missed moves");
            x11 = run.nanosecondsPerEvent();
            run.stop();
        }
        {
            platform::SimEventStream& stream = desktop.desktop.eventStream();
            EventTap handler;
            MotionRun run(stream, handler);
            atOneKilohertz(count, [&](int i) {
                stream.inject(moves.events[std::size_t(i) % moves.events.size()]);
            });
            if (!run.waitFor(count))
                state.SkipWithError("the simulated tap missed moves");
            stream.waitUntilDelivered();
            simulated = run.nanosecondsPerEvent();
            run.stop();
            stream.clearDeliveries();
        }
    }
    xcb_disconnect(driver);
    MainThreadChannel::shared().drain();
    state.counters["x11_ns"] = x11;
    state.counters["simulated_ns"] = simulated;
    state.counters["x11_ratio"] = x11 / std::max(simulated, 1.0);
}
BENCHMARK(BM_X11TapMoves1kHz)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
