// The event tap's own cost per event, the floor every feature of the tap adds to: streams of
// key presses, pointer moves and scrolls passing the tap untouched, the global-shortcut lookup
// of each key-down, and the heap allocations each costs (counted by this program's own
// allocator front; it must stay 0).
#include "input/event_tap.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_desktop.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"

#include <QTemporaryDir>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <vector>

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

// Runs a stream through the tap's callback, as its thread would, round and round.
void passThrough(benchmark::State& state, std::vector<InputEvent> events)
{
    EventTap tap;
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

} // namespace
