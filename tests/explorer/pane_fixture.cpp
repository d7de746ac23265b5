/*
 * Opens panes on real files and keeps their background work in step with the test thread. A pane
 * reports an applied listing through listingApplied, so the waits connect to that signal and then
 * poll a flag or counter it sets. Gates hold background work back; the fixture keeps a reference
 * to each gate it makes, so its end can release them.
 */
#include "explorer/pane_fixture.h"

#include "platform/manual_scheduler.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace explorer_testing {

PaneTest::PaneTest() = default;

PaneTest::~PaneTest()
{
    // Gates come first: a task still blocked in Gate::wait would keep waitForDone in settle from
    // returning. The hooks go last, after the tasks have ended.
    for (const auto& gate : gates_)
        gate->open();
    settle();
    ArchiveListing::install(nullptr);
}

std::unique_ptr<PaneState> PaneTest::openPane(const QString& relative)
{
    std::unique_ptr<PaneState> pane;
    bool listed = false;
    pane = std::make_unique<PaneState>(path(relative));
    QObject::connect(pane.get(), &PaneState::listingApplied, pane.get(), [&] { listed = true; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return listed; }));
    QObject::disconnect(pane.get(), &PaneState::listingApplied, pane.get(), nullptr);
    return pane;
}

void PaneTest::waitForListing(PaneState& pane, const std::function<void()>& action)
{
    int applied = 0;
    const auto connection =
        QObject::connect(&pane, &PaneState::listingApplied, &pane, [&] { ++applied; });
    action();
    EXPECT_TRUE(testing_support::waitUntil([&] { return applied > 0; }));
    QObject::disconnect(connection);
}

void PaneTest::settle()
{
    // Tasks must finish before the events are sent, or results they post later would stay
    // undelivered.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QStringList PaneTest::names(const PaneState& pane)
{
    QStringList names;
    for (const FileItem& item : pane.displayedItems())
        names.append(item.name);
    return names;
}

void PaneTest::advance(double seconds)
{
    desktop().manualScheduler().advance(platform::seconds(seconds));
}

std::shared_ptr<Gate> PaneTest::makeGate()
{
    gates_.push_back(std::make_shared<Gate>());
    return gates_.back();
}

void Gate::open()
{
    std::lock_guard lock(lock_);
    isOpen_ = true;
    opened_.notify_all();
}

void Gate::wait()
{
    std::unique_lock lock(lock_);
    opened_.wait(lock, [this] { return isOpen_; });
}

} // namespace explorer_testing
