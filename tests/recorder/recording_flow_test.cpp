// The recording flow on the manual clock: the recording actions, the guards of a busy recorder
// and of a missing screen permission (the camera alone without the computer's sound goes
// ahead), the microphone question and its answers, the refusal of this program's own windows,
// the wait after a peek, a second start while the first is checked, and the focus given back.
#include "platform/manual_scheduler.h"
#include "recorder/recorder.h"
#include "recorder/recording_flow.h"

#include <gtest/gtest.h>

namespace {

using Page = RecordingPanelPage;

class FlowRecorder final : public Recorder {
public:
    FlowRecorder() { install(this); }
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
        screen.scale = 2;
    }

    LiveRecordingFlow& make()
    {
        LiveRecordingFlow::Services s;
        s.scheduler = &scheduler;
        s.prefs = [this] { return prefs; };
        s.editPrefs = [this](const std::function<void(RecordingPrefs&)>& change) { change(prefs); };
        s.startRecorder = [this](const RecordingTarget& target) { started.append(target); };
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
        s.display = [this](quint32) { return std::optional<platform::Display>(screen); };
        s.displayOf = [this](const QRectF&) { return std::optional<platform::Display>(screen); };
        s.primaryHeight = [] { return 900.0; };
        s.frontmostProcess = [this] { return front; };
        s.activate = [this](qint64 pid) { activated.append(pid); };
        s.ownPID = ownPID;
        s.ownBundleID = QStringLiteral("app.tavelin.capture");
        s.ownWindows = [] { return QSet<quint32>{900}; };
        s.refreshMicrophones = [this](std::function<void()> then) { microphoneReads.append(then); };
        s.microphoneCount = [this] { return microphones; };
        s.microphoneDenied = [] { return false; };
        s.cameraCount = [this] { return cameras; };
        s.toast = [this](const QString& text) { toasts.append(text); };
        s.frontWindow = [this](const QStringList&, QObject*, auto done) { done(frontWindow); };
        s.peekHiddenAt = [this] { return peekHidden; };
        flow = std::make_unique<LiveRecordingFlow>(std::move(s));
        return *flow;
    }

    // Hands the fresh microphone list over to every start waiting for it.
    void microphonesRead()
    {
        const auto waiting = std::exchange(microphoneReads, {});
        for (const auto& then : waiting)
            then();
    }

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

    static constexpr qint64 ownPID = 10;
    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    platform::Display screen;
    FlowRecorder recorder;
    RecordingPrefs prefs;
    bool screenGranted = true;
    bool panelShown = false;
    int microphones = 1;
    int cameras = 1;
    int closes = 0;
    std::optional<qint64> front = 42;
    std::optional<RecordingWindowChoice> frontWindow;
    std::optional<platform::TimePoint> peekHidden;
    QList<RecordingTarget> started;
    QList<Page> panels;
    QList<Page> pages;
    QList<qint64> activated;
    QStringList toasts;
    QList<std::function<void()>> microphoneReads;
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
        desk.recorder.state.phase = c.phase;
        desk.recorder.state.asking = c.asking;
        desk.make().perform(Action(c.action));
        EXPECT_EQ(desk.recorder.calls, c.calls) << actionName(c.action);
        EXPECT_EQ(desk.panels, c.panels) << actionName(c.action);
        EXPECT_TRUE(desk.started.isEmpty());
    }
}

TEST(RecordingFlowTest, AFullScreenStartRecordsTheDisplayUnderThePointerOnceMicrophonesAreRead)
{
    FlowDesk desk;
    desk.prefs.microphone = true;
    LiveRecordingFlow& flow = desk.make();
    flow.perform(Action::recordStart);
    EXPECT_TRUE(flow.isChecking());
    // A second start while the first is being checked does nothing.
    flow.perform(Action::recordStart);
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
    for (const Case& c : {Case{RecordingKind::screen, false, RecordingStyle::quick,
                               RecordingFormat::mp4, false},
                          Case{RecordingKind::camera, false, RecordingStyle::edit,
                               RecordingFormat::mp4, true},
                          Case{RecordingKind::camera, true, RecordingStyle::quick,
                               RecordingFormat::gif, true},
                          Case{RecordingKind::camera, true, RecordingStyle::quick,
                               RecordingFormat::mp4, false}}) {
        FlowDesk desk;
        desk.screenGranted = false;
        desk.prefs.systemAudio = c.systemAudio;
        desk.prefs.style = c.style;
        desk.prefs.format = c.format;
        desk.prefs.askWithoutMicrophone = false;
        LiveRecordingFlow& flow = desk.make();
        flow.panelSource(c.kind);
        desk.microphonesRead();
        EXPECT_EQ(desk.started.size(), c.starts ? 1 : 0) << int(c.kind) << c.systemAudio;
        // Refused: the panel explains the missing permission on its main page.
        EXPECT_EQ(desk.panels, c.starts ? QList<Page>{} : QList<Page>{Page::main});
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
        EXPECT_EQ(desk.started.size(), c.asked ? 0 : 1);
    }
}

TEST(RecordingFlowTest, RecordAnywayStartsAndBackReturnsToThePanelItCameFrom)
{
    for (const bool record : {true, false}) {
        FlowDesk desk;
        LiveRecordingFlow& flow = desk.make();
        desk.panelShown = true;
        flow.panelSource(RecordingKind::screen);
        EXPECT_FALSE(desk.panelShown);
        desk.microphonesRead();
        ASSERT_NE(flow.question(), nullptr);
        EXPECT_EQ(flow.question()->text().message, QStringLiteral("Record without your voice?"));
        // A start while the question is open is refused.
        flow.perform(Action::recordStart);
        EXPECT_TRUE(desk.microphoneReads.isEmpty());
        flow.question()->finish(record);
        desk.scheduler.runPending();
        QCoreApplication::processEvents();
        EXPECT_EQ(flow.question(), nullptr);
        EXPECT_EQ(desk.started.size(), record ? 1 : 0);
        EXPECT_EQ(desk.panels, record ? QList<Page>{} : QList<Page>{Page::main});
    }
}

TEST(RecordingFlowTest, OwnWindowsAreRefusedAndAnotherProgramsWindowIsRecorded)
{
    struct Case {
        RecordingWindowChoice window;
        bool recorded;
    };
    for (const Case& c : {Case{FlowDesk::window(300, FlowDesk::ownPID), false},
                          Case{FlowDesk::window(301, 77, QStringLiteral("app.tavelin.capture")),
                               false},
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
            EXPECT_EQ(desk.started[0].pixelWidth, 1280);
        } else {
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
        EXPECT_EQ(desk.pages, hasFront ? QList<Page>{} : QList<Page>{Page::windows});
        EXPECT_EQ(desk.prefs.source, RecordingKind::window);
    }
}

TEST(RecordingFlowTest, NoCameraGivesAToastInsteadOfARecording)
{
    FlowDesk desk;
    desk.cameras = 0;
    desk.make().perform(Action::recordCamera);
    EXPECT_EQ(desk.toasts, QStringList{QStringLiteral("No camera found.")});
    EXPECT_TRUE(desk.microphoneReads.isEmpty());
}

TEST(RecordingFlowTest, AStartSoonAfterAPeekWaitsAQuarterSecondFromIt)
{
    FlowDesk desk;
    desk.prefs.microphone = true;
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
        EXPECT_EQ(flow.frontApp(), std::optional<qint64>(42));
        desk.front = ownInFront ? FlowDesk::ownPID : 55;
        desk.microphonesRead();
        EXPECT_EQ(desk.activated, ownInFront ? QList<qint64>{42} : QList<qint64>{});
        EXPECT_EQ(flow.frontApp(), std::nullopt);
    }
}

} // namespace
