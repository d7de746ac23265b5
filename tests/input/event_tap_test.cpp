/*
 * Drives the event tap on a simulated event stream and compares what its handlers saw, what the
 * front application received and what the recording feed took in. Some tests start the tap, so
 * that events cross its own thread; others call handle() directly on the test's thread. The
 * probe's handlers can drop what they see, which separates events that went by the handlers from
 * those that passed through them. The recording feed is shared by the whole process, so tests that
 * install functions in it take them out again.
 */
#include "core/recording_key_feed.h"
#include "input/event_tap.h"
#include "input/feed_watch.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_secure_input.h"
#include "platform/sim/sim_system_log.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;
using Type = InputEventType;

namespace {

// The process that injected events are delivered to; its log is what an application would receive.
constexpr qint64 frontProcess = 501;

// The tap with its handlers watched: which one saw each event, on which thread; each drops
// its events when asked to, so a test sees whether an event reached a handler at all.
class ProbeTap final : public EventTap {
public:
    // Stopped before the handlers go, so that no callback runs into a half-destroyed tap.
    ~ProbeTap() override { stop(); }

    // Atomic because the test's thread sets it while the tap thread reads it.
    std::atomic<bool> drops{false};
    // Runs on the tap thread for each event a handler sees; set before start().
    std::function<void(InputEvent&)> onEvent;

    QStringList handled() const
    {
        // The lists grow on the tap thread, so readers get a copy made under the lock.
        std::lock_guard lock(mutex_);
        return handled_;
    }
    QList<std::thread::id> threads() const
    {
        std::lock_guard lock(mutex_);
        return threads_;
    }

protected:
    InputEvent* keyDown(InputEvent& event) override { return note("keyDown", event); }
    InputEvent* keyUp(InputEvent& event) override { return note("keyUp", event); }
    InputEvent* flagsChanged(InputEvent& event) override { return note("flagsChanged", event); }
    InputEvent* leftMouse(Type, InputEvent& event) override { return note("leftMouse", event); }
    InputEvent* rightMouse(Type, InputEvent& event) override { return note("rightMouse", event); }
    InputEvent* otherMouse(Type, InputEvent& event) override { return note("otherMouse", event); }
    InputEvent* otherMouseDragged(InputEvent& event) override
    {
        return note("otherMouseDragged", event);
    }
    InputEvent* mouseMoved(InputEvent& event) override { return note("mouseMoved", event); }
    InputEvent* scrollWheel(InputEvent& event) override { return note("scrollWheel", event); }
    InputEvent* systemDefined(InputEvent& event) override { return note("systemDefined", event); }

private:
    // Answers nullptr to drop the event or the event itself to pass it on. The call is recorded in
    // both cases.
    InputEvent* note(const char* handler, InputEvent& event)
    {
        {
            // The lock ends before onEvent runs: the mutex is not recursive, so a callback that
            // called handled() would otherwise block itself.
            std::lock_guard lock(mutex_);
            handled_.append(QString::fromLatin1(handler));
            threads_.append(std::this_thread::get_id());
        }
        if (onEvent)
            onEvent(event);
        return drops ? nullptr : &event;
    }

    mutable std::mutex mutex_;
    QStringList handled_;
    QList<std::thread::id> threads_;
};

InputEvent stamped(InputEvent event)
{
    // Stamped already, so what arrives compares equal to what was sent.
    event.setTimestamp(12345);
    return event;
}

InputEvent key(int code, bool down = true)
{
    return stamped(InputEvent::keyboard(nullptr, code, down));
}

// Puts the tap's own marker into the user-data field, as the tap does with the events it posts.
InputEvent marked(InputEvent event)
{
    event.setIntegerField(EventField::eventSourceUserData, EventTap::ownEventMarker);
    return event;
}

class EventTapTest : public testing_support::SimDesktopTest {
protected:
    EventTapTest() { stream().setFrontProcess(frontProcess); }

    SimEventStream& stream() { return desktop().eventStream(); }

    // Returns once the event has been delivered, so that logs and handler lists can be read right
    // after it. A failed ASSERT here ends this helper, not the test that called it.
    void inject(const InputEvent& event)
    {
        stream().inject(event);
        ASSERT_TRUE(stream().waitUntilDelivered());
    }

    QList<InputEvent> frontLog() { return stream().eventLog(frontProcess); }

    // A member of the derived fixture, so it is destroyed, and thereby stopped, before the
    // simulated desktop in the base class goes.
    ProbeTap tap_;
};

TEST_F(EventTapTest, MarkedEventsPassUntouched)
{
    input_testing::FeedWatch feed;
    // With dropping on, whatever a handler sees is missing from the front application's log; an
    // event that arrives there went past the handlers.
    tap_.drops = true;
    tap_.start();

    const QList<InputEvent> own = {
        marked(key(key_code::a)),
        marked(key(key_code::a, false)),
        marked(stamped(InputEvent::mouse(nullptr, Type::mouseMoved, QPointF(3, 4), 0))),
        marked(stamped(InputEvent::scrollWheel(nullptr, ScrollEventUnit::line, 1, -2))),
    };
    for (const InputEvent& event : own)
        inject(event);
    EXPECT_EQ(frontLog(), own);
    EXPECT_TRUE(tap_.handled().isEmpty());
    EXPECT_TRUE(feed.presses().isEmpty());

    // Another program's synthetic event, or none at all, is the tap's to handle.
    InputEvent foreign = key(key_code::b);
    // One more than the marker: the field is set, but the tap has to compare its value and not
    // just find it filled.
    foreign.setIntegerField(EventField::eventSourceUserData, EventTap::ownEventMarker + 1);
    inject(foreign);
    inject(key(key_code::c));
    // Unchanged, because both new events reached a handler and were dropped there.
    EXPECT_EQ(frontLog(), own);
    EXPECT_EQ(tap_.handled(), (QStringList{"keyDown", "keyDown"}));
    ASSERT_EQ(feed.presses().size(), 2);
    EXPECT_EQ(feed.presses()[1].code, key_code::c);
}

TEST_F(EventTapTest, PostedKeyPressesReachTheFrontApplicationUnchanged)
{
    namespace flag = event_flags;
    input_testing::FeedWatch feed;
    tap_.drops = true;
    tap_.start();

    // The flags expected are those of the modifiers joined with extraFlags: 0xa00000 with control,
    // 0x40000, makes 0xa40000. The last row has no modifiers, and its key code fills 16 bits.
    const struct {
        int keyCode;
        Mods mods;
        quint64 extraFlags;
        TapLocation location;
        std::uint64_t flags;
    } cases[] = {
        // Switching desktops.
        {key_code::leftArrow, Mods::ctrl, 0xa00000, TapLocation::hid, 0xa40000},
        // Locking the screen.
        {key_code::q,
         {Mods::win, Mods::ctrl},
         0,
         TapLocation::session,
         flag::command | flag::control},
        {key_code::a,
         {Mods::shift, Mods::alt},
         0,
         TapLocation::session,
         flag::shift | flag::alternate},
        {0xFFFF, {}, 0, TapLocation::session, 0},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty list, so that the two deliveries counted below are its
        // own.
        stream().clearDeliveries();
        tap_.post(c.keyCode, c.mods.rawValue(), c.extraFlags, c.location);
        ASSERT_TRUE(stream().waitUntilDelivered());

        const QList<SimEventStream::Delivery> deliveries = stream().deliveries();
        ASSERT_EQ(deliveries.size(), 2) << c.keyCode;
        // The order matters: the key goes down first and up second, with the same flags on both.
        for (int i = 0; i < 2; ++i) {
            const SimEventStream::Delivery& delivery = deliveries[i];
            EXPECT_EQ(delivery.event.type(), i == 0 ? Type::keyDown : Type::keyUp);
            EXPECT_EQ(delivery.event.integerField(EventField::keyboardEventKeycode), c.keyCode);
            EXPECT_EQ(delivery.event.flags(), c.flags) << c.keyCode;
            EXPECT_EQ(delivery.event.integerField(EventField::eventSourceUserData),
                      EventTap::ownEventMarker);
            // Posted presses come from a combined-session source, while the events key() makes
            // have none.
            EXPECT_EQ(delivery.event.integerField(EventField::eventSourceStateID),
                      std::int64_t(EventSourceState::combinedSession));
            EXPECT_EQ(delivery.enteredAt, c.location);
            EXPECT_TRUE(delivery.posted);
            EXPECT_EQ(delivery.process, frontProcess);
        }
    }
    // The tap was running and set to drop, so the posted presses met it and were let through.
    // Handling them would have the tap act on its own output, and the feed would record keys
    // nobody pressed.
    EXPECT_TRUE(tap_.handled().isEmpty());
    EXPECT_TRUE(feed.presses().isEmpty());
}

TEST_F(EventTapTest, DisabledTapIsEnabledAgain)
{
    // Virtual time for the callbacks: the first key-down takes longer than the limit.
    std::atomic<std::int64_t> nanoseconds{0};
    // The stream measures callbacks with this clock, so a callback takes as long as the handler
    // adds to the counter and real delays do not matter.
    stream().setStopwatch([&] { return TimePoint(Duration(nanoseconds.load())); });
    stream().setCallbackLimit(100ms);
    std::atomic<bool> slow{false};
    // exchange() clears the switch as it reads it, so one callback takes 150 ms against the limit
    // of 100 ms and the following ones take no time.
    tap_.onEvent = [&](InputEvent&) {
        if (slow.exchange(false))
            nanoseconds += std::chrono::nanoseconds(150ms).count();
    };
    tap_.drops = true;
    tap_.start();

    // handledBefore is the number of events the cause itself sends through a handler: one for the
    // slow callback, none when the user's input disables the tap.
    const struct {
        const char* cause;
        std::function<void()> disable;
        int handledBefore;
    } causes[] = {
        {"a callback too slow",
         [&] {
             slow = true;
             // Handled, but too late to be dropped: it reaches the application.
             inject(key(key_code::a));
             EXPECT_EQ(frontLog().size(), 1);
             EXPECT_EQ(stream().timeouts(), 1);
         },
         1},
        {"the user's input", [&] { stream().disableTapsByUserInput(); }, 0},
    };
    for (const auto& cause : causes) {
        const int before = int(tap_.handled().size());
        cause.disable();
        // The tap is not enabled again at once, so its state is polled until it is.
        ASSERT_TRUE(testing_support::waitUntil([&] { return !tap_.isDisabledBySystem(); }))
            << cause.cause;
        EXPECT_TRUE(tap_.isInstalled());

        // Input keeps flowing through the tap.
        inject(key(key_code::b));
        // For the slow callback, before is 0 and the sum is 0 + 1 + 1 = 2; for the user's input it
        // is 2 + 0 + 1 = 3.
        EXPECT_EQ(tap_.handled().size(), before + cause.handledBefore + 1) << cause.cause;
    }
    // Still just the late event: both later keys were dropped, so the handlers' answers count
    // again after each recovery.
    EXPECT_EQ(frontLog().size(), 1);
}

TEST_F(EventTapTest, StartTwiceGivesOneThread)
{
    tap_.start();
    // The second start has to find the tap running and do nothing. Another tap would show in the
    // tap count, in the log message and in events handled twice.
    tap_.start();
    EXPECT_EQ(stream().tapCount(), 1);
    EXPECT_TRUE(tap_.isInstalled());
    EXPECT_EQ(desktop().systemLog().messages().count("Event tap started"), 1);

    for (const int code : {key_code::a, key_code::s, key_code::d})
        inject(key(code));
    const QList<std::thread::id> threads = tap_.threads();
    ASSERT_EQ(threads.size(), 3);
    // Handlers run on the tap's thread and not on the caller's; the next line checks that the
    // three events shared one.
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads.count(threads[0]), 3);

    // Stopped, events pass by; started again, the tap is back.
    tap_.stop();
    EXPECT_FALSE(tap_.isInstalled());
    EXPECT_EQ(stream().tapCount(), 0);
    // With no tap in place the key goes straight to the application, and the handler count stays
    // at 3.
    inject(key(key_code::f));
    EXPECT_EQ(tap_.handled().size(), 3);
    tap_.start();
    EXPECT_EQ(stream().tapCount(), 1);
    inject(key(key_code::g));
    EXPECT_EQ(tap_.handled().size(), 4);
    // a, s, d, f and g: nothing is dropped in this test, so the key sent while stopped arrives as
    // well.
    EXPECT_EQ(frontLog().size(), 5);
}

TEST_F(EventTapTest, TapThatCannotBeMadeIsLoggedAndLeavesNone)
{
    stream().setTapsRefused(true);
    tap_.start();
    EXPECT_FALSE(tap_.isInstalled());
    // A tap that was never made does not count as disabled, so the two states can be told apart.
    EXPECT_FALSE(tap_.isDisabledBySystem());
    EXPECT_EQ(desktop().systemLog().errors(),
              QStringList{"Event tap creation failed (Accessibility / Input Monitoring missing?)"});

    // Once granted, the next start makes it.
    stream().setTapsRefused(false);
    // The failed start must leave nothing behind that would make this one look like a second start
    // and do nothing.
    tap_.start();
    EXPECT_TRUE(tap_.isInstalled());
}

TEST_F(EventTapTest, DispatchByType)
{
    tap_.drops = true;
    tap_.start();
    // Drags of the left and right button share the handler of their presses, while drags of the
    // other buttons have one of their own.
    const struct {
        Type type;
        const char* handler; // none: the tap does not ask for it, and it passes
    } cases[] = {
        {Type::keyDown, "keyDown"},
        {Type::keyUp, "keyUp"},
        {Type::flagsChanged, "flagsChanged"},
        {Type::leftMouseDown, "leftMouse"},
        {Type::leftMouseUp, "leftMouse"},
        {Type::leftMouseDragged, "leftMouse"},
        {Type::rightMouseDown, "rightMouse"},
        {Type::rightMouseUp, "rightMouse"},
        {Type::rightMouseDragged, "rightMouse"},
        {Type::otherMouseDown, "otherMouse"},
        {Type::otherMouseUp, "otherMouse"},
        {Type::otherMouseDragged, "otherMouseDragged"},
        {Type::mouseMoved, "mouseMoved"},
        {Type::scrollWheel, "scrollWheel"},
        {Type::systemDefined, "systemDefined"},
        {Type::tabletPointer, nullptr},
        {Type::tabletProximity, nullptr},
    };
    for (const auto& c : cases) {
        // The counts taken before each event let one running tap serve the whole table; mid()
        // below keeps just the handler names this event added.
        const auto handledBefore = tap_.handled().size();
        const auto deliveredBefore = frontLog().size();
        inject(stamped(InputEvent(c.type)));
        const QStringList handled = tap_.handled().mid(handledBefore);
        if (c.handler) {
            EXPECT_EQ(handled, QStringList{c.handler}) << int(c.type);
            // The handler's answer counts: it dropped the event.
            EXPECT_EQ(frontLog().size(), deliveredBefore) << int(c.type);
        } else {
            EXPECT_TRUE(handled.isEmpty()) << int(c.type);
            EXPECT_EQ(frontLog().size(), deliveredBefore + 1) << int(c.type);
        }
    }
}

TEST_F(EventTapTest, KeyPressesReachTheRecordingFeedEvenWhileAShortcutIsRecorded)
{
    namespace flag = event_flags;
    desktop().keyboardLayouts().setCurrentLayout(QStringLiteral("com.apple.keylayout.US"));
    // Stands in for the translation of key codes, so that the text expected does not depend on a
    // real layout: e gives "e" and other keys give nothing.
    RecordingKeyFeed::shared().setKeyCharacters(
        [](std::int64_t code) { return code == key_code::e ? QStringLiteral("e") : QString(); });
    // A guard, so that the function is removed from the shared feed even when an ASSERT ends the
    // test early.
    const auto noCharacters = qScopeGuard([] { RecordingKeyFeed::shared().setKeyCharacters(nullptr); });
    input_testing::FeedWatch feed;
    tap_.drops = true;
    // handle() is called directly below and the tap is not started; this switch alone makes it
    // pass events by the handlers.
    tap_.recordingHotKey.setValue(true);

    InputEvent down = key(key_code::e);
    // Command together with two bits that must not reach the feed: the one for the left command
    // key, and bit 40.
    down.setFlags(flag::command | flag::deviceLeftCommand | (std::uint64_t(1) << 40));
    down.setTypedText(u"e");
    InputEvent repeat = down;
    repeat.setIntegerField(EventField::keyboardEventAutorepeat, 1);
    const InputEvent up = key(key_code::e, false);
    const InputEvent move = stamped(InputEvent(Type::mouseMoved));

    // While recorded, every event passes as it is and no handler sees it.
    const InputEvent* const events[] = {&down, &repeat, &up, &move};
    for (const InputEvent* event : events) {
        InputEvent copy = *event;
        // The same pointer comes back although the probe is set to drop, so no handler was asked;
        // the comparison after it shows that the event was not altered either.
        EXPECT_EQ(tap_.handle(copy.type(), copy), &copy);
        EXPECT_EQ(copy, *event);
    }
    EXPECT_TRUE(tap_.handled().isEmpty());

    // The repeat is no new press; device bits and those above 31 are left out.
    const QList<RecordingKeyFeed::Press> presses = feed.presses();
    // Four events went in and two presses came out: the key going down and the key going up. The
    // repeat and the mouse movement are left out.
    ASSERT_EQ(presses.size(), 2);
    EXPECT_EQ(presses[0].code, key_code::e);
    EXPECT_TRUE(presses[0].down);
    EXPECT_EQ(presses[0].flags, flag::command);
    EXPECT_EQ(presses[0].typed, "e");
    // Event timestamps count nanoseconds and the feed keeps seconds: 12345 ns is 12345e-9 s.
    EXPECT_DOUBLE_EQ(presses[0].time, 12345e-9);
    // What the key types unmodified in the layout in use, and that layout.
    EXPECT_EQ(presses[0].characters, "e");
    EXPECT_EQ(presses[0].layout, QStringLiteral("com.apple.keylayout.US"));
    EXPECT_FALSE(presses[1].down);

    // A switch of layouts reaches the presses that follow it.
    desktop().keyboardLayouts().setCurrentLayout(QStringLiteral("com.apple.keylayout.French"));
    // The change of layout arrives through the event loop, which has to run before the next press
    // for the feed to know of it.
    QCoreApplication::processEvents();
    RecordingKeyFeed::shared().tapped(key(key_code::command), 0.1);
    // A tap adds two presses, so 2 + 2 = 4 and index 2 is the first of them. Its characters are
    // empty because the function above knows e alone.
    ASSERT_EQ(feed.presses().size(), 4);
    EXPECT_EQ(feed.presses()[2].layout, QStringLiteral("com.apple.keylayout.French"));
    EXPECT_EQ(feed.presses()[2].characters, QString());
    // A press keeps at most 8 code units of what the key typed.
    InputEvent typing = key(key_code::e);
    typing.setTypedText(u"0123456789");
    RecordingKeyFeed::shared().pressed(typing.type(), typing);
    ASSERT_EQ(feed.presses().size(), 5);
    EXPECT_EQ(feed.presses()[4].typed, "01234567");

    // Recording done: the handlers have their say again.
    tap_.recordingHotKey.setValue(false);
    // The same event that passed while recording is now dropped, which shows that its handler was
    // asked.
    InputEvent again = down;
    EXPECT_EQ(tap_.handle(again.type(), again), nullptr);
    EXPECT_EQ(tap_.handled(), QStringList{"keyDown"});
}

// The recorder's own shortcuts are held back from a recording's keys, down and up; the same
// letter without their modifiers passes. A feed started afresh forgets what it held back.
TEST_F(EventTapTest, TheRecordersShortcutsNeverReachTheRecordingFeed)
{
    namespace flag = event_flags;
    // The feed asks the tap whether a key with these flags is one of the recorder's shortcuts.
    RecordingKeyFeed::shared().setRecordingControl(
        [this](std::int64_t code, std::uint64_t flags) { return tap_.isRecordingShortcut(code, flags); });
    // The function refers to this fixture, so it must be out of the shared feed before the fixture
    // is destroyed.
    const auto noControl = qScopeGuard([] { RecordingKeyFeed::shared().setRecordingControl(nullptr); });
    const auto pressed = [this](bool down, std::uint64_t flags) {
        InputEvent event = key(key_code::r, down);
        event.setFlags(flags);
        tap_.handle(event.type(), event);
    };
    // Alt+Shift+Win+R opens the recorder.
    const std::uint64_t opensRecorder = flag::alternate | flag::shift | flag::command;
    {
        // The inner block ends this watch, so that the one after it starts the feed afresh.
        input_testing::FeedWatch feed;
        pressed(true, opensRecorder);
        pressed(false, opensRecorder);
        pressed(true, 0);
        pressed(false, 0);
        const QList<RecordingKeyFeed::Press> presses = feed.presses();
        // Four calls, two presses: the shortcut's down and up were held back, the plain letter's
        // came through.
        ASSERT_EQ(presses.size(), 2);
        EXPECT_TRUE(presses[0].down);
        EXPECT_EQ(presses[0].flags, 0u);
        EXPECT_FALSE(presses[1].down);

        pressed(true, opensRecorder); // held back; its release comes for the next owner
    }
    input_testing::FeedWatch next;
    // This release passes although it carries the shortcut's flags: a release is held back for the
    // press remembered before it, and the new feed remembers none.
    pressed(false, opensRecorder);
    EXPECT_EQ(next.presses().size(), 1);
}

// A password field's keys never reach a recording: neither a press nor a modifier tap.
TEST_F(EventTapTest, NoKeyReachesTheRecordingFeedUnderSecureKeyboardEntry)
{
    input_testing::FeedWatch feed;
    // Switched on before either way into the feed is tried: a key through handle(), and a modifier
    // tap given to the feed directly.
    desktop().secureInput().setEnabled(true);
    InputEvent down = key(key_code::e);
    tap_.handle(down.type(), down);
    RecordingKeyFeed::shared().tapped(key(key_code::command), 0.1);
    EXPECT_TRUE(feed.presses().isEmpty());

    // With secure entry off the same key is recorded, so the silence above came from secure entry
    // and not from a feed that was not listening.
    desktop().secureInput().setEnabled(false);
    InputEvent again = key(key_code::e);
    tap_.handle(again.type(), again);
    ASSERT_EQ(feed.presses().size(), 1);
    EXPECT_EQ(feed.presses()[0].code, key_code::e);
}

TEST_F(EventTapTest, HandOffRunsOnTheMainThreadInOrder)
{
    std::mutex mutex;
    QList<std::int64_t> order;
    int offMain = 0;
    tap_.onEvent = [&](InputEvent& event) {
        const std::int64_t code = event.integerField(EventField::keyboardEventKeycode);
        // The code is copied because the call may run after the tap's callback has returned. The
        // list and the counter are the test's own and are shared under the mutex.
        EventTap::main([&, code] {
            std::lock_guard lock(mutex);
            order.append(code);
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offMain;
        });
    };
    tap_.start();

    constexpr int count = 100;
    QList<std::int64_t> sent;
    for (int code = 0; code < count; ++code) {
        // Injected without waiting for each delivery, so that many calls can queue up and a wrong
        // order has a chance to show.
        stream().inject(key(code));
        sent.append(code);
    }
    ASSERT_TRUE(stream().waitUntilDelivered());
    // Delivery proves that the handlers ran, not that the calls they handed over did. The lock is
    // taken anew for each look, so that those calls can append in between.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == count;
    }));
    std::lock_guard lock(mutex);
    // Comparing whole lists catches a lost or doubled call as well as a swapped one.
    EXPECT_EQ(order, sent);
    EXPECT_EQ(offMain, 0);
}

} // namespace
