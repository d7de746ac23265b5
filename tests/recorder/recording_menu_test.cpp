/*
 * Checks what a recording menu entry sets off, by swapping the recorder, the flow and the prompter
 * for fakes that append each command they receive to one shared list. RecordingMenu::perform()
 * finds the fakes through the instances they install on construction, so a test sets their
 * answers, performs an entry and compares the list. In the shell role some entries leave as a URL
 * instead, which is read back from the simulated workspace. The last test covers key labels and
 * the order of the shell's list.
 */
#include "core/action.h"
#include "platform/bundle.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "recorder/recorder.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_menu.h"
#include "recorder/recording_prompter_controller.h"
#include "settings/mods.h"
#include "settings/recording_prefs.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The recorder's neighbours, writing each call they get into one list.
class MenuRecorder final : public Recorder {
public:
    // Installs itself as the current recorder for its lifetime and clears that slot on
    // destruction. It keeps only a reference to the list, which must therefore outlive it.
    explicit MenuRecorder(QStringList& calls) : calls_(calls) { install(this); }
    ~MenuRecorder() override { install(nullptr); }

    // Queries are answered without being logged, so the list holds commands only and an empty list
    // means that nothing was done.
    RecordingBarState bar() override { return barAnswer; }
    void toggle() override { calls_ << QStringLiteral("Recorder.toggle"); }
    void stop() override { calls_ << QStringLiteral("Recorder.stop"); }
    void setPaused(bool paused) override
    {
        calls_ << (paused ? QStringLiteral("Recorder.setPaused(true)")
                          : QStringLiteral("Recorder.setPaused(false)"));
    }
    void restart() override { calls_ << QStringLiteral("Recorder.restart"); }
    void discard() override { calls_ << QStringLiteral("Recorder.discard"); }
    void bringControlsForward() override
    {
        calls_ << QStringLiteral("Recorder.bringControlsForward");
    }

    // Tests set this before performing an entry, because the menu decides by the bar's state what
    // pause and resume do.
    RecordingBarState barAnswer;

private:
    QStringList& calls_;
};

class MenuFlow final : public RecordingFlow {
public:
    explicit MenuFlow(QStringList& calls) : calls_(calls) { install(this); }
    ~MenuFlow() override { install(nullptr); }

    // Logs the action's name, so one fake method can tell the different start commands apart.
    void perform(const Action& action) override
    {
        calls_ << QStringLiteral("RecordingFlow.perform(%1)")
                      .arg(QString::fromLatin1(actionName(action.kind())));
    }

private:
    QStringList& calls_;
};

class MenuPrompter final : public RecordingPrompterController {
public:
    explicit MenuPrompter(QStringList& calls) : calls_(calls) { install(this); }
    ~MenuPrompter() override { install(nullptr); }

    bool isVisible() override { return visible; }
    void show() override { calls_ << QStringLiteral("Prompter.show"); }
    void hide() override { calls_ << QStringLiteral("Prompter.hide"); }

    // Set by the test alone: show() and hide() log the call but do not change it.
    bool visible = false;

private:
    QStringList& calls_;
};

// The shell's program in "<root>/bin" with the capture program beside it, and the recorder's
// neighbours faked.
class RecordingMenuTest : public testing_support::SimDesktopTest {
protected:
    // The platform's program path lies in the test's own root directory, so the capture program is
    // looked for among files that the constructor body creates.
    RecordingMenuTest()
        : shell_(desktop().makePlatform(
              platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                               QStringLiteral("1"), root() + QStringLiteral("/bin/tavelin")))),
          installation_(*shell_)
    {
        QDir().mkpath(root() + QStringLiteral("/bin"));
        // An empty file with the executable bit is enough to stand for the capture program.
        // Opening it for writing creates it, which needs the directory made just before.
        QFile capture(root() + QStringLiteral("/bin/tavelin-capture"));
        EXPECT_TRUE(capture.open(QIODevice::WriteOnly));
        capture.close();
        capture.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The URLs opened since the `from`th.
    QStringList openedUrls(qsizetype from = 0)
    {
        // The workspace's log keeps growing during a test, so a caller notes its size first and
        // passes it here. With two URLs already logged, from = 2 returns only the newer ones.
        QStringList urls;
        for (const QUrl& url : desktop().workspace().openedUrls().mid(from))
            urls << url.toString();
        return urls;
    }

    // Declaration order matters here. The installation dereferences the platform, and the fakes
    // hold references to the list, so each must come after what it uses. Destruction runs
    // backwards, so the fakes uninstall themselves while the list and the platform still exist.
    std::unique_ptr<platform::Platform> shell_;
    platform::ScopedPlatform installation_;
    QStringList calls_;
    MenuRecorder recorder_{calls_};
    MenuFlow flow_{calls_};
    MenuPrompter prompter_{calls_};
};

TEST_F(RecordingMenuTest, EntriesReachTheRecorderTheFlowOrTheCaptureRole)
{
    // Pause gives no call for an idle bar, so the recorder has to report a running recording for
    // that row.
    recorder_.barAnswer = {Recorder::Phase::recording};
    struct Case {
        RecordingMenuEntry entry;
        // In the capture role.
        QStringList captureCalls;
        // In the shell: the recorder's own calls, or the capture URL that carries the command.
        QStringList shellCalls;
        // Null means that the shell must open no URL for this entry.
        const char* shellUrl;
    };
    // Controls for a running recording and the prompter act directly in both roles. Entries that
    // open the recorder or start a recording go directly only in the capture role; the shell sends
    // them as a URL. recordArea is the odd one: it calls the recorder's toggle() rather than the
    // flow, and its URL names no source. The status and recents entries do nothing here.
    const std::vector<Case> cases{
        {RecordingMenuEntry::status, {}, {}, nullptr},
        {RecordingMenuEntry::recents, {}, {}, nullptr},
        {RecordingMenuEntry::stop, {"Recorder.stop"}, {"Recorder.stop"}, nullptr},
        {RecordingMenuEntry::pause,
         {"Recorder.setPaused(true)"},
         {"Recorder.setPaused(true)"},
         nullptr},
        {RecordingMenuEntry::restart, {"Recorder.restart"}, {"Recorder.restart"}, nullptr},
        {RecordingMenuEntry::discard, {"Recorder.discard"}, {"Recorder.discard"}, nullptr},
        {RecordingMenuEntry::showBar,
         {"Recorder.bringControlsForward"},
         {"Recorder.bringControlsForward"},
         nullptr},
        {RecordingMenuEntry::openRecorder,
         {"RecordingFlow.perform(recorderOpen)"},
         {},
         "tavelin-capture://recorder"},
        {RecordingMenuEntry::recordScreen,
         {"RecordingFlow.perform(recordScreen)"},
         {},
         "tavelin-capture://record/screen"},
        {RecordingMenuEntry::recordWindow,
         {"RecordingFlow.perform(recordWindow)"},
         {},
         "tavelin-capture://record/window"},
        {RecordingMenuEntry::recordArea, {"Recorder.toggle"}, {}, "tavelin-capture://record"},
        {RecordingMenuEntry::recordCamera,
         {"RecordingFlow.perform(recordCamera)"},
         {},
         "tavelin-capture://record/camera"},
        {RecordingMenuEntry::prompter, {"Prompter.show"}, {"Prompter.show"}, nullptr},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(static_cast<int>(testCase.entry));
        calls_.clear();
        // Taken once for both roles. The capture pass is expected to open nothing, so the same
        // index still marks where the shell's URLs begin.
        const qsizetype opened = desktop().workspace().openedUrls().size();
        RecordingMenu::perform(testCase.entry, AppRole::capture);
        EXPECT_EQ(calls_, testCase.captureCalls);
        EXPECT_TRUE(openedUrls(opened).isEmpty());

        calls_.clear();
        RecordingMenu::perform(testCase.entry, AppRole::shell);
        EXPECT_EQ(calls_, testCase.shellCalls);
        const QStringList urls = openedUrls(opened);
        if (testCase.shellUrl) {
            // Has to stop the test on a mismatch, since first() must not be called on an empty
            // list.
            ASSERT_EQ(urls.size(), 1);
            EXPECT_EQ(urls.first(), QString::fromLatin1(testCase.shellUrl));
        } else {
            EXPECT_TRUE(urls.isEmpty());
        }
    }
}

TEST_F(RecordingMenuTest, PauseAndResumeDoWhatFitsTheBar)
{
    using Phase = Recorder::Phase;
    prompter_.visible = true;
    struct Case {
        const char* name;
        RecordingBarState bar;
        QStringList calls;
    };
    // Pause and resume are interchangeable: the bar's phase decides, so either entry pauses a
    // running recording and resumes a paused one. An open question or a restart blocks both, even
    // though the phase alone would allow them.
    const std::vector<Case> cases{
        {"recording", {Phase::recording}, {"Recorder.setPaused(true)"}},
        {"paused", {Phase::paused}, {"Recorder.setPaused(false)"}},
        {"asking", {Phase::recording, true}, {}},
        {"restarting", {Phase::paused, false, true}, {}},
        {"stopping", {Phase::stopping}, {}},
        {"idle", {Phase::idle}, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        recorder_.barAnswer = testCase.bar;
        for (const RecordingMenuEntry entry :
             {RecordingMenuEntry::pause, RecordingMenuEntry::resume}) {
            // Both entries are compared with the same expected list, so the first one's call must
            // not remain in it.
            calls_.clear();
            RecordingMenu::perform(entry, AppRole::capture);
            EXPECT_EQ(calls_, testCase.calls);
        }
    }
    // A visible prompter is hidden.
    calls_.clear();
    RecordingMenu::perform(RecordingMenuEntry::prompter, AppRole::capture);
    EXPECT_EQ(calls_, QStringList{"Prompter.hide"});
}

// Key labels are read through the desktop's keyboard layout.
TEST_F(RecordingMenuTest, KeyLabels)
{
    RecordingPrefs prefs;
    // Code 15 reads as R on the simulated desktop's layout, which gives "Ctrl+R" below.
    prefs.shortcuts.restart = HotKey{15, Mods::ctrl, std::nullopt};
    prefs.shortcuts.recordWindow.reset();
    // Stop and recordArea share the recorder's main hotkey, so both show the same label.
    EXPECT_EQ(RecordingMenu::key(RecordingMenuEntry::stop, prefs), prefs.hotKey.label());
    EXPECT_EQ(RecordingMenu::key(RecordingMenuEntry::recordArea, prefs), prefs.hotKey.label());
    EXPECT_EQ(RecordingMenu::key(RecordingMenuEntry::restart, prefs), QStringLiteral("Ctrl+R"));
    // An entry has no label when its shortcut was removed, as for recordWindow here. recordScreen
    // has none with the default preferences, and neither does showBar.
    EXPECT_FALSE(RecordingMenu::key(RecordingMenuEntry::recordWindow, prefs));
    EXPECT_FALSE(RecordingMenu::key(RecordingMenuEntry::recordScreen, prefs));
    EXPECT_FALSE(RecordingMenu::key(RecordingMenuEntry::showBar, prefs));

    // The shell's list keeps the recents entry for callers that show it.
    EXPECT_EQ(RecordingMenu::capture({}).back(), RecordingMenuEntry::recents);
}

} // namespace
