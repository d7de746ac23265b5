// The recording flow on the manual clock: the recording actions, the guards of a busy recorder
// and of a missing screen permission (the camera alone without the computer's sound goes
// ahead), the microphone question and its answers, the refusal of this program's own windows,
// the wait after a peek, a second start while the first is checked, and the focus given back.
#include "platform/manual_scheduler.h"
#include "recorder/recorder.h"
#include "recorder/recording_flow.h"

#include <QCoreApplication>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using Page = RecordingPanelPage;

// Stands in for the recorder and writes each command down as a word. The flow isn't handed this
// object through its services; it is registered with install() instead, so two desks alive at once
// would get in each other's way.
class FlowRecorder final : public Recorder {
public:
    FlowRecorder() { install(this); }
    // Taking itself out leaves no pointer to a destroyed recorder behind for the next test.
    ~FlowRecorder() override { install(nullptr); }
    RecordingBarState bar() override { return state; }
    void stop() override { calls << QStringLiteral("stop"); }
    void setPaused(bool paused) override
    {
        calls << (paused ? QStringLiteral("pause") : QStringLiteral("resume"));
    }
    void restart() override { calls << QStringLiteral("restart"); }
    void discard() override { calls << QStringLiteral("discard"); }
    void bringControlsForward() override { calls << QStringLiteral("controls"); }

    // Set by the tests alone. Commands don't change it, so after "pause" the phase still reads as
    // recording.
    RecordingBarState state;
    QStringList calls;
};

// A desk of one 1440 × 900 display with the flow's collaborators written down.
class FlowDesk {
public:
    FlowDesk() : scheduler(clock)
    {
        screen.frame = {0, 0, 1440, 900};
        screen.visibleFrame = screen.frame;
        screen.number = 7;
        screen.name = QStringLiteral("Studio Display");
        // Two pixels to a point, so the 1440 points of width are recorded as 2880 pixels.
        screen.scale = 2;
    }

    // Builds the flow on lambdas that read this desk's fields when they are called, so most fields
    // can still be changed afterwards. `withOverlay` is the exception: it is read once here and
    // must be set before. The lambdas keep `this`, so the desk must stay where it is.
    LiveRecordingFlow& make()
    {
        LiveRecordingFlow::Services s;
        s.scheduler = &scheduler;
        s.prefs = [this] { return prefs; };
        s.editPrefs = [this](const std::function<void(RecordingPrefs&)>& change) { change(prefs); };
        s.startRecorder = [this](const RecordingTarget& target) { started.append(target); };
        // The optional holds a value on each call, so these tests see access as granted or
        // refused, not as unknown.
        s.screenAccess = [this] { return std::optional<bool>(screenGranted); };
        s.showPanel = [this](Page page) {
            panels.append(page);
            panelShown = true;
        };
        s.hidePanel = [this] { panelShown = false; };
        s.closePanel = [this] {
            panelShown = false;
            ++closes;
        };
        s.panelVisible = [this] { return panelShown; };
        s.setPanelPage = [this](Page page) { pages.append(page); };
        s.displayUnderPointer = [this] { return std::optional<platform::Display>(screen); };
        // Ignores the number asked for. Choosing display 3 gives the one display of the desk,
        // number 7, unless `displayGone` is set.
        s.display = [this](quint32) {
            return displayGone ? std::nullopt : std::optional<platform::Display>(screen);
        };
        s.displayOf = [this](const QRectF&) { return std::optional<platform::Display>(screen); };
        // Matches the height of the display's frame. A window 480 high at y 100 from the top
        // therefore lies at 900 - 100 - 480 = 320 counted from the bottom.
        s.primaryHeight = [] { return 900.0; };
        s.frontmostProcess = [this] { return front; };
        s.activate = [this](qint64 pid) { activated.append(pid); };
        // The process, the bundle and the set of window numbers below are three separate ways to
        // recognise a window as this program's own.
        s.ownPID = ownPID;
        s.ownBundleID = QStringLiteral("app.tavelin.capture");
        s.ownWindows = [] { return QSet<quint32>{900}; };
        // Keeps the continuation instead of calling it, so a start stays in its checking state
        // until the test calls microphonesRead().
        s.refreshMicrophones = [this](std::function<void()> then) { microphoneReads.append(then); };
        s.microphoneCount = [this] { return microphones; };
        s.microphoneDenied = [] { return false; };
        s.cameraCount = [this] { return cameras; };
        s.toast = [this](const QString& text) { toasts.append(text); };
        // Answers within the call itself. An empty `frontWindow` means there is no window to take.
        s.frontWindow = [this](const QStringList&, QObject*, auto done) { done(frontWindow); };
        s.peekHiddenAt = [this] { return peekHidden; };
        s.holdCamera = [this](platform::Duration duration) {
            holds.append(duration);
            // The desk keeps just a weak pointer to the hold, so expired() tells whether the flow
            // has dropped its share. Nothing here ends the hold when its duration is over.
            auto hold = std::make_shared<int>(0);
            cameraHold = hold;
            return std::shared_ptr<void>(hold);
        };
        // Without these services a source picked in the panel goes straight on to the microphone
        // check, and a recording begins without a countdown. The tests that leave `withOverlay`
        // off rely on this.
        if (withOverlay) {
            // Noted as a main page in `panels` like an ordinary opening, and counted apart so that
            // a test can tell the two ways of opening.
            s.reopenPanel = [this] {
                panels.append(Page::main);
                panelShown = true;
                ++reopened;
            };
            s.overlayServices = [this] {
                RecordingOverlayController::Services o;
                o.scheduler = &scheduler;
                o.displayUnderPointer = [this] { return std::optional<platform::Display>(screen); };
                o.displayOf = [this](const QRectF&) {
                    return std::optional<platform::Display>(screen);
                };
                // Reports the window's current frame as unreadable, so the overlay has to work
                // from the frame that came with the choice.
                o.windowFrame = [](quint32, auto done) {
                    done(RecordingWindowFrame{RecordingWindowFrame::Kind::unreadable, {}});
                };
                // An unknown key gives an empty rectangle, which is how a display without a
                // remembered area appears.
                o.lastArea = [this](const QString& key) { return lastAreas.value(key); };
                o.saveLastArea = [this](const QRectF& area, const QString& key) {
                    lastAreas.insert(key, area);
                };
                o.displayKey = [](quint32 id) { return QStringLiteral("display-%1").arg(id); };
                o.cameraSize = [this] { return cameraSize; };
                o.cameraName = [this] { return cameraName; };
                return o;
            };
            s.showOverlay = [this](RecordingOverlayController&) { ++overlaysShown; };
            // Notes the centre that the flow worked out, before any countdown window is shown.
            s.countdownServices = [this](QPointF centre) {
                countdownCentre = centre;
                RecordingCountdownController::Services c;
                c.scheduler = &scheduler;
                c.showWindow = [this](RecordingCountdownController&) { aids << "window"; };
                c.closeWindow = [this] { aids << "window closed"; };
                c.play = [this](RecordingSounds::Kind) { aids << "tick"; };
                return c;
            };
            // Replaces the service set above, so that the start also lands in `aids` and its order
            // against the countdown's window and ticks can be checked.
            s.startRecorder = [this](const RecordingTarget& target) {
                started.append(target);
                aids << "recording";
            };
        }
        flow = std::make_unique<LiveRecordingFlow>(std::move(s));
        return *flow;
    }

    // Hands the fresh microphone list over to every start waiting for it.
    void microphonesRead()
    {
        // Empties the member list before running anything. A continuation that asks for the
        // microphones again then adds to a fresh list rather than to the one being walked.
        const auto waiting = std::exchange(microphoneReads, {});
        for (const auto& then : waiting)
            then();
    }

    // Leaves the application name empty, so a test that needs one sets it on the returned choice.
    static RecordingWindowChoice window(quint32 id, qint32 pid, const QString& bundle = {})
    {
        RecordingWindowChoice choice;
        choice.id = id;
        choice.pid = pid;
        choice.bundleID = bundle;
        choice.title = QStringLiteral("Report");
        choice.frame = {100, 100, 640, 480};
        return choice;
    }

    // Runs the turns the flow left for later (the countdown's end, the overlay's release).
    void settle()
    {
        // The scheduler goes first, so that Qt events posted by its turns are handled in the same
        // call.
        scheduler.runPending();
        QCoreApplication::processEvents();
    }

    static constexpr qint64 ownPID = 10;
    bool withOverlay = false;
    int overlaysShown = 0;
    int reopened = 0;
    QHash<QString, QRectF> lastAreas;
    // One shared list for the countdown's window, its ticks and the start of the recording,
    // because their order matters and not just their number.
    QStringList aids;
    std::optional<QPointF> countdownCentre;
    // Has to stand before `scheduler`, which is constructed from it; members are built in the
    // order of their declaration.
    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    platform::Display screen;
    FlowRecorder recorder;
    RecordingPrefs prefs;
    bool screenGranted = true;
    // The display a picker tile names was detached since the list was made.
    bool displayGone = false;
    bool panelShown = false;
    int microphones = 1;
    int cameras = 1;
    int closes = 0;
    // The program in front before a recording is asked for, and so the one that should get the
    // focus back.
    std::optional<qint64> front = 42;
    std::optional<RecordingWindowChoice> frontWindow;
    std::optional<platform::TimePoint> peekHidden;
    QList<RecordingTarget> started;
    QList<Page> panels;
    QList<Page> pages;
    QList<qint64> activated;
    QStringList toasts;
    QList<std::function<void()>> microphoneReads;
    QList<platform::Duration> holds;
    std::weak_ptr<int> cameraHold;
    std::optional<QSizeF> cameraSize;
    QString cameraName;
    // Declared last and therefore destroyed first, while the recorder, the scheduler and the
    // fields its lambdas reach still exist.
    std::unique_ptr<LiveRecordingFlow> flow;
};

TEST(RecordingFlowTest, RecordingActionsReachTheRecorderAndThePanel)
{
    struct Case {
        Action::Kind action;
        Recorder::Phase phase;
        bool asking;
        QStringList calls;
        QList<Page> panels;
    };
    using P = Recorder::Phase;
    // The pause action depends on the state: recording gives "pause", paused gives "resume", and
    // an idle recorder or one with a question open gives nothing. Starting while paused doesn't
    // resume; it just brings the controls forward.
    const QList<Case> cases{
        {Action::recorderOpen, P::idle, false, {}, {Page::main}},
        {Action::recorderOrStop, P::recording, false, {"stop"}, {}},
        {Action::recorderOrStop, P::idle, false, {}, {Page::main}},
        {Action::recordWindow, P::idle, false, {}, {Page::windows}},
        {Action::recordStart, P::paused, false, {"controls"}, {}},
        {Action::recordStop, P::recording, false, {"stop"}, {}},
        {Action::recordPause, P::recording, false, {"pause"}, {}},
        {Action::recordPause, P::paused, false, {"resume"}, {}},
        {Action::recordPause, P::paused, true, {}, {}},
        {Action::recordPause, P::idle, false, {}, {}},
        {Action::recordRestart, P::recording, false, {"restart"}, {}},
        {Action::recordDiscard, P::recording, false, {"discard"}, {}},
        // A busy recorder refuses a new choice and brings its controls forward.
        {Action::recordScreen, P::recording, false, {"controls"}, {}},
    };
    for (const Case& c : cases) {
        FlowDesk desk;
        // Set before the action is performed, since the flow decides by the phase it finds at that
        // moment.
        desk.recorder.state.phase = c.phase;
        desk.recorder.state.asking = c.asking;
        desk.make().perform(Action(c.action));
        EXPECT_EQ(desk.recorder.calls, c.calls) << actionName(c.action);
        EXPECT_EQ(desk.panels, c.panels) << actionName(c.action);
        EXPECT_TRUE(desk.started.isEmpty());
    }
}

TEST(RecordingFlowTest, ADisplayChosenInThePickerOpensItsOverlayAndLeavesTheStoredSourceAlone)
{
    for (const bool gone : {false, true}) {
        FlowDesk desk;
        desk.withOverlay = true;
        // Differs from the screen chosen below, so an overwritten preference would be noticed.
        desk.prefs.source = RecordingKind::window;
        // Starts with the panel open to show both outcomes: a valid choice closes it for the
        // overlay, and a detached display leaves it standing.
        desk.panelShown = true;
        desk.displayGone = gone;
        LiveRecordingFlow& flow = desk.make();
        flow.chooseDisplay(3, true);
        EXPECT_EQ(desk.prefs.source, RecordingKind::window) << gone;
        // A display detached since the list was made is no choice at all.
        EXPECT_EQ(desk.overlaysShown, gone ? 0 : 1) << gone;
        EXPECT_EQ(desk.panelShown, gone) << gone;
        if (!gone) {
            ASSERT_NE(flow.overlay(), nullptr);
            EXPECT_EQ(flow.overlay()->kind(), RecordingKind::screen);
        }
        EXPECT_TRUE(desk.panels.isEmpty());
        EXPECT_TRUE(desk.started.isEmpty());
    }
}

TEST(RecordingFlowTest, AFullScreenStartRecordsTheDisplayUnderThePointerOnceMicrophonesAreRead)
{
    FlowDesk desk;
    // With the microphone on and one connected, no question gets in the way of the start.
    desk.prefs.microphone = true;
    LiveRecordingFlow& flow = desk.make();
    flow.perform(Action::recordStart);
    EXPECT_TRUE(flow.isChecking());
    // A second start while the first is being checked does nothing.
    flow.perform(Action::recordStart);
    // Two starts but a single read: the second one was turned away before it asked for the
    // microphones.
    EXPECT_EQ(desk.microphoneReads.size(), 1);
    desk.microphonesRead();
    ASSERT_EQ(desk.started.size(), 1);
    EXPECT_EQ(desk.started[0].kind, RecordingKind::screen);
    EXPECT_EQ(desk.started[0].displayID, 7u);
    EXPECT_EQ(desk.started[0].pixelWidth, 2880);
    EXPECT_FALSE(flow.isChecking());
}

TEST(RecordingFlowTest, WithoutScreenAccessOnlyTheCameraWithoutComputerSoundGoesAhead)
{
    struct Case {
        RecordingKind kind;
        bool systemAudio;
        RecordingStyle style;
        RecordingFormat format;
        bool starts;
    };
    // A GIF holds no sound, so the third case starts although the computer's sound is switched on.
    // The fourth differs only in its format, mp4, and is refused.
    for (const Case& c :
         {Case{RecordingKind::screen, false, RecordingStyle::quick, RecordingFormat::mp4, false},
          Case{RecordingKind::camera, false, RecordingStyle::edit, RecordingFormat::mp4, true},
          Case{RecordingKind::camera, true, RecordingStyle::quick, RecordingFormat::gif, true},
          Case{RecordingKind::camera, true, RecordingStyle::quick, RecordingFormat::mp4, false}}) {
        FlowDesk desk;
        desk.screenGranted = false;
        desk.prefs.systemAudio = c.systemAudio;
        desk.prefs.style = c.style;
        desk.prefs.format = c.format;
        // The microphone is off by default, and the question about it would stop the camera cases
        // that are meant to start.
        desk.prefs.askWithoutMicrophone = false;
        LiveRecordingFlow& flow = desk.make();
        flow.panelSource(c.kind);
        // Does nothing if the start was refused before the microphones were asked for, since the
        // list is then empty.
        desk.microphonesRead();
        EXPECT_EQ(desk.started.size(), c.starts ? 1 : 0) << int(c.kind) << c.systemAudio;
        // Refused: the panel explains the missing permission on its main page.
        EXPECT_EQ(desk.panels, c.starts ? QList<Page>{} : QList<Page>{Page::main});
        // The chosen source is stored even when the recording itself is refused.
        EXPECT_EQ(desk.prefs.source, c.kind);
    }
}

TEST(RecordingFlowTest, TheMicrophoneQuestionIsAskedOnlyWhenNoVoiceWouldBeHeard)
{
    struct Case {
        bool microphone;
        int microphones;
        RecordingFormat format;
        bool ask;
        bool asked;
    };
    // The question needs three things at once: a format with sound, the preference to ask, and no
    // voice, because the microphone is off or none is connected. The third case has a voice, the
    // fourth is a GIF, and the fifth has asking switched off, so these three start directly.
    for (const Case& c : {Case{false, 1, RecordingFormat::mp4, true, true},
                          Case{true, 0, RecordingFormat::mp4, true, true},
                          Case{true, 1, RecordingFormat::mp4, true, false},
                          Case{false, 1, RecordingFormat::gif, true, false},
                          Case{false, 1, RecordingFormat::mp4, false, false}}) {
        FlowDesk desk;
        desk.prefs.microphone = c.microphone;
        desk.microphones = c.microphones;
        desk.prefs.format = c.format;
        desk.prefs.askWithoutMicrophone = c.ask;
        LiveRecordingFlow& flow = desk.make();
        flow.perform(Action::recordStart);
        desk.microphonesRead();
        EXPECT_EQ(flow.question() != nullptr, c.asked) << c.microphone << c.microphones;
        // An open question holds the recording back until it is answered.
        EXPECT_EQ(desk.started.size(), c.asked ? 0 : 1);
    }
}

TEST(RecordingFlowTest, RecordAnywayStartsAndBackReturnsToThePanelItCameFrom)
{
    for (const bool record : {true, false}) {
        FlowDesk desk;
        LiveRecordingFlow& flow = desk.make();
        // The flow has to find the panel open when the source is chosen, as this is what "Back"
        // returns to.
        desk.panelShown = true;
        flow.panelSource(RecordingKind::screen);
        EXPECT_FALSE(desk.panelShown);
        desk.microphonesRead();
        ASSERT_NE(flow.question(), nullptr);
        EXPECT_EQ(flow.question()->text().message, QStringLiteral("Record without your voice?"));
        // A start while the question is open is refused.
        flow.perform(Action::recordStart);
        // No read is waiting, so the start during the question was turned away before any check
        // began.
        EXPECT_TRUE(desk.microphoneReads.isEmpty());
        flow.question()->finish(record);
        // The answer takes effect in a later turn, so the pending work has to run before the
        // question is gone.
        desk.scheduler.runPending();
        QCoreApplication::processEvents();
        EXPECT_EQ(flow.question(), nullptr);
        EXPECT_EQ(desk.started.size(), record ? 1 : 0);
        EXPECT_EQ(desk.panels, record ? QList<Page>{} : QList<Page>{Page::main});
    }
}

// The question over an overlay takes the keys from it; "Back" gives them back to the overlay,
// which stays for the user to choose again, and the question's "Don't ask again" holds.
TEST(RecordingFlowTest, BackFromTheQuestionHandsTheKeysBackToTheOverlayStillShown)
{
    FlowDesk desk;
    desk.withOverlay = true;
    // No microphone is connected, which is enough to bring up the question on both the first and
    // any later attempt while asking is on.
    desk.microphones = 0;
    LiveRecordingFlow& flow = desk.make();
    flow.perform(Action::recordScreen);
    // Kept to compare later: after "Back" it has to be the very same overlay, not a new one of the
    // same kind.
    RecordingOverlayController* overlay = flow.overlay();
    ASSERT_NE(overlay, nullptr);
    QList<bool> held;
    // Collects each change of the keys: false when the question takes them, true when the overlay
    // gets them back.
    QObject::connect(overlay, &RecordingOverlayController::focusHeld,
                     [&held](bool take) { held.append(take); });
    overlay->keyPress(RecordingOverlayController::returnKey, false);
    desk.microphonesRead();
    ASSERT_NE(flow.question(), nullptr);
    EXPECT_TRUE(flow.question()->overOverlay);
    EXPECT_EQ(held, QList<bool>{false});
    // Has to come before finish(), which closes the question with the choice as it stands.
    flow.question()->setSuppressed(true);
    flow.question()->finish(false);
    desk.settle();
    EXPECT_EQ(flow.overlay(), overlay);
    EXPECT_EQ(held, (QList<bool>{false, true}));
    // "Don't ask again" is stored although the answer was "Back" and nothing was recorded.
    EXPECT_FALSE(desk.prefs.askWithoutMicrophone);
    EXPECT_TRUE(desk.started.isEmpty());
    // The overlay is still in use, so the focus must not go to the program that was in front
    // before.
    EXPECT_TRUE(desk.activated.isEmpty());
    // Chosen again, it starts without asking.
    overlay->keyPress(RecordingOverlayController::returnKey, false);
    desk.microphonesRead();
    EXPECT_EQ(flow.question(), nullptr);
    EXPECT_EQ(desk.started.size(), 1);
    desk.settle();
}

TEST(RecordingFlowTest, OwnWindowsAreRefusedAndAnotherProgramsWindowIsRecorded)
{
    struct Case {
        RecordingWindowChoice window;
        bool recorded;
    };
    // The first three windows each match one sign of this program: its process 10, its bundle
    // under another process, and window number 900 from its own list. The last matches none of
    // them.
    for (const Case& c :
         {Case{FlowDesk::window(300, FlowDesk::ownPID), false},
          Case{FlowDesk::window(301, 77, QStringLiteral("app.tavelin.capture")), false},
          Case{FlowDesk::window(900, 77), false},
          Case{FlowDesk::window(302, 77, QStringLiteral("org.writer")), true}}) {
        FlowDesk desk;
        desk.prefs.microphone = true;
        LiveRecordingFlow& flow = desk.make();
        flow.chooseWindow(c.window, true);
        desk.microphonesRead();
        ASSERT_EQ(desk.started.size(), c.recorded ? 1 : 0) << c.window.id;
        if (c.recorded) {
            EXPECT_EQ(desk.started[0].kind, RecordingKind::window);
            EXPECT_EQ(desk.started[0].windowID, std::optional<quint32>(302));
            // The window is 640 points wide on a display with scale 2, which gives 1280 pixels.
            EXPECT_EQ(desk.started[0].pixelWidth, 1280);
            // Without an application name, the window is named after its screen.
            EXPECT_EQ(desk.started[0].sourceName, QStringLiteral("Studio Display"));
        } else {
            // A refused window leads back to the picker, so the user can choose another one.
            EXPECT_EQ(desk.panels, QList<Page>{Page::windows});
        }
    }
}

TEST(RecordingFlowTest, TheWindowSourceTakesTheFrontWindowElseOpensThePicker)
{
    for (const bool hasFront : {true, false}) {
        FlowDesk desk;
        desk.prefs.microphone = true;
        if (hasFront)
            desk.frontWindow = FlowDesk::window(305, 77);
        LiveRecordingFlow& flow = desk.make();
        flow.panelSource(RecordingKind::window);
        desk.microphonesRead();
        EXPECT_EQ(desk.started.size(), hasFront ? 1 : 0);
        // The picker is reached by turning the page of the panel, so it shows up in `pages`;
        // `panels` notes just the calls that open the panel.
        EXPECT_EQ(desk.pages, hasFront ? QList<Page>{} : QList<Page>{Page::windows});
        EXPECT_EQ(desk.prefs.source, RecordingKind::window);
    }
}

TEST(RecordingFlowTest, NoCameraGivesAToastInsteadOfARecording)
{
    FlowDesk desk;
    // The camera count is looked at before the microphones, which is why no read is waiting at the
    // end.
    desk.cameras = 0;
    desk.make().perform(Action::recordCamera);
    EXPECT_EQ(desk.toasts, QStringList{QStringLiteral("No camera found.")});
    EXPECT_TRUE(desk.microphoneReads.isEmpty());
}

TEST(RecordingFlowTest, AStartSoonAfterAPeekWaitsAQuarterSecondFromIt)
{
    FlowDesk desk;
    desk.prefs.microphone = true;
    // The peek ended 100 ms ago, so 250 - 100 = 150 ms of the wait remain. The two steps below,
    // 149 ms and 1 ms, find the exact moment.
    desk.peekHidden = desk.clock.now() - std::chrono::milliseconds(100);
    LiveRecordingFlow& flow = desk.make();
    flow.perform(Action::recordStart);
    desk.microphonesRead();
    EXPECT_TRUE(desk.started.isEmpty());
    desk.scheduler.advance(std::chrono::milliseconds(149));
    EXPECT_TRUE(desk.started.isEmpty());
    desk.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(desk.started.size(), 1);
}

TEST(RecordingFlowTest, TheFocusGoesBackToThePreviousProgramOnlyWhileThisOneIsInFront)
{
    for (const bool ownInFront : {true, false}) {
        FlowDesk desk;
        desk.prefs.microphone = true;
        LiveRecordingFlow& flow = desk.make();
        flow.perform(Action::recordStart);
        // The previous program is noted when the start is asked for, before the microphones are
        // read.
        EXPECT_EQ(flow.frontApp(), std::optional<qint64>(42));
        // Changed after the start, because what counts is who is in front when the focus would be
        // given back. With 55 in front the user has moved on, and activating 42 would take the
        // focus from that program.
        desk.front = ownInFront ? FlowDesk::ownPID : 55;
        desk.microphonesRead();
        EXPECT_EQ(desk.activated, ownInFront ? QList<qint64>{42} : QList<qint64>{});
        // Forgotten in both cases, so a later recording can't hand the focus to an outdated
        // program.
        EXPECT_EQ(flow.frontApp(), std::nullopt);
    }
}

// ---- with the overlay and the countdown

TEST(RecordingFlowTest, TheAreaShortcutOpensTheOverlayAndAnAreaDrawnOnItIsRecorded)
{
    FlowDesk desk;
    desk.withOverlay = true;
    desk.prefs.microphone = true;
    LiveRecordingFlow& flow = desk.make();
    flow.areaShortcut();
    RecordingOverlayController* overlay = flow.overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->kind(), RecordingKind::area);
    EXPECT_EQ(desk.overlaysShown, 1);
    // A second area shortcut while it is shown does nothing.
    flow.areaShortcut();
    EXPECT_EQ(flow.overlay(), overlay);
    // Return before an area exists starts nothing.
    overlay->keyPress(RecordingOverlayController::returnKey, false);
    // No read was asked for, so the key was ignored before any check of the start began.
    EXPECT_TRUE(desk.microphoneReads.isEmpty());
    // An area 400 × 300 points from (100, 200) of the display's top-left corner (y up: its
    // bottom edge 400 points above the display's bottom).
    overlay->mouseDown({100, 700}, false);
    // The overlay counts y upwards. From (100, 700) to (500, 400) the width is 500 - 100 = 400 and
    // the height 700 - 400 = 300, and the top edge lies 900 - 700 = 200 below the display's top.
    overlay->mouseDragged({500, 400});
    overlay->mouseUp({500, 400}, false);
    overlay->keyPress(RecordingOverlayController::returnKey, false);
    // The area is remembered under the key of its display as soon as the start is asked for,
    // before the microphones are read.
    EXPECT_EQ(desk.lastAreas.value(QStringLiteral("display-7")), QRectF(100, 200, 400, 300));
    // The overlay stays while the microphones are read, then goes.
    EXPECT_NE(flow.overlay(), nullptr);
    desk.microphonesRead();
    EXPECT_EQ(flow.overlay(), nullptr);
    ASSERT_EQ(desk.started.size(), 1);
    EXPECT_EQ(desk.started[0].kind, RecordingKind::area);
    EXPECT_EQ(desk.started[0].area, std::optional<QRectF>(QRectF(100, 200, 400, 300)));
    // 400 points at scale 2.
    EXPECT_EQ(desk.started[0].pixelWidth, 800);
    // The overlay is released in a later turn, which should run while the desk still exists.
    desk.settle();
}

TEST(RecordingFlowTest, EscapeOrARightClickLeavesTheOverlayForThePanelOrTheProgramBefore)
{
    struct Case {
        bool rightClick;
        bool fromPanel;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << c.rightClick << c.fromPanel);
        FlowDesk desk;
        desk.withOverlay = true;
        LiveRecordingFlow& flow = desk.make();
        // Where Escape leads is decided by whether the panel was open when the overlay was asked
        // for.
        desk.panelShown = c.fromPanel;
        if (c.fromPanel)
            flow.panelSource(RecordingKind::screen);
        else
            flow.perform(Action::recordScreen);
        RecordingOverlayController* overlay = flow.overlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->kind(), RecordingKind::screen);
        // Puts this program in front, as it would be with its overlay shown; otherwise the focus
        // would not be given back at all.
        desk.front = FlowDesk::ownPID;
        if (c.rightClick)
            overlay->rightMouseDown();
        else
            overlay->keyPress(RecordingOverlayController::escapeKey, false);
        EXPECT_EQ(flow.overlay(), nullptr);
        // From the panel, leaving reopens the panel and activates nothing; from a shortcut it is
        // the other way round, and program 42 gets the focus.
        EXPECT_EQ(desk.reopened, c.fromPanel ? 1 : 0);
        EXPECT_EQ(desk.activated, c.fromPanel ? QList<qint64>{} : QList<qint64>{42});
        EXPECT_TRUE(desk.microphoneReads.isEmpty());
        desk.settle();
    }
}

TEST(RecordingFlowTest, AWindowChosenOnTheOverlayIsRecordedFromItsCard)
{
    FlowDesk desk;
    desk.withOverlay = true;
    desk.prefs.microphone = true;
    LiveRecordingFlow& flow = desk.make();
    RecordingWindowChoice window = FlowDesk::window(302, 77);
    window.appName = QStringLiteral("Writer");
    // Opens the overlay with this window already chosen, so the recording still needs a
    // confirmation there.
    flow.chooseWindow(window, false);
    ASSERT_NE(flow.overlay(), nullptr);
    EXPECT_EQ(flow.overlay()->kind(), RecordingKind::window);
    // Its hole is the window, flipped into the overlay's y-up space.
    EXPECT_EQ(flow.overlay()->targetRect(), std::optional<QRectF>(QRectF(100, 320, 640, 480)));
    // Clicks beside the card start nothing; Return does.
    flow.overlay()->mouseDown({10, 10}, false);
    flow.overlay()->mouseUp({10, 10}, false);
    EXPECT_TRUE(desk.microphoneReads.isEmpty());
    // The Enter key is used here where other tests use Return; both start the recording.
    flow.overlay()->keyPress(RecordingOverlayController::enterKey, false);
    desk.microphonesRead();
    ASSERT_EQ(desk.started.size(), 1);
    EXPECT_EQ(desk.started[0].kind, RecordingKind::window);
    EXPECT_EQ(desk.started[0].windowID, std::optional<quint32>(302));
    // A window is recorded under its application's name, not its title.
    EXPECT_EQ(desk.started[0].sourceName, QStringLiteral("Writer"));
    desk.settle();
}

TEST(RecordingFlowTest, ACountdownTicksEachSecondThenTheRecordingBeginsOnTheTarget)
{
    FlowDesk desk;
    desk.withOverlay = true;
    desk.prefs.microphone = true;
    // Must be in place before the start. A count of 0 would begin the recording without a
    // countdown.
    desk.prefs.countdown = 3;
    LiveRecordingFlow& flow = desk.make();
    flow.areaShortcut();
    RecordingOverlayController* overlay = flow.overlay();
    ASSERT_NE(overlay, nullptr);
    overlay->mouseDown({100, 700}, false);
    overlay->mouseDragged({500, 400});
    overlay->mouseUp({500, 400}, false);
    overlay->start();
    desk.microphonesRead();
    // The countdown waits for the microphone check to end, so it doesn't exist before the read
    // above.
    ASSERT_NE(flow.countdown(), nullptr);
    // Centred on the area: (300, 350) from the display's top-left corner.
    EXPECT_EQ(desk.countdownCentre, std::optional<QPointF>(QPointF(300, 350)));
    EXPECT_TRUE(flow.isBusy());
    // The window comes first, and the first tick sounds at once rather than after a second.
    EXPECT_EQ(desk.aids, (QStringList{"window", "tick"}));
    // Ticks fall at 0, 1 and 2 s, which makes three for a countdown of 3. At 3 s it ends without a
    // fourth.
    desk.scheduler.advance(std::chrono::seconds(2));
    EXPECT_EQ(desk.aids, (QStringList{"window", "tick", "tick", "tick"}));
    EXPECT_TRUE(desk.started.isEmpty());
    desk.scheduler.advance(std::chrono::seconds(1));
    // The end of the countdown is left for a later turn, so moving the clock alone isn't enough to
    // begin the recording.
    desk.settle();
    // The window is closed before the recorder starts, which keeps the countdown out of the
    // picture.
    EXPECT_EQ(desk.aids,
              (QStringList{"window", "tick", "tick", "tick", "window closed", "recording"}));
    EXPECT_EQ(flow.countdown(), nullptr);
    ASSERT_EQ(desk.started.size(), 1);
    EXPECT_EQ(desk.started[0].kind, RecordingKind::area);
}

TEST(RecordingFlowTest, ARecordingCommandDuringTheCountdownCancelsItAndNothingIsRecorded)
{
    // A start command is in the list as well: during a countdown it cancels just as stop does and
    // doesn't begin another attempt.
    for (const Action::Kind command : {Action::recordStop, Action::recordStart}) {
        SCOPED_TRACE(actionName(command));
        FlowDesk desk;
        desk.withOverlay = true;
        desk.prefs.microphone = true;
        desk.prefs.countdown = 5;
        // With sounds off no "tick" is noted, so `aids` holds the window's opening and closing
        // alone.
        desk.prefs.sounds = false;
        LiveRecordingFlow& flow = desk.make();
        flow.perform(Action::recordStart);
        desk.microphonesRead();
        ASSERT_NE(flow.countdown(), nullptr);
        // The whole display: the countdown stands in its middle.
        EXPECT_EQ(desk.countdownCentre, std::optional<QPointF>(QPointF(720, 450)));
        desk.scheduler.advance(std::chrono::seconds(1));
        desk.front = FlowDesk::ownPID;
        flow.perform(Action(command));
        // With the second above this makes 11 s, far beyond the countdown of 5, so one that was
        // still running would reach its end and start a recording.
        desk.scheduler.advance(std::chrono::seconds(10));
        desk.settle();
        EXPECT_EQ(desk.aids, (QStringList{"window", "window closed"}));
        EXPECT_TRUE(desk.started.isEmpty());
        EXPECT_EQ(flow.countdown(), nullptr);
        // The focus goes back once, to the program that was in front at the start.
        EXPECT_EQ(desk.activated, QList<qint64>{42});
        // Nothing else started: no new check.
        EXPECT_TRUE(desk.microphoneReads.isEmpty());
    }
}

// A camera recording holds the camera through its countdown and 3 s more; either shortcut during
// the countdown cancels it, lets the camera go and gives the focus back, starting nothing. Without
// a countdown the recording begins at once and the camera is still held.
TEST(RecordingFlowTest, ACameraRecordingHoldsTheCameraThroughItsCountdownUntilCancelled)
{
    struct Case {
        const char* name;
        qint64 countdown;
        // What happens once the hold is taken; the last case does nothing and lets the recording
        // run.
        std::function<void(LiveRecordingFlow&)> during;
        bool recorded;
    };
    const Case cases[] = {
        {"area shortcut", 3, [](LiveRecordingFlow& flow) { flow.areaShortcut(); }, false},
        {"full-screen shortcut", 3, [](LiveRecordingFlow& flow) { flow.recordFullScreenNow(); },
         false},
        {"stop", 3, [](LiveRecordingFlow& flow) { flow.perform(Action::recordStop); }, false},
        {"no countdown", 0, [](LiveRecordingFlow&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowDesk desk;
        desk.withOverlay = true;
        desk.prefs.microphone = true;
        desk.prefs.countdown = c.countdown;
        desk.prefs.sounds = false;
        // Odd on purpose: 641 × 481 has to come out as 640 × 480.
        desk.cameraSize = QSizeF(641, 481);
        desk.cameraName = QStringLiteral("USB Camera");
        LiveRecordingFlow& flow = desk.make();
        flow.perform(Action::recordCamera);
        ASSERT_NE(flow.overlay(), nullptr);
        EXPECT_EQ(flow.overlay()->kind(), RecordingKind::camera);
        flow.overlay()->keyPress(RecordingOverlayController::returnKey, false);
        desk.microphonesRead();
        // The hold is taken once, for 3 + 3 = 6 s with a countdown of 3 and for 0 + 3 = 3 s
        // without one.
        ASSERT_EQ(desk.holds, QList<platform::Duration>{std::chrono::seconds(c.countdown + 3)});
        EXPECT_FALSE(desk.cameraHold.expired());
        // Set after the start, so 42 is the program remembered and this one is in front when the
        // focus is due back.
        desk.front = FlowDesk::ownPID;
        c.during(flow);
        // Longer than the countdown of 3 s, so a countdown that was not really cancelled would
        // have started a recording by now.
        desk.scheduler.advance(std::chrono::seconds(5));
        desk.settle();
        EXPECT_EQ(desk.started.size(), c.recorded ? 1 : 0);
        if (c.recorded) {
            // The camera's picture, in even pixels, named after the camera.
            EXPECT_EQ(desk.started[0].kind, RecordingKind::camera);
            EXPECT_EQ(QSize(desk.started[0].pixelWidth, desk.started[0].pixelHeight),
                      QSize(640, 480));
            EXPECT_EQ(desk.started[0].sourceName, QStringLiteral("USB Camera"));
        }
        EXPECT_EQ(flow.countdown(), nullptr);
        // A recording keeps the hold until its time is up; a cancelled one lets it go.
        EXPECT_EQ(desk.cameraHold.expired(), !c.recorded);
        // A recording that went ahead gave nothing back, because program 42 was still in front
        // when it began.
        EXPECT_EQ(desk.activated, c.recorded ? QList<qint64>{} : QList<qint64>{42});
        // No overlay or check left behind by the shortcut.
        EXPECT_EQ(flow.overlay(), nullptr);
        // The shortcut was spent on the cancelling; it must not open an overlay or begin another
        // microphone check as it would at other times.
        EXPECT_TRUE(desk.microphoneReads.isEmpty());
    }
}

} // namespace
