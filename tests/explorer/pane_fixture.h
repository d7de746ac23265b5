#pragma once

#include "explorer/explorer_fixture.h"
#include "explorer/panes/archive_listing.h"
#include "explorer/panes/pane_state.h"

#include <QObject>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace explorer_testing {

// A test of panes over real files: it waits for their listings and searches, and leaves no
// background work running. Archive hooks a test installs are taken away at its end.
class PaneTest : public ExplorerTest {
protected:
    PaneTest();
    ~PaneTest() override;

    // A pane on a folder (relative to the test's files), once its first listing is applied.
    std::unique_ptr<PaneState> openPane(const QString& relative = QString());
    // Waits for the pane's next applied listing or search after `action`.
    void waitForListing(PaneState& pane, const std::function<void()>& action);
    // Lets every background task end and its result reach the main thread.
    void settle();
    // The names of the rows, in order.
    static QStringList names(const PaneState& pane);
    // Moves virtual time on.
    void advance(double seconds);
    // A closed gate that the test's end opens if the test did not.
    std::shared_ptr<class Gate> makeGate();

private:
    std::vector<std::shared_ptr<Gate>> gates_;
};

// Counts the emissions of one signal while it lives.
class SignalCount {
public:
    template <typename Sender, typename Signal>
    SignalCount(const Sender* sender, Signal signal)
        : connection_(QObject::connect(sender, signal, [this] { ++count_; }))
    {}
    ~SignalCount() { QObject::disconnect(connection_); }
    SignalCount(const SignalCount&) = delete;
    SignalCount& operator=(const SignalCount&) = delete;

    int count() const { return count_; }

private:
    int count_ = 0;
    QMetaObject::Connection connection_;
};

// A latch for background work: `wait` blocks until `open`.
class Gate {
public:
    void open();
    void wait();

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool isOpen_ = false;
};

} // namespace explorer_testing
