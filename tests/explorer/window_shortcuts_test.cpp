/*
 * Checks which keys and mouse buttons an explorer window takes for itself and which it leaves to
 * its widgets. Most tests call the static keyPressed and mousePressed and read the returned bool
 * as "taken"; two install a WindowShortcuts object as an event filter on the application and send
 * events to widgets instead. Most of them start from openInner, whose short history lets the name
 * of the shown folder tell whether the pane moved. A call that should change the folder runs
 * inside waitForListing, so the check after it sees the new listing.
 */
#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/views/sidebar_view.h"
#include "explorer/window_fixture.h"
#include "explorer/window_shortcuts.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

using namespace explorer_testing;

namespace {

// The two folder names are the measure in these tests: "inner" means the pane stayed or came
// forward again, "a" means it went back or up.
class WindowShortcutsTest : public WindowTest {
protected:
    // A shown window at "a/inner", having come from "a".
    std::unique_ptr<ExplorerMainWindow> openInner()
    {
        // The inner folder stays empty and the only file lies in "a", so a test that needs
        // something to select has to go back first.
        makeFolder("a/inner");
        makeFile("a/note.txt");
        auto window = std::make_unique<ExplorerMainWindow>(WindowSeed{.path = path("a")});
        PaneState& pane = *window->state().activePane();
        // The first listing is waited for before navigating on, so the listing awaited next is the
        // one of "a/inner".
        waitListed(pane);
        waitForListing(pane, [&] { pane.navigate(path("a/inner")); });
        // Shown, because the tests go on to check visibility and to give the focus to widgets
        // inside the window.
        window->show();
        return window;
    }
    static QString shown(const ExplorerMainWindow& window)
    {
        // Takes the last part of the path, so ".../a/inner" gives "inner". Tests compare this
        // instead of full paths, which differ with the folder the test runs in.
        return QFileInfo(window.state().activePane()->currentURL()).fileName();
    }
};

TEST_F(WindowShortcutsTest, BackspaceGoesBackUnlessModifiedTypingOrAskedToTrash)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool typing;
        DeleteKeyAction::Value action;
        bool taken;
        // Left out of a row, this copies `taken`, which works because members are initialised in
        // order of declaration and `taken` stands before it. Only the Trash row spells it out: the
        // key is taken there, yet the pane stays at "inner".
        bool back = taken;
    } cases[] = {
        {"Backspace goes back", Qt::NoModifier, false, DeleteKeyAction::navigateBack, true},
        {"a keypad Backspace too", Qt::KeypadModifier, false, DeleteKeyAction::navigateBack, true},
        {"Shift passes", Qt::ShiftModifier, false, DeleteKeyAction::navigateBack, false},
        {"Alt passes", Qt::AltModifier, false, DeleteKeyAction::navigateBack, false},
        {"Ctrl passes", Qt::ControlModifier, false, DeleteKeyAction::navigateBack, false},
        {"a text field keeps it", Qt::NoModifier, true, DeleteKeyAction::navigateBack, false},
        {"the Trash setting trashes instead", Qt::NoModifier, false, DeleteKeyAction::trash, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each turn, since the settings object is shared and would otherwise carry the
        // behaviour of the row before into this one.
        AppSettings::shared().setDeleteKeyBehavior(c.action);
        const auto window = openInner();
        // The command bar is the parent and so owns the field. It exists in every row, but only a
        // typing row shows it and gives it the focus; its mere presence must not hold the key
        // back.
        auto* field = new QLineEdit(window->commandBar());
        if (c.typing) {
            field->show();
            field->setFocus();
            // keyPressed is given no target widget, only the window, so the focus has to be in the
            // field before the call. If it is not, the row would test something else, and the
            // assertion ends the test.
            ASSERT_EQ(window->focusWidget(), field);
        }
        PaneState& pane = *window->state().activePane();
        // Only a row that goes back brings a new listing to wait for. The Trash row is taken
        // without moving the pane, so it belongs in the other branch with the keys that are passed
        // on.
        if (c.taken && c.back) {
            waitForListing(pane, [&] {
                EXPECT_TRUE(
                    WindowShortcuts::keyPressed(window.get(), Qt::Key_Backspace, c.modifiers));
            });
        } else {
            EXPECT_EQ(WindowShortcuts::keyPressed(window.get(), Qt::Key_Backspace, c.modifiers),
                      c.taken);
        }
        EXPECT_EQ(shown(*window), c.back ? "a" : "inner");
        settle();
    }
}

TEST_F(WindowShortcutsTest, CtrlWClosesTheSelectedTabWhileThereAreOthers)
{
    const auto window = openInner();
    WindowState& state = window->state();
    // With a single tab the key is refused and the window stays. Closing the sole tab through
    // WindowState::closeTab would close the window instead, so the shortcut has to check the
    // number of tabs first.
    EXPECT_FALSE(WindowShortcuts::keyPressed(window.get(), Qt::Key_W, Qt::ControlModifier));
    EXPECT_EQ(state.tabs().size(), 1);
    EXPECT_TRUE(window->isVisible());

    // The new tab is placed after the selected one and becomes the selected one: the tabs are now
    // "inner" and "a", with "a" chosen.
    state.newTab(path("a"));
    waitListed(*state.activePane());
    // Two tabs are open now, so a refusal can only come from the modifiers: Ctrl must be held, and
    // neither Shift nor Alt with it. The last value is converted by hand because the elements of a
    // braced list in a range-for must share one type.
    for (const Qt::KeyboardModifiers others :
         {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier,
          Qt::KeyboardModifiers(Qt::NoModifier)}) {
        EXPECT_FALSE(WindowShortcuts::keyPressed(window.get(), Qt::Key_W, others));
        EXPECT_EQ(state.tabs().size(), 2);
    }
    EXPECT_TRUE(WindowShortcuts::keyPressed(window.get(), Qt::Key_W, Qt::ControlModifier));
    // The selected tab "a" went, and the one opened first is left.
    EXPECT_EQ(tabFolders(state), QStringList({"inner"}));
}

TEST_F(WindowShortcutsTest, CtrlZUndoesAndRedoesOutsideTextFields)
{
    const auto window = openInner();
    // No file operation was started in this test, yet both keys are taken. The result says that
    // the shortcut applies here, not that something was undone or redone.
    EXPECT_TRUE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Z,
                                            Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Z,
                                             Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Z, Qt::NoModifier));
    auto* field = new QLineEdit(window->commandBar());
    field->show();
    field->setFocus();
    // With the focus in a line edit the key is passed on, which leaves Ctrl+Z to the field's own
    // undo of typed text.
    EXPECT_FALSE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Z, Qt::ControlModifier));
    settle();
}

// A sheet keeps Backspace and Ctrl+Z from its own window only; Ctrl+W is not held back.
TEST_F(WindowShortcutsTest, ASheetHoldsBackTheKeysOfItsOwnWindowOnly)
{
    // Both windows show the same folder, but each has its own state and history, so one can go
    // back while the other stays.
    const auto covered = openInner();
    const auto other = openInner();
    auto* sheet = new QDialog(covered.get());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Window modality blocks the parent window of the dialog and leaves the other windows of the
    // application usable, which is the difference tested here.
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    EXPECT_FALSE(WindowShortcuts::keyPressed(covered.get(), Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_FALSE(WindowShortcuts::keyPressed(covered.get(), Qt::Key_Z, Qt::ControlModifier));
    // The covered window could have gone back to "a"; that it still shows "inner" confirms that
    // the refused Backspace also did nothing.
    EXPECT_EQ(shown(*covered), "inner");
    PaneState& pane = *other->state().activePane();
    waitForListing(pane, [&] {
        EXPECT_TRUE(WindowShortcuts::keyPressed(other.get(), Qt::Key_Backspace, Qt::NoModifier));
    });
    EXPECT_EQ(shown(*other), "a");
    EXPECT_TRUE(WindowShortcuts::keyPressed(other.get(), Qt::Key_Z, Qt::ControlModifier));

    // Ctrl+W is refused on a single tab, so a second one is needed to show that the sheet does not
    // hold the key back. Closing it makes the first tab current again, with the history that the
    // last step goes back through.
    covered->state().newTab(path("a"));
    waitListed(*covered->state().activePane());
    EXPECT_TRUE(WindowShortcuts::keyPressed(covered.get(), Qt::Key_W, Qt::ControlModifier));
    EXPECT_EQ(covered->state().tabs().size(), 1);

    // The sheet closed, its window is free again.
    sheet->close();
    // Read only now, after the extra tab was closed, so that it is the pane of the tab that is
    // left.
    PaneState& freed = *covered->state().activePane();
    waitForListing(freed, [&] {
        EXPECT_TRUE(WindowShortcuts::keyPressed(covered.get(), Qt::Key_Backspace, Qt::NoModifier));
    });
    EXPECT_EQ(shown(*covered), "a");
    settle();
}

TEST_F(WindowShortcutsTest, SpaceShowsAndClosesThePreview)
{
    const auto window = openInner();
    WindowState& state = window->state();
    PaneState& pane = *state.activePane();
    // The file to preview lies in "a", one step back from where the window starts.
    waitForListing(pane, [&] { pane.goBack(); });
    pane.setSelection({path("a/note.txt")});
    EXPECT_TRUE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Space, Qt::NoModifier));
    // The preview appears some time after the key was taken, so it is waited for. Closing it takes
    // effect within the call, which is why the checks for that follow at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return state.previewURL().has_value(); }));
    EXPECT_EQ(state.previewURL(), path("a/note.txt"));
    EXPECT_TRUE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Space, Qt::NoModifier));
    EXPECT_FALSE(state.previewURL());
    EXPECT_FALSE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Space, Qt::ShiftModifier));
    // Escape closes it too, the focus still in the window; with no preview it is left alone.
    EXPECT_TRUE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Space, Qt::NoModifier));
    EXPECT_TRUE(testing_support::waitUntil([&] { return state.previewURL().has_value(); }));
    EXPECT_TRUE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(state.previewURL());
    EXPECT_FALSE(WindowShortcuts::keyPressed(window.get(), Qt::Key_Escape, Qt::NoModifier));
}

TEST_F(WindowShortcutsTest, TheMouseSideButtonsMoveThroughTheHistory)
{
    const auto window = openInner();
    PaneState& pane = *window->state().activePane();
    // A button that has no part in the history is passed on to the widgets.
    EXPECT_FALSE(WindowShortcuts::mousePressed(window.get(), Qt::MiddleButton));
    waitForListing(
        pane, [&] { EXPECT_TRUE(WindowShortcuts::mousePressed(window.get(), Qt::BackButton)); });
    EXPECT_EQ(shown(*window), "a");
    waitForListing(
        pane, [&] { EXPECT_TRUE(WindowShortcuts::mousePressed(window.get(), Qt::ForwardButton)); });
    EXPECT_EQ(shown(*window), "inner");
    // Without a history to go forward in, the button is still taken.
    EXPECT_TRUE(WindowShortcuts::mousePressed(window.get(), Qt::ForwardButton));
    // Nothing new is listed when there is nowhere to go, so this is compared directly, without a
    // wait.
    EXPECT_EQ(shown(*window), "inner");
}

// Alt and an arrow move the active pane wherever the focus is in the window (the sidebar,
// the command bar, the list), but a text field keeps them.
TEST_F(WindowShortcutsTest, AltArrowsMoveThePaneFromAnywhereButATextField)
{
    const auto window = openInner();
    WindowShortcuts shortcuts;
    // Filters on the application object see an event before the widget it was sent to, so one
    // filter serves the sidebar, the command bar and the field alike.
    qApp->installEventFilter(&shortcuts);
    PaneState& pane = *window->state().activePane();
    auto* field = new QLineEdit(window->commandBar());
    field->show();
    const struct {
        const char* name;
        QWidget* focus;
        int key;
        // The folder shown after the row. The rows share one window and each starts where the one
        // before ended: "inner", then "a", "inner", "a", "inner", "a", and the text field row must
        // leave it at "a". Adding or moving a row changes what the following ones should expect.
        const char* shown;
    } cases[] = {
        {"back from the sidebar", window->sidebar(), Qt::Key_Left, "a"},
        {"forward from the sidebar", window->sidebar(), Qt::Key_Right, "inner"},
        {"back from the command bar", window->commandBar(), Qt::Key_Left, "a"},
        {"forward from the command bar", window->commandBar(), Qt::Key_Right, "inner"},
        {"up from the sidebar", window->sidebar(), Qt::Key_Up, "a"},
        {"a text field keeps it", field, Qt::Key_Left, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus->setFocus();
        // Confirms that the widget itself got the focus and did not pass it to a child or refuse
        // it.
        ASSERT_EQ(window->focusWidget(), c.focus);
        // The field row brings no listing, so its event is sent without waiting for one.
        const bool moves = c.focus != field;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::AltModifier);
        if (moves)
            waitForListing(pane, [&] { QApplication::sendEvent(c.focus, &press); });
        else
            QApplication::sendEvent(c.focus, &press);
        EXPECT_EQ(shown(*window), c.shown);
        settle();
    }
    qApp->removeEventFilter(&shortcuts);
}

TEST_F(WindowShortcutsTest, WindowsWithoutAnExplorerStateAreLeftAlone)
{
    // A plain widget that no WindowState was attached to. The keys and the button tried on it are
    // ones an explorer window takes, so the refusals come from the window alone.
    QWidget settings;
    EXPECT_FALSE(WindowShortcuts::keyPressed(&settings, Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_FALSE(WindowShortcuts::keyPressed(&settings, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(WindowShortcuts::mousePressed(&settings, Qt::BackButton));
    EXPECT_FALSE(WindowShortcuts::keyPressed(nullptr, Qt::Key_Backspace, Qt::NoModifier));
}

// Installed on the application, the shortcuts see a window's events before its widgets do.
TEST_F(WindowShortcutsTest, TheFilterTakesEventsBeforeTheWidgets)
{
    const auto window = openInner();
    WindowShortcuts shortcuts;
    qApp->installEventFilter(&shortcuts);
    PaneState& pane = *window->state().activePane();
    waitForListing(pane, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        // The event goes to a child widget, so the filter has to work out from it which window,
        // and so which pane, is meant.
        QApplication::sendEvent(window->commandBar(), &press);
    });
    EXPECT_EQ(shown(*window), "a");
    waitForListing(pane, [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5),
                          Qt::ForwardButton, Qt::ForwardButton, Qt::NoModifier);
        QApplication::sendEvent(window->commandBar(), &press);
    });
    EXPECT_EQ(shown(*window), "inner");
    // Its keys are claimed ahead of the window's own shortcuts; others are left to them.
    QKeyEvent claimed(QEvent::ShortcutOverride, Qt::Key_Backspace, Qt::NoModifier);
    // A new event starts out as accepted. Without this call the check below would pass even if
    // nobody had claimed the key.
    claimed.ignore();
    QApplication::sendEvent(window->commandBar(), &claimed);
    EXPECT_TRUE(claimed.isAccepted());
    QKeyEvent left(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
    left.ignore();
    QApplication::sendEvent(window->commandBar(), &left);
    EXPECT_FALSE(left.isAccepted());
    // Claiming a key with ShortcutOverride must not act on it as well: Backspace was only
    // announced, not pressed, so the pane has not moved.
    EXPECT_EQ(shown(*window), "inner");
    qApp->removeEventFilter(&shortcuts);
}

} // namespace
