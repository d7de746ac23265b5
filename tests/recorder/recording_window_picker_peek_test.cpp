// The window picker's peek on the manual clock: which tiles show a peek, a late leave, and a
// clicked window brought forward with the panel taken away, chosen 0.3 s later.
#include "recorder/recording_window_picker_peek.h"

#include "platform/clock.h"
#include "platform/manual_scheduler.h"

#include <gtest/gtest.h>

namespace {

// Stands in for everything around the picker and writes each call into one log, so the tests can
// check the order as well as the calls. The services capture `this`, so a desk has to outlive the
// peek made from them; every test declares it first.
class PeekDesk {
public:
    PeekDesk() : scheduler(clock) {}

    RecordingWindowPickerPeek::Services services()
    {
        RecordingWindowPickerPeek::Services s;
        s.peek.began = [this](const RecordingPeekItem& item) { log.append("began " + item.id); };
        s.peek.ended = [this](const RecordingPeekItem& item) { log.append("ended " + item.id); };
        s.peek.hide = [this] { log.append(QStringLiteral("hide")); };
        s.focus = [this](const RecordingPeekItem& item) {
            log.append("focus " + item.id);
            focused.append(item);
        };
        s.hidePicker = [this] { log.append(QStringLiteral("hide picker")); };
        s.choose = [this](const RecordingWindowChoice& choice) {
            log.append(QStringLiteral("choose capture-%1").arg(choice.id));
        };
        // Reads `idle` at the time of the call, so it follows later changes of the field.
        s.allowed = [this] { return idle; };
        // `value` gives an empty string while the log is empty, where indexing would be out of
        // range.
        s.screenChanged = [this] { refreshedAfter.append(log.value(log.size() - 1)); };
        s.scheduler = &scheduler;
        // The process and the program that count as our own: windows of process 50 or of this
        // bundle are not peeked.
        s.ownPID = 50;
        s.ownBundleID = QStringLiteral("app.tavelin");
        return s;
    }

    // Declared before the scheduler, which is constructed with it.
    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    bool idle = true;
    QStringList log;
    // The last step of the log each time the screen changed.
    QStringList refreshedAfter;
    QList<RecordingPeekItem> focused;
};

RecordingWindowChoice peekWindow(quint32 id, qint32 pid, const QString& bundle = {})
{
    RecordingWindowChoice choice;
    choice.id = id;
    choice.pid = pid;
    choice.title = QStringLiteral("Doc %1").arg(id);
    choice.appName = QStringLiteral("Writer");
    choice.bundleID = bundle.isEmpty() ? QStringLiteral("org.example.writer") : bundle;
    choice.frame = {10, 20, 300, 200};
    return choice;
}

TEST(RecordingWindowPickerPeekTest, OnlyOtherProgramsWindowsArePeekedWhileTheRecorderIsIdle)
{
    struct Case {
        const char* what;
        RecordingWindowChoice choice;
        bool idle;
        bool peeked;
    };
    // Process 71 is not our own process, yet its bundle is, so the window is refused by the second
    // check. The first two cases differ only in `idle`.
    for (const Case& c : {Case{"another program's window", peekWindow(1, 70), true, true},
                          Case{"while a recording runs", peekWindow(1, 70), false, false},
                          Case{"this process's window", peekWindow(2, 50), true, false},
                          Case{"another process of this program",
                               peekWindow(3, 71, QStringLiteral("app.tavelin")), true, false}}) {
        PeekDesk desk;
        desk.idle = c.idle;
        RecordingWindowPickerPeek peek(desk.services());
        peek.hover(c.choice, true, {}, {});
        EXPECT_EQ(peek.shown().has_value(), c.peeked) << c.what;
        EXPECT_EQ(desk.log.size(), c.peeked ? 1 : 0) << c.what;
    }
}

TEST(RecordingWindowPickerPeekTest, ALateLeaveOfAReplacedTileKeepsTheNewPeek)
{
    PeekDesk desk;
    RecordingWindowPickerPeek peek(desk.services());
    peek.hover(peekWindow(1, 70), true, {}, {});
    // The new tile replaces the first peek directly: no "ended capture-1" appears in the log
    // below.
    peek.hover(peekWindow(2, 70), true, {}, {});
    // Pointer events of neighbouring tiles can arrive in this order. A leave counts only if it
    // names the window that is shown.
    peek.hover(peekWindow(1, 70), false, {}, {});
    EXPECT_EQ(peek.shown(), 2u);
    peek.hover(peekWindow(2, 70), false, {}, {});
    EXPECT_FALSE(peek.shown());
    EXPECT_EQ(desk.log, (QStringList{"began capture-1", "began capture-2", "ended capture-2"}));
}

TEST(RecordingWindowPickerPeekTest, AClickedWindowComesForwardAndBecomesTheTargetLater)
{
    PeekDesk desk;
    RecordingWindowPickerPeek peek(desk.services());
    RecordingWindowChoice untitled = peekWindow(9, 70);
    untitled.title.clear();
    QImage icon(8, 8, QImage::Format_RGB32);
    peek.hover(untitled, true, icon, {});
    peek.pick(untitled, icon, {});
    // The peek goes first, then the window is brought forward, then the panel is taken away. The
    // choice is missing here because it waits on the scheduler.
    EXPECT_EQ(desk.log, (QStringList{"began capture-9", "hide", "focus capture-9", "hide picker"}));
    ASSERT_EQ(desk.focused.size(), 1);
    // The peek and the focus get the application's name for a window without a title.
    EXPECT_EQ(desk.focused[0].title, QStringLiteral("Writer"));
    EXPECT_EQ(desk.focused[0].bounds, QRectF(10, 20, 300, 200));
    EXPECT_EQ(desk.focused[0].icon.size(), QSize(8, 8));

    // One millisecond short of the delay nothing more has happened; the next one makes the choice
    // due.
    desk.scheduler.advance(std::chrono::milliseconds(299));
    EXPECT_EQ(desk.log.size(), 4);
    desk.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(desk.log.last(), QStringLiteral("choose capture-9"));
}

TEST(RecordingWindowPickerPeekTest, ThisProgramsWindowIsHandedToTheChoiceAtOnce)
{
    PeekDesk desk;
    RecordingWindowPickerPeek peek(desk.services());
    peek.pick(peekWindow(4, 50), {}, {});
    // A window of our own process is neither focused nor waited for, and hiding the picker is left
    // out as well. The peek is hidden even though none was shown.
    EXPECT_EQ(desk.log, (QStringList{"hide", "choose capture-4"}));
    EXPECT_EQ(desk.scheduler.pendingCount(), 0u);
}

// Each peek that comes or goes, and the picker going, has the camera bubble decide again; a
// hover that peeks nothing and a late leave change nothing on screen.
TEST(RecordingWindowPickerPeekTest, WhatChangesOnScreenHasTheBubbleDecideAgain)
{
    PeekDesk desk;
    RecordingWindowPickerPeek peek(desk.services());
    peek.hover(peekWindow(1, 70), true, {}, {});
    // Belongs to process 50, so it is not peeked and must add no entry to `refreshedAfter`.
    peek.hover(peekWindow(2, 50), true, {}, {});
    peek.hover(peekWindow(2, 70), true, {}, {});
    peek.hover(peekWindow(1, 70), false, {}, {});
    peek.hover(peekWindow(2, 70), false, {}, {});
    peek.hover(peekWindow(3, 70), true, {}, {});
    peek.pick(peekWindow(3, 70), {}, {});
    // Each entry is the log's last step when the screen was said to have changed, so the call has
    // to follow the step it reports. "focus capture-3" is missing, as bringing the window forward
    // makes no such call.
    EXPECT_EQ(desk.refreshedAfter, (QStringList{"began capture-1", "began capture-2",
                                                "ended capture-2", "began capture-3", "hide",
                                                "hide picker"}));
    // Uses the class's own delay, so this test keeps working if the time changes. The choice then
    // runs without a seventh entry.
    desk.scheduler.advance(RecordingWindowPickerPeek::chooseDelay);
    EXPECT_EQ(desk.refreshedAfter.size(), 6) << "the choice refreshes through the flow";
}

} // namespace
