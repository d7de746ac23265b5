/*
 * Turns the recorder's state into a list of menu entries, and a chosen entry into a call. `top`
 * and `capture` decide which entries a menu gets, `title` and `key` supply the text of each, and
 * `perform` carries one out. No state is kept here: the functions work from what they are passed
 * or ask the shared objects. Only the entries that start something depend on the role; they meet
 * in `start`, which either sends an action over the link or acts in this process.
 */
#include "recorder/recording_menu.h"

#include "core/action.h"
#include "core/app_role.h"
#include "core/capture_link.h"
#include "recorder/recorder.h"
#include "recorder/recording_clock.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_prompter_controller.h"
#include "settings/recording_prefs.h"

#include <QCoreApplication>

namespace RecordingMenu {

namespace {

// These free functions have no class to supply a translation context, so it is fixed here.
// Translations must be filed under the same context, or the source text comes back unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("RecordingMenu", text);
}

// Passes an unset shortcut on as no label, so `key` can return the result directly.
std::optional<QString> label(const std::optional<HotKey>& hotKey)
{
    if (!hotKey)
        return std::nullopt;
    return hotKey->label();
}

// A command that starts something: the shell hands it to the capture role, which records; there
// the area shortcut's command goes to the recorder and the others to the flow.
void start(const Action& action, AppRole::Value role)
{
    // The early return keeps the action from also running here: outside the capture role it is
    // only sent.
    if (role != AppRole::capture) {
        CaptureLink::send(action);
        return;
    }
    if (action == Action::recordToggle)
        Recorder::shared().toggle();
    else
        RecordingFlow::shared().perform(action);
}

} // namespace

// The order of the pushes is the order of the menu. A paused take with its bar hidden, no question
// open and no restart running gives status, stop, resume, restart, discard, showBar, openRecorder,
// prompter.
std::vector<RecordingMenuEntry> top(const RecordingBarState& bar, bool barHidden)
{
    using Entry = RecordingMenuEntry;
    switch (bar.phase) {
    case Recorder::Phase::idle:
    case Recorder::Phase::starting:
        return {};
    case Recorder::Phase::stopping:
        return {Entry::status};
    case Recorder::Phase::recording:
    case Recorder::Phase::paused:
        break;
    }
    std::vector<Entry> entries{Entry::status, Entry::stop};
    // Stop is added before this test, so it stays on offer while a question is open or a restart
    // runs.
    if (!bar.asking && !bar.restarting) {
        entries.push_back(bar.phase == Recorder::Phase::paused ? Entry::resume : Entry::pause);
        entries.push_back(Entry::restart);
        entries.push_back(Entry::discard);
    }
    if (barHidden)
        entries.push_back(Entry::showBar);
    entries.push_back(Entry::openRecorder);
    entries.push_back(Entry::prompter);
    return entries;
}

// The state is not looked at: the list is the same in every phase.
std::vector<RecordingMenuEntry> capture(const RecordingBarState&)
{
    using Entry = RecordingMenuEntry;
    return {Entry::recordScreen, Entry::recordWindow, Entry::recordArea, Entry::recordCamera,
            Entry::openRecorder, Entry::prompter,     Entry::recents};
}

QString title(RecordingMenuEntry entry, Recorder& recorder)
{
    switch (entry) {
    case RecordingMenuEntry::status: {
        const RecordingBarState bar = recorder.bar();
        // Stopping is handled first because its text carries no clock. After that, each phase
        // other than paused reads as recording, which fits `top`, as it offers no status line
        // while idle or starting.
        if (bar.phase == Recorder::Phase::stopping)
            return bar.deleting ? tr("Deleting…") : tr("Saving…");
        const QString state =
            bar.phase == Recorder::Phase::paused ? tr("Paused · ") : tr("Recording · ");
        return state + RecordingClock::text(recorder.elapsed());
    }
    case RecordingMenuEntry::stop:
        return tr("Stop recording");
    case RecordingMenuEntry::pause:
        return tr("Pause recording");
    case RecordingMenuEntry::resume:
        return tr("Resume recording");
    case RecordingMenuEntry::restart:
        return tr("Start over…");
    case RecordingMenuEntry::discard:
        return tr("Delete the recording…");
    case RecordingMenuEntry::showBar:
        return tr("Show the control bar");
    case RecordingMenuEntry::openRecorder:
        return tr("Open the recorder");
    case RecordingMenuEntry::recordScreen:
        return tr("Record the screen…");
    case RecordingMenuEntry::recordWindow:
        return tr("Record a window…");
    case RecordingMenuEntry::recordArea:
        return tr("Record an area…");
    case RecordingMenuEntry::recordCamera:
        return tr("Record the camera only…");
    case RecordingMenuEntry::recents:
        return tr("Recent recordings");
    case RecordingMenuEntry::prompter:
        return tr("Prompter");
    }
    // Reached only for a value outside the enumeration, since each listed entry returns above.
    // Without a default case, a compiler can warn when a new entry is left out of the switch.
    return {};
}

// `hotKey` is asked for its label directly, while the entries of `shortcuts` may be unset and go
// through `label`.
std::optional<QString> key(RecordingMenuEntry entry, const RecordingPrefs& prefs)
{
    switch (entry) {
    case RecordingMenuEntry::stop:
    case RecordingMenuEntry::recordArea:
        // The same shortcut stops a recording and otherwise starts the area choice.
        return prefs.hotKey.label();
    case RecordingMenuEntry::pause:
    case RecordingMenuEntry::resume:
        return label(prefs.shortcuts.pause);
    case RecordingMenuEntry::restart:
        return label(prefs.shortcuts.restart);
    case RecordingMenuEntry::discard:
        return label(prefs.shortcuts.discard);
    case RecordingMenuEntry::openRecorder:
        return label(prefs.shortcuts.openRecorder);
    case RecordingMenuEntry::recordWindow:
        return label(prefs.shortcuts.recordWindow);
    case RecordingMenuEntry::recordCamera:
        return label(prefs.shortcuts.recordCamera);
    case RecordingMenuEntry::status:
    case RecordingMenuEntry::showBar:
    case RecordingMenuEntry::recordScreen:
    case RecordingMenuEntry::recents:
    case RecordingMenuEntry::prompter:
        return std::nullopt;
    }
    return std::nullopt;
}

void perform(RecordingMenuEntry entry)
{
    perform(entry, AppRole::current());
}

// The entries that control a running take act on this process's recorder whatever the role. Status
// and recents do nothing when chosen.
void perform(RecordingMenuEntry entry, AppRole::Value role)
{
    switch (entry) {
    case RecordingMenuEntry::status:
    case RecordingMenuEntry::recents:
        return;
    case RecordingMenuEntry::stop:
        Recorder::shared().stop();
        return;
    case RecordingMenuEntry::pause:
    case RecordingMenuEntry::resume:
        // Pause and resume do the same: whichever fits the recorder's state.
        Recorder::shared().pauseOrResume();
        return;
    case RecordingMenuEntry::restart:
        Recorder::shared().restart();
        return;
    case RecordingMenuEntry::discard:
        Recorder::shared().discard();
        return;
    case RecordingMenuEntry::showBar:
        Recorder::shared().bringControlsForward();
        return;
    case RecordingMenuEntry::openRecorder:
        start(Action::recorderOpen, role);
        return;
    case RecordingMenuEntry::recordScreen:
        start(Action::recordScreen, role);
        return;
    case RecordingMenuEntry::recordWindow:
        start(Action::recordWindow, role);
        return;
    // The area entry uses the toggle action, so in the capture role it reaches `Recorder::toggle`
    // and not the flow.
    case RecordingMenuEntry::recordArea:
        start(Action::recordToggle, role);
        return;
    case RecordingMenuEntry::recordCamera:
        start(Action::recordCamera, role);
        return;
    // One entry both opens and closes the prompter: what it does depends on whether the prompter
    // is visible when the entry is chosen.
    case RecordingMenuEntry::prompter: {
        RecordingPrompterController& prompter = RecordingPrompterController::shared();
        if (prompter.isVisible())
            prompter.hide();
        else
            prompter.show();
        return;
    }
    }
}

} // namespace RecordingMenu
