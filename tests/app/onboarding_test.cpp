/*
 * Exercises the first-run guide on a simulated desktop, from the step type alone, through the view
 * state that decides steps, buttons, language and finish, up to the widgets and the shared
 * controller. The fixture installs a simulated platform and owns the settings store and the
 * permission watcher that states and views are built on. A test changes a simulated permission,
 * lets the watcher learn of it by a new watcher, a refresh or a poll on the simulated clock, and
 * then reads the state or the visible labels and buttons. The order matters: a grant followed by a
 * new watcher is there when the page opens, while a grant published during the page starts the
 * delayed advance. Free helpers render pages and look up visible texts, buttons and symbol
 * colours.
 */
#include "app/onboarding_controller.h"
#include "app/onboarding_step.h"
#include "app/onboarding_view.h"
#include "app/onboarding_view_state.h"
#include "brand/brand.h"
#include "brand/tavelin_colors.h"
#include "core/access_watcher.h"
#include "core/app_language.h"
#include "platform/key_codes.h"
#include "platform/input_event.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_login_items.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_system_info.h"
#include "platform/suite.h"
#include "settings/prefs_store.h"
#include "support/mac_words.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVariantAnimation>

#include <memory>

namespace {

using namespace std::chrono_literals;
using platform::LoginItemStatus;
using platform::PrivacyAccess;
using platform::SimLoginItems;
using Step = OnboardingStep;

TEST(OnboardingStepTest, RawValuesAndPermissions)
{
    // Raw values run from 0 to 4, so -1 and 5 are the nearest ones outside. They must give no step
    // rather than be clamped to the first or last.
    EXPECT_EQ(Step::fromRawValue(-1), std::nullopt);
    EXPECT_EQ(Step::fromRawValue(5), std::nullopt);
    EXPECT_EQ(Step::fromRawValue(0), Step::welcome);
    EXPECT_EQ(Step::fromRawValue(4), Step::ready);
    EXPECT_EQ(Step::permission(Step::welcome), std::nullopt);
    EXPECT_EQ(Step::permission(Step::ready), std::nullopt);
    // The round trip fails if two permissions share a page, because that page can name just one of
    // them.
    for (const Permission::Value p : Permission::allCases())
        EXPECT_EQ(Step::permission(Step::forPermission(p)), p);
    // Pins one pair by name, since the round trip above would also pass with two pages swapped
    // consistently.
    EXPECT_EQ(Step::permission(Step::screenRecording), Permission::screenRecording);
}

// Rules for tests on this fixture: grant() alone changes what the system answers, not what an
// existing watcher has published. Call rewatch() before building a state or view, never after,
// because it destroys the watcher they were given.
class OnboardingTest : public testing_support::SimDesktopTest {
protected:
    // Runs as the shell, whose own defaults domain keeps the language choice.
    OnboardingTest()
        : shell_(desktop().makePlatform(
              platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                               QStringLiteral("1"), QStringLiteral("/opt/tavelin/tavelin")))),
          installed_(*shell_), store_(desktop().scheduler()),
          watcher_(std::make_unique<AccessWatcher>())
    {}

    // A watcher that already exists learns of this with its next poll or refresh().
    void grant(PrivacyAccess access) { desktop().privacy().setGranted(access, true); }
    // A watcher that reads the current grants at once.
    void rewatch() { watcher_ = std::make_unique<AccessWatcher>(); }
    std::unique_ptr<OnboardingViewState> makeState()
    {
        // Finishing is counted rather than flagged, so a test can tell one finish from two. The
        // callback points back at the fixture, so the state must not outlive it.
        return std::make_unique<OnboardingViewState>(store_, *watcher_, [this] { ++finished_; });
    }
    void goTo(OnboardingViewState& state, Step::Value step)
    {
        // Moves stop at the first step, so -10 lands on welcome from anywhere. Single moves then
        // lead forward: inputMonitoring is 2 and takes two of them.
        state.move(-10);
        for (int i = 0; i < step; ++i)
            state.move(+1);
    }

    // Members are built in the order declared and destroyed in reverse: the platform exists before
    // it is installed, and it is installed before the store and the watcher are made. Reordering
    // these lines would break that.
    std::unique_ptr<platform::Platform> shell_;
    platform::ScopedPlatform installed_;
    PrefsStore store_;
    // Held by pointer so that rewatch() can replace it in the middle of a test.
    std::unique_ptr<AccessWatcher> watcher_;
    // Runs on through a test, so a loop that expects one finish per row sets it back to 0 first.
    int finished_ = 0;
};

TEST_F(OnboardingTest, FooterFollowsTheStepAndThePermission)
{
    // Without its grant a permission page offers a skip that is not the default button; with the
    // grant it offers "Continue" as the default. Screen recording says plain "Skip" instead of
    // "Skip for Now", in line with its page being marked optional.
    const struct {
        Step::Value step;
        bool granted;
        bool back;
        QString label;
        bool isDefault;
    } cases[] = {
        {Step::welcome, false, false, QStringLiteral("Get Started"), true},
        {Step::accessibility, false, true, QStringLiteral("Skip for Now"), false},
        {Step::accessibility, true, true, QStringLiteral("Continue"), true},
        {Step::inputMonitoring, false, true, QStringLiteral("Skip for Now"), false},
        {Step::inputMonitoring, true, true, QStringLiteral("Continue"), true},
        {Step::screenRecording, false, true, QStringLiteral("Skip"), false},
        {Step::screenRecording, true, true, QStringLiteral("Continue"), true},
        {Step::ready, true, true, QStringLiteral("Start Using Tavelin"), true},
    };
    for (const auto& c : cases) {
        // All three permissions get the row's value, so the table needs no mapping from step to
        // permission. The new watcher must come after them and before the state, so that the state
        // starts out with these answers.
        desktop().privacy().setGranted(PrivacyAccess::accessibility, c.granted);
        desktop().privacy().setGranted(PrivacyAccess::inputMonitoring, c.granted);
        desktop().privacy().setGranted(PrivacyAccess::screenRecording, c.granted);
        rewatch();
        auto state = makeState();
        goTo(*state, c.step);
        ASSERT_EQ(state->step(), c.step);
        EXPECT_EQ(state->hasBack(), c.back) << int(c.step);
        EXPECT_EQ(state->primaryButton(),
                  (OnboardingViewState::PrimaryButton{c.label, c.isDefault}))
            << int(c.step) << " granted " << c.granted;
    }
}

TEST_F(OnboardingTest, MovesStopAtBothEndsAndBackFromReadyLeadsToScreenRecording)
{
    auto state = makeState();
    state->move(-1);
    EXPECT_EQ(state->step(), Step::welcome);
    // Nothing is granted here, so the presses on the permission pages are skips, and they move on
    // like "Continue" does. Four presses lead from step 0 to step 4; finishing would take a fifth,
    // hence the count of 0 below.
    for (int i = 0; i < 4; ++i)
        state->triggerPrimary();
    EXPECT_EQ(state->step(), Step::ready);
    // A move past the last step is ignored and does not count as finishing.
    state->move(+1);
    EXPECT_EQ(state->step(), Step::ready);
    EXPECT_EQ(finished_, 0);
    state->move(-1);
    EXPECT_EQ(state->step(), Step::screenRecording);
}

TEST_F(OnboardingTest, AGrantWhileItsPageIsShownAdvancesAfterEightTenths)
{
    auto state = makeState();
    goTo(*state, Step::accessibility);
    grant(PrivacyAccess::accessibility);
    advance(AccessWatcher::pollInterval); // the watcher publishes the grant
    // The button changes as soon as the grant is published; the delay holds back just the change
    // of page.
    EXPECT_EQ(state->primaryButton().label, QStringLiteral("Continue"));
    // 799 ms and then 1 ms more bracket the delay at exactly 800 ms, counted from the moment the
    // grant was published.
    advance(799ms);
    EXPECT_EQ(state->step(), Step::accessibility);
    advance(1ms);
    EXPECT_EQ(state->step(), Step::inputMonitoring);
    // One grant moves one page. Input monitoring is not granted, so a timer that repeated itself
    // would show up here.
    advance(10s);
    EXPECT_EQ(state->step(), Step::inputMonitoring);
}

TEST_F(OnboardingTest, NoAdvanceWhenTheUserLeftThePageOrItWasGrantedBefore)
{
    // Granted, then the user goes back before the advance is due.
    {
        auto state = makeState();
        goTo(*state, Step::accessibility);
        grant(PrivacyAccess::accessibility);
        advance(AccessWatcher::pollInterval);
        // The move falls inside the 800 ms, and the 5 s after it run well past them. An advance
        // that stayed pending would carry the user forward again from welcome.
        state->move(-1);
        advance(5s);
        EXPECT_EQ(state->step(), Step::welcome);
    }
    // Granted while another page is shown (accessibility stays granted from above).
    {
        auto state = makeState();
        goTo(*state, Step::screenRecording);
        // This grant belongs to a page that is not on screen, so it must not push the current page
        // on.
        grant(PrivacyAccess::inputMonitoring);
        advance(AccessWatcher::pollInterval);
        advance(5s);
        EXPECT_EQ(state->step(), Step::screenRecording);
    }
    // Already granted when its page opens: "Continue" at once, no advance by itself; the next
    // answer the watcher publishes, of any permission, moves on as for a grant.
    {
        // Input monitoring is still granted from the block above, because the blocks share one
        // desktop and one watcher and differ just in their state.
        auto state = makeState();
        goTo(*state, Step::inputMonitoring);
        EXPECT_EQ(state->primaryButton().label, QStringLiteral("Continue"));
        advance(5s);
        EXPECT_EQ(state->step(), Step::inputMonitoring);
        grant(PrivacyAccess::screenRecording);
        // Publishes at once instead of waiting for a poll, so the 800 ms count from this line.
        watcher_->refresh(); // another change is published
        advance(799ms);
        EXPECT_EQ(state->step(), Step::inputMonitoring);
        advance(1ms);
        EXPECT_EQ(state->step(), Step::screenRecording);
    }
}

TEST_F(OnboardingTest, LanguageChoiceIsStoredAndAsksToRestart)
{
    // The language lives in the shell's defaults, outside the state, so the test first makes sure
    // that it starts from automatic.
    ASSERT_EQ(AppLanguage::current(), AppLanguage::automatic);
    auto state = makeState();
    int asked = 0;
    // Counts the times the question is raised. The signal for taking it down again finds
    // askRestart() false and adds nothing, so restartLater() leaves the count at 1.
    QObject::connect(state.get(), &OnboardingViewState::askRestartChanged,
                     [&] { asked += state->askRestart() ? 1 : 0; });
    // Choosing the language already in force is no change and raises no question.
    state->setLanguage(AppLanguage::automatic);
    EXPECT_EQ(asked, 0);

    state->setLanguage(AppLanguage::french);
    EXPECT_EQ(AppLanguage::current(), AppLanguage::french);
    EXPECT_EQ(asked, 1);
    // Putting off the restart withdraws the question but keeps the choice, which was stored when
    // it was made.
    state->restartLater();
    EXPECT_FALSE(state->askRestart());
    EXPECT_EQ(AppLanguage::current(), AppLanguage::french);

    // Compared with the stored French this is a change again, so going back to automatic asks a
    // second time.
    state->setLanguage(AppLanguage::automatic);
    EXPECT_EQ(AppLanguage::current(), AppLanguage::automatic);
    EXPECT_EQ(asked, 2);
}

TEST_F(OnboardingTest, RestartThatCannotStartKeepsRunningAndSaysSo)
{
    auto state = makeState();
    int failures = 0;
    QObject::connect(state.get(), &OnboardingViewState::restartFailed, [&] { ++failures; });
    int relaunches = 0;
    // Stands in for the real restart and reports that it could not start. The state must then
    // signal the failure once and still take the question down.
    state->setRelauncher([&] {
        ++relaunches;
        return false;
    });
    state->setLanguage(AppLanguage::english);
    state->restartNow();
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(state->askRestart());
}

TEST_F(OnboardingTest, FinishChangesTheLoginItemOnlyWhereItDiffers)
{
    using Call = SimLoginItems::Call;
    // The calls expected when the guide finishes. Turning the option on registers an item in any
    // listed status but enabled, so one awaiting approval is registered again; turning it off
    // unregisters an enabled item. An empty list means the system is left alone.
    const struct {
        LoginItemStatus status;
        bool openAtLogin;
        QList<Call> calls;
    } cases[] = {
        {LoginItemStatus::enabled, true, {}},
        {LoginItemStatus::enabled, false, {Call::unregisterItem}},
        {LoginItemStatus::requiresApproval, true, {Call::registerItem}},
        {LoginItemStatus::notRegistered, true, {Call::registerItem}},
        {LoginItemStatus::notRegistered, false, {}},
    };
    for (const auto& c : cases) {
        SimLoginItems items;
        items.setStatus(c.status);
        auto services = desktop().services(shell_->bundle());
        // The item lives on the stack, so the shared pointer gets a deleter that does nothing. It
        // is declared before the platform and the state, and so it is destroyed after them.
        services.loginItems = std::shared_ptr<SimLoginItems>(&items, [](auto*) {});
        platform::Platform swapped(services);
        platform::ScopedPlatform installed(swapped);

        finished_ = 0;
        auto state = makeState();
        goTo(*state, Step::ready);
        state->setOpenAtLogin(c.openAtLogin);
        state->triggerPrimary();
        // The second press checks that finishing happens once: the callback count stays at 1 and
        // no login item call is repeated.
        state->triggerPrimary();
        EXPECT_EQ(items.calls(), c.calls) << int(c.status) << c.openAtLogin;
        EXPECT_EQ(finished_, 1);
    }
}

// Widgets

QImage render(QWidget& widget)
{
    widget.ensurePolished();
    // Twice the pixels with a device pixel ratio of 2 keeps the painting in points: a widget of
    // 620 by 520 gives an image of 1240 by 1040.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, and the render flags below leave out the window
    // background, so the fill has to supply it.
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void save(const QImage& image, const QString& name)
{
    QDir folder(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself along with missing parents, since saving an image does not create
    // folders.
    folder.mkpath(QStringLiteral("."));
    image.save(folder.filePath(name + QStringLiteral(".png")));
}

// QStyleFactory hands over the style it makes, and a widget never owns the style it is given.
std::unique_ptr<QStyle> fusionStyle()
{
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

QPalette darkPalette()
{
    // The palette is returned by value, so it outlives the temporary style. Roles not set below,
    // Highlight among them, keep Fusion's colours.
    QPalette palette = fusionStyle()->standardPalette();
    palette.setColor(QPalette::Window, QColor(40, 40, 42));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 240));
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::Text, QColor(235, 235, 240));
    palette.setColor(QPalette::Button, QColor(60, 60, 64));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 240));
    return palette;
}

// Asks whether the label would be visible if the view were shown, so it also works on a view that
// never is, and skips labels on hidden pages. The text must match the whole label, not a part of
// it.
bool hasText(QWidget& view, const QString& text)
{
    for (auto* label : view.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&view))
            return true;
    return false;
}

// Gives null when no such button is there or when it is hidden, which tests use to check that a
// button is gone.
QPushButton* button(QWidget& view, const QString& text)
{
    for (auto* b : view.findChildren<QPushButton*>())
        if (b->text() == text && b->isVisibleTo(&view))
            return b;
    return nullptr;
}

TEST_F(OnboardingTest, ScreenshotsOfEveryPageLightAndDark)
{
    // One permission granted and two not, so the pictures include both kinds of permission page.
    grant(PrivacyAccess::inputMonitoring);
    rewatch();
    for (const bool dark : {false, true}) {
        // Declared before the view so that it is destroyed after it; the view uses the style
        // without owning it.
        const std::unique_ptr<QStyle> fusion = fusionStyle();
        OnboardingView view(store_, *watcher_, [] {});
        view.setStyle(fusion.get());
        view.setPalette(dark ? darkPalette() : fusion->standardPalette());
        for (const Step::Value step : Step::allCases()) {
            // A move takes a distance, so the target is turned into one: 0 for the first page,
            // then +1 each time.
            view.state().move(step - view.state().step());
            // Five steps in two appearances make ten pictures, with names such as
            // onboarding_2_dark.png.
            save(render(view), QStringLiteral("onboarding_%1_%2")
                                   .arg(step)
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
}

// The most opaque pixel of the symbol of `side` points on the page, as a colour without
// its opacity.
QColor symbolColour(QWidget& view, int side)
{
    for (auto* label : view.findChildren<QLabel*>()) {
        // The symbol is recognised by its exact size in points, so a page should have no other
        // visible pixmap label of that size.
        if (label->size() != QSize(side, side) || label->pixmap().isNull() ||
            !label->isVisibleTo(&view))
            continue;
        const QImage image = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QColor best(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > best.alpha())
                    best = image.pixelColor(x, y);
        best.setAlpha(255);
        return best;
    }
    // An invalid colour means that no symbol of this size is visible; callers check isValid()
    // before comparing channels.
    return {};
}

// The guide's frame takes the accent for text as its tint, in either appearance, while the
// pages' symbols keep the brand's violet; a change of step eases out over 0.2 s.
TEST_F(OnboardingTest, FrameTintSymbolsAndStepAnimation)
{
    OnboardingView view(store_, *watcher_, [] {});
    EXPECT_EQ(view.palette().color(QPalette::Highlight), TavelinColors::accentText(false));
    // darkPalette() sets no Highlight, so the colour expected below has to come from the view
    // reacting to its new palette.
    view.setPalette(darkPalette());
    EXPECT_EQ(view.palette().color(QPalette::Highlight), TavelinColors::accentText(true));

    view.show();
    auto* animation = view.findChild<QVariantAnimation*>(QStringLiteral("stepAnimation"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    view.state().move(+1); // accessibility
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation->duration(), 200);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutQuad);
    EXPECT_EQ(animation->endValue().toReal(), 1.0);
    // Jumps to the end, 200 of 200 ms, instead of waiting in real time, so the page is read in its
    // final state.
    animation->setCurrentTime(animation->duration());
    // A page added to a window on screen shows from the next turn of the event loop.
    QCoreApplication::processEvents();

    const QColor accent = Brand::accent();
    const QColor symbol = symbolColour(view, 52);
    ASSERT_TRUE(symbol.isValid());
    // A difference of 2 per channel allows for rounding on the way through the pixmap.
    EXPECT_NEAR(symbol.red(), accent.red(), 2);
    EXPECT_NEAR(symbol.green(), accent.green(), 2);
    EXPECT_NEAR(symbol.blue(), accent.blue(), 2);
}

TEST_F(OnboardingTest, PermissionPagesShowWhatTheGrantAllows)
{
    grant(PrivacyAccess::inputMonitoring);
    rewatch();
    OnboardingView view(store_, *watcher_, [] {});
    const QString internet =
        QStringLiteral("Nothing leaves your Mac: Tavelin goes online only to check for updates.");

    view.state().move(+1); // accessibility, not granted
    EXPECT_TRUE(hasText(view, QStringLiteral("Not allowed yet")));
    EXPECT_NE(button(view, QStringLiteral("Open System Settings")), nullptr);
    EXPECT_FALSE(hasText(view, QStringLiteral("Optional")));
    EXPECT_TRUE(hasText(view, internet));
    button(view, QStringLiteral("Open System Settings"))->click();
    // The list holds exactly one entry: the press asks for this page's permission, and opening the
    // guide asked for none.
    EXPECT_EQ(desktop().privacy().requests(), QList{PrivacyAccess::accessibility});

    view.state().move(+1); // input monitoring, granted
    EXPECT_TRUE(hasText(view, QStringLiteral("Allowed")));
    // Once allowed, the page drops both the button and the hint about the list in the settings, as
    // neither has anything left to do.
    EXPECT_EQ(button(view, QStringLiteral("Open System Settings")), nullptr);
    EXPECT_FALSE(
        hasText(view, QStringLiteral("Turn on Tavelin in the list. If it is not there, click + and "
                                     "choose Tavelin in Applications.")));
    EXPECT_TRUE(hasText(view, internet));
    EXPECT_NE(button(view, QStringLiteral("Continue")), nullptr);

    view.state().move(+1); // screen recording
    EXPECT_TRUE(hasText(view, QStringLiteral("Optional")));
}

// Where the desktop is not the Mac's (and has no settings panes), no page of the guide names
// the Mac's things, granted or not, whichever switcher keys are set.
// Off the Mac a permission page holds the same texts as on it: title, explanation, status
// and the closing caption when granted; nothing of its own about the X server.
TEST_F(OnboardingTest, AGrantedPermissionPageElsewhereHoldsOnlyThePagesTexts)
{
    desktop().systemInfo().setMac(false);
    // No settings pane, and an empty help text for each of the three permissions, so the page has
    // no instructions from the system to show.
    desktop().privacy().setOpensPanes(false, {QString(), QString(), QString()});
    grant(PrivacyAccess::accessibility);
    rewatch();
    OnboardingView view(store_, *watcher_, [] {});
    goTo(view.state(), Step::accessibility);
    QStringList texts;
    // Collects all visible texts instead of asking for known ones with hasText(), so that an extra
    // label fails the test too. Labels in windows of their own are left out.
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->isVisibleTo(&view) &&
            label->window() == &view && label->parentWidget() != nullptr)
            texts << label->text();
    // The step counter belongs to the guide's frame, not to the page. It counts from 1, so
    // accessibility, with raw value 1, is step 2.
    texts.removeAll(QStringLiteral("Step 2 of 5"));
    // findChildren() follows the object tree rather than the layout, so both lists are sorted and
    // just their contents count.
    texts.sort();
    QStringList expected{Permission::title(Permission::accessibility),
                         OnboardingView::explanation(Permission::accessibility),
                         QStringLiteral("Allowed"),
                         QStringLiteral("Nothing leaves your computer: Tavelin goes online only "
                                        "to check for updates.")};
    expected.sort();
    EXPECT_EQ(texts, expected);
}

TEST_F(OnboardingTest, ThePagesElsewhereNameNoneOfTheMacsThings)
{
    desktop().systemInfo().setMac(false);
    desktop().privacy().setOpensPanes(false, {QString(), QString(), QString()});
    // Two grant states, two switcher settings and five steps make twenty pages. The grants change
    // the permission pages, and the switcher setting can change the keys taught on the last one.
    for (const bool granted : {false, true}) {
        for (const PrivacyAccess access : {PrivacyAccess::accessibility,
                                           PrivacyAccess::inputMonitoring,
                                           PrivacyAccess::screenRecording})
            desktop().privacy().setGranted(access, granted);
        rewatch();
        for (const bool winTab : {true, false}) {
            store_.update([winTab](AppPrefs& config) { config.altTab.takesOverCmdTab = winTab; });
            OnboardingView view(store_, *watcher_, [] {});
            for (const Step::Value step : Step::allCases()) {
                view.state().move(step - view.state().step());
                const QStringList found = testing_support::macWordsIn(view);
                EXPECT_TRUE(found.isEmpty()) << "step " << int(step) << ": "
                                             << found.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}

TEST_F(OnboardingTest, WithoutASettingsPaneThePageSaysWhatToDoInstead)
{
    // The three texts belong to accessibility, input monitoring and screen recording, in this
    // order. The text given for accessibility takes the place of the hint about the settings list.
    desktop().privacy().setOpensPanes(
        false, {QStringLiteral("Allow synthetic input."), QString(), QString()});
    OnboardingView view(store_, *watcher_, [] {});
    view.state().move(+1); // accessibility
    EXPECT_TRUE(hasText(view, QStringLiteral("Allow synthetic input.")));
    EXPECT_FALSE(
        hasText(view, QStringLiteral("Turn on Tavelin in the list. If it is not there, click + and "
                                     "choose Tavelin in Applications.")));
}

// Where the desktop has no settings pane, the button says what it does there, and what the
// system answers after the press shows at once, before the watcher's next poll.
TEST_F(OnboardingTest, WithoutASettingsPaneTheButtonSaysWhatItDoesAndThePageShowsTheAnswer)
{
    using platform::GrantingWay;
    const QString allowed = QStringLiteral("Allowed");
    // A refusal leaves the status as it was: the page has no word of its own for it.
    const QString still = QStringLiteral("Not allowed yet");
    // The way of granting decides the first label: an agreement offers "Allow", a set-up made
    // outside offers "Check Again". After a press without a grant both read "Check Again". An
    // empty labelAfter means that the button must be gone.
    const struct {
        const char* what;
        GrantingWay way;
        bool grantOnRequest;
        QString label;
        QString statusAfter;
        // The button after the press, if the page still has one.
        QString labelAfter;
    } cases[] = {
        {"agreement that grants", GrantingWay::agreement, true, QStringLiteral("Allow"), allowed,
         QString()},
        {"agreement, the system not set up", GrantingWay::agreement, false, QStringLiteral("Allow"),
         still, QStringLiteral("Check Again")},
        {"set up outside, not yet", GrantingWay::outside, false, QStringLiteral("Check Again"),
         still, QStringLiteral("Check Again")},
    };
    for (const auto& c : cases) {
        for (const Permission::Value permission : Permission::allCases()) {
            SCOPED_TRACE(std::string(c.what) + " " +
                         Permission::rawValue(permission).toStdString());
            platform::SimPrivacy& privacy = desktop().privacy();
            // The simulated permissions carry over from row to row, so a grant from an earlier one
            // is cleared first. The casts rely on both enums giving the same permission the same
            // value.
            for (const Permission::Value p : Permission::allCases())
                privacy.setGranted(platform::PrivacyAccess(p), false);
            privacy.setOpensPanes(false,
                                  {QStringLiteral("Set up A."), QStringLiteral("Set up I."),
                                   QStringLiteral("Set up S.")},
                                  {c.way, c.way, c.way});
            privacy.setGrantOnRequest(c.grantOnRequest);
            // Must follow the clearing above; the old watcher could still hold a grant published
            // in the row before.
            rewatch();
            OnboardingView view(store_, *watcher_, [] {});
            goTo(view.state(), Step::forPermission(permission));

            EXPECT_TRUE(hasText(view, QStringLiteral("Not allowed yet")));
            EXPECT_EQ(button(view, QStringLiteral("Open System Settings")), nullptr);
            QPushButton* request = button(view, c.label);
            ASSERT_NE(request, nullptr);
            EXPECT_TRUE(hasText(
                view, QStringLiteral("Set up %1.").arg(Permission::title(permission).front())));
            // The list of requests grows through all rows, so the press is measured against the
            // count just before it.
            const auto asked = privacy.requests().size();
            request->click();

            EXPECT_EQ(privacy.requests().size(), asked + 1);
            EXPECT_EQ(privacy.requests().last(), platform::PrivacyAccess(permission));
            EXPECT_TRUE(privacy.openedPanes().isEmpty());
            // The clock has not moved since the click, so the status can come just from the press
            // itself.
            EXPECT_TRUE(hasText(view, c.statusAfter)) << "shown without waiting for a poll";
            if (c.statusAfter == allowed) {
                EXPECT_FALSE(hasText(view, still));
            }
            if (c.labelAfter.isEmpty()) {
                // Looked up by object name, so a button left behind under another label, or
                // hidden, is noticed too.
                EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("requestAccess")), nullptr);
                EXPECT_EQ(view.state().primaryButton().label, QStringLiteral("Continue"));
                // The press published the grant, so the usual delay runs from there. For screen
                // recording, step 3, it leads to the closing page, step 4.
                advance(OnboardingViewState::autoAdvanceDelay);
                EXPECT_EQ(view.state().step(), Step::forPermission(permission) + 1)
                    << "the guide moves on as for any grant";
            } else {
                EXPECT_NE(button(view, c.labelAfter), nullptr);
                EXPECT_NE(view.state().primaryButton().label, QStringLiteral("Continue"));
            }
        }
    }
}

TEST_F(OnboardingTest, CheckingAgainShowsASetUpDoneOutsideAtOnce)
{
    platform::SimPrivacy& privacy = desktop().privacy();
    // Accessibility is granted by agreement and the other two outside. The end of the test needs
    // this difference to tell a permission that was asked for from one that was not.
    privacy.setOpensPanes(false, {},
                          {platform::GrantingWay::agreement, platform::GrantingWay::outside,
                           platform::GrantingWay::outside});
    OnboardingView view(store_, *watcher_, [] {});
    goTo(view.state(), Step::inputMonitoring);
    button(view, QStringLiteral("Check Again"))->click();
    EXPECT_TRUE(hasText(view, QStringLiteral("Not allowed yet")));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grantingHelp")), nullptr)
        << "no help from the system, and no settings pane to speak of";

    // The user joins the group, logs in again and checks.
    grant(PrivacyAccess::inputMonitoring);
    // The grant above has not reached the watcher yet, and no time passes, so it is this press
    // that makes the page look again.
    button(view, QStringLiteral("Check Again"))->click();
    EXPECT_TRUE(hasText(view, QStringLiteral("Allowed")));
    EXPECT_EQ(button(view, QStringLiteral("Check Again")), nullptr);

    // Going back, the accessibility page was never asked for.
    view.state().move(-1);
    EXPECT_TRUE(hasText(view, QStringLiteral("Not allowed yet")));
    // The button would read "Check Again" after a failed request, so "Allow" shows that asking for
    // one permission does not mark another as asked.
    EXPECT_NE(button(view, QStringLiteral("Allow")), nullptr);
}

TEST_F(OnboardingTest, WithASettingsPaneThePressOpensItAndTheWatcherFollows)
{
    OnboardingView view(store_, *watcher_, [] {});
    goTo(view.state(), Step::screenRecording);
    button(view, QStringLiteral("Open System Settings"))->click();
    ASSERT_EQ(desktop().privacy().openedPanes().size(), 1);
    // Just the end of the address is compared, the part that selects the pane for screen
    // recording.
    EXPECT_TRUE(desktop().privacy().openedPanes()[0].toString().endsWith(
        QStringLiteral("Privacy_ScreenCapture")));
    EXPECT_TRUE(hasText(view, QStringLiteral("Not allowed yet")))
        << "the user is still to answer in the settings";
    EXPECT_TRUE(hasText(view, QStringLiteral("Turn on Tavelin in the list. If it is not there, "
                                             "click + and choose Tavelin in Applications.")));
    grant(PrivacyAccess::screenRecording);
    // With a settings pane the answer comes later than the press, and the poll brings it in. The
    // check below falls within the 800 ms before the guide moves on, while this page is still
    // shown.
    advance(AccessWatcher::pollInterval);
    EXPECT_TRUE(hasText(view, QStringLiteral("Allowed")));
}

TEST_F(OnboardingTest, ClosingPageFollowsTheShortcutSettings)
{
    OnboardingView view(store_, *watcher_, [] {});
    // Goes straight from the first page to the last. The same view then stays open while the store
    // changes, so its texts have to follow the settings live.
    view.state().move(+4);
    const QString before = store_.config().clipboard.hotKey.label();
    EXPECT_TRUE(hasText(view, before));
    store_.update([](AppPrefs& config) {
        config.clipboard.hotKey = HotKey::lettered(QStringLiteral("h"), 4, {Mods::ctrl});
    });
    const QString after = store_.config().clipboard.hotKey.label();
    // With equal labels the next check would pass on the old text and prove nothing.
    ASSERT_NE(before, after);
    EXPECT_TRUE(hasText(view, after));
    EXPECT_TRUE(hasText(view, QStringLiteral("Cmd+Tab \u00B7 Alt+Tab")));
    // Cmd+Tab switches apps on the Mac also when the switcher leaves it to the system.
    store_.update([](AppPrefs& config) { config.altTab.takesOverCmdTab = false; });
    EXPECT_TRUE(hasText(view, QStringLiteral("Cmd+Tab \u00B7 Alt+Tab")));
    auto* toggle = view.findChild<QCheckBox*>(QStringLiteral("openAtLogin"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    // Changes the box itself, not the state, to check that the choice on the page reaches what
    // finishing will read.
    toggle->setChecked(false);
    EXPECT_FALSE(view.state().openAtLogin());
}

// A chord the window manager holds (openbox's Alt+Tab) is not taught as the shell's: the guide
// names it as the Keyboard page lists it, and teaches the switcher's other keys.
TEST_F(OnboardingTest, TheGuideDoesNotTeachAChordAnotherProgramHolds)
{
    desktop().systemInfo().setMac(false);
    store_.update([](AppPrefs& config) { config.altTab.takesOverCmdTab = true; });
    const QString heldLine =
        QStringLiteral("Alt+Tab: not available (another program uses this shortcut)");
    {
        // The case for comparison: while no chord is held, both are taught and the note is absent.
        OnboardingView view(store_, *watcher_, [] {});
        view.state().move(+4);
        EXPECT_TRUE(hasText(view, QStringLiteral("Win+Tab \u00B7 Alt+Tab")));
        EXPECT_FALSE(hasText(view, heldLine));
    }
    // Tab with the alternate flag is Alt+Tab. The chord is set before the second view is built, so
    // that view starts out knowing it.
    desktop().eventStream().setHeldChords(
        {{platform::key_code::tab, platform::event_flags::alternate}});
    OnboardingView view(store_, *watcher_, [] {});
    view.state().move(+4);
    EXPECT_TRUE(hasText(view, QStringLiteral("Win+Tab")));
    EXPECT_FALSE(hasText(view, QStringLiteral("Win+Tab \u00B7 Alt+Tab")));
    EXPECT_TRUE(hasText(view, heldLine));
    // Laid out, the note gets the room its text needs, not a clipped part of it.
    view.show();
    auto* held = view.findChild<QLabel*>(QStringLiteral("heldShortcut"));
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->isVisible());
    // The size hint gives the height the text needs, and the measured advance is the width of the
    // whole line unbroken.
    EXPECT_GE(held->height(), held->sizeHint().height());
    EXPECT_GE(held->width(), held->fontMetrics().horizontalAdvance(heldLine));
    desktop().eventStream().setHeldChords({});
}

TEST_F(OnboardingTest, LanguagePickerAsksTheRestartQuestion)
{
    OnboardingView view(store_, *watcher_, [] {});
    auto* picker = view.findChild<QComboBox*>(QStringLiteral("language"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Same as the Mac"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("Français"));
    picker->setCurrentIndex(2);
    // Qt sends activated when the user picks an entry, not when code sets the index, so the test
    // sends it by hand.
    emit picker->activated(2);
    // This line is reached with the question still open, so it has to be shown without blocking; a
    // modal exec() would wait here for an answer.
    ASSERT_NE(view.restartQuestion(), nullptr);
    EXPECT_EQ(view.restartQuestion()->text(), QStringLiteral("Restart Tavelin now?"));
    QPushButton* later = nullptr;
    for (auto* b : view.restartQuestion()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Later"))
            later = b;
    ASSERT_NE(later, nullptr);
    later->click();
    EXPECT_FALSE(view.state().askRestart());
    EXPECT_EQ(AppLanguage::current(), AppLanguage::french);
}

// The Mac's own things are named only on the Mac; elsewhere the pages say what this system
// has.
TEST_F(OnboardingTest, PagesNameTheMacOnlyOnTheMac)
{
    struct Case {
        bool mac;
        QString tagline, language, internet, accessibility;
    };
    // Each row holds the texts that depend on the platform. Away from the Mac, the explanation of
    // accessibility also leaves out the part about turning Windows shortcuts into Mac ones.
    const Case cases[] = {
        {true, "Your Windows habits on your Mac.", "Same as the Mac",
         "Nothing leaves your Mac: Tavelin goes online only to check for updates.",
         "Lets Tavelin move, snap and minimize windows, show the taskbar, and turn Windows "
         "shortcuts into Mac ones."},
        {false, "Your Windows habits on your computer.", "The system's language",
         "Nothing leaves your computer: Tavelin goes online only to check for updates.",
         "Lets Tavelin move, snap and minimize windows, and show the taskbar."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac);
        // Set before the view is built, so that its texts are made for this platform.
        desktop().systemInfo().setMac(c.mac);
        OnboardingView view(store_, *watcher_, [] {});
        EXPECT_TRUE(hasText(view, c.tagline));
        auto* picker = view.findChild<QComboBox*>(QStringLiteral("language"));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->itemText(0), c.language);
        view.state().move(+1); // accessibility
        EXPECT_TRUE(hasText(view, c.internet));
        EXPECT_TRUE(hasText(view, c.accessibility));
    }
}

TEST_F(OnboardingTest, ControllerKeepsAClosedWindowAndFinishesOnce)
{
    auto& controller = OnboardingController::shared();
    // The controller is shared and outlives the test, while the store and the watcher belong to
    // the fixture. They are lent here and taken back at the end.
    controller.setSources(&store_, watcher_.get());
    controller.show();
    OnboardingView* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to Tavelin"));
    EXPECT_EQ(window->size(), QSize(620, 520));
    window->state().move(+2);
    // Closing is not finishing: the same window comes back at the step it was left on, and the
    // guide is not marked as done.
    window->close();
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->state().step(), Step::inputMonitoring);
    EXPECT_FALSE(store_.config().onboardingDone);

    // Makes changes of the login item fail. Finishing must still mark the guide as done and let go
    // of the window.
    desktop().loginItems().setFailure(QStringLiteral("no autostart folder"));
    // From input monitoring, step 2, to the closing page, step 4, where the primary button
    // finishes.
    window->state().move(+2);
    window->state().triggerPrimary();
    EXPECT_TRUE(store_.config().onboardingDone);
    EXPECT_EQ(controller.window(), nullptr);
    // A login item that could not change is only logged: nothing is shown.
    for (auto* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            << widget->objectName().toStdString();

    controller.show();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_NE(controller.window(), window);
    // Showing the guide again after it was finished is allowed, and it starts from the beginning
    // instead of the last step.
    EXPECT_EQ(controller.window()->state().step(), Step::welcome);
    // The window works on the fixture's store and watcher, so it goes before the controller gives
    // them up and before the fixture destroys them.
    delete controller.window();
    controller.setSources(nullptr, nullptr);
}

} // namespace
