/*
 * Feeds key presses straight to PaneKeyboard and checks whether the key was taken and what it did.
 * Commands land as text in a log, which is compared with the expected calls, while moves through
 * history and the folder tree are read back from the pane itself. The fixture opens a window on a
 * small folder tree before each test and works on its active pane.
 */
#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/view_fixture.h"
#include "explorer/views/pane_keyboard.h"

#include <QKeyEvent>

using namespace explorer_testing;

namespace {

class PaneKeyboardTest : public ViewTest {
protected:
    void SetUp() override
    {
        makeFile("keys/a.txt");
        makeFile("keys/b.txt");
        makeFile("keys/folder/inner/deep.txt");
        makeFile("keys/folder/child.txt");
        makeFolder("other");
        state_ = openWindow("keys");
        pane_ = state_->activePane();
    }

    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A new PaneKeyboard is built for each press, so nothing it might hold carries over to the
        // next key; what lasts between presses is in the pane, the window and the log.
        const PaneKeyboard keyboard(pane_, *state_, recording(log_),
                                    [this] { log_.calls.append("switch"); });
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return keyboard.handle(event);
    }
    QString url(const QString& name) const { return path("keys/" + name); }

    std::unique_ptr<WindowState> state_;
    std::shared_ptr<PaneState> pane_;
    CommandLog log_;
};

TEST_F(PaneKeyboardTest, KeysCallTheWindowsCommands)
{
    // Two files are selected so that the open command shows it gets the whole selection, as "open
    // a.txt,b.txt".
    pane_->setSelection({url("a.txt"), url("b.txt")});
    // Backspace follows this setting: with trash it logs "trash", while the history test sets
    // navigateBack and the same key goes back.
    AppSettings::shared().setDeleteKeyBehavior(DeleteKeyAction::trash);
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        QStringList calls;
    } cases[] = {
        {"space previews", Qt::Key_Space, Qt::NoModifier, true, {"quickLook"}},
        {"shift-space previews too", Qt::Key_Space, Qt::ShiftModifier, true, {"quickLook"}},
        {"return opens the selection", Qt::Key_Return, Qt::NoModifier, true, {"open a.txt,b.txt"}},
        {"ctrl-return opens", Qt::Key_Return, Qt::ControlModifier, true, {"open a.txt,b.txt"}},
        {"alt-return shows properties", Qt::Key_Return, Qt::AltModifier, true, {"properties"}},
        {"alt-shift-return opens",
         Qt::Key_Return,
         Qt::AltModifier | Qt::ShiftModifier,
         true,
         {"open a.txt,b.txt"}},
        {"tab in one pane is not taken", Qt::Key_Tab, Qt::NoModifier, false, {}},
        {"backspace trashes when asked", Qt::Key_Backspace, Qt::NoModifier, true, {"trash"}},
        {"shift-backspace is not taken", Qt::Key_Backspace, Qt::ShiftModifier, false, {}},
        {"delete trashes", Qt::Key_Delete, Qt::NoModifier, true, {"trash"}},
        {"shift-delete asks", Qt::Key_Delete, Qt::ShiftModifier, true, {"delete"}},
        {"ctrl-shift-delete asks",
         Qt::Key_Delete,
         Qt::ShiftModifier | Qt::ControlModifier,
         true,
         {"delete"}},
        {"down is never taken", Qt::Key_Down, Qt::NoModifier, false, {}},
        {"a letter is not taken", Qt::Key_A, Qt::NoModifier, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, so it is emptied first; otherwise calls of an earlier key would
        // count against this one.
        log_.calls.clear();
        EXPECT_EQ(key(c.key, c.modifiers), c.handled);
        EXPECT_EQ(log_.calls, c.calls);
    }
}

TEST_F(PaneKeyboardTest, AnOpenInlineRenameTakesEveryKey)
{
    pane_->setSelection({url("a.txt")});
    state_->setRenameInline(true);
    state_->setRenameTarget(url("a.txt"));
    for (int pressed :
         {int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Tab), int(Qt::Key_Backspace),
          int(Qt::Key_Delete), int(Qt::Key_Left), int(Qt::Key_Right)}) {
        SCOPED_TRACE(pressed);
        EXPECT_FALSE(key(pressed));
    }
    EXPECT_TRUE(log_.calls.isEmpty());
}

TEST_F(PaneKeyboardTest, TabSwitchesPanesOfATwoPaneTab)
{
    // The second pane is what makes Tab count: with one pane the table above expects the key not
    // to be taken.
    state_->currentTab().toggleDualPane();
    EXPECT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(log_.calls, QStringList{"switch"});
}

TEST_F(PaneKeyboardTest, BackspaceAndAltArrowsMoveThroughHistory)
{
    AppSettings::shared().setDeleteKeyBehavior(DeleteKeyAction::navigateBack);
    // One move gives the history something to walk: keys lies behind, other is shown. Backspace
    // returns to keys, Alt+Right goes to other, Alt+Left back to keys, and Alt+Up to the folder
    // that holds keys.
    waitForListing(*pane_, [&] { pane_->navigate(path("other")); });
    EXPECT_TRUE(key(Qt::Key_Backspace));
    EXPECT_EQ(pane_->currentURL(), path("keys"));
    EXPECT_TRUE(key(Qt::Key_Right, Qt::AltModifier));
    EXPECT_EQ(pane_->currentURL(), path("other"));
    EXPECT_TRUE(key(Qt::Key_Left, Qt::AltModifier));
    EXPECT_EQ(pane_->currentURL(), path("keys"));
    EXPECT_TRUE(key(Qt::Key_Up, Qt::AltModifier));
    EXPECT_EQ(pane_->currentURL(), files());
    EXPECT_FALSE(key(Qt::Key_Up));
    EXPECT_TRUE(log_.calls.isEmpty());
}

TEST_F(PaneKeyboardTest, RightAndLeftExpandAndCollapseInTheDetailsView)
{
    pane_->setViewMode(ViewMode::list);
    // Gives the row's URL, or an empty string while the name is not listed, which is what the wait
    // for child.txt polls.
    const auto item = [&](const QString& name) {
        for (const FileItem& row : pane_->displayedItems()) {
            if (row.name == name)
                return row.url;
        }
        return QString();
    };
    pane_->setSelection({url("a.txt")});
    EXPECT_FALSE(key(Qt::Key_Right)); // a file
    EXPECT_TRUE(key(Qt::Key_Left));   // a top-level row: taken, nothing happens
    EXPECT_EQ(pane_->selection(), QSet<QString>{url("a.txt")});

    pane_->setSelection({url("folder")});
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_TRUE(pane_->expanded().contains(url("folder")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !item("child.txt").isEmpty(); }));
    EXPECT_TRUE(key(Qt::Key_Right)); // already expanded: still taken
    // Left works in two steps: from child.txt it selects the parent row, folder, and pressed again
    // on that expanded folder it collapses it.
    pane_->setSelection({item("child.txt")});
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(pane_->selection(), QSet<QString>{url("folder")});
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_FALSE(pane_->expanded().contains(url("folder")));

    // Two selected rows give no single row to expand or collapse, so neither arrow is taken.
    pane_->setSelection({url("a.txt"), url("b.txt")});
    EXPECT_FALSE(key(Qt::Key_Left));
    EXPECT_FALSE(key(Qt::Key_Right));
    // In the icon view Right on a folder is not taken, though the same selection was taken in the
    // list.
    pane_->setViewMode(ViewMode::icons);
    pane_->setSelection({url("folder")});
    EXPECT_FALSE(key(Qt::Key_Right));
}

} // namespace
