// The shell's event tap on the X11 stream, against an X server (Xvfb) and window manager of the
// test's own, with the keys typed through XTest as a person would type them: which chords it
// takes, which it leaves to the manager that binds them, what it makes of them, and the keyboard
// held while the switcher is open. The rest of the desktop is the simulated one; what the actions
// do there is tested elsewhere.
#include "core/action_sink.h"
#include "core/recording_hot_keys.h"
#include "input/event_tap.h"
#include "platform/key_codes.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using platform::KeyChord;
namespace key = platform::key_code;
namespace flag = platform::event_flags;

namespace {

constexpr std::uint8_t superKeyX = 133;
constexpr std::uint8_t altKeyX = 64;
constexpr std::uint8_t tabKeyX = 23;
constexpr std::uint8_t leftKeyX = 113;
constexpr std::uint8_t upKeyX = 111;
constexpr std::uint8_t downKeyX = 116;
constexpr std::uint8_t f4KeyX = 70;
constexpr std::uint8_t eKeyX = 26;
constexpr std::uint8_t rKeyX = 27;
constexpr std::uint8_t semicolonKeyX = 47;
constexpr std::uint8_t printKeyX = 107;
constexpr std::uint8_t pKeyX = 33;

constexpr KeyChord winLeft{key::leftArrow, flag::command};
constexpr KeyChord altTab{key::tab, flag::alternate};
constexpr KeyChord winTab{key::tab, flag::command};

// Notes the actions the tap hands to the main thread.
class RecordedActions final : public ActionSink {
public:
    RecordedActions() { install(this); }
    ~RecordedActions() override { install(nullptr); }
    QStringList names()
    {
        std::lock_guard lock(mutex_);
        return names_;
    }

protected:
    void carryOut(const Action& action) override
    {
        std::lock_guard lock(mutex_);
        names_ << QString::fromLatin1(actionName(action.kind()));
    }

private:
    std::mutex mutex_;
    QStringList names_;
};

class X11ShellTapTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        int screenNumber = 0;
        connection_ = xcb_connect(session().display().constData(), &screenNumber);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        stream_ = std::make_shared<platform::X11EventStream>(session().display());
        ASSERT_TRUE(stream_->isAvailable());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform::Platform::Services services = desktop_->services(platform::Bundle::main());
        services.eventStream = stream_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installed_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        tap_ = std::make_unique<EventTap>();
        tap_->start();
        ASSERT_TRUE(tap_->isInstalled());
    }

    void TearDown() override
    {
        if (tap_)
            tap_->stop();
        tap_.reset();
        installed_.reset();
        platform_.reset();
        desktop_.reset();
        stream_.reset();
        if (connection_) {
            if (window_)
                xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
            xcb_disconnect(connection_);
        }
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        return testing_support::waitUntil(condition, testing_support::managerBound);
    }

    void fake(std::uint8_t type, std::uint8_t detail)
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, screen_->root, 0, 0,
                            XCB_NONE);
        xcb_flush(connection_);
    }
    void press(std::uint8_t k) { fake(XCB_KEY_PRESS, k); }
    void release(std::uint8_t k) { fake(XCB_KEY_RELEASE, k); }

    // A focused window of the test's own that hears its key presses.
    void openFocusedWindow()
    {
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 100, 100, 400,
                          300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_EVENT_MASK, &events);
        // The session's manager is past its start-up: it takes the window, in its own time.
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        ASSERT_TRUE(testing_support::waitUntilManaged(connection_, window_));
        ASSERT_TRUE(waitFor([&] {
            auto* reply = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window_), nullptr);
            const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(reply);
            return viewable;
        }));
        ASSERT_TRUE(waitFor([&] {
            xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
            auto* reply =
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
            const bool has = reply && reply->focus == window_;
            std::free(reply);
            return has;
        }));
    }
    bool windowGot(std::uint8_t k)
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS)
                windowKeys_.push_back(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
            std::free(event);
        }
        return std::find(windowKeys_.begin(), windowKeys_.end(), k) != windowKeys_.end();
    }

    // The chords the shell claims with its settings that the session's manager binds itself:
    // the ones the shell must report as not available (sorted, as the stream lists them).
    std::vector<KeyChord> heldByManager() const
    {
        std::vector<KeyChord> held;
        for (const KeyChord& chord : EventTap::claimedChords(*PrefsStore::shared().snapshot())) {
            if (session().managerHolds(chord))
                held.push_back(chord);
        }
        std::sort(held.begin(), held.end());
        return held;
    }
    bool reportedUnavailable(KeyChord chord) const
    {
        const std::vector<KeyChord> unavailable = stream_->unavailableChords();
        return std::find(unavailable.begin(), unavailable.end(), chord) != unavailable.end();
    }
    // The modifier that opens the switcher with Tab here: Win, unless the manager holds Win+Tab,
    // then Alt; nothing where it holds both.
    std::optional<std::uint8_t> switcherModifier() const
    {
        if (!session().managerHolds(winTab))
            return superKeyX;
        if (!session().managerHolds(altTab))
            return altKeyX;
        return std::nullopt;
    }
    void type(std::uint8_t modifier, std::uint8_t k)
    {
        press(modifier);
        press(k);
        release(k);
        release(modifier);
    }

    bool canGrabKeyboard()
    {
        auto* reply = xcb_grab_keyboard_reply(
            connection_,
            xcb_grab_keyboard(connection_, 0, screen_->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (grabbed) {
            xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
            xcb_flush(connection_);
        }
        return grabbed;
    }
    bool canGrabKey(std::uint8_t k, std::uint16_t modifiers)
    {
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 1, screen_->root, modifiers, k,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        if (!error) {
            xcb_ungrab_key(connection_, k, screen_->root, modifiers);
            xcb_flush(connection_);
        }
        return error == nullptr;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    std::vector<std::uint8_t> windowKeys_;
    QTemporaryDir folder_;
    std::shared_ptr<platform::X11EventStream> stream_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
    std::unique_ptr<EventTap> tap_;
    RecordedActions actions_;
};

TEST_F(X11ShellTapTest, WinLeftIsTakenForSnappingAndOtherKeysReachTheWindow)
{
    openFocusedWindow();
    if (session().managerHolds(winLeft)) {
        // The manager's: the shell says so and leaves it to the manager entirely. Win+Up, the
        // shell's, follows it: once it is carried out, Win+Left would have been.
        EXPECT_TRUE(reportedUnavailable(winLeft));
        type(superKeyX, leftKeyX);
        type(superKeyX, upKeyX);
        ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("snapUp")); }));
        EXPECT_FALSE(actions_.names().contains(QStringLiteral("snapLeft")))
            << session().manager().key << " holds Win+Left, yet the shell acted on it too";
        return;
    }
    EXPECT_FALSE(canGrabKey(leftKeyX, XCB_MOD_MASK_4));
    type(superKeyX, leftKeyX);
    // A plain Left after it reaches the window: the Win+Left before it did not.
    press(leftKeyX);
    release(leftKeyX);
    ASSERT_TRUE(waitFor([&] { return windowGot(leftKeyX); }));
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("snapLeft")); }));
    EXPECT_EQ(std::count(windowKeys_.begin(), windowKeys_.end(), leftKeyX), 1);
}

// Win+; (the character palette) has no working feature behind it yet: the shell does not grab
// it, and it reaches the focused window as typed; Print Screen (a screenshot), Win+R (the start
// menu's run box) and Win+E beside it are the shell's. A chord the manager itself holds is the
// manager's (openbox's defaults bind Print to a screenshot tool and Win+E to a program), so it
// is neither typed nor expected here.
TEST_F(X11ShellTapTest, StandInChordsReachTheWindowAndWorkingOnesAreTaken)
{
    openFocusedWindow();
    const bool printIsFree = !session().managerHolds({key::f13, 0});
    const bool winEIsOurs = !session().managerHolds({key::e, flag::command});
    const bool winRIsOurs = !session().managerHolds({key::r, flag::command});
    EXPECT_TRUE(canGrabKey(semicolonKeyX, XCB_MOD_MASK_4));
    if (printIsFree) {
        EXPECT_FALSE(canGrabKey(printKeyX, 0));
    }
    if (winEIsOurs) {
        EXPECT_FALSE(canGrabKey(eKeyX, XCB_MOD_MASK_4));
    }
    if (winRIsOurs) {
        EXPECT_FALSE(canGrabKey(rKeyX, XCB_MOD_MASK_4));
    }
    press(superKeyX);
    press(semicolonKeyX);
    release(semicolonKeyX);
    if (winEIsOurs) {
        press(eKeyX);
        release(eKeyX);
    }
    if (winRIsOurs) {
        press(rKeyX);
        release(rKeyX);
    }
    release(superKeyX);
    if (printIsFree) {
        press(printKeyX);
        release(printKeyX);
    }
    ASSERT_TRUE(waitFor([&] { return windowGot(semicolonKeyX); }));
    if (printIsFree) {
        ASSERT_TRUE(waitFor(
            [&] { return actions_.names().contains(QStringLiteral("screenshotRegion")); }));
        EXPECT_FALSE(windowGot(printKeyX));
    }
    if (winEIsOurs) {
        ASSERT_TRUE(
            waitFor([&] { return actions_.names().contains(QStringLiteral("openExplorer")); }));
        EXPECT_FALSE(windowGot(eKeyX));
    }
    if (winRIsOurs) {
        ASSERT_TRUE(
            waitFor([&] { return actions_.names().contains(QStringLiteral("launcherToggle")); }));
        EXPECT_FALSE(windowGot(rKeyX));
    }
    EXPECT_FALSE(actions_.names().contains(QStringLiteral("emojiPicker")));
}

TEST_F(X11ShellTapTest, ChordsAnotherProgramHoldsAreReportedAndTheOthersWork)
{
    openFocusedWindow();
    // What the manager binds by default, and nothing else.
    EXPECT_EQ(testing_support::describeChords(stream_->unavailableChords()),
              testing_support::describeChords(heldByManager()));
    // Another program takes a chord of the shell's (one the manager leaves alone) while the
    // shell is not running.
    struct Taken {
        KeyChord chord;
        std::uint8_t xKey;
        std::uint16_t xModifiers;
    };
    const Taken taken = session().managerHolds({key::f4, flag::alternate})
                            ? Taken{{key::downArrow, flag::command}, downKeyX, XCB_MOD_MASK_4}
                            : Taken{{key::f4, flag::alternate}, f4KeyX, XCB_MOD_MASK_1};
    ASSERT_FALSE(session().managerHolds(taken.chord));
    tap_->stop();
    ASSERT_TRUE(waitFor([&] { return canGrabKey(upKeyX, XCB_MOD_MASK_4); }))
        << "the stopped shell still holds Win+Up";
    ASSERT_FALSE(xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 1, screen_->root, taken.xModifiers,
                                          taken.xKey, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    tap_->start();
    std::vector<KeyChord> unavailable = heldByManager();
    unavailable.push_back(taken.chord);
    std::sort(unavailable.begin(), unavailable.end());
    EXPECT_EQ(testing_support::describeChords(stream_->unavailableChords()),
              testing_support::describeChords(unavailable));
    // The others are the shell's.
    EXPECT_FALSE(canGrabKey(upKeyX, XCB_MOD_MASK_4));
    type(superKeyX, upKeyX);
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("snapUp")); }));
    xcb_ungrab_key(connection_, taken.xKey, screen_->root, taken.xModifiers);
    xcb_flush(connection_);
    EXPECT_FALSE(windowGot(upKeyX));
}

// A program that takes the Win key itself (a manager's menu at a lone press) acts on the key
// whatever follows it: every Win chord of the shell's is reported as another program's, a lone
// Win opens nothing of the shell's, and the shell has them again once the key is let go of.
TEST_F(X11ShellTapTest, WinChordsAreReportedHeldWhileAnotherProgramHoldsTheWinKey)
{
    PrefsStore::shared().update([](AppPrefs& cfg) {
        cfg.launcher.enabled = true;
        cfg.launcher.commandTapOpens = true;
    });
    openFocusedWindow();
    std::vector<KeyChord> winChords;
    for (const KeyChord& chord : EventTap::claimedChords(*PrefsStore::shared().snapshot())) {
        if ((chord.modifiers & flag::command) && !session().managerHolds(chord))
            winChords.push_back(chord);
    }
    ASSERT_FALSE(winChords.empty());
    std::vector<KeyChord> held = heldByManager();
    held.insert(held.end(), winChords.begin(), winChords.end());
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    tap_->stop();
    ASSERT_TRUE(waitFor([&] { return canGrabKey(upKeyX, XCB_MOD_MASK_4); }))
        << "the stopped shell still holds Win+Up";
    ASSERT_FALSE(xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 1, screen_->root, XCB_MOD_MASK_ANY,
                                          superKeyX, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    tap_->start();
    EXPECT_EQ(testing_support::describeChords(stream_->unavailableChords()),
              testing_support::describeChords(held));
    EXPECT_FALSE(stream_->holdsChord({key::upArrow, flag::command}));
    EXPECT_TRUE(canGrabKey(upKeyX, XCB_MOD_MASK_4));
    EXPECT_TRUE(stream_->winKeyHeldElsewhere());
    press(superKeyX);
    release(superKeyX);
    // Let go of: the shell takes its chords again on its next try.
    xcb_ungrab_key(connection_, superKeyX, screen_->root, XCB_MOD_MASK_ANY);
    xcb_flush(connection_);
    ASSERT_TRUE(waitFor([&] {
        return testing_support::describeChords(stream_->unavailableChords()) ==
               testing_support::describeChords(heldByManager());
    }));
    EXPECT_FALSE(canGrabKey(upKeyX, XCB_MOD_MASK_4));
    EXPECT_FALSE(stream_->winKeyHeldElsewhere());
    type(superKeyX, upKeyX);
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("snapUp")); }));
    EXPECT_FALSE(windowGot(upKeyX));
    // Win alone is the shell's again: Start opens, once (the tap while it was held did not).
    press(superKeyX);
    release(superKeyX);
    ASSERT_TRUE(
        waitFor([&] { return actions_.names().contains(QStringLiteral("launcherToggle")); }));
    EXPECT_EQ(actions_.names().count(QStringLiteral("launcherToggle")), 1);
}

TEST_F(X11ShellTapTest, TheSwitcherHoldsTheKeyboardUntilItsModifierIsLetGo)
{
    const std::optional<std::uint8_t> modifier = switcherModifier();
    if (!modifier)
        GTEST_SKIP() << session().manager().key << " holds both Win+Tab and Alt+Tab";
    openFocusedWindow();
    press(*modifier);
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("altTabStart")); }));
    EXPECT_TRUE(waitFor([&] { return stream_->holdsKeyboard(); }));
    EXPECT_FALSE(canGrabKeyboard());
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("altTabNext")); }));
    release(*modifier);
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("altTabCommit")); }));
    EXPECT_TRUE(waitFor([&] { return !stream_->holdsKeyboard(); }));
    EXPECT_TRUE(canGrabKeyboard());
    const bool tabReachedTheWindow = windowGot(tabKeyX);
    // Quick tap: start and commit with nothing in between.
    press(*modifier);
    press(tabKeyX);
    release(tabKeyX);
    release(*modifier);
    ASSERT_TRUE(waitFor([&] {
        return actions_.names().count(QStringLiteral("altTabCommit")) == 2 &&
               !stream_->holdsKeyboard();
    }));
    EXPECT_EQ(actions_.names().count(QStringLiteral("altTabStart")), 2);
    EXPECT_FALSE(tabReachedTheWindow);
}

TEST_F(X11ShellTapTest, AClosedSwitcherGivesTheKeyboardBackWhenTheMainThreadClosesIt)
{
    const std::optional<std::uint8_t> modifier = switcherModifier();
    if (!modifier)
        GTEST_SKIP() << session().manager().key << " holds both Win+Tab and Alt+Tab";
    press(*modifier);
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(waitFor([&] { return stream_->holdsKeyboard(); }));
    // The switcher found nothing to show, or was clicked away: it clears the flag itself.
    tap_->altTabActive.setValue(false);
    tap_->followSwitcher();
    EXPECT_FALSE(stream_->holdsKeyboard());
    release(*modifier);
    // Stopping while it is open lets go too.
    press(*modifier);
    press(tabKeyX);
    release(tabKeyX);
    ASSERT_TRUE(waitFor([&] { return stream_->holdsKeyboard(); }));
    release(*modifier);
    tap_->stop();
    EXPECT_FALSE(stream_->holdsKeyboard());
    EXPECT_TRUE(canGrabKeyboard());
}

} // namespace

TEST_F(X11ShellTapTest, TheClaimsFollowTheSettings)
{
    // Where the manager holds Alt+Tab, nobody else can take it whatever the shell claims.
    if (session().managerHolds(altTab))
        GTEST_SKIP() << session().manager().key << " holds Alt+Tab";
    EXPECT_FALSE(canGrabKey(tabKeyX, XCB_MOD_MASK_1));
    EXPECT_FALSE(canGrabKey(tabKeyX, XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT));
    PrefsStore::shared().update([](AppPrefs& cfg) { cfg.altTab.enabled = false; });
    EXPECT_TRUE(canGrabKey(tabKeyX, XCB_MOD_MASK_1));
    EXPECT_TRUE(canGrabKey(tabKeyX, XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT));
    EXPECT_FALSE(canGrabKey(leftKeyX, XCB_MOD_MASK_4));
    PrefsStore::shared().update([](AppPrefs& cfg) { cfg.altTab.enabled = true; });
    EXPECT_FALSE(canGrabKey(tabKeyX, XCB_MOD_MASK_1));
}

// The recorder's shortcuts with their defaults: Win+Alt+R (choose an area, then record) is the
// shell's at all times and goes to the capture program as a recording command; Win+Alt+P
// (pause) is the shell's only while a recording runs, as the capture program announces it, and
// otherwise reaches the program in front as typed.
TEST_F(X11ShellTapTest, TheAreaShortcutStartsARecordingAndPauseActsOnlyWhileOneRuns)
{
    const KeyChord area{key::r, flag::command | flag::alternate};
    const KeyChord pause{key::p, flag::command | flag::alternate};
    if (session().managerHolds(area) || session().managerHolds(pause))
        GTEST_SKIP() << session().manager().key << " binds Win+Alt+R or Win+Alt+P itself";
    openFocusedWindow();
    RecordingHotKeys::live().setValue(false);
    const auto closing = qScopeGuard([] { RecordingHotKeys::live().setValue(false); });
    auto typeWinAlt = [this](std::uint8_t k) {
        press(superKeyX);
        press(altKeyX);
        press(k);
        release(k);
        release(altKeyX);
        release(superKeyX);
    };
    // Idle: the pause chord is the front program's.
    typeWinAlt(pKeyX);
    ASSERT_TRUE(waitFor([&] { return windowGot(pKeyX); }));
    EXPECT_FALSE(actions_.names().contains(QStringLiteral("recordPause")));

    typeWinAlt(rKeyX);
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("recordToggle")); }));
    EXPECT_FALSE(windowGot(rKeyX));

    // The capture program said it records: pause is the shell's now.
    RecordingHotKeys::live().setValue(true);
    typeWinAlt(pKeyX);
    ASSERT_TRUE(waitFor([&] { return actions_.names().contains(QStringLiteral("recordPause")); }));
    // A plain P after it reaches the window: the chord before it did not.
    press(pKeyX);
    release(pKeyX);
    ASSERT_TRUE(waitFor([&] {
        windowGot(pKeyX);
        return std::count(windowKeys_.begin(), windowKeys_.end(), pKeyX) >= 2;
    }));
    EXPECT_EQ(std::count(windowKeys_.begin(), windowKeys_.end(), pKeyX), 2);
    EXPECT_EQ(actions_.names().count(QStringLiteral("recordPause")), 1);
}

// Win alone opens Start when it comes up with nothing pressed while it was down: the Win of a
// chord whose other modifier came up first is no lone press.
TEST_F(X11ShellTapTest, OnlyALoneWinOpensStart)
{
    constexpr std::uint8_t shiftKeyX = 50;
    PrefsStore::shared().update([](AppPrefs& cfg) {
        cfg.launcher.enabled = true;
        cfg.launcher.commandTapOpens = true;
    });
    openFocusedWindow();
    RecordingHotKeys::live().setValue(false);
    const struct {
        std::uint8_t modifier;
        std::uint8_t k;
    } chords[] = {{shiftKeyX, rKeyX}, {altKeyX, pKeyX}, {shiftKeyX, 0}};
    for (const auto& chord : chords) {
        press(chord.modifier);
        press(superKeyX);
        if (chord.k) {
            press(chord.k);
            release(chord.k);
        }
        release(chord.modifier);
        release(superKeyX);
    }
    // Win alone after them opens Start, once: none of the chords did.
    press(superKeyX);
    release(superKeyX);
    ASSERT_TRUE(
        waitFor([&] { return actions_.names().contains(QStringLiteral("launcherToggle")); }));
    EXPECT_EQ(actions_.names().count(QStringLiteral("launcherToggle")), 1)
        << actions_.names().join(QStringLiteral(", ")).toStdString();
}
