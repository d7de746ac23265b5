#pragma once

#include "core/app_role.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class Recorder;
struct RecordingBarState;
struct RecordingPrefs;

// The entries of the recorder's menus, in menu order.
enum class RecordingMenuEntry : std::uint8_t {
    status,
    stop,
    pause,
    resume,
    restart,
    discard,
    showBar,
    openRecorder,
    recordScreen,
    recordWindow,
    recordArea,
    recordCamera,
    recents,
    prompter,
};

// What the recorder's menus hold in each state, each entry's title and shortcut label, and
// what choosing an entry does. Main thread only.
namespace RecordingMenu {

// The capture role's status menu for `bar`: nothing while idle or starting, only the status
// line while stopping; while recording or paused the status line, stop, pause or resume with
// restart and delete (not while a question is open or a restart runs), the control bar when
// hidden, the recorder and the prompter.
std::vector<RecordingMenuEntry> top(const RecordingBarState& bar, bool barHidden);
// The commands that start something, for the shell's status menu.
std::vector<RecordingMenuEntry> capture(const RecordingBarState& bar);
// The entry's title; for `status` the recorder's state with its clock.
QString title(RecordingMenuEntry entry, Recorder& recorder);
// The label of the entry's shortcut in `prefs`, or none.
std::optional<QString> key(RecordingMenuEntry entry, const RecordingPrefs& prefs);
// Carries the entry out in this process's role.
void perform(RecordingMenuEntry entry);
// Carries the entry out as `role` would: the entries that start something go to the capture
// role through the capture link from the shell; in the capture role the area entry toggles the
// recorder and the others reach the recording flow. The others call the recorder or the
// prompter in either role.
void perform(RecordingMenuEntry entry, AppRole::Value role);

} // namespace RecordingMenu
