/*
 * Checks that reveals run one at a time on a queue of their own without holding the caller, and
 * that a failed or late one is logged. The fixture hooks the simulated workspace so that a reveal
 * blocks there until release() is called. Each test starts a reveal with show(), polls busy()
 * until it is over, then reads what the workspace or the log recorded. The hook runs off the
 * test's thread, so the state it shares with the test is guarded by a mutex.
 */
#include "platform/serial_queue.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"
#include "recorder/recording_reveal.h"
#include "support/test_support.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The simulated workspace's reveals held until the test lets them go.
class RecordingRevealTest : public testing_support::SimDesktopTest {
protected:
    RecordingRevealTest()
    {
        desktop().workspace().setRevealWait([this](const QString&) {
            std::unique_lock lock(mutex_);
            ++waiting_;
            onTheRevealsQueue_ = RecordingReveal::queue().isCurrent();
            changed_.notify_all();
            // The wait gives up the mutex while it blocks, so release() can take it. released_ is
            // never set back, so later reveals pass straight through.
            changed_.wait(lock, [this] { return released_; });
        });
    }
    ~RecordingRevealTest() override
    {
        // The order matters: a reveal still held would keep busy() true, and the hook uses this
        // fixture's members, so it is removed after the reveals are over.
        release();
        EXPECT_TRUE(testing_support::waitUntil([] { return !RecordingReveal::busy(); }));
        desktop().workspace().setRevealWait({});
    }
    void release()
    {
        const std::lock_guard guard(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool waitingForTheFileManager()
    {
        return testing_support::waitUntil([this] {
            const std::lock_guard guard(mutex_);
            return waiting_ > 0;
        });
    }

    std::mutex mutex_; // guards what follows
    std::condition_variable changed_;
    int waiting_ = 0;
    bool onTheRevealsQueue_ = false;
    bool released_ = false;
};

TEST_F(RecordingRevealTest, ASecondRevealIsRefusedWhileTheFirstRunsAndAcceptedAfter)
{
    // The caller is never held, even while the file manager takes its time.
    EXPECT_TRUE(RecordingReveal::show(QStringLiteral("/Movies/first.mov")));
    // onTheRevealsQueue_ is written inside the hook, so it means nothing until a reveal has got
    // there.
    ASSERT_TRUE(waitingForTheFileManager());
    EXPECT_TRUE(RecordingReveal::busy());
    EXPECT_FALSE(RecordingReveal::show(QStringLiteral("/Movies/second.mov")));
    {
        const std::lock_guard guard(mutex_);
        EXPECT_TRUE(onTheRevealsQueue_);
    }
    EXPECT_EQ(RecordingReveal::queue().label(), QStringLiteral("Tavelin.Recording.Reveal"));

    release();
    ASSERT_TRUE(testing_support::waitUntil([] { return !RecordingReveal::busy(); }));
    // The refused second path must not turn up later either: it was dropped, not queued.
    EXPECT_EQ(desktop().workspace().revealed(), QStringList{QStringLiteral("/Movies/first.mov")});

    EXPECT_TRUE(RecordingReveal::show(QStringLiteral("/Movies/third.mov")));
    ASSERT_TRUE(testing_support::waitUntil([] { return !RecordingReveal::busy(); }));
    EXPECT_EQ(desktop().workspace().revealed(),
              (QStringList{QStringLiteral("/Movies/first.mov"), QStringLiteral("/Movies/third.mov")}));
}

// What the file manager made of the reveal is logged in its own words: nothing when it showed
// the item, the item when nothing could show it, the wait when it never answered.
TEST_F(RecordingRevealTest, AFailedOrUnansweredRevealIsLoggedAsSuch)
{
    release();
    const struct {
        bool launches;
        bool late;
        const char* logged;
    } cases[] = {
        {true, false, nullptr},
        {false, false, "Recording: the video couldn't be shown in the file manager: /Movies/a.mov"},
        {true, true, "Recording: the file manager didn't show the video within 10 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged ? c.logged : "shown");
        desktop().workspace().setLaunchesSucceed(c.launches);
        desktop().workspace().setRevealsTimeOut(c.late);
        // The log grows from case to case. If it holds n errors before the second case, that case
        // adds one, and the third compares from n + 1 on.
        const qsizetype before = desktop().systemLog().errors().size();
        ASSERT_TRUE(RecordingReveal::show(QStringLiteral("/Movies/a.mov")));
        ASSERT_TRUE(testing_support::waitUntil([] { return !RecordingReveal::busy(); }));
        const QStringList errors = desktop().systemLog().errors().mid(before);
        EXPECT_EQ(errors, c.logged ? QStringList{QString::fromUtf8(c.logged)} : QStringList());
    }
    desktop().workspace().setLaunchesSucceed(true);
    desktop().workspace().setRevealsTimeOut(false);
}

} // namespace
