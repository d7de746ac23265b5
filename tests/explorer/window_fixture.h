#pragma once

#include "explorer/pane_fixture.h"
#include "explorer/window/window_state.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace explorer_testing {

// A test of window states over real files: a fresh undo history, and at its end no transfer
// of the explorer's queue or undo still running.
class WindowTest : public PaneTest {
protected:
    WindowTest();
    ~WindowTest() override;

    // A window state at a folder (relative to the test's files), its pane listed.
    std::unique_ptr<WindowState> openWindow(const QString& relative = QString());
    // Waits until a pane made by a command has its first listing.
    static void waitListed(PaneState& pane);
    // Waits until the explorer's transfer queue has nothing left and every result arrived.
    void waitForTransfers();
    // Waits until the newest row of the window has left the running state.
    static bool waitForNewestRow(const WindowState& state);
    // The last names of the tabs' active panes' folders, in tab order.
    static QStringList tabFolders(const WindowState& state);
    // The index of the selected tab.
    static qsizetype selectedIndex(const WindowState& state);
};

} // namespace explorer_testing
