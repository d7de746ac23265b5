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
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
    }
    ~RecordingRevealTest() override
    {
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
    bool released_ = false;
};

TEST_F(RecordingRevealTest, ASecondRevealIsRefusedWhileTheFirstRunsAndAcceptedAfter)
{
    // The caller is never held, even while the file manager takes its time.
    EXPECT_TRUE(RecordingReveal::show(QStringLiteral("/Movies/first.mov")));
    ASSERT_TRUE(waitingForTheFileManager());
    EXPECT_TRUE(RecordingReveal::busy());
    EXPECT_FALSE(RecordingReveal::show(QStringLiteral("/Movies/second.mov")));

    release();
    ASSERT_TRUE(testing_support::waitUntil([] { return !RecordingReveal::busy(); }));
    EXPECT_EQ(desktop().workspace().revealed(), QStringList{QStringLiteral("/Movies/first.mov")});

    EXPECT_TRUE(RecordingReveal::show(QStringLiteral("/Movies/third.mov")));
    ASSERT_TRUE(testing_support::waitUntil([] { return !RecordingReveal::busy(); }));
    EXPECT_EQ(desktop().workspace().revealed(),
              (QStringList{QStringLiteral("/Movies/first.mov"), QStringLiteral("/Movies/third.mov")}));
}

} // namespace
