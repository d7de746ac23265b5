#pragma once

#include "core/action.h"
#include "core/atomic_flag.h"
#include "core/synthetic_keys.h"
#include "core/system_programs.h"
#include "input/shortcut_cache.h"
#include "platform/clock.h"
#include "platform/event_stream.h"
#include "settings/hot_key.h"
#include "settings/mods.h"

#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

struct AppPrefs;
struct FilePrefs;
class PrefsStore;
enum class LayoutZone : std::uint8_t;

// Where a synthetic event enters the system.
using TapLocation = platform::EventTapLocation;

// The shell's one global tap on the keyboard and mouse: it sees every key, button, move, scroll
// and media-key event on a thread of its own ("Tavelin.EventTap"), decides for each whether it
// passes, is rewritten in place or is dropped, and hands commands to the main thread without
// ever waiting for it. It also posts the program's synthetic key presses, which carry the
// own-event marker so that the tap lets them pass.
//
// shared() is the one instance the program runs; tests may install a fake in its place.
// start, stop and enable are for the main thread; post for any thread; handle for the tap's.
class EventTap {
public:
    // Written into the source user-data field of every synthetic event the program makes.
    static constexpr std::int64_t ownEventMarker = SyntheticKeys::ownEventMarker;
    // The label of the tap's thread.
    static constexpr const char* threadName = "Tavelin.EventTap";
    // The event types the tap asks for: keys, modifiers, scrolling, every button and pointer
    // move, and system-defined events (media keys).
    static platform::EventMask eventMask();

    EventTap() = default;
    virtual ~EventTap();
    Q_DISABLE_COPY_MOVE(EventTap)

    // The installed instance, else the program's own.
    static EventTap& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(EventTap* instance);

    // Set by the tap when it opens the Alt-Tab switcher; cleared by the tap and the switcher.
    AtomicFlag altTabActive{false};
    // The open switcher is in type-to-search mode.
    AtomicFlag altTabSearching{false};
    // A shortcut field is capturing a key combination: the tap changes nothing meanwhile.
    AtomicFlag recordingHotKey{false};

    // Makes the tap and starts its thread; does nothing when a tap exists. When the system
    // refuses (a permission missing), logs it and leaves no tap.
    virtual void start();
    // Removes the tap; its thread has ended when this returns.
    virtual void stop();
    // Whether a tap exists (it may be disabled).
    virtual bool isInstalled();
    // Whether the system disabled the existing tap.
    virtual bool isDisabledBySystem();
    // Enables the existing tap again.
    virtual void enable();

    // Posts one synthetic key press (down, then up) of `keyCode` (0 to 65,535) with the flags of
    // `mods` (a Mods raw value) and `extraFlags`, at `tap`, carrying the own-event marker.
    virtual void post(int keyCode, int mods, quint64 extraFlags, TapLocation tap);
    // A key press as the remapping answers it: the key code and modifiers to send, and
    // whether the rewrite adds the secondary-Fn and numeric-pad flags that arrow keys carry.
    struct KeyResult {
        int code = 0;
        Mods mods;
        bool navigation = false;
        bool operator==(const KeyResult&) const = default;
    };
    // The answer of the Finder step (and of the whole remapping step): a key to send, or a
    // command to run instead of the press.
    using FinderResult = std::variant<KeyResult, Action>;
    using Shortcut = std::pair<HotKey, Action>;

    // The global shortcuts that `cfg` (an effective tree) switches on, in the order in which
    // they are tried: clipboard, screenshots, recorder, start menu, window memory, Windows
    // keys, then the fixed window tables. Any thread.
    static std::vector<Shortcut> shortcutTable(const AppPrefs& cfg, bool recordingLive);
    // The same with the recorder's start shortcuts on or off as `captureAvailable` says.
    static std::vector<Shortcut> shortcutTable(const AppPrefs& cfg, bool recordingLive,
                                               bool captureAvailable);
    // The action the tap runs for a press of `code` with `mods` (exact) under `cfg`, with or
    // without the function key held and the recorder's shortcuts live: Win+1...9 (Shift:
    // a new window) address the taskbar's buttons, then the shortcut table. Changes nothing;
    // any thread. Lookups with the settings snapshot the tap works with reuse its table.
    virtual std::optional<Action> hotKeyAction(int code, Mods mods, const AppPrefs& cfg,
                                               bool fnHeld, bool recordingLive);
    // hotKeyAction with the settings snapshot the key-down copied: the shortcut table made
    // for it is kept until the snapshot, the key layout or the recorder's state changes, so a
    // lookup allocates nothing.
    // With `builtOnly`, only an action whose feature is built (Action::hasFeature) answers,
    // and a later one on the same chord answers for one that is not: what a press runs.
    std::optional<Action> cachedHotKeyAction(int code, Mods mods,
                                             const std::shared_ptr<const AppPrefs>& snapshot,
                                             bool fnHeld, bool recordingLive,
                                             bool builtOnly = false);
    // Whether a key-down of `code` with the event's `flags` runs one of the recorder's actions
    // under the settings and the recorder's state of the moment. The tap's thread.
    bool isRecordingShortcut(std::int64_t code, std::uint64_t flags);
    // True when Win shortcuts are left to the Mac (`leaveCommandShortcutsAlone`), `mods` are
    // exactly Win and the key is no arrow and no function key.
    static bool leftToMac(int code, Mods mods, const AppPrefs& cfg);

    // The PC habits of the Ctrl key in any application: Ctrl+letter chords become Command
    // ones, Home/End and Ctrl+arrows move through text, F5 reloads. Any thread.
    static KeyResult smartRemap(int code, Mods mods, const AppPrefs& cfg);
    // The Finder's PC keys, applied after the Ctrl remapping: `origCode` and `origMods` were
    // pressed, `code` and `mods` came out of the Ctrl remapping. Inside a text field the press
    // stays as it is. A cut (Ctrl+X) is sent as a copy and remembered, and the next paste
    // moves the files, unless the pasteboard changed more than by that copy in between.
    FinderResult finderRemap(int origCode, Mods origMods, int code, Mods mods,
                             const FilePrefs& cfg);
    // The remapping of a key-down under `cfg` for the front application (FrontApp): none in
    // the applications that keep their Ctrl keys; else by `keyboard.mode`; then the Finder's
    // keys when the Finder is in front.
    FinderResult remapKey(int code, Mods mods, const AppPrefs& cfg);
    // The flags of a rewritten press: `incoming` without its Shift, Control, Option and
    // Command, with those of `mods`, and with secondary-Fn and numeric-pad when `navigation`.
    static std::uint64_t rewrittenFlags(std::uint64_t incoming, Mods mods, bool navigation);
    // The event flags of `mods`' members.
    static std::uint64_t modifierFlags(Mods mods);

    // Tap thread: classifies one event and returns the event to deliver (`event`, perhaps
    // rewritten in place) or nullptr to drop it.
    platform::InputEvent* handle(platform::InputEventType type, platform::InputEvent& event);

    // The Mac's system applications the task manager keys and Mission Control's keys open
    // (elsewhere the task manager keys open the desktop's system monitor).
    static constexpr const char* taskManagerApp = SystemPrograms::macMonitorPath;
    static constexpr const char* missionControlApp = "/System/Applications/Mission Control.app";
    // Whether the installed platform's workspace has that system application (yes without a
    // platform). Any thread.
    static bool hasSystemApp(const char* path);
    // The key chords the tap answers under `cfg`: the master switch, the shortcut table (the
    // recorder's live shortcuts included), the taskbar's Win+digits, the switcher's starts,
    // Alt+F4 and the task manager keys; the keys that open a system application are claimed
    // only where the system has it, so that elsewhere they stay the programs'. Told to the
    // event stream at start and at every change of the settings, for a system where the tap
    // sees only the chords it claims first (X11). Any thread.
    static std::vector<platform::KeyChord> claimedChords(const AppPrefs& cfg);
    // Main thread: claims claimedChords of the current settings.
    void claimChords();
    // The claimed chords the event stream could not take (another program holds them), as
    // shortcuts, in the stream's order: what the settings show as not available.
    static QList<HotKey> unavailableShortcuts();
    // Any thread: the whole keyboard is the tap's while the switcher is open (altTabActive),
    // so that its keys reach no program. The tap calls it at each key; the main thread when
    // the switcher closes without one.
    void followSwitcher();
    // Tap thread (or any): runs `work` on the main thread, after what was handed over before.
    static void main(std::function<void()> work);

    // The direction letter of a key for quarter snapping ('l' for Left and Home, 'r' for Right
    // and End, 'u' for Up and Page Up, 'd' for Down and Page Down); 0 for any other key.
    static char snapArrows(int code);
    // The quarter that two arrows held with Ctrl name ('l', 'r', 'u', 'd': one up or down and
    // one left or right); none for two letters of one axis.
    static std::optional<LayoutZone> quarter(char first, char second);

    // The longest lone taps of Control and Option, and of Command, that count as gestures.
    static constexpr std::uint64_t controlTapLimitNs = 400'000'000;
    static constexpr std::uint64_t optionTapLimitNs = 400'000'000;
    static constexpr std::uint64_t commandTapLimitNs = 350'000'000;
    // Key codes from 0 to this (excluded) are remembered from their key-down to their key-up.
    static constexpr int keyCodeCount = 256;

protected:
    // The handlers of each kind of event, on the tap thread; each answers as handle() does.
    // Until a kind has its features, its events pass untouched. The mouse handlers take the
    // down, up and dragged events of their button(s).
    //
    // keyDown hides the pointer while the user types, then decides, in order: the master
    // switch (PC mode off passes everything else), a quarter snap of two Ctrl+arrows, menu
    // access keys, the keys of the open switcher, the switcher's start, the global shortcuts,
    // Alt+F4, the task manager keys, the remapping. A key-down taken for an action is swallowed
    // with its key-up; a rewritten one has its key-up rewritten alike.
    virtual platform::InputEvent* keyDown(platform::InputEvent& event);
    virtual platform::InputEvent* keyUp(platform::InputEvent& event);
    // Commits the switcher when its modifier is let go, and times lone taps of Control, Option
    // and Command by the events' timestamps.
    virtual platform::InputEvent* flagsChanged(platform::InputEvent& event);
    virtual platform::InputEvent* leftMouse(platform::InputEventType type,
                                            platform::InputEvent& event);
    virtual platform::InputEvent* rightMouse(platform::InputEventType type,
                                             platform::InputEvent& event);
    virtual platform::InputEvent* otherMouse(platform::InputEventType type,
                                             platform::InputEvent& event);
    virtual platform::InputEvent* otherMouseDragged(platform::InputEvent& event);
    virtual platform::InputEvent* mouseMoved(platform::InputEvent& event);
    virtual platform::InputEvent* scrollWheel(platform::InputEvent& event);
    virtual platform::InputEvent* systemDefined(platform::InputEvent& event);

    // The pointer aids the keys drive, each run on the main thread: hiding the pointer while
    // the user types, showing it again at mouse activity, the locator ring of a Control tap.
    enum class PointerAid : std::uint8_t { hide, showAgain, locate };
    // Tap thread: hands `aid` to the main thread.
    virtual void askPointerAid(PointerAid aid);

private:
    platform::InputEvent* classify(platform::InputEventType type, platform::InputEvent& event);
    platform::InputEvent* dispatch(platform::InputEventType type, platform::InputEvent& event);
    void noteActivity(platform::InputEventType type);
    // While Snap Assist shows: tells the main thread of the key that closes it, wherever the
    // key goes (the panel does not take the keyboard from the window manager everywhere).
    void closeSnapAssistOn(platform::InputEventType type, const platform::InputEvent& event);

    // A key-down taken over: its key-up is swallowed too, and the action runs on the main
    // thread unless the press repeats.
    platform::InputEvent* consume(int code, const Action& action, bool repeat);
    // Whether the stream keeps a press of `code` with `mods` from the programs when the tap
    // drops it (EventStream::holdsChord); true while the tap has no stream.
    bool holdsChord(int code, Mods mods) const;
    // The keys of the open switcher; nothing when the switcher closed and the key goes on.
    std::optional<platform::InputEvent*> switcherKey(int code, Mods mods, bool repeat);
    platform::InputEvent* searchKey(int code, Mods mods, bool repeat);
    platform::InputEvent* switcherTableKey(int code, Mods mods, bool repeat);
    void timeModifierTaps(const platform::InputEvent& event, Mods mods, const AppPrefs& cfg);

    // What happened to a key-down, kept by key code until its key-up.
    struct RemappedKey {
        bool set = false;
        int code = 0;
        std::uint64_t flags = 0;
    };
    // Timing of one lone-modifier tap.
    struct TapTimer {
        bool candidate = false;
        std::uint64_t start = 0;
    };

    std::unique_ptr<platform::EventTapPort> tap_;
    // The tap as the tap thread sees it: set before the tap can call back, cleared before the
    // tap is removed (whose removal waits for a callback in progress).
    std::atomic<platform::EventTapPort*> live_{nullptr};
    // The stream the tap was made from, while it exists, and whether the keyboard is held.
    std::atomic<platform::EventStream*> stream_{nullptr};
    std::mutex keyboardHoldLock_;
    bool keyboardHeld_ = false;
    QMetaObject::Connection settingsWatch_;

    std::optional<Action> lookUpHotKey(int code, Mods mods, const AppPrefs& cfg,
                                       const ShortcutCache::Table& table, bool fnHeld,
                                       bool builtOnly);
    // What a key-down runs (cachedHotKeyAction with `builtOnly`), through the table the tap's
    // thread keeps: while it still fits, a press takes no lock and copies no pointer. Tap
    // thread.
    std::optional<Action> keyDownHotKey(int code, Mods mods,
                                        const std::shared_ptr<const AppPrefs>& snapshot,
                                        bool fnHeld, bool recordingLive);

    // Any thread.
    ShortcutCache shortcuts_;
    struct FrontFacts {
        // The program in front keeps its own Ctrl keys (the Keyboard page's list).
        bool nativeCtrl = false;
        // It is the Finder.
        bool finder = false;
    };
    // What the key remapping asks of the program in front. Tap thread.
    FrontFacts frontFacts(const QString& front, const AppPrefs& cfg);
    struct KeptFrontFacts {
        std::shared_ptr<const AppPrefs> settings;
        QString front;
        FrontFacts facts;
    };
    KeptFrontFacts keptFront_;
    // Tap thread only: the table the key-downs read, with the settings snapshot it was made
    // from keeping it current.
    std::shared_ptr<const ShortcutCache::Table> keyDownTable_;

    // Tap thread only.
    // A Finder cut waits for its paste; the pasteboard's change count at the cut tells
    // whether the pasteboard still holds what the cut copied.
    bool finderCutPending_ = false;
    qint64 finderCutPasteboardCount_ = 0;
    bool pointerHiddenByTyping_ = false;
    std::bitset<keyCodeCount> consumedDown_;
    std::array<RemappedKey, keyCodeCount> remappedDown_{};
    // The direction letter of each arrow held with Ctrl, 0 for none.
    std::array<char, keyCodeCount> heldSnapArrows_{};
    TapTimer commandTap_;
    TapTimer altTap_;
    TapTimer controlTap_;
    // The modifiers of the last flags change: a lone tap starts only from none held.
    Mods tapMods_;
    // The open switcher was started with Command rather than Option.
    bool altTabUsesCommand_ = false;

    // ---- scrolling and media keys (event_tap_scroll.cpp) ----
public:
    // The system's natural-scrolling switch ("com.apple.swipescrolldirection" in the global
    // defaults domain); nothing when it is not set. Any thread.
    static std::optional<bool> systemNaturalScrolling();
    // Notches closer together than this speed the wheel up.
    static constexpr std::uint64_t wheelNotchGapNs = 70'000'000;

private:
    // Tap thread only: the timestamp of the last wheel notch (0: none yet) and the wheel's
    // current speed-up factor.
    std::uint64_t lastNotch_ = 0;
    double wheelSpeedUp_ = 1.0;
    // Tap thread only: the system's switch as read last, kept while its domain's stamp and
    // the defaults it came from stay the same.
    struct KeptSystemSwitch {
        const void* defaults = nullptr;
        std::uint64_t stamp = 0;
        std::optional<bool> value;
    };
    KeptSystemSwitch systemSwitch_;
    std::optional<bool> keptSystemNaturalScrolling();
    // Tap thread only: the settings' snapshot as taken last, kept while its stamp stays.
    std::shared_ptr<const AppPrefs> wheelPrefs_;
    std::uint64_t wheelPrefsStamp_ = 0;
    // The program's one settings store, once asked for (it lives as long as the program).
    const PrefsStore* prefsStore_ = nullptr;
    const AppPrefs& keptWheelPrefs();
    // The same snapshot, shared: the keys' path holds it through a press without the store's
    // lock or a copy of the pointer. Tap thread; the reference stays good until the next call of
    // this or keptWheelPrefs, which nothing a key press runs makes.
    const std::shared_ptr<const AppPrefs>& keptSnapshot();
    // ---- mouse buttons and moves (event_tap_mouse.cpp) ----
public:
    // Main thread: keeps what the mouse steps read of the desktop on the tap's thread current,
    // now and at every change: the first screen's height (the taskbar's middle click) and the
    // running programs' bundle identifiers (Ctrl-clicks). start() calls it.
    void followDesktop();
    // Left drags reach window snapping at most this often.
    static constexpr double dragDispatchSeconds = 0.03;
    // Click lock holds only a press that moved no further than this, in points.
    static constexpr double clickLockSlop = 4;
    // Buttons 0 to this (excluded) are remembered from their press to their release; a press
    // of a higher number passes as it is.
    static constexpr int buttonCount = 32;

private:
    using ButtonSet = std::bitset<buttonCount>;
    // A shared step's answer: the event to deliver, nullptr to drop it, or nothing when the
    // step leaves the event to the next one.
    using StepAnswer = std::optional<platform::InputEvent*>;
    struct DesktopFacts;
    static std::shared_ptr<DesktopFacts> makeDesktopFacts();

    // Before dispatch: the releases of presses that stopped autoscroll, and while autoscroll
    // runs, the presses and keys that stop it.
    StepAnswer autoScrollStep(platform::InputEventType type, platform::InputEvent& event);
    // A press of the left or right button as the other one, for a mouse whose buttons are
    // swapped; the press keeps its swap until its release. Returns the type to dispatch.
    platform::InputEventType swapButtonsIfNeeded(platform::InputEventType type,
                                                 platform::InputEvent& event);
    StepAnswer buttonFeatures(platform::InputEventType type, qint64 button,
                              platform::InputEvent& event, const AppPrefs& cfg);
    StepAnswer clickLock(platform::InputEventType type, platform::InputEvent& event,
                         const AppPrefs& cfg);
    StepAnswer holdButton(platform::InputEventType type, qint64 button, platform::InputEvent& event,
                          const AppPrefs& cfg);
    // Whether a left press is a Ctrl-click that selects (it goes out as a Command-click).
    bool ctrlClickSelects(const platform::InputEvent& event, const AppPrefs& cfg);
    void holdAtScreenEdge(platform::InputEvent& event);

    std::shared_ptr<DesktopFacts> desktop_ = makeDesktopFacts();
    // Tap thread only.
    ButtonSet swappedButtons_;
    ButtonSet forwardedButtons_;
    ButtonSet debouncedButtons_;
    ButtonSet consumedOtherButtons_;
    ButtonSet releasedButtons_; // those with a time in lastButtonUp_
    std::array<platform::TimePoint, buttonCount> lastButtonUp_{};
    // The hold button held, from its press to its release.
    std::optional<qint64> heldButton_;
    bool lockedDown_ = false;
    bool releaseLockOnUp_ = false;
    platform::TimePoint leftDownAt_{};
    QPointF leftDownPoint_;
    bool leftMovedAway_ = false;
    bool swallowLeftUp_ = false;
    bool swallowEscapeUp_ = false;
    bool ctrlClickAsCommand_ = false;
    std::optional<platform::TimePoint> lastDragDispatch_;
};
