// The switcher driven as a person drives it: key events through the tap's handlers, the actions
// they hand to the main thread carried out on the switcher, windows from the window list of the
// simulated desktop (one 1440 x 900 display), and virtual time between the keys.
#include "core/action_sink.h"
#include "input/event_tap.h"
#include "input/main_thread_channel.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"
#include "support/test_support.h"
#include "windows/alt_tab_controller.h"
#include "windows/alt_tab_test_support.h"
#include "windows/focus_history.h"
#include "windows/mover_test_support.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;
using namespace alt_tab_testing;
namespace key = platform::key_code;

namespace {

constexpr qint64 switcherMailPid = 701;
constexpr qint64 switcherWriterPid = 702;
constexpr qint64 switcherBrowserPid = 703;

// The switcher's actions carried out on a switcher, as the application's dispatcher does; any
// other action is only noted.
class SwitcherDispatch final : public ActionSink {
public:
    explicit SwitcherDispatch(AltTabController& switcher) : switcher_(switcher) { install(this); }
    ~SwitcherDispatch() override { install(nullptr); }
    QStringList others;

protected:
    void carryOut(const Action& action) override
    {
        switch (action.kind()) {
        case Action::altTabStart:
            return switcher_.start(false, false);
        case Action::altTabStartReverse:
            return switcher_.start(true, false);
        case Action::altTabStartApps:
            return switcher_.start(false, true);
        case Action::altTabStartAppsReverse:
            return switcher_.start(true, true);
        case Action::altTabNext:
            return switcher_.move(1);
        case Action::altTabPrevious:
            return switcher_.move(-1);
        case Action::altTabRowUp:
            return switcher_.moveRow(-1);
        case Action::altTabRowDown:
            return switcher_.moveRow(1);
        case Action::altTabCommit:
            return switcher_.commit();
        case Action::altTabCancel:
            return switcher_.cancel();
        case Action::altTabQuitSelected:
            return switcher_.quitSelected();
        case Action::altTabCloseSelected:
            return switcher_.closeSelected();
        case Action::altTabMinimizeSelected:
            return switcher_.minimizeSelected();
        case Action::altTabSearchStart:
            return switcher_.startSearch();
        case Action::altTabSearchBackspace:
            return switcher_.backspace();
        case Action::altTabSearchType:
            return switcher_.type(action.text());
        default:
            others << QString::fromLatin1(actionName(action.kind()));
        }
    }

private:
    AltTabController& switcher_;
};

// The tap without its pointer aids.
class QuietTap final : public EventTap {
protected:
    void askPointerAid(PointerAid) override {}
};

class AltTabTapTest : public testing_support::SimDesktopTest {
protected:
    AltTabTapTest()
    {
        moverPrefs().setConfig(AppPrefs());
        KeyLayout::rebuild();
        MainThreadChannel::shared().drain();
        FocusHistory::shared().clear();
        switcher_.bindTapFlags({
            .active = [this]() -> AtomicFlag& { return tap_.altTabActive; },
            .searching = [this]() -> AtomicFlag& { return tap_.altTabSearching; },
        });
        QObject::connect(&switcher_, &AltTabController::panelShownChanged,
                         [this](bool shown) { panelShows_ += shown ? 1 : 0; });
        addProgram(desktop(), switcherMailPid, QStringLiteral("Mail"));
        addProgram(desktop(), switcherWriterPid, QStringLiteral("Writer"));
        addProgram(desktop(), switcherBrowserPid, QStringLiteral("Browser"));
    }
    ~AltTabTapTest() override
    {
        MainThreadChannel::shared().drain();
        FocusHistory::shared().clear();
        moverPrefs().setConfig(AppPrefs());
    }

    // A key or modifier event as the tap's thread hands it over; whether it passed.
    bool send(InputEvent event) { return tap_.handle(event.type(), event) != nullptr; }
    static InputEvent keyEvent(int code, bool down, Mods mods = {})
    {
        InputEvent event = InputEvent::keyboard(nullptr, code, down);
        event.setFlags(EventTap::modifierFlags(mods));
        return event;
    }
    static InputEvent modifiers(Mods mods)
    {
        InputEvent event(InputEventType::flagsChanged);
        event.setFlags(EventTap::modifierFlags(mods));
        return event;
    }
    // A press and release of a key while `mods` are held.
    void press(int code, Mods mods = Mods::alt)
    {
        send(keyEvent(code, true, mods));
        send(keyEvent(code, false, mods));
    }
    // Option held, Tab pressed and released: the switcher opens.
    void optionTab()
    {
        send(modifiers(Mods::alt));
        press(key::tab);
    }
    void letGoOfOption() { send(modifiers({})); }
    // The main thread's turn: what the tap handed over runs, in order.
    void runMain() { MainThreadChannel::shared().drain(); }
    QString frontTitle()
    {
        return desktop().windows().window(desktop().windows().order().value(0))->title;
    }
    // Windows "Window 1" (front) to "Window n" of the three programs in turn.
    void addWindows(int count)
    {
        const qint64 pids[] = {switcherMailPid, switcherWriterPid, switcherBrowserPid};
        for (int i = count; i >= 1; --i)
            addWindow(desktop(), pids[i % 3], QStringLiteral("Window %1").arg(i));
    }

    AltTabController switcher_;
    QuietTap tap_;
    SwitcherDispatch dispatch_{switcher_};
    int panelShows_ = 0;
};

TEST_F(AltTabTapTest, AQuickTapGoesBackWithoutAPanel)
{
    addWindows(3);
    optionTab();
    advance(seconds(0.05));
    letGoOfOption();
    runMain();
    advance(seconds(0.5));
    EXPECT_EQ(frontTitle(), "Window 2");
    EXPECT_EQ(panelShows_, 0);
    EXPECT_FALSE(tap_.altTabActive.value());
    ASSERT_TRUE(switcher_.lastQuickTap());
}

TEST_F(AltTabTapTest, OptionReleasedBeforeStartRanKeepsItsOrder)
{
    addWindows(3);
    // Tab and the release of Option both reach the tap before the main thread has a turn.
    optionTab();
    letGoOfOption();
    EXPECT_FALSE(tap_.altTabActive.value());
    runMain(); // the start, then the commit
    EXPECT_EQ(frontTitle(), "Window 2");
    advance(seconds(1));
    EXPECT_EQ(panelShows_, 0);
    EXPECT_FALSE(tap_.altTabActive.value());
    EXPECT_FALSE(tap_.altTabSearching.value());
}

TEST_F(AltTabTapTest, HeldDownThePanelShowsAfterTheDelay)
{
    const struct {
        int windows;
        QSizeF size;
    } cases[] = {
        {1, {420, 253}},
        {12, {1180, 607}},
        {30, {1180, 743.75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        for (const quint32 number : desktop().windows().order())
            desktop().windows().removeWindow(number);
        addWindows(c.windows);
        optionTab();
        runMain();
        advance(seconds(0.08));
        EXPECT_FALSE(switcher_.panelFrame());
        advance(seconds(0.02));
        ASSERT_TRUE(switcher_.panelFrame());
        EXPECT_EQ(switcher_.panelFrame()->size(), c.size);
        press(key::escape);
        runMain();
        EXPECT_FALSE(switcher_.panelFrame());
        EXPECT_FALSE(tap_.altTabActive.value());
        letGoOfOption();
    }
}

TEST_F(AltTabTapTest, QuickTapsWithin04sCycleThroughTheProgramInFront)
{
    // Front to back: Draft 1 (writer), Inbox (mail), Draft 2 (writer); Draft 2 has the lower
    // number.
    addWindow(desktop(), switcherWriterPid, QStringLiteral("Draft 2"));
    addWindow(desktop(), switcherMailPid, QStringLiteral("Inbox"));
    addWindow(desktop(), switcherWriterPid, QStringLiteral("Draft 1"));
    const struct {
        double after;
        const char* front;
    } taps[] = {
        {1.0, "Inbox"},   // back to the previous window
        {0.3, "Draft 2"}, // on through the writer's windows, not back to Draft 1
        {0.3, "Draft 1"}, // and round
        {0.5, "Draft 2"}, // too late: back to the previous window
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.front);
        advance(seconds(t.after));
        optionTab();
        letGoOfOption();
        runMain();
        EXPECT_EQ(frontTitle(), t.front);
    }
    EXPECT_EQ(panelShows_, 0);
}

TEST_F(AltTabTapTest, TabsAndRowKeysMoveThroughTheGrid)
{
    addWindows(12);
    optionTab();
    runMain();
    advance(seconds(0.1));
    ASSERT_EQ(switcher_.columns(), 5);
    const struct {
        int code;
        Mods mods;
        int selected;
    } keys[] = {
        {key::downArrow, Mods::alt, 6},  {key::downArrow, Mods::alt, 11},
        {key::downArrow, Mods::alt, 1},  {key::upArrow, Mods::alt, 11},
        {key::tab, Mods::alt, 0},        {key::tab, {Mods::alt, Mods::shift}, 11},
        {key::leftArrow, Mods::alt, 10}, {key::upArrow, Mods::alt, 5},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.selected);
        press(k.code, k.mods);
        runMain();
        EXPECT_EQ(switcher_.selected(), k.selected);
    }
    letGoOfOption();
    runMain();
    EXPECT_EQ(frontTitle(), "Window 6");
    EXPECT_FALSE(switcher_.lastQuickTap());
}

TEST_F(AltTabTapTest, TypingSearchesAndReturnCommits)
{
    addWindow(desktop(), switcherBrowserPid, QStringLiteral("Café menu"));
    addWindows(4);
    optionTab();
    press(key::s);
    runMain();
    EXPECT_TRUE(tap_.altTabSearching.value());
    EXPECT_TRUE(switcher_.panelFrame()); // at once, without waiting for the delay
    letGoOfOption();                     // searching: the release commits nothing
    for (const int code : {key::c, key::a, key::f, key::e})
        press(code, {});
    runMain();
    EXPECT_EQ(switcher_.query(), QStringLiteral("cafe"));
    ASSERT_EQ(switcher_.items().size(), 1);
    EXPECT_EQ(switcher_.items().first().title, "Café menu");
    EXPECT_EQ(switcher_.panelFrame()->size(), QSizeF(420, 253));
    press(key::returnKey, {});
    runMain();
    EXPECT_EQ(frontTitle(), "Café menu");
    EXPECT_FALSE(tap_.altTabActive.value());
    EXPECT_FALSE(tap_.altTabSearching.value());
    EXPECT_FALSE(switcher_.panelFrame());
}

TEST_F(AltTabTapTest, SearchStartedBeforeTheStartRanStillTypes)
{
    addWindows(3);
    // Tab and S before the main thread's turn: its start comes after the tap set the search.
    optionTab();
    press(key::s);
    runMain();
    EXPECT_TRUE(tap_.altTabSearching.value());
    // So Q is a letter of the search, not the quit key.
    press(key::q, {});
    runMain();
    EXPECT_EQ(switcher_.query(), QStringLiteral("q"));
    EXPECT_TRUE(desktop().workspace().terminations().isEmpty());
    press(key::escape, {});
    runMain();
    EXPECT_FALSE(tap_.altTabSearching.value());
    EXPECT_FALSE(tap_.altTabActive.value());
}

TEST_F(AltTabTapTest, LettersActOnTheSelectedWindow)
{
    addWindows(4); // Window 1 writer, 2 browser, 3 mail, 4 writer
    optionTab();
    runMain();
    const quint32 second = *switcher_.items().at(1).windowID;
    press(key::m);
    runMain();
    EXPECT_TRUE(desktop().windows().window(second)->minimized);
    press(key::w);
    runMain();
    EXPECT_FALSE(desktop().windows().window(second));
    EXPECT_EQ(switcher_.items().size(), 3);
    press(key::q); // now on Window 3: the mail program
    runMain();
    EXPECT_EQ(desktop().workspace().terminations(), QList<qint64>{switcherMailPid});
    EXPECT_EQ(switcher_.items().size(), 2);
    EXPECT_TRUE(tap_.altTabActive.value());
    press(key::escape);
    runMain();
    EXPECT_EQ(frontTitle(), "Window 1");
}

TEST_F(AltTabTapTest, TheShellNeverQuitsItself)
{
    QWidget own;
    own.setWindowTitle(QStringLiteral("Tavelin settings"));
    own.show();
    addWindows(1);
    optionTab();
    runMain();
    ASSERT_EQ(switcher_.items().size(), 2);
    ASSERT_EQ(switcher_.items().at(1).title, "Tavelin settings");
    press(key::q);
    runMain();
    EXPECT_TRUE(desktop().workspace().terminations().isEmpty());
    EXPECT_EQ(switcher_.items().size(), 2);
    EXPECT_TRUE(own.isVisible());
    press(key::escape);
    runMain();
}

TEST_F(AltTabTapTest, AnEmptySnapshotClearsTheFlag)
{
    optionTab();
    runMain();
    EXPECT_FALSE(tap_.altTabActive.value());
    // The next Tab with Option held opens the switcher again instead of moving in a closed one.
    addWindows(2);
    press(key::tab);
    runMain();
    EXPECT_TRUE(tap_.altTabActive.value());
    EXPECT_EQ(switcher_.items().size(), 2);
    EXPECT_TRUE(dispatch_.others.isEmpty());
    letGoOfOption();
    runMain();
}

} // namespace
