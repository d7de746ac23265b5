/*
 * Gives the command tests helpers that select items by name and wait for what a command does in
 * the background. It also empties the shared file basket around each test and the cut marks after
 * it, since both outlive a window.
 */
#include "explorer/command_fixture.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/panes/cut_items.h"
#include "explorer/window/file_basket.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

namespace explorer_testing {

const QString CommandTest::readOnly =
    QStringLiteral("Archives are read-only. Use Extract to get the files out first.");

CommandTest::CommandTest()
{
    FileBasket::shared().setItems({});
}

CommandTest::~CommandTest()
{
    // Must come first: a result still on its way could otherwise reach the basket or the cut marks
    // after they were emptied.
    settle();
    FileBasket::shared().setItems({});
    CutItems::shared().setUrls({});
}

void CommandTest::select(const WindowState& state, const QStringList& names)
{
    // Replaces the whole selection; an empty list of names clears it.
    PaneState& pane = *state.activePane();
    QSet<QString> selection;
    for (const QString& name : names)
        selection.insert(FileNames::child(pane.currentURL(), name));
    pane.setSelection(selection);
}

bool CommandTest::waitSelected(const WindowState& state, const QStringList& relatives)
{
    const QStringList wanted = paths(relatives);
    const bool selected =
        testing_support::waitUntil([&] { return state.activePane()->selectedURLs() == wanted; });
    // On a timeout the actual selection goes into the failure, since the result alone does not
    // show it.
    if (!selected) {
        ADD_FAILURE() << "selected: "
                      << state.activePane()->selectedURLs().join(QLatin1Char(',')).toStdString();
    }
    return selected;
}

void CommandTest::waitIdle(const WindowState& state)
{
    EXPECT_TRUE(testing_support::waitUntil([&] { return !state.busyMessage(); }));
    settle();
}

std::optional<QString> CommandTest::waitAlert(const WindowState& state)
{
    testing_support::waitUntil([&] { return state.errorMessage().has_value(); });
    // Empty if no alert came in time, so the caller's comparison with a text fails.
    return state.errorMessage();
}

std::optional<QString> CommandTest::undoName()
{
    return FileUndo::shared().undoName();
}

QStringList CommandTest::paths(const QStringList& relatives) const
{
    QStringList all;
    for (const QString& relative : relatives)
        all.append(path(relative));
    return all;
}

} // namespace explorer_testing
