#include "platform/background_work.h"
#include "platform/serial_queue.h"
#include "support/test_support.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::BackgroundWork::Deadline;

Deadline in(std::chrono::milliseconds wait)
{
    return std::chrono::steady_clock::now() + wait;
}

// One piece of work of one kind, held at a gate until it is opened. It holds `held` until it
// has run.
struct Gated {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> done = false;
    std::shared_ptr<int> held = std::make_shared<int>(0);

    std::function<void()> work()
    {
        return [this, opened = opened, held = held] {
            opened.wait();
            done = true;
        };
    }
    void open() { gate.set_value(); }
};

// What the program's end waits for, each kind given its work in its own way.
struct Kind {
    const char* name;
    // Gives `work` to the kind's own runner, which the returned handle keeps alive.
    std::function<std::shared_ptr<void>(std::function<void()> work)> give;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all{
        {"Test.Thread",
         [](std::function<void()> work) {
             platform::BackgroundWork::start(QStringLiteral("Test.Thread"), std::move(work));
             return std::shared_ptr<void>();
         }},
        {"Test.Adopted",
         [](std::function<void()> work) {
             auto ended = std::make_shared<std::promise<void>>();
             std::shared_future<void> end = ended->get_future().share();
             std::thread thread([work = std::move(work), ended]() mutable {
                 work();
                 work = nullptr;
                 ended->set_value();
             });
             platform::BackgroundWork::adopt(QStringLiteral("Test.Adopted"), std::move(thread),
                                             [end](Deadline deadline) {
                                                 return end.wait_until(deadline) ==
                                                        std::future_status::ready;
                                             });
             return std::shared_ptr<void>();
         }},
        {"Test.Queue",
         [](std::function<void()> work) {
             auto queue = std::make_shared<platform::SerialQueue>(QStringLiteral("Test.Queue"));
             queue->async(std::move(work));
             return std::shared_ptr<void>(queue);
         }},
        {"Test.Pool",
         [](std::function<void()> work) {
             struct Pool {
                 QThreadPool pool;
                 platform::BackgroundWork::Enlisted enlisted =
                     platform::BackgroundWork::enlist(QStringLiteral("Test.Pool"), pool);
             };
             auto pool = std::make_shared<Pool>();
             pool->pool.start(std::move(work));
             return std::shared_ptr<void>(pool);
         }},
        {"Qt's global thread pool",
         [](std::function<void()> work) {
             QThreadPool::globalInstance()->start(std::move(work));
             return std::shared_ptr<void>();
         }},
    };
    return all;
}

// The end waits for work of every kind that is still going as it begins, and once it returns
// the work has ended, what it held let go (a thread is joined).
TEST(BackgroundWork, TheEndWaitsForEveryKindOfWorkStillGoing)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Gated gated;
        // Waited for before the work: the end opens the gate only once it has begun.
        std::atomic<bool> endBegan = false;
        const platform::BackgroundWork::Enlisted first =
            platform::BackgroundWork::enlist(QStringLiteral("Test.First"), [&](Deadline) {
                if (!endBegan.exchange(true))
                    gated.open();
                return true;
            });
        const std::weak_ptr<int> held = gated.held;
        const std::shared_ptr<void> runner = kind.give(gated.work());
        gated.held.reset();
        EXPECT_TRUE(platform::BackgroundWork::waitForAll(in(10s)));
        EXPECT_TRUE(endBegan);
        EXPECT_TRUE(gated.done);
        EXPECT_TRUE(held.expired());
        // Nothing is left to wait for.
        EXPECT_TRUE(platform::BackgroundWork::waitForAll(in(0ms)));
    }
}

// Work that does not end by the deadline is written to the log by its name, once, and the end
// goes on without it.
TEST(BackgroundWork, WorkThatDoesNotEndInTimeIsLoggedAndLetGo)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Gated gated;
        const std::shared_ptr<void> runner = kind.give(gated.work());
        testing_support::QtWarningsSeen warnings;
        EXPECT_FALSE(platform::BackgroundWork::waitForAll(in(20ms)));
        const QString line =
            QLatin1String(kind.name) + QStringLiteral(": still working as the program ends; not waited for");
        EXPECT_EQ(warnings.lines().count(line), 1) << warnings.lines().join(u'\n').toStdString();
        EXPECT_FALSE(gated.done);
        gated.open();
        EXPECT_TRUE(testing_support::waitUntil([&] { return bool(gated.done); }));
        // A queue or a pool stays known while it lives; a thread let go is not waited for again.
        EXPECT_TRUE(platform::BackgroundWork::waitForAll(in(10s)));
    }
}

// The threads that have ended are joined as new ones start, so a long run keeps none of them,
// and a queue destroyed after its work is no longer waited for.
TEST(BackgroundWork, EndedThreadsAndDestroyedQueuesAreNotKept)
{
    std::atomic<int> ran = 0;
    for (int i = 0; i < 100; ++i)
        platform::BackgroundWork::start(QStringLiteral("Test.Short"), [&] { ++ran; });
    {
        platform::SerialQueue queue(QStringLiteral("Test.Gone"));
        queue.async([&] { ++ran; });
    }
    EXPECT_TRUE(platform::BackgroundWork::waitForAll(in(10s)));
    EXPECT_EQ(ran, 101);
}

} // namespace
