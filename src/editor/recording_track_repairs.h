#pragma once

#include "editor/recording_edit_state.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the track families put right in a project's edits as the editor shows it: each may
// make its values whole for the recording's length (in seconds) and say what it had to leave
// out, which the user is told. Added once when the program starts; any thread.
namespace RecordingTrackRepairs {

using Repair = std::function<std::optional<QString>(RecordingEditState& state, double recording)>;

void add(Repair repair);
// Every repair run on `state`; what they said, in order.
QStringList run(RecordingEditState& state, double recording);

} // namespace RecordingTrackRepairs
