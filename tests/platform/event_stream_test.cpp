/*
 * Puts a simulated event stream through its paces: events go in, pass the taps that want them, and
 * end in the log of the process in front. Tap callbacks run on other threads, so the tests wait
 * for delivery before they look at results, and guard what a callback writes with a mutex or an
 * atomic. Time limits are tested with a clock the test moves by hand. The stream shares a
 * simulated pointer that mouse events move, and the last test uses such a pointer alone.
 */
#include "platform/key_codes.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_pointer.h"
#include "support/test_support.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

constexpr qint64 frontProcess = 501;

InputEvent key(int code, bool down = true)
{
    InputEvent event = InputEvent::keyboard(nullptr, code, down);
    // Stamped already, so what arrives compares equal to what was sent.
    event.setTimestamp(1000 + code);
    return event;
}

InputEvent scroll(int lines)
{
    InputEvent event = InputEvent::scrollWheel(nullptr, ScrollEventUnit::line, 1, lines);
    event.setTimestamp(2000);
    return event;
}

class EventStreamTest : public ::testing::Test {
protected:
    // The stream files events under the process in front when they arrive, so one is set before
    // any test sends something.
    EventStreamTest() { stream_.setFrontProcess(frontProcess); }

    // The key codes that reached the front application, in order.
    QList<std::int64_t> deliveredKeys() const
    {
        QList<std::int64_t> codes;
        // Nothing is filtered by type, so other events in the log add an entry as well. Tests that
        // mix types should look at a position they know.
        for (const InputEvent& event : stream_.eventLog(frontProcess))
            codes.append(event.integerField(EventField::keyboardEventKeycode));
        return codes;
    }

    // Declared before the stream, which is constructed with it. Both hold the same pointer, so a
    // test sees at once what the stream does to it.
    std::shared_ptr<SimPointer> pointer_ = std::make_shared<SimPointer>();
    SimEventStream stream_{pointer_};
};

TEST_F(EventStreamTest, WithoutTapsEventsReachTheFrontApplication)
{
    // An injected event counts as coming from a device: it enters at the hid location and is not
    // marked as posted. A posted one keeps the location it was given.
    stream_.inject(key(key_code::a));
    stream_.post(key(key_code::b), EventTapLocation::session);
    ASSERT_TRUE(stream_.waitUntilDelivered());

    const QList<SimEventStream::Delivery> deliveries = stream_.deliveries();
    ASSERT_EQ(deliveries.size(), 2);
    EXPECT_EQ(deliveries[0].event, key(key_code::a));
    EXPECT_FALSE(deliveries[0].posted);
    EXPECT_EQ(deliveries[0].enteredAt, EventTapLocation::hid);
    EXPECT_EQ(deliveries[1].event, key(key_code::b));
    EXPECT_TRUE(deliveries[1].posted);
    EXPECT_EQ(deliveries[1].enteredAt, EventTapLocation::session);

    // Another application in front gets what comes next.
    stream_.setFrontProcess(777);
    stream_.inject(key(key_code::c));
    ASSERT_TRUE(stream_.waitUntilDelivered());
    EXPECT_EQ(stream_.eventLog(777), QList<InputEvent>{key(key_code::c)});
    // The two earlier events were delivered before the switch and stay with the first process.
    // Without the wait above, they could have gone to the new one.
    EXPECT_EQ(stream_.eventLog(frontProcess).size(), 2);
}

TEST_F(EventStreamTest, EventsWithoutATimeAreStamped)
{
    // Built directly and not with key(), which would have stamped it already.
    stream_.inject(InputEvent::keyboard(nullptr, key_code::a, true));
    ASSERT_TRUE(stream_.waitUntilDelivered());
    EXPECT_GT(stream_.deliveries().at(0).event.timestamp(), 0u);
}

TEST_F(EventStreamTest, TapRunsOnItsOwnNamedThreadAndCanRewriteOrDrop)
{
    // Guards the two variables below, which the tap's thread writes. They are declared before the
    // port, so they outlive the tap whose callback refers to them.
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    QByteArray threadName;
    auto port = stream_.createTap(
        QStringLiteral("Tavelin.EventTap"), eventMaskBit(InputEventType::keyDown),
        [&](InputEventType, InputEvent& event) -> InputEvent* {
            {
                std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
                // Room for 15 bytes and the closing zero, the limit for thread names on Linux.
                char name[16] = {};
                pthread_getname_np(pthread_self(), name, sizeof name);
                threadName = name;
            }
            const auto code = event.integerField(EventField::keyboardEventKeycode);
            // A null return drops the event. The x key is therefore counted among the three calls
            // but missing from the two keys delivered.
            if (code == key_code::x)
                return nullptr;
            // The event is changed in place, and returning its address passes the changed one on.
            if (code == key_code::a)
                event.setIntegerField(EventField::keyboardEventKeycode, key_code::b);
            return &event;
        });
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->isEnabled());
    EXPECT_EQ(stream_.tapCount(), 1);

    for (const int code : {key_code::a, key_code::x, key_code::c})
        stream_.inject(key(code));
    ASSERT_TRUE(stream_.waitUntilDelivered());
    EXPECT_EQ(deliveredKeys(), (QList<std::int64_t>{key_code::b, key_code::c}));

    std::lock_guard lock(mutex);
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], threads[0]);
    EXPECT_EQ(threads[2], threads[0]);
    // Thread names hold 15 bytes.
    EXPECT_EQ(threadName, QByteArray("Tavelin.EventTa"));
}

TEST_F(EventStreamTest, TapsSeeOnlyTheirTypesNewestFirst)
{
    std::mutex mutex;
    QStringList seen;
    auto note = [&](const char* tap) {
        std::lock_guard lock(mutex);
        seen.append(QString::fromLatin1(tap));
    };
    // The order of creation matters here: this tap is made first, so the one made after it gets
    // each key before it does.
    auto older = stream_.createTap(QStringLiteral("Older"), eventMaskBit(InputEventType::keyDown),
                                   [&](InputEventType, InputEvent& event) {
                                       note("older");
                                       return &event;
                                   });
    auto newer = stream_.createTap(
        QStringLiteral("Newer"),
        eventMaskBit(InputEventType::keyDown) | eventMaskBit(InputEventType::scrollWheel),
        [&](InputEventType type, InputEvent& event) {
            // The older tap asked for key presses alone, so the scroll is noted by this tap and no
            // other.
            note(type == InputEventType::scrollWheel ? "newer scroll" : "newer");
            // What the newer tap writes, the older one sees.
            event.setIntegerField(EventField::keyboardEventKeycode, key_code::z);
            return &event;
        });

    stream_.inject(key(key_code::a));
    // Waiting after each event keeps the list in one order. Otherwise the two taps, on threads of
    // their own, could note different events at the same time.
    ASSERT_TRUE(stream_.waitUntilDelivered());
    stream_.inject(scroll(-1));
    ASSERT_TRUE(stream_.waitUntilDelivered());

    EXPECT_EQ(seen, (QStringList{"newer", "older", "newer scroll"}));
    // The older tap returns the event untouched, so z in place of a shows that the newer tap's
    // change lasted through the chain. value(0) gives 0 for an empty list, so a lost event fails
    // the check without a crash.
    EXPECT_EQ(deliveredKeys().value(0), key_code::z);
}

TEST_F(EventStreamTest, WhereAnEventIsPostedDecidesWhichTapsSeeIt)
{
    std::atomic<int> seen{0};
    auto port = stream_.createTap(QStringLiteral("Tap"), eventMaskBit(InputEventType::keyDown),
                                  [&](InputEventType, InputEvent& event) {
                                      ++seen;
                                      return &event;
                                  });
    const struct {
        EventTapLocation location;
        // The count runs on from case to case: the first two events are seen and raise it to 2,
        // and the third leaves it there.
        int seenAfter;
    } cases[] = {
        {EventTapLocation::hid, 1},
        {EventTapLocation::session, 2},
        // After the session's taps.
        {EventTapLocation::annotatedSession, 2},
    };
    for (const auto& c : cases) {
        // Posting at the last location still delivers the event. It merely enters past the point
        // where the tap sits.
        stream_.post(key(key_code::k), c.location);
        ASSERT_TRUE(stream_.waitUntilDelivered());
        EXPECT_EQ(seen.load(), c.seenAfter) << int(c.location);
        EXPECT_EQ(stream_.deliveries().last().enteredAt, c.location);
    }
}

TEST_F(EventStreamTest, ACallbackThatOverrunsDisablesItsTapAndHearsOfIt)
{
    // Virtual time for the callbacks: the slow one moves it past the limit.
    std::atomic<std::int64_t> nanoseconds{0};
    // The stream measures callbacks with this clock, so the test needs no real delay, and a busy
    // machine can't cause a timeout by accident.
    stream_.setStopwatch([&] { return TimePoint(Duration(nanoseconds.load())); });
    stream_.setCallbackLimit(10ms);

    std::atomic<bool> slow{true};
    std::mutex mutex;
    std::vector<InputEventType> calls;
    auto port =
        stream_.createTap(QStringLiteral("Tap"), eventMaskBit(InputEventType::keyDown),
                          [&](InputEventType type, InputEvent& event) -> InputEvent* {
                              {
                                  // The lock covers the list alone and is released before the rest
                                  // of the callback runs.
                                  std::lock_guard lock(mutex);
                                  calls.push_back(type);
                              }
                              // This call is a notice and carries no key to pass on. Leaving early
                              // also keeps it from using up the slow flag or moving the clock.
                              if (type == InputEventType::tapDisabledByTimeout)
                                  return nullptr;
                              // exchange returns the old value, so the clock jumps for the first
                              // key alone: 11 ms against a limit of 10 ms. Later keys take no time
                              // at all.
                              if (slow.exchange(false))
                                  nanoseconds += std::chrono::nanoseconds(11ms).count();
                              // A rewrite, too late the first time.
                              event.setIntegerField(EventField::keyboardEventKeycode, key_code::z);
                              return &event;
                          });

    stream_.inject(key(key_code::a));
    ASSERT_TRUE(stream_.waitUntilDelivered());
    // The system did not wait: the event went on as it came.
    EXPECT_EQ(deliveredKeys(), QList<std::int64_t>{key_code::a});
    EXPECT_EQ(stream_.timeouts(), 1);
    // The callback hears of it; nobody enables the tap here, so it stays off.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        std::lock_guard lock(mutex);
        return calls.size() == 2;
    }));
    EXPECT_EQ(calls[1], InputEventType::tapDisabledByTimeout);
    EXPECT_FALSE(port->isEnabled());

    // While disabled, events pass the tap by.
    stream_.inject(key(key_code::b));
    ASSERT_TRUE(stream_.waitUntilDelivered());
    EXPECT_EQ(deliveredKeys(), (QList<std::int64_t>{key_code::a, key_code::b}));
    {
        std::lock_guard lock(mutex);
        // Still the first key and the notice: b went by without a call.
        EXPECT_EQ(calls.size(), 2u);
    }

    // Enabled again, the tap is back at work.
    port->setEnabled(true);
    stream_.inject(key(key_code::c));
    ASSERT_TRUE(stream_.waitUntilDelivered());
    // The clock stands still during this call, so the change to z is in time and counts.
    EXPECT_EQ(deliveredKeys().last(), key_code::z);
}

TEST_F(EventStreamTest, UserInputCanDisableTheTaps)
{
    std::atomic<int> notices{0};
    auto port = stream_.createTap(QStringLiteral("Tap"), eventMaskBit(InputEventType::keyDown),
                                  [&](InputEventType type, InputEvent& event) {
                                      if (type == InputEventType::tapDisabledByUserInput)
                                          ++notices;
                                      return &event;
                                  });
    stream_.disableTapsByUserInput();
    // The tap is off as soon as the call returns, but the notice reaches the callback on the tap's
    // thread, so the next line has to wait for it.
    EXPECT_FALSE(port->isEnabled());
    ASSERT_TRUE(testing_support::waitUntil([&] { return notices.load() == 1; }));
}

TEST_F(EventStreamTest, RefusedTapsAreNull)
{
    stream_.setTapsRefused(true);
    // The mask has each bit set, so the null result can't be blamed on a tap that asked for no
    // events.
    EXPECT_EQ(stream_.createTap(QStringLiteral("Tap"), ~EventMask{0},
                                [](InputEventType, InputEvent& event) { return &event; }),
              nullptr);
    EXPECT_EQ(stream_.tapCount(), 0);
}

// Removing a tap while events wait for it loses none of them and keeps their order.
TEST_F(EventStreamTest, EventsWaitingForARemovedTapGoOn)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool inCallback = false;
    bool released = false;
    auto port = stream_.createTap(QStringLiteral("Tap"), eventMaskBit(InputEventType::keyDown),
                                  [&](InputEventType, InputEvent& event) {
                                      std::unique_lock lock(mutex);
                                      inCallback = true;
                                      changed.notify_all();
                                      // Holds the first key inside the callback. The wait gives up
                                      // the mutex meanwhile, so the test can check inCallback and
                                      // the other thread can set released.
                                      changed.wait(lock, [&] { return released; });
                                      return &event;
                                  });
    stream_.inject(key(key_code::a));
    {
        std::unique_lock lock(mutex);
        // The next two keys must not be sent before the tap is busy with the first, or they might
        // not queue up behind it.
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return inCallback; }));
    }
    stream_.inject(key(key_code::b));
    stream_.inject(key(key_code::c));

    // The removal waits for the callback in progress; released once the tap left the chain.
    std::thread releaser([&] {
        // tapCount() falls to 0 while the removal is still waiting, which is the moment to let the
        // callback go. Releasing earlier could let the tap handle b and c in the usual way, and
        // the case would go untested.
        testing_support::waitUntil([&] { return stream_.tapCount() == 0; });
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    });
    // Blocks until the callback returns, which is why the release has to come from another thread.
    // Done from this one, it would never happen.
    port.reset();
    releaser.join();

    ASSERT_TRUE(stream_.waitUntilDelivered());
    // The first key comes back from the callback and the two waiting ones follow it, in the order
    // they were sent.
    EXPECT_EQ(deliveredKeys(), (QList<std::int64_t>{key_code::a, key_code::b, key_code::c}));
}

TEST_F(EventStreamTest, EventsMoveThePointerAndPressItsButtons)
{
    const struct {
        InputEventType type;
        int button;
        QPointF at;
        // A mask with one bit per button number: the left button is bit 0 and button 3 is bit 3,
        // so both together are 0b1001. Dragging leaves the mask as it is, and letting go of the
        // left button clears bit 0 and leaves 0b1000.
        std::uint32_t buttonsAfter;
    } steps[] = {
        {InputEventType::mouseMoved, 0, {10, 10}, 0},
        {InputEventType::leftMouseDown, 0, {11, 10}, 0b1},
        {InputEventType::otherMouseDown, 3, {12, 10}, 0b1001},
        {InputEventType::leftMouseDragged, 0, {20, 30}, 0b1001},
        {InputEventType::leftMouseUp, 0, {20, 30}, 0b1000},
        {InputEventType::otherMouseUp, 3, {21, 30}, 0},
    };
    for (const auto& step : steps) {
        stream_.inject(InputEvent::mouse(nullptr, step.type, step.at, step.button));
        // Checked without waiting for delivery: the pointer has already moved when inject()
        // returns.
        EXPECT_EQ(pointer_->location(), step.at) << int(step.type);
        EXPECT_EQ(pointer_->pressedButtons(), step.buttonsAfter) << int(step.type);
    }
    // Key events leave the pointer where it is.
    stream_.inject(key(key_code::a));
    EXPECT_EQ(pointer_->location(), QPointF(21, 30));
}

TEST(SimPointer, WarpsAndNestsCursorHides)
{
    SimPointer pointer;
    pointer.warp(QPointF(5, 6));
    EXPECT_EQ(pointer.location(), QPointF(5, 6));
    EXPECT_EQ(pointer.warpCount(), 1);

    // Hides are counted, so two of them need two shows. After the first show the cursor is still
    // hidden.
    pointer.hideCursor();
    pointer.hideCursor();
    pointer.showCursor();
    EXPECT_TRUE(pointer.isCursorHidden());
    pointer.showCursor();
    EXPECT_FALSE(pointer.isCursorHidden());
    // A show too many does not bank a later hide.
    pointer.showCursor();
    // The count stops at zero. If the extra show had taken it to -1, this hide would bring it to 0
    // and the cursor would stay visible.
    pointer.hideCursor();
    EXPECT_TRUE(pointer.isCursorHidden());

    EXPECT_TRUE(pointer.setsCursorInBackground());
    pointer.setCursorInBackgroundAvailable(false);
    EXPECT_FALSE(pointer.setsCursorInBackground());
    EXPECT_FALSE(pointer.cursorInBackground());
}

} // namespace
