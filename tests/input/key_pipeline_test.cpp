// The tap's key handlers on simulated event streams: what each key-down becomes, how its key-up
// follows it, the switcher's keys, the lone modifier taps and the pointer aids the keys drive.
// Events go through EventTap::handle as the tap's thread would give them; what the handlers
// hand to the main thread runs when the test drains the channel.
#include "core/action_sink.h"
#include "core/menu_key_mode.h"
#include "core/recording_key_feed.h"
#include "input/event_tap.h"
#include "input/feed_watch.h"
#include "input/front_app.h"
#include "input/main_thread_channel.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/keyboard_tables.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"
#include "windows/window_mover.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>
#include <utility>

using namespace platform;
namespace key = platform::key_code;
namespace flag = platform::event_flags;
using Type = InputEventType;

namespace {

// Process numbers of the simulated editor and Finder. They differ so that the two never stand for
// the same application.
constexpr qint64 pipelinePid = 77;
constexpr qint64 pipelineFinderPid = 88;
// Event timestamps count nanoseconds, so 1'000 * millisecond is one second.
constexpr std::uint64_t millisecond = 1'000'000;

// The actions the tap hands up, as "name" or "name(text)" / "name(position)".
class ActionLog final : public ActionSink {
public:
    // The sink is a single installed pointer. It is cleared again in the destructor, so that no
    // action reaches a log that is gone.
    ActionLog() { install(this); }
    ~ActionLog() override { install(nullptr); }
    QStringList calls;

protected:
    // Text goes before position: a typed a is noted as altTabSearchType(a). The position is added
    // for the two taskbar kinds alone, so that other actions stay a bare name.
    void carryOut(const Action& action) override
    {
        QString call = QString::fromLatin1(actionName(action.kind()));
        if (!action.text().isEmpty())
            call += QStringLiteral("(%1)").arg(action.text());
        else if (action.kind() == Action::taskbarApp ||
                 action.kind() == Action::taskbarAppNewWindow)
            call += QStringLiteral("(%1)").arg(action.position());
        calls << call;
    }
};

// Menu-key mode's commands, noted in `calls`.
class MenuKeyLog final : public MenuKeyMode {
public:
    // Keeps a reference to the caller's list, which must therefore outlive this object.
    explicit MenuKeyLog(QStringList& calls) : calls_(calls) { install(this); }
    ~MenuKeyLog() override
    {
        // The active flag is static and would outlast the test, so it is switched off here even
        // when a failed assertion left it on.
        install(nullptr);
        active().setValue(false);
    }
    // Notes the call without switching the active flag on; a test that needs menu-key mode sets
    // the flag itself.
    void start() override { calls_ << QStringLiteral("MenuKeys.start"); }
    void cancel() override { calls_ << QStringLiteral("MenuKeys.cancel"); }

private:
    QStringList& calls_;
};

// The tap with its pointer aids noted where they would be handed to the main thread.
class PipelineTap final : public EventTap {
public:
    // The list is shared with the menu-key log, so entries of both appear in the order they were
    // made.
    explicit PipelineTap(QStringList& calls) : calls_(calls) {}

protected:
    void askPointerAid(PointerAid aid) override
    {
        // Replaces the hand-over to the main thread: the aid is noted at once on the calling
        // thread, with no need to drain the channel first. An aid that is neither hide nor
        // showAgain is noted as the locator.
        calls_ << (aid == PointerAid::hide        ? QStringLiteral("PointerHider.hide")
                   : aid == PointerAid::showAgain ? QStringLiteral("PointerHider.showAgain")
                                                  : QStringLiteral("PointerLocator.show"));
    }

private:
    QStringList& calls_;
};

// The extra flags carry what Mods cannot express, such as which of two Option keys is down. The
// timestamp is fixed at one second, since no test here times a key press.
InputEvent keyEvent(int code, bool down, Mods mods = {}, std::uint64_t extraFlags = 0)
{
    InputEvent event = InputEvent::keyboard(nullptr, code, down);
    event.setFlags(EventTap::modifierFlags(mods) | extraFlags);
    event.setTimestamp(1'000 * millisecond);
    return event;
}

// Marks the event as sent by a held key. It works on its own copy, so the event passed in can
// still serve as the first press.
InputEvent repeated(InputEvent event)
{
    event.setIntegerField(EventField::keyboardEventAutorepeat, 1);
    return event;
}

// Sets the characters the key typed, which are separate from its key code and are what menu-key
// mode looks at.
InputEvent typing(InputEvent event, QStringView text)
{
    event.setTypedText(text);
    return event;
}

// Mods is the whole set held after the change, not the key that moved: {} means that everything
// was let go. No key code is set, so such an event comes out of send() with code 0.
InputEvent modifierEvent(Mods mods, std::uint64_t at)
{
    InputEvent event(Type::flagsChanged);
    event.setFlags(EventTap::modifierFlags(mods));
    event.setTimestamp(at);
    return event;
}

// The place is the same for all pointer events; the tests tell them apart by type.
InputEvent pointerEvent(Type type)
{
    InputEvent event = InputEvent::mouse(nullptr, type, QPointF(300, 300), 0);
    event.setTimestamp(1'000 * millisecond);
    return event;
}

// What a key event became: dropped, or delivered with this key code and these flags.
struct Delivered {
    // The defaults describe a dropped event. Equality compares all three members, so dropped() can
    // be tested with a plain comparison as long as no code or flags are filled in for it.
    bool passed = false;
    std::int64_t code = 0;
    std::uint64_t flags = 0;

    static Delivered dropped() { return {}; }
    static Delivered as(std::int64_t code, std::uint64_t flags) { return {true, code, flags}; }
    bool operator==(const Delivered&) const = default;
};

// Lets a failed comparison print key code and flags. The stream is put back to decimal, or numbers
// printed after the flags would come out in hexadecimal.
std::ostream& operator<<(std::ostream& out, const Delivered& delivered)
{
    if (!delivered.passed)
        return out << "dropped";
    return out << "key " << delivered.code << " flags 0x" << std::hex << delivered.flags
               << std::dec;
}

class KeyPipelineTest : public testing_support::SimDesktopTest {
protected:
    // The settings and the key layout are shared by the process, so both are brought to a known
    // state here. The layout is rebuilt from the simulated desktop, which the base class has
    // already set up.
    KeyPipelineTest()
    {
        moverPrefs().setConfig(AppPrefs());
        KeyLayout::rebuild();
        MainThreadChannel::shared().drain();
    }
    ~KeyPipelineTest() override
    {
        // The body of a destructor runs before the members are destroyed, so work still queued
        // reaches logs and a sink that are alive.
        MainThreadChannel::shared().drain();
        moverPrefs().setConfig(AppPrefs());
    }

    void prefs(const std::function<void(AppPrefs&)>& change) { moverPrefs().update(change); }

    // Hands the event to the tap and tells what came out.
    Delivered send(InputEvent event)
    {
        // handle() gives back null for a swallowed event and otherwise the event it was given,
        // rewritten in place. The parameter is a copy, so a caller can send the same event again
        // unaltered.
        InputEvent* result = tap_.handle(event.type(), event);
        if (!result)
            return Delivered::dropped();
        EXPECT_EQ(result, &event);
        return Delivered::as(result->integerField(EventField::keyboardEventKeycode),
                             result->flags());
    }
    // What the main thread was handed since the last look.
    QStringList handedOver()
    {
        // Empties the channel first, since actions reach the sink there. The result lists the
        // pointer and menu-key notes before the actions, whatever their real order, so a test that
        // mixes both must not rely on it.
        MainThreadChannel::shared().drain();
        QStringList all = calls_ + actions_.calls;
        // The two logs interleave only in tests that read them apart.
        calls_.clear();
        actions_.calls.clear();
        return all;
    }
    QStringList actions()
    {
        MainThreadChannel::shared().drain();
        // Takes this log and leaves the other one as it is, unlike handedOver(), which clears
        // both.
        return std::exchange(actions_.calls, {});
    }
    QStringList others()
    {
        MainThreadChannel::shared().drain();
        return std::exchange(calls_, {});
    }

    // Declared first because menuKeys_ and tap_ keep references to it. Members are destroyed in
    // reverse, so the tap goes before the logs it writes to.
    QStringList calls_;
    ActionLog actions_;
    MenuKeyLog menuKeys_{calls_};
    PipelineTap tap_{calls_};
};

std::uint64_t flagsOf(Mods mods)
{
    return EventTap::modifierFlags(mods);
}

// Each chord goes through a press, two repeats and two key-ups. It must give one action, and the
// tap must forget the press after the first key-up.
TEST_F(KeyPipelineTest, GlobalShortcutsFireOnceAndSwallowTheirKeyUps)
{
    // Mods::win stands for the Command key here. The tests that expect Win+E to act switch this
    // setting off first.
    prefs([](AppPrefs& p) { p.keyboard.leaveCommandShortcutsAlone = false; });
    const struct {
        const char* name;
        int code;
        Mods mods;
        QString action;
    } cases[] = {
        {"master toggle", key::w, {Mods::ctrl, Mods::alt, Mods::win}, "toggleWindowsMode"},
        {"a shortcut of the table", key::e, Mods::win, "openExplorer"},
        {"another shortcut of the table", key::d, Mods::win, "showDesktop"},
        {"Alt+F4", key::f4, Mods::alt, "closeWindow"},
        {"Alt+F4 on the other key", key::f18, Mods::alt, "closeWindow"},
        {"task manager", key::escape, {Mods::ctrl, Mods::shift}, "activityMonitor"},
        {"task manager with Delete", key::deleteKey, {Mods::ctrl, Mods::alt}, "activityMonitor"},
        {"task manager with Forward Delete",
         key::forwardDelete,
         {Mods::ctrl, Mods::alt},
         "activityMonitor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(keyEvent(c.code, true, c.mods)), Delivered::dropped());
        // Repeats are swallowed without running the action again.
        EXPECT_EQ(send(repeated(keyEvent(c.code, true, c.mods))), Delivered::dropped());
        EXPECT_EQ(send(repeated(keyEvent(c.code, true, c.mods))), Delivered::dropped());
        // The modifiers were let go first: the key-up is still the shortcut's.
        EXPECT_EQ(send(keyEvent(c.code, false)), Delivered::dropped());
        // Three key-downs were sent and one action is expected. The key-up carried no modifiers,
        // so the tap has to know it by its key code alone.
        EXPECT_EQ(handedOver(), QStringList{c.action});
        // Only that one key-up: the next one is nobody's.
        EXPECT_EQ(send(keyEvent(c.code, false)), Delivered::as(c.code, 0));
    }
}

// The simulated stream where, as on X11, the tap keeps only the chords the stream could take:
// those another program holds are named here.
class ChordTakingStream final : public EventStream {
public:
    // Keeps a reference to the wrapped stream, which must outlive this one. Taps and posts are
    // passed through; just the chords are handled here.
    explicit ChordTakingStream(EventStream& inner) : inner_(inner) {}
    std::unique_ptr<EventTapPort> createTap(const QString& threadName, EventMask mask,
                                            TapCallback callback) override
    {
        return inner_.createTap(threadName, mask, std::move(callback));
    }
    void post(const InputEvent& event, EventTapLocation location) override
    {
        inner_.post(event, location);
    }
    // Replaces the whole list, so a chord claimed by an earlier start is gone unless it is named
    // again.
    void setClaimedChords(const std::vector<KeyChord>& chords) override
    {
        std::lock_guard lock(mutex_);
        claimed_ = chords;
    }
    // A chord is held when the tap claimed it and no other program has it. A claim alone is not
    // enough, which is how claimed() and this answer can differ.
    bool holdsChord(const KeyChord& chord) const override
    {
        std::lock_guard lock(mutex_);
        return std::find(claimed_.begin(), claimed_.end(), chord) != claimed_.end() &&
               std::find(heldElsewhere.begin(), heldElsewhere.end(), chord) ==
                   heldElsewhere.end();
    }
    // Gives a copy made under the lock, so the caller can search it while the tap sets a new list.
    std::vector<KeyChord> claimed() const
    {
        std::lock_guard lock(mutex_);
        return claimed_;
    }
    // Written by the tests without the mutex, so it is changed just while the tap is stopped.
    std::vector<KeyChord> heldElsewhere;

private:
    EventStream& inner_;
    mutable std::mutex mutex_;
    std::vector<KeyChord> claimed_;
};

// Runs the tap on a second platform that shares all services with the simulated desktop except the
// event stream, which is wrapped. Window, workspace and layout changes made through desktop()
// therefore still reach the tap.
class HeldChordsTest : public KeyPipelineTest {
protected:
    HeldChordsTest()
    {
        Platform::Services services = desktop().services(platform().bundle());
        // Wraps the desktop's stream before the entry is replaced on the next line; the other way
        // round the wrapper would wrap itself.
        stream_ = std::make_shared<ChordTakingStream>(*services.eventStream);
        services.eventStream = stream_;
        ownPlatform_ = std::make_unique<Platform>(std::move(services));
        // Makes the platform the current one for as long as this object lives, so it must not
        // outlive ownPlatform_.
        installed_ = std::make_unique<ScopedPlatform>(*ownPlatform_);
    }
    ~HeldChordsTest() override
    {
        // The tap was started on the wrapped stream, so it stops while that stream is still
        // installed. The desktop's platform is put back before the base destructor runs.
        tap_.stop();
        installed_.reset();
    }
    // Compares key code and flags exactly: Win+E does not count as claimed because Win+Shift+E is.
    bool claimed(KeyChord chord) const
    {
        const std::vector<KeyChord> all = stream_->claimed();
        return std::find(all.begin(), all.end(), chord) != all.end();
    }

    std::shared_ptr<ChordTakingStream> stream_;
    std::unique_ptr<Platform> ownPlatform_;
    std::unique_ptr<ScopedPlatform> installed_;
};

// Each chord is played twice. With nobody else holding it, it is swallowed and acts; held by
// another program, it passes with its flags unchanged and nothing is handed over. The first round
// proves that the second fails to act for that reason and not because the chord is unknown.
TEST_F(HeldChordsTest, AChordAnotherProgramHoldsIsNeitherDroppedNorActedOn)
{
    prefs([](AppPrefs& p) {
        p.keyboard.leaveCommandShortcutsAlone = false;
        p.winKeys.taskbarNumbers = true;
    });
    // Taskbar positions count from zero: Win+2 gives taskbarApp(1) and Win+Shift+7 gives
    // taskbarAppNewWindow(6).
    const struct {
        const char* name;
        int code;
        Mods mods;
        QString action;
    } cases[] = {
        {"master toggle", key::w, {Mods::ctrl, Mods::alt, Mods::win}, "toggleWindowsMode"},
        {"the switcher", key::tab, Mods::alt, "altTabStart"},
        {"a shortcut of the table", key::e, Mods::win, "openExplorer"},
        {"Alt+F4", key::f4, Mods::alt, "closeWindow"},
        {"taskbar number", key::digit2, Mods::win, "taskbarApp(1)"},
        {"taskbar number, new window", key::digit7, {Mods::win, Mods::shift},
         "taskbarAppNewWindow(6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built from the same flags as the events below, so the chord that is claimed and the key
        // that is pressed cannot drift apart.
        const KeyChord chord{c.code, flagsOf(c.mods)};
        stream_->heldElsewhere = {};
        tap_.start();
        ASSERT_TRUE(claimed(chord));
        EXPECT_EQ(send(keyEvent(c.code, true, c.mods)), Delivered::dropped());
        EXPECT_EQ(send(keyEvent(c.code, false, c.mods)), Delivered::dropped());
        EXPECT_EQ(handedOver(), QStringList{c.action});
        // Alt+Tab leaves the switcher open, and no Option release is sent. Closing it by hand
        // keeps the second round from being read as keys of an open switcher.
        tap_.altTabActive.setValue(false);
        tap_.stop();

        stream_->heldElsewhere = {chord};
        tap_.start();
        EXPECT_EQ(send(keyEvent(c.code, true, c.mods)), Delivered::as(c.code, flagsOf(c.mods)));
        EXPECT_EQ(send(keyEvent(c.code, false, c.mods)), Delivered::as(c.code, flagsOf(c.mods)));
        EXPECT_TRUE(handedOver().isEmpty());
        // Checked apart from the actions, because an open switcher would change what the following
        // keys do even if nothing had been handed over.
        EXPECT_FALSE(tap_.altTabActive.value());
        tap_.stop();
    }
}

// A chord whose action has no working feature behind it yet can do nothing here: the stream
// does not take it, and the tap neither drops it nor hands its action up, while the chords
// beside it in the same tables are taken and act.
TEST_F(HeldChordsTest, AChordWhoseFeatureIsAStandInStaysTheProgramsAndActsOnNothing)
{
    prefs([](AppPrefs& p) {
        p.keyboard.leaveCommandShortcutsAlone = false;
        p.winKeys.taskbarNumbers = true;
    });
    const struct {
        const char* name;
        int code;
        Mods mods;
        Action::Kind action;
    } cases[] = {
        {"emoji picker", key::semicolon, Mods::win, Action::emojiPicker},
    };
    tap_.start();
    // The control for this test: a chord of the same kind that does have a feature. If it were not
    // claimed either, the refusals below would prove nothing.
    const KeyChord working{key::e, flagsOf(Mods::win)};
    EXPECT_TRUE(claimed(working));
    // The start menu works: its own shortcut, the run box's and search's are taken.
    for (const KeyChord& startMenu : {KeyChord{key::escape, flagsOf(Mods::ctrl)},
                                      KeyChord{key::r, flagsOf(Mods::win)},
                                      KeyChord{key::s, flagsOf(Mods::win)}})
        EXPECT_TRUE(claimed(startMenu)) << startMenu.keyCode;
    // So does the clipboard history's picker.
    EXPECT_TRUE(claimed({key::v, flagsOf({Mods::ctrl, Mods::alt})}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case rests on this action having no feature. Once it gets one, the test stops here,
        // and the case has to give way to another.
        ASSERT_FALSE(Action::hasFeature(c.action));
        EXPECT_FALSE(claimed({c.code, flagsOf(c.mods)}));
        EXPECT_TRUE(send(keyEvent(c.code, true, c.mods)).passed);
        EXPECT_TRUE(send(keyEvent(c.code, false, c.mods)).passed);
        EXPECT_TRUE(handedOver().isEmpty());
    }
    // The working chord still acts.
    EXPECT_EQ(send(keyEvent(key::e, true, Mods::win)), Delivered::dropped());
    EXPECT_EQ(send(keyEvent(key::e, false, Mods::win)), Delivered::dropped());
    EXPECT_EQ(handedOver(), QStringList{QStringLiteral("openExplorer")});
    tap_.stop();
}

// A chord set both for an action whose feature is a stand-in and for a working one is the working
// one's, whichever comes first in the tables: taken, and its action runs.
TEST_F(HeldChordsTest, AChordOfAStandInAndOfAWorkingActionRunsTheWorkingOne)
{
    // The setter is a plain function pointer, so a case's lambda can capture nothing; the case
    // itself is captured by the lambda that calls it below.
    const struct {
        const char* name;
        void (*set)(AppPrefs&);
        int code;
        Mods mods;
    } cases[] = {
        {"the character palette beside the explorer",
         [](AppPrefs& p) { p.winKeys.emoji = HotKey{key::e, Mods::win, std::nullopt}; },
         key::e, Mods::win},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed before start(), after which the chord must be among the claimed ones. The emoji
        // action now has Win+E as well, the chord of the explorer, and one openExplorer is
        // expected with no trace of the other.
        prefs([&](AppPrefs& p) {
            p.keyboard.leaveCommandShortcutsAlone = false;
            p.winKeys.taskbarNumbers = true;
            c.set(p);
        });
        tap_.start();
        EXPECT_TRUE(claimed({c.code, flagsOf(c.mods)}));
        EXPECT_EQ(send(keyEvent(c.code, true, c.mods)), Delivered::dropped());
        EXPECT_EQ(send(keyEvent(c.code, false, c.mods)), Delivered::dropped());
        EXPECT_EQ(handedOver(), QStringList{QStringLiteral("openExplorer")});
        tap_.stop();
    }
}

// The keys of the task view are the tap's only where the system has it; the task manager's are
// the tap's either way, so that without a system monitor they can say there is none.
TEST_F(HeldChordsTest, KeysOfAMissingTaskViewStayTheProgramsAndTheTaskManagersAreTaken)
{
    // With this on, Win+Tab would belong to the switcher and be claimed whether or not there is a
    // task view.
    prefs([](AppPrefs& p) {
        p.keyboard.leaveCommandShortcutsAlone = false;
        p.altTab.takesOverCmdTab = false;
    });
    const KeyChord taskManager{key::escape, flagsOf({Mods::ctrl, Mods::shift})};
    const KeyChord taskView{key::tab, flagsOf(Mods::win)};
    // The claim on the task manager's chord is true in all three cases. The claim on the task
    // view's follows missionControlApp: true, true, then false.
    const struct {
        const char* name;
        QStringList installed;
        bool taskManagerClaimed;
        bool taskViewClaimed;
    } cases[] = {
        {"both there", {EventTap::taskManagerApp, EventTap::missionControlApp}, true, true},
        {"no task manager", {EventTap::missionControlApp}, true, true},
        {"neither", {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before start(), because the claims are read right after it and have to reflect this
        // list.
        desktop().workspace().setInstalledApplications(c.installed);
        tap_.start();
        EXPECT_EQ(claimed(taskManager), c.taskManagerClaimed);
        EXPECT_EQ(claimed(taskView), c.taskViewClaimed);
        const Delivered pressed = send(keyEvent(key::escape, true, {Mods::ctrl, Mods::shift}));
        // Its outcome is not looked at; it is sent so that no press is remembered when the next
        // case begins.
        send(keyEvent(key::escape, false, {Mods::ctrl, Mods::shift}));
        EXPECT_EQ(pressed.passed, !c.taskManagerClaimed);
        EXPECT_EQ(handedOver(),
                  c.taskManagerClaimed ? QStringList{"activityMonitor"} : QStringList());
        tap_.stop();
    }
}

TEST_F(KeyPipelineTest, RemappedKeysKeepMatchingKeyUps)
{
    // The two flags that the arrow keys carry on macOS. A rewritten Home has to bring them along
    // to look like a real Left arrow.
    const std::uint64_t navigation = flag::secondaryFn | flag::numericPad;
    // Ctrl+Y becomes Command+Shift+Z, so a rewrite can change the key and add a modifier.
    // Shift+End keeps its Shift and the bit for the right Shift key and gains Command. Home has no
    // modifier at all and gets Command from the rewrite.
    const struct {
        const char* name;
        int code;
        Mods mods;
        std::uint64_t device; // device bits of the press, which the rewrite keeps
        Delivered down;
    } cases[] = {
        {"Ctrl+C", key::c, Mods::ctrl, flag::deviceLeftControl,
         Delivered::as(key::c, flag::command | flag::deviceLeftControl)},
        {"Ctrl+Y", key::y, Mods::ctrl, 0, Delivered::as(key::z, flag::command | flag::shift)},
        {"Home", key::home, {}, 0, Delivered::as(key::leftArrow, flag::command | navigation)},
        {"Shift+End", key::end, Mods::shift, flag::deviceRightShift,
         Delivered::as(key::rightArrow,
                       flag::command | flag::shift | navigation | flag::deviceRightShift)},
        {"Ctrl+Backspace", key::deleteKey, Mods::ctrl, 0,
         Delivered::as(key::deleteKey, flag::alternate)},
        {"F5", key::f5, {}, 0, Delivered::as(key::r, flag::command)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(keyEvent(c.code, true, c.mods, c.device)), c.down);
        // A held key has to repeat as the rewritten key too, or the program would see a second key
        // begin while the first is still down.
        EXPECT_EQ(send(repeated(keyEvent(c.code, true, c.mods, c.device))), c.down);
        // Released after its modifiers, it still goes up as the key that went down.
        EXPECT_EQ(send(keyEvent(c.code, false)), c.down);
        EXPECT_EQ(send(keyEvent(c.code, false)), Delivered::as(c.code, 0));
    }
    // A key nobody remaps goes down and up as it is.
    EXPECT_EQ(send(keyEvent(key::a, true, Mods::shift)), Delivered::as(key::a, flag::shift));
    EXPECT_EQ(send(keyEvent(key::a, false)), Delivered::as(key::a, 0));
    // So does a key code no keyboard has, even when its low bits name Ctrl+C.
    constexpr std::int64_t strangeCode = 0x1'0000'0000 + key::c;
    // Cut to 32 bits, this code equals key::c. A handler that narrowed it before looking it up
    // would rewrite it to Command+C, so it has to come out whole and with Control still set.
    for (const bool down : {true, false}) {
        // keyEvent() takes an int, so the event is built with an ordinary code and the wide one is
        // written over it.
        InputEvent strange = keyEvent(key::c, down, Mods::ctrl);
        strange.setIntegerField(EventField::keyboardEventKeycode, strangeCode);
        EXPECT_EQ(send(strange), Delivered::as(strangeCode, flag::control));
    }
    EXPECT_TRUE(handedOver().isEmpty());
}

// The Finder in front, with its file list or a name field focused.
class FinderInFront final : public FrontApp {
public:
    explicit FinderInFront(SimWindows& windows) : windows_(windows)
    {
        // The application is registered with the simulated windows because the focused element
        // belongs to it: without the entry there would be nothing for renaming() to change.
        SimApplication finder;
        finder.pid = pipelineFinderPid;
        finder.name = QStringLiteral("Finder");
        finder.bundleIdentifier = QStringLiteral("com.apple.finder");
        windows_.addApplication(finder);
        install(this);
    }
    ~FinderInFront() override { install(nullptr); }
    void start() override {}
    std::optional<qint64> pid() override { return pipelineFinderPid; }
    QString bundleID() override { return QStringLiteral("com.apple.finder"); }
    // A text field in focus stands for a name being edited, and no role for the file list. The tap
    // has to ask for this at the press, since the front program stays the same.
    void renaming(bool on)
    {
        windows_.changeApplication(pipelineFinderPid, [&](SimApplication& finder) {
            finder.focusedElementRole =
                on ? std::optional(QStringLiteral("AXTextField")) : std::nullopt;
        });
    }

private:
    SimWindows& windows_;
};

// Backspace and Alt+Left both mean finderBack in the file list. The second key-up arrives without
// Alt and is swallowed all the same.
TEST_F(KeyPipelineTest, FinderActionsSwallowTheirKeyUps)
{
    FinderInFront finder(desktop().windows());
    EXPECT_EQ(send(keyEvent(key::deleteKey, true)), Delivered::dropped());
    EXPECT_EQ(send(keyEvent(key::deleteKey, false)), Delivered::dropped());
    EXPECT_EQ(send(keyEvent(key::leftArrow, true, Mods::alt)), Delivered::dropped());
    EXPECT_EQ(send(keyEvent(key::leftArrow, false)), Delivered::dropped());
    EXPECT_EQ(handedOver(), (QStringList{"finderBack", "finderBack"}));

    // A rewritten Finder key goes up rewritten; in a name field the keys are the text's.
    const Delivered open =
        Delivered::as(key::downArrow, flag::command | flag::secondaryFn | flag::numericPad);
    // Return becomes Command+Down, the Finder's key for opening. It is a rewrite and not an
    // action, so it passes and hands nothing over.
    EXPECT_EQ(send(keyEvent(key::returnKey, true)), open);
    EXPECT_EQ(send(keyEvent(key::returnKey, false)), open);
    finder.renaming(true);
    // The same key that went back a folder above now has to delete a character, so it passes with
    // its own code and no flags.
    EXPECT_EQ(send(keyEvent(key::deleteKey, true)), Delivered::as(key::deleteKey, 0));
    EXPECT_EQ(send(keyEvent(key::deleteKey, false)), Delivered::as(key::deleteKey, 0));
    EXPECT_TRUE(handedOver().isEmpty());
}

// A program in front the test names as it goes.
class NamedFront final : public FrontApp {
public:
    explicit NamedFront(QString bundle) : bundle_(std::move(bundle)) { install(this); }
    ~NamedFront() override { install(nullptr); }
    void start() override {}
    // The same number for each bundle the test names. Facts kept about the front program therefore
    // have to go by the bundle; kept by process number, they would be stale after set().
    std::optional<qint64> pid() override { return pipelineFinderPid; }
    QString bundleID() override { return bundle_; }
    void set(QString bundle) { bundle_ = std::move(bundle); }

private:
    QString bundle_;
};

// What the key-downs keep between presses (the shortcut table, the front program's facts)
// answers for the settings, the layout and the program of each press.
TEST_F(KeyPipelineTest, KeptTablesFollowTheSettingsTheLayoutAndTheProgramInFront)
{
    // One tap goes through all the changes below without being restarted, so anything it keeps
    // from an earlier press has to be noticed as out of date.
    const Mods ctrlAlt{Mods::ctrl, Mods::alt};
    NamedFront front(QStringLiteral("org.example.Editor"));
    prefs([](AppPrefs& p) {
        p.clipboard.hotKey = HotKey{key::a, {Mods::ctrl, Mods::alt}, QStringLiteral("a")};
        p.keyboard.nativeCtrlApps = {QStringLiteral("org.example.Terminal")};
    });
    // Gives the outcome of the key-down. The key-up follows at once without modifiers, so a press
    // leaves nothing behind for the next one.
    const auto press = [&](int code, Mods mods) {
        const Delivered down = send(keyEvent(code, true, mods));
        send(keyEvent(code, false));
        return down;
    };
    const Delivered copied = Delivered::as(key::c, flag::command);
    const Delivered ctrlC = Delivered::as(key::c, flag::control);

    EXPECT_EQ(press(key::a, ctrlAlt), Delivered::dropped());
    EXPECT_EQ(press(key::c, Mods::ctrl), copied);
    EXPECT_EQ(handedOver(), QStringList{"clipboardHistory"});

    // Another program in front, then the first again.
    front.set(QStringLiteral("org.example.Terminal"));
    // The terminal is listed under nativeCtrlApps, so the same keys now keep Control and are not
    // turned into Command+C.
    EXPECT_EQ(press(key::c, Mods::ctrl), ctrlC);
    front.set(QStringLiteral("org.example.Editor"));
    EXPECT_EQ(press(key::c, Mods::ctrl), copied);

    // New settings: the shortcut moves to another key, the editor keeps its Ctrl keys.
    prefs([](AppPrefs& p) {
        p.clipboard.hotKey = HotKey{key::b, {Mods::ctrl, Mods::alt}, QStringLiteral("b")};
        p.keyboard.nativeCtrlApps = {QStringLiteral("org.example.Editor")};
    });
    // The former key just has to pass; what else might become of Ctrl+Alt+A is not this test's
    // concern.
    EXPECT_NE(press(key::a, ctrlAlt), Delivered::dropped());
    EXPECT_EQ(press(key::b, ctrlAlt), Delivered::dropped());
    // The editor has been in front before and was rewritten then. Its new place in the list has to
    // win over what was kept from that press.
    EXPECT_EQ(press(key::c, Mods::ctrl), ctrlC);
    EXPECT_EQ(handedOver(), QStringList{"clipboardHistory"});

    // The Finder in front: its keys apply from the next press.
    front.set(QStringLiteral("com.apple.finder"));
    // Backspace is a Finder action here because of the bundle alone; no application is registered,
    // so no text field is in focus.
    EXPECT_EQ(press(key::deleteKey, {}), Delivered::dropped());
    EXPECT_EQ(handedOver(), QStringList{"finderBack"});

    // Another layout: the shortcut follows its letter.
    prefs([](AppPrefs& p) {
        p.clipboard.hotKey = HotKey{key::a, {Mods::ctrl, Mods::alt}, QStringLiteral("a")};
    });
    // Pressed once on the old layout, so that a table for it exists when the layout changes.
    EXPECT_EQ(press(key::a, ctrlAlt), Delivered::dropped());
    desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(keyboard_tables::french));
    KeyLayout::rebuild();
    // Key codes name places on the keyboard. On the French layout the letter a sits where the US
    // layout has q, so the shortcut for a moves to key::q, and key::a no longer triggers it.
    EXPECT_EQ(press(key::q, ctrlAlt), Delivered::dropped());
    EXPECT_NE(press(key::a, ctrlAlt), Delivered::dropped());
    EXPECT_EQ(handedOver(), (QStringList{"clipboardHistory", "clipboardHistory"}));
    // The rebuild has to come after the layout is set, since it reads the current one. Both steps
    // are undone so that the shared key table is the US one again.
    desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(keyboard_tables::usAnsi));
    KeyLayout::rebuild();
}

// These codes and modifiers include chords that would be taken or rewritten when pressed. With no
// press before it, a key-up must pass as it is: what happens to it depends on the remembered
// key-down and not on the chord.
TEST_F(KeyPipelineTest, KeyUpsWithoutKeyDownsPass)
{
    const struct {
        int code;
        Mods mods;
    } cases[] = {
        {key::a, {}},
        {key::c, Mods::ctrl},
        {key::e, Mods::win},
        {key::escape, {Mods::ctrl, Mods::shift}},
        {key::leftArrow, Mods::ctrl},
        {key::tab, Mods::alt},
        {300, {}},
        {-1, {}},
    };
    // The last two codes, 300 and -1, lie outside the range of real keys, one on either side. A
    // look-up by key code has to cope with both.
    for (const auto& c : cases) {
        EXPECT_EQ(send(keyEvent(c.code, false, c.mods)), Delivered::as(c.code, flagsOf(c.mods)))
            << c.code;
    }
    EXPECT_TRUE(handedOver().isEmpty());
}

// A key-up can get lost, and the tap then still remembers the press. The next plain press of that
// key has to replace the memory; otherwise its key-up would be swallowed for E, or come out as
// Command+C for C.
TEST_F(KeyPipelineTest, AKeyUpNeverSeenLeavesTheNextPressAlone)
{
    prefs([](AppPrefs& p) { p.keyboard.leaveCommandShortcutsAlone = false; });
    // Taken for a shortcut, or rewritten, and then the key-up went missing.
    send(keyEvent(key::e, true, Mods::win));
    send(keyEvent(key::c, true, Mods::ctrl));
    EXPECT_EQ(handedOver(), QStringList{"openExplorer"});

    for (const int code : {key::e, key::c}) {
        EXPECT_EQ(send(keyEvent(code, true)), Delivered::as(code, 0)) << code;
        EXPECT_EQ(send(keyEvent(code, false)), Delivered::as(code, 0)) << code;
    }
}

TEST_F(KeyPipelineTest, PcModeOffPassesEverythingButTheMasterToggle)
{
    // The features the presses and taps below would set off are switched on, so that it is PC mode
    // and not their own setting that keeps them quiet.
    prefs([](AppPrefs& p) {
        p.pcMode = false;
        p.keyboard.leaveCommandShortcutsAlone = false;
        p.snapping.ctrlArrowSnap = true;
        p.mouse.hidePointerWhileTyping = true;
        p.mouse.locatePointerWithControl = true;
        p.launcher.commandTapOpens = true;
    });
    const struct {
        int code;
        Mods mods;
    } presses[] = {
        {key::c, Mods::ctrl},
        {key::e, Mods::win},
        {key::f4, Mods::alt},
        {key::tab, Mods::alt},
        {key::leftArrow, Mods::ctrl},
        {key::upArrow, Mods::ctrl},
        {key::home, {}},
        {key::escape, {Mods::ctrl, Mods::shift}},
    };
    // All keys go down before the first comes up. None may be remembered, so each bare key-up then
    // passes with its own code and no flags.
    for (const auto& p : presses) {
        EXPECT_EQ(send(keyEvent(p.code, true, p.mods)), Delivered::as(p.code, flagsOf(p.mods)))
            << p.code;
    }
    for (const auto& p : presses)
        EXPECT_EQ(send(keyEvent(p.code, false)), Delivered::as(p.code, 0)) << p.code;
    // No lone taps either.
    for (const Mods mods : {Mods(Mods::ctrl), Mods(Mods::alt), Mods(Mods::win)}) {
        // Held for 100 ms with nothing in between, which would count as a tap if PC mode were on.
        EXPECT_TRUE(send(modifierEvent(mods, 1'000 * millisecond)).passed);
        EXPECT_TRUE(send(modifierEvent({}, 1'100 * millisecond)).passed);
    }
    EXPECT_TRUE(handedOver().isEmpty());

    // The master toggle turns PC mode back on.
    const Mods master{Mods::ctrl, Mods::alt, Mods::win};
    // The sink notes the action without carrying it out, so the setting itself is still off when
    // the test ends.
    EXPECT_EQ(send(keyEvent(key::w, true, master)), Delivered::dropped());
    EXPECT_EQ(send(keyEvent(key::w, false, master)), Delivered::dropped());
    EXPECT_EQ(handedOver(), QStringList{"toggleWindowsMode"});
}

class QuarterSnapTest : public KeyPipelineTest {
protected:
    QuarterSnapTest()
    {
        // Quarter snaps go through the installed mover and not through the action sink, so this
        // fixture needs a real one.
        WindowMover::install(&mover_);
        SimApplication application;
        application.pid = pipelinePid;
        application.name = QStringLiteral("Editor");
        desktop().windows().addApplication(application);
        RunningApplication running;
        // The same process number in the window list and in the workspace, so that both describe
        // one application.
        running.processId = pipelinePid;
        running.name = QStringLiteral("Editor");
        desktop().workspace().addRunning(running);
        prefs([](AppPrefs& p) { p.snapping.ctrlArrowSnap = true; });
    }
    ~QuarterSnapTest() override
    {
        // A queued snap would still use the mover, so the channel is emptied before the pointer is
        // cleared. The mover is a member of this class and is gone by the time the base destructor
        // drains again.
        MainThreadChannel::shared().drain();
        WindowMover::install(nullptr);
    }

    // The zone the focused window is in after the main thread ran.
    std::optional<LayoutZone> zoneOf(quint32 window)
    {
        // The snap runs on the main thread, so the frame is read after the drain. A frame that
        // fits no zone gives nullopt.
        MainThreadChannel::shared().drain();
        return WindowMover::currentRegion(desktop().windows().window(window)->frame,
                                          *platform().displays().mainScreen());
    }
    quint32 openWindow()
    {
        SimWindow window;
        window.pid = pipelinePid;
        // A frame that is no zone to begin with, which the cases expecting nullopt rely on.
        window.frame = QRectF(100, 125, 800, 600);
        return desktop().windows().addWindow(window);
    }

    WindowMover mover_;
};

// The first arrow acts at once, since the tap cannot know that a second will follow. The second,
// pressed while the first is held, makes the quarter and loses its own shortcut: Left then Up
// gives halfLeft and then the top left quarter, with no fill.
TEST_F(QuarterSnapTest, TwoHeldCtrlArrowsSnapAQuarter)
{
    // Home counts as left, End as right and Page Down as down. A quarter needs one horizontal and
    // one vertical direction; two on the same axis, equal or opposite, stay two shortcuts. The
    // sink merely notes those, so the window does not move and its zone is nullopt.
    const struct {
        const char* name;
        int first;
        int second;
        std::optional<LayoutZone> quarter;
        QStringList actions; // the shortcuts of arrows that made no quarter
    } cases[] = {
        {"Left then Up", key::leftArrow, key::upArrow, LayoutZone::topLeft, {"halfLeft"}},
        {"Up then Right", key::upArrow, key::rightArrow, LayoutZone::topRight, {"fill"}},
        {"Down then Home", key::downArrow, key::home, LayoutZone::bottomLeft, {"restoreSize"}},
        {"End then Page Down", key::end, key::pageDown, LayoutZone::bottomRight, {"halfRight"}},
        {"Left then Home: one direction",
         key::leftArrow,
         key::home,
         std::nullopt,
         {"halfLeft", "halfLeft"}},
        {"Left then Right: opposite",
         key::leftArrow,
         key::rightArrow,
         std::nullopt,
         {"halfLeft", "halfRight"}},
        {"Up then Page Down", key::upArrow, key::pageDown, std::nullopt, {"fill", "restoreSize"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A window of its own for each case, so that a quarter made earlier cannot pass for this
        // one's result.
        const quint32 window = openWindow();
        EXPECT_EQ(send(keyEvent(c.first, true, Mods::ctrl)), Delivered::dropped());
        EXPECT_EQ(send(keyEvent(c.second, true, Mods::ctrl)), Delivered::dropped());
        // A repeat of the second arrow snaps nothing more.
        EXPECT_EQ(send(repeated(keyEvent(c.second, true, Mods::ctrl))), Delivered::dropped());
        EXPECT_EQ(zoneOf(window), c.quarter);
        EXPECT_EQ(actions(), c.actions);
        // Both key-ups are swallowed.
        EXPECT_EQ(send(keyEvent(c.second, false, Mods::ctrl)), Delivered::dropped());
        // Ctrl is already up by now; the key-up is swallowed because its key-down was. It also
        // leaves no arrow held for the next case.
        EXPECT_EQ(send(keyEvent(c.first, false)), Delivered::dropped());
    }
}

// The same two arrows as in the first case above, but Left comes up before Up goes down. Both then
// act as shortcuts, and no quarter is made.
TEST_F(QuarterSnapTest, AnArrowLetGoMakesNoQuarter)
{
    const quint32 window = openWindow();
    send(keyEvent(key::leftArrow, true, Mods::ctrl));
    send(keyEvent(key::leftArrow, false, Mods::ctrl));
    send(keyEvent(key::upArrow, true, Mods::ctrl));
    send(keyEvent(key::upArrow, false, Mods::ctrl));
    EXPECT_NE(zoneOf(window), LayoutZone::topLeft);
    EXPECT_EQ(actions(), (QStringList{"halfLeft", "fill"}));

    // Off in the settings, two arrows are two shortcuts (none when the table lacks them).
    prefs([](AppPrefs& p) { p.snapping.ctrlArrowSnap = false; });
    // Both arrows are held together here, the way that made a quarter with the setting on.
    EXPECT_TRUE(send(keyEvent(key::leftArrow, true, Mods::ctrl)).passed);
    EXPECT_TRUE(send(keyEvent(key::upArrow, true, Mods::ctrl)).passed);
    EXPECT_NE(zoneOf(window), LayoutZone::topLeft);
    EXPECT_TRUE(actions().isEmpty());
}

// The time of a tap is the difference between two event timestamps, so no clock has to run.
// Control and Option must be let go in under 400 ms and Command in under 350 ms: 349'999'999 ns
// still opens the launcher, and 350'000'000 ns does not.
TEST_F(KeyPipelineTest, LoneModifierTapsTimedByTheEvents)
{
    prefs([](AppPrefs& p) {
        p.mouse.locatePointerWithControl = true;
        p.keyboard.altOpensMenus = true;
        p.launcher.commandTapOpens = true;
    });
    const struct {
        Mods modifier;
        std::uint64_t held;
        QStringList effect; // none: too long to be a tap
    } cases[] = {
        {Mods::ctrl, 390 * millisecond, {"PointerLocator.show"}},
        {Mods::ctrl, 400 * millisecond, {}},
        {Mods::alt, 0, {"MenuKeys.start"}},
        {Mods::alt, 399 * millisecond, {"MenuKeys.start"}},
        {Mods::alt, 400 * millisecond, {}},
        {Mods::win, 340 * millisecond, {"launcherToggle"}},
        {Mods::win, 349'999'999, {"launcherToggle"}},
        {Mods::win, 350 * millisecond, {}},
        {Mods::win, 5'000 * millisecond, {}},
    };
    for (const auto& c : cases) {
        // A new watch for each case, so that it holds this case's presses alone.
        input_testing::FeedWatch feed;
        const std::uint64_t pressedAt = 7'000 * millisecond;
        EXPECT_TRUE(send(modifierEvent(c.modifier, pressedAt)).passed);
        const Delivered released = send(modifierEvent({}, pressedAt + c.held));
        // Modifier events are never held back, even when they complete a tap: the program in front
        // sees the release as it was.
        EXPECT_EQ(released, Delivered::as(0, 0));
        EXPECT_EQ(handedOver(), c.effect) << c.modifier.rawValue() << " held " << c.held;
        // A tap reaches the recording as a press and its release.
        const QList<RecordingKeyFeed::Press> presses = feed.presses();
        // A modifier held too long is not recorded at all, neither its press nor its release. The
        // ASSERT guards the two indexes below.
        ASSERT_EQ(presses.size(), c.effect.isEmpty() ? 0 : 2);
        if (!presses.isEmpty()) {
            EXPECT_TRUE(presses[0].down);
            EXPECT_FALSE(presses[1].down);
            // The feed gives seconds and the events nanoseconds: a Control tap of 390'000'000 ns
            // has to show as 0.39 s. The tolerance is one nanosecond, to allow for rounding.
            EXPECT_NEAR(presses[1].time - presses[0].time, double(c.held) / 1e9, 1e-9);
        }
    }
}

// What spoils a tap depends on the modifier. A pointer move ends a Control tap, but not one of
// Option or Command; a key ends all three.
TEST_F(KeyPipelineTest, InterruptedTapsDoNothing)
{
    prefs([](AppPrefs& p) {
        p.mouse.locatePointerWithControl = true;
        p.keyboard.altOpensMenus = true;
        p.launcher.commandTapOpens = true;
    });
    const struct {
        const char* name;
        Mods modifier;
        InputEvent between;
        bool fires;
    } cases[] = {
        {"Control, a key", Mods::ctrl, keyEvent(key::a, true, Mods::ctrl), false},
        {"Control, a move", Mods::ctrl, pointerEvent(Type::mouseMoved), false},
        {"Control, a drag", Mods::ctrl, pointerEvent(Type::leftMouseDragged), false},
        {"Control, Shift too", Mods::ctrl, modifierEvent({Mods::ctrl, Mods::shift}, 0), false},
        {"Option, a key", Mods::alt, keyEvent(key::a, true, Mods::alt), false},
        {"Option, a click", Mods::alt, pointerEvent(Type::rightMouseDown), false},
        {"Option, a move", Mods::alt, pointerEvent(Type::mouseMoved), true},
        {"Command, a key", Mods::win, keyEvent(key::a, true, Mods::win), false},
        {"Command, a move", Mods::win, pointerEvent(Type::mouseMoved), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Press and release are 100 ms apart, short enough for each modifier, so a missing effect
        // is due to the event between them.
        send(modifierEvent(c.modifier, 1'000 * millisecond));
        send(c.between);
        send(modifierEvent({}, 1'100 * millisecond));
        const QStringList effects = handedOver();
        // Counts the effects and prints their names on failure; which effect belongs to which
        // modifier is checked by the timing test.
        EXPECT_EQ(effects.size(), c.fires ? 1 : 0) << effects.join(", ").toStdString();
        // Clears the A that some cases pressed. In the pointer cases it is a key-up without a
        // key-down and passes.
        send(keyEvent(key::a, false));
    }
}

// A modifier is tapped alone only when it went down with nothing else held: one left held
// after the rest of a chord came up (Shift+Win+R with Shift let go first) is no tap.
TEST_F(KeyPipelineTest, AModifierLeftAfterAChordIsNoTap)
{
    prefs([](AppPrefs& p) {
        p.mouse.locatePointerWithControl = true;
        p.keyboard.altOpensMenus = true;
        p.launcher.commandTapOpens = true;
    });
    const Mods shiftWin{Mods::shift, Mods::win};
    const Mods altWin{Mods::alt, Mods::win};
    const Mods ctrlAlt{Mods::ctrl, Mods::alt};
    // The flags follow the whole set held, so a step can leave a modifier alone without its having
    // been pressed alone. In the first case Win is left over at 3030 ms and let go at 3040 ms: 10
    // ms, short enough for a tap, yet it began as part of a chord.
    const struct {
        const char* name;
        QList<Mods> flags; // the modifier sets in turn, each 10 ms after the last
        int key;           // typed with the whole set held; -1 for none
        QStringList effects;
    } cases[] = {
        {"Shift, Win, R, Shift up, Win up", {Mods::shift, shiftWin, Mods::win, {}}, key::r, {}},
        {"Alt, Win, P, Alt up, Win up", {Mods::alt, altWin, Mods::win, {}}, key::p, {}},
        {"Win, Shift, Shift up, Win up", {Mods::win, shiftWin, Mods::win, {}}, -1, {}},
        {"Ctrl, Alt, Ctrl up, Alt up", {Mods::ctrl, ctrlAlt, Mods::alt, {}}, -1, {}},
        {"Alt, Win, Win up, Alt up", {Mods::alt, altWin, Mods::alt, {}}, -1, {}},
        {"Win alone after a chord", {Mods::shift, shiftWin, Mods::win, {}, Mods::win, {}}, -1,
         {"launcherToggle"}},
        {"Win, the other Win too", {Mods::win, Mods::win, {}}, -1, {"launcherToggle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t at = 3'000 * millisecond;
        for (qsizetype i = 0; i < c.flags.size(); ++i) {
            // Steps of 10 ms keep the whole sequence under the time limits, so time never explains
            // a missing tap.
            at += 10 * millisecond;
            EXPECT_TRUE(send(modifierEvent(c.flags[i], at)).passed);
            // The second step is the one in which both modifiers are down, so the key is typed as
            // part of the full chord.
            if (i == 1 && c.key >= 0) {
                send(keyEvent(c.key, true, c.flags[i]));
                send(keyEvent(c.key, false, c.flags[i]));
            }
        }
        // A chord may hand over an action of its own, which is not the subject here. Keeping just
        // the three tap effects lets the comparison fail for a stray tap and nothing else.
        QStringList effects = handedOver();
        effects.removeIf([](const QString& effect) { return effect != "launcherToggle" &&
                                                            effect != "MenuKeys.start" &&
                                                            effect != "PointerLocator.show"; });
        EXPECT_EQ(effects, c.effects);
    }
}

// The launcher takes two settings: commandTapOpens is on here, and a Command tap still does
// nothing because the launcher itself is off.
TEST_F(KeyPipelineTest, TapsNeedTheirSettings)
{
    prefs([](AppPrefs& p) {
        p.mouse.locatePointerWithControl = false;
        p.keyboard.altOpensMenus = false;
        p.launcher.enabled = false;
        p.launcher.commandTapOpens = true;
    });
    for (const Mods mods : {Mods(Mods::ctrl), Mods(Mods::alt), Mods(Mods::win)}) {
        send(modifierEvent(mods, 1'000 * millisecond));
        send(modifierEvent({}, 1'100 * millisecond));
    }
    EXPECT_TRUE(handedOver().isEmpty());
}

// One step of a switcher scenario: an event, what became of it, and what the main thread was
// handed for it.
struct Step {
    const char* name;
    InputEvent event;
    // True when the event goes on to the program, rewritten or not; false when the tap swallowed
    // it.
    bool passes;
    QStringList handed;
};

class SwitcherKeysTest : public KeyPipelineTest {
protected:
    // The steps share one tap, so each starts from the state the one before it left, and their
    // order matters. Emptying the logs after each step ties an action to the event that caused it.
    void play(const QList<Step>& steps)
    {
        for (const Step& step : steps) {
            EXPECT_EQ(send(step.event).passed, step.passes) << step.name;
            EXPECT_EQ(handedOver(), step.handed) << step.name;
        }
    }
};

// The form depends on which Option key is down. The left one alone starts the switcher of apps;
// the right one, or both, starts the ordinary one. Shift starts it backwards, and a second
// modifier such as Ctrl keeps it from starting.
TEST_F(SwitcherKeysTest, StartsByForm)
{
    prefs([](AppPrefs& p) { p.altTab.optionTabShowsApps = true; });
    const Mods alt = Mods::alt;
    const struct {
        const char* name;
        Mods mods;
        std::uint64_t device;
        const char* action; // none: no switcher
        bool usesCommand;
    } cases[] = {
        {"left Option", alt, flag::deviceLeftAlternate, "altTabStartApps", false},
        {"left Option, Shift",
         {Mods::alt, Mods::shift},
         flag::deviceLeftAlternate,
         "altTabStartAppsReverse",
         false},
        {"right Option", alt, flag::deviceRightAlternate, "altTabStart", false},
        {"both Options", alt, flag::deviceLeftAlternate | flag::deviceRightAlternate, "altTabStart",
         false},
        {"right Option, Shift",
         {Mods::alt, Mods::shift},
         flag::deviceRightAlternate,
         "altTabStartReverse",
         false},
        {"Command", Mods::win, flag::deviceLeftCommand, "altTabStart", true},
        {"Command and Option", {Mods::win, Mods::alt}, 0, nullptr, false},
        {"Ctrl+Option", {Mods::ctrl, Mods::alt}, 0, nullptr, false},
        {"Tab alone", {}, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Delivered down = send(keyEvent(key::tab, true, c.mods, c.device));
        EXPECT_EQ(down.passed, c.action == nullptr);
        EXPECT_EQ(tap_.altTabActive.value(), c.action != nullptr);
        EXPECT_EQ(handedOver(), c.action ? QStringList{c.action} : QStringList());
        // Sent in the cases without a switcher too, so that no case leaves Tab remembered as
        // pressed.
        send(keyEvent(key::tab, false));
        if (!c.action)
            continue;
        // The switcher's own modifier still held keeps it open; letting it go commits.
        const Mods other = c.usesCommand ? Mods::alt : Mods::win;
        // The device bits are missing from this event, so the switcher has to stay open by the
        // general modifier flag and not by the left or right key.
        send(modifierEvent(c.usesCommand ? Mods::win : Mods::alt, 0));
        EXPECT_TRUE(tap_.altTabActive.value());
        // Another modifier is held in this event, so the commit comes from the loss of the
        // switcher's own modifier and not from all of them being up. The event itself still
        // passes.
        EXPECT_TRUE(send(modifierEvent(other, 0)).passed);
        EXPECT_FALSE(tap_.altTabActive.value());
        EXPECT_EQ(handedOver(), QStringList{"altTabCommit"});
    }

    // Command+Tab stays the Mac's when the switcher does not take it over.
    prefs([](AppPrefs& p) { p.altTab.takesOverCmdTab = false; });
    EXPECT_TRUE(send(keyEvent(key::tab, true, Mods::win)).passed);
    EXPECT_FALSE(tap_.altTabActive.value());
}

// One run through an open switcher. A second press of Tab moves on while a repeat is swallowed
// without effect, so holding Tab does not race through the list. Key-ups of keys that acted are
// swallowed; a stray key's is not.
TEST_F(SwitcherKeysTest, SwitcherTable)
{
    const Mods alt = Mods::alt;
    play({
        {"start", keyEvent(key::tab, true, alt), false, {"altTabStart"}},
        {"next", keyEvent(key::tab, true, alt), false, {"altTabNext"}},
        {"held Tab", repeated(keyEvent(key::tab, true, alt)), false, {}},
        {"Tab up", keyEvent(key::tab, false, alt), false, {}},
        {"previous", keyEvent(key::tab, true, {Mods::alt, Mods::shift}), false, {"altTabPrevious"}},
        {"left", keyEvent(key::leftArrow, true, alt), false, {"altTabPrevious"}},
        {"right", keyEvent(key::rightArrow, true, alt), false, {"altTabNext"}},
        {"down", keyEvent(key::downArrow, true, alt), false, {"altTabRowDown"}},
        {"up", keyEvent(key::upArrow, true, alt), false, {"altTabRowUp"}},
        {"q", keyEvent(key::q, true, alt), false, {"altTabQuitSelected"}},
        {"w", keyEvent(key::w, true, alt), false, {"altTabCloseSelected"}},
        {"m", keyEvent(key::m, true, alt), false, {"altTabMinimizeSelected"}},
        {"q up", keyEvent(key::q, false, alt), false, {}},
        // A stray key is swallowed, its key-up passes.
        {"stray", keyEvent(key::x, true, alt), false, {}},
        {"stray up", keyEvent(key::x, false, alt), true, {}},
        {"Return commits", keyEvent(key::returnKey, true, alt), false, {"altTabCommit"}},
        {"Return up", keyEvent(key::returnKey, false, alt), false, {}},
        // Closed: the Option key's release commits nothing more.
        {"Option let go", modifierEvent({}, 0), true, {}},
    });
    // Return closed the switcher, so the later release of Option had nothing left to commit.
    EXPECT_FALSE(tap_.altTabActive.value());
}

// The release of the modifier can be missed. The next key-down without it cancels the switcher
// first and is then handled as if none had been open: A passes, and Win+E gives altTabCancel
// followed by openExplorer.
TEST_F(SwitcherKeysTest, ModifierGoneUnseenCancelsAndTheKeyGoesOn)
{
    prefs([](AppPrefs& p) { p.keyboard.leaveCommandShortcutsAlone = false; });
    play({
        {"start", keyEvent(key::tab, true, Mods::alt), false, {"altTabStart"}},
        // Option is no longer held: the switcher is cancelled and the key is an ordinary one.
        {"typed", keyEvent(key::a, true), true, {"altTabCancel"}},
        {"start again", keyEvent(key::tab, true, Mods::alt), false, {"altTabStart"}},
        {"a shortcut", keyEvent(key::e, true, Mods::win), false, {"altTabCancel", "openExplorer"}},
    });
    EXPECT_FALSE(tap_.altTabActive.value());
}

// Search changes what keys mean: Q types a letter and does not quit the selected app, and letting
// go of Command commits nothing. Letters and Backspace repeat while held, but Tab does not.
TEST_F(SwitcherKeysTest, SearchTable)
{
    const Mods alt = Mods::alt;
    play({
        {"start", keyEvent(key::tab, true, Mods::win), false, {"altTabStart"}},
        {"search", keyEvent(key::s, true, Mods::win), false, {"altTabSearchStart"}},
        // Searching, the modifier no longer matters and keys type.
        {"Command let go", modifierEvent({}, 0), true, {}},
        {"a", keyEvent(key::a, true), false, {"altTabSearchType(a)"}},
        {"A held", repeated(keyEvent(key::a, true, Mods::shift)), false, {"altTabSearchType(a)"}},
        {"a up", keyEvent(key::a, false), false, {}},
        {"q types", keyEvent(key::q, true, alt), false, {"altTabSearchType(q)"}},
        {"backspace", keyEvent(key::deleteKey, true), false, {"altTabSearchBackspace"}},
        {"backspace held",
         repeated(keyEvent(key::deleteKey, true)),
         false,
         {"altTabSearchBackspace"}},
        {"Tab", keyEvent(key::tab, true), false, {"altTabNext"}},
        {"Shift+Tab", keyEvent(key::tab, true, Mods::shift), false, {"altTabPrevious"}},
        {"Tab held", repeated(keyEvent(key::tab, true)), false, {}},
        {"left", keyEvent(key::leftArrow, true), false, {"altTabPrevious"}},
        {"right", keyEvent(key::rightArrow, true), false, {"altTabNext"}},
        {"down", keyEvent(key::downArrow, true), false, {"altTabRowDown"}},
        {"up", keyEvent(key::upArrow, true), false, {"altTabRowUp"}},
        // Keys that type nothing are swallowed, key-ups too.
        {"F3", keyEvent(key::f3, true), false, {}},
        {"F3 up", keyEvent(key::f3, false), false, {}},
        {"Escape", keyEvent(key::escape, true), false, {"altTabCancel"}},
    });
    EXPECT_FALSE(tap_.altTabActive.value());
    // Cancelling has to end the search as well as the switcher. Left on, it would make the next
    // keys type into a search that is no longer shown.
    EXPECT_FALSE(tap_.altTabSearching.value());

    // The same with Option and the keypad's Enter, which has a key code other than Return. The A
    // that follows passes, which shows that the commit ended the search too.
    play({
        {"start", keyEvent(key::tab, true, alt), false, {"altTabStart"}},
        {"search", keyEvent(key::s, true, alt), false, {"altTabSearchStart"}},
        {"Enter", keyEvent(key::keypadEnter, true), false, {"altTabCommit"}},
        {"then typing", keyEvent(key::a, true), true, {}},
    });
    EXPECT_FALSE(tap_.altTabSearching.value());
}

TEST_F(KeyPipelineTest, MenuKeys)
{
    // Set by hand, because MenuKeyLog does not touch the flag. Its cancel() leaves it on as well,
    // so each case below starts in menu-key mode even after one that cancelled.
    MenuKeyMode::active().setValue(true);
    // Escape, letters and digits belong to the mode and are dropped. Other keys cancel it and are
    // then handled as usual, so Ctrl+F still comes out as Command+F. Ctrl+F types a control
    // character, which must not be taken for a letter.
    const struct {
        const char* name;
        InputEvent event;
        Delivered delivered;
        QStringList handed;
    } cases[] = {
        {"Escape", keyEvent(key::escape, true), Delivered::dropped(), {"menuKeysCancel"}},
        {"a letter",
         typing(keyEvent(key::f, true, Mods::shift), u"F"),
         Delivered::dropped(),
         {"menuKeysPress(F)"}},
        {"a digit",
         typing(keyEvent(key::digit4, true), u"4"),
         Delivered::dropped(),
         {"menuKeysPress(4)"}},
        {"Ctrl+F goes on as a press",
         typing(keyEvent(key::f, true, Mods::ctrl), u"\x06"),
         Delivered::as(key::f, flag::command),
         {"MenuKeys.cancel"}},
        {"a sign",
         typing(keyEvent(key::minus, true), u"-"),
         Delivered::as(key::minus, 0),
         {"MenuKeys.cancel"}},
        {"nothing typed", keyEvent(key::f3, true), Delivered::as(key::f3, 0), {"MenuKeys.cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c.event), c.delivered);
        QStringList handed = handedOver();
        // Sorted, because handedOver() joins two logs and their entries are not in the order they
        // were made.
        handed.sort();
        EXPECT_EQ(handed, c.handed);
    }

    // Pointer activity: a click ends menu-key mode, a move does not.
    EXPECT_TRUE(send(pointerEvent(Type::mouseMoved)).passed);
    EXPECT_TRUE(handedOver().isEmpty());
    EXPECT_TRUE(send(pointerEvent(Type::leftMouseDown)).passed);
    EXPECT_EQ(handedOver(), QStringList{"MenuKeys.cancel"});
    // The same kind of click hands nothing over once the mode is off, so the cancel above came
    // from the mode and not from the click alone.
    MenuKeyMode::active().setValue(false);
    EXPECT_TRUE(send(pointerEvent(Type::otherMouseDown)).passed);
    EXPECT_TRUE(handedOver().isEmpty());
}

// The steps form one sequence. The pointer is hidden once and not asked for again until a move,
// drag or click has brought it back, so the tap has to remember which of the two came last. Option
// with a key counts as typing, since it produces characters; Command and Ctrl do not.
TEST_F(KeyPipelineTest, PointerHiddenWhileTypingShownAtMouseActivity)
{
    prefs([](AppPrefs& p) { p.mouse.hidePointerWhileTyping = true; });
    const QStringList hide{"PointerHider.hide"};
    const QStringList show{"PointerHider.showAgain"};
    const struct {
        const char* name;
        InputEvent event;
        QStringList handed;
    } steps[] = {
        {"Command+key hides nothing", keyEvent(key::a, true, Mods::win), {}},
        {"Ctrl+key hides nothing", keyEvent(key::a, true, Mods::ctrl), {}},
        {"a move with nothing hidden", pointerEvent(Type::mouseMoved), {}},
        {"typing hides", keyEvent(key::a, true), hide},
        {"once", keyEvent(key::b, true, Mods::shift), {}},
        {"a scroll is no activity",
         InputEvent::scrollWheel(nullptr, ScrollEventUnit::line, 1, 3),
         {}},
        {"a move shows", pointerEvent(Type::mouseMoved), show},
        {"once", pointerEvent(Type::mouseMoved), {}},
        {"typing hides again", keyEvent(key::c, true, Mods::alt), hide},
        {"a drag shows", pointerEvent(Type::rightMouseDragged), show},
        {"typing", keyEvent(key::c, true), hide},
        {"a click shows", pointerEvent(Type::otherMouseDown), show},
    };
    for (const auto& step : steps) {
        send(step.event);
        EXPECT_EQ(handedOver(), step.handed) << step.name;
    }

    prefs([](AppPrefs& p) { p.mouse.hidePointerWhileTyping = false; });
    // With the setting off, typing hides nothing, and so the move that follows has nothing to
    // bring back.
    send(keyEvent(key::a, true));
    send(pointerEvent(Type::mouseMoved));
    EXPECT_TRUE(handedOver().isEmpty());
}

// The handlers on the tap's own thread, through the simulated stream: the front application
// gets the rewritten press and never the shortcut.
TEST_F(KeyPipelineTest, OnTheTapThread)
{
    prefs([](AppPrefs& p) { p.keyboard.leaveCommandShortcutsAlone = false; });
    SimEventStream& stream = desktop().eventStream();
    // Events the tap lets through are logged under this process, which is where the test looks for
    // them.
    stream.setFrontProcess(pipelinePid);
    // A plain EventTap and not the fixture's tap_, started so that its callback is called by the
    // stream and not by send().
    EventTap tap;
    tap.start();
    for (const InputEvent& event : {keyEvent(key::c, true, Mods::ctrl), keyEvent(key::c, false),
                                    keyEvent(key::e, true, Mods::win), keyEvent(key::e, false)})
        stream.inject(event);
    // Delivery happens on another thread, so the test waits for it before it stops the tap and
    // reads the log.
    ASSERT_TRUE(stream.waitUntilDelivered());
    tap.stop();

    const QList<InputEvent> log = stream.eventLog(pipelinePid);
    // Four events went in and two arrive, the C pair. Both key events of Win+E were swallowed.
    ASSERT_EQ(log.size(), 2);
    for (const InputEvent& event : log) {
        EXPECT_EQ(event.integerField(EventField::keyboardEventKeycode), key::c);
        // Holds for the key-up as well, although it was injected with no modifiers at all.
        EXPECT_EQ(event.flags(), flag::command);
    }
    EXPECT_EQ(log[0].type(), Type::keyDown);
    EXPECT_EQ(log[1].type(), Type::keyUp);
    // The action was queued by the tap's thread and runs here, when actions() drains the channel.
    EXPECT_EQ(actions(), QStringList{"openExplorer"});
}

} // namespace
