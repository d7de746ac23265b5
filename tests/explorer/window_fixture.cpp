/*
 * Gives window tests a clean start and end around the shared undo history and transfer queue, and
 * helpers that wait for asynchronous work or summarise the tabs.
 */
#include "explorer/window_fixture.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/fileops/transfer_queue.h"

namespace explorer_testing {

WindowTest::WindowTest()
{
    FileUndo::shared().clear();
}

WindowTest::~WindowTest()
{
    // The order matters: transfers end first, then undo work, then remaining results are
    // delivered. Clearing last removes whatever these steps recorded, so nothing leaks into the
    // next test.
    waitForTransfers();
    EXPECT_TRUE(testing_support::waitUntil([] { return !FileUndo::shared().isWorking(); }));
    settle();
    FileUndo::shared().clear();
}

std::unique_ptr<WindowState> WindowTest::openWindow(const QString& relative)
{
    auto state = std::make_unique<WindowState>(path(relative));
    waitListed(*state->activePane());
    return state;
}

void WindowTest::waitListed(PaneState& pane)
{
    // Generous: a folder of many thousand items lists slowly in a sanitizer build.
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !pane.isLoading(); }, std::chrono::seconds(60)));
}

void WindowTest::waitForTransfers()
{
    const TransferQueue& queue = TransferQueue::shared();
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !queue.running() && queue.waiting().isEmpty(); }));
    // An idle queue does not mean that its results have arrived, so these are let through as well.
    settle();
}

bool WindowTest::waitForNewestRow(const WindowState& state)
{
    // The emptiness test comes first because first() needs an element. A timeout gives false,
    // which the caller has to check.
    return testing_support::waitUntil([&] {
        return !state.transfers().isEmpty() &&
               state.transfers().first().status.value != TransferEntry::Status::running;
    });
}

QStringList WindowTest::tabFolders(const WindowState& state)
{
    QStringList folders;
    for (const auto& tab : state.tabs())
        folders.append(FileNames::nameOf(tab->activePane()->currentURL()));
    return folders;
}

qsizetype WindowTest::selectedIndex(const WindowState& state)
{
    for (qsizetype i = 0; i < state.tabs().size(); ++i) {
        if (state.tabs()[i]->id() == state.selectedTabID())
            return i;
    }
    // No tab carries the selected id.
    return -1;
}

} // namespace explorer_testing
