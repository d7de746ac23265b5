#pragma once

#include "core/action.h"

#include <QString>
#include <QUrl>

#include <optional>

// Joins the shell and the capture role, two processes of the same program. The shell sends
// recording commands and window requests as URLs of the capture role's scheme
// "tavelin-capture", which start the capture program when it is not running; the capture role
// answers only with its recording state, a distributed notification the shell observes.
// Main thread only, except `installed`.
namespace CaptureLink {

// The name of the recording-state notification: the suite prefix + ".capture.state", with
// the object "recording" or "idle".
QString stateNotification();

// For the twelve recording actions: opens the action's capture URL and returns true (also
// when the capture program is missing and a notice said so). Any other action: false, and
// nothing happens.
bool send(const Action& action);
// Opens "tavelin-capture://" + path with the capture program, which comes to the front only
// for "library" and "settings". Without the capture program (or with a path that makes no
// URL) a notice says it is not installed.
void open(const QString& path);

// The capture program, "tavelin-capture" beside this program's executable, when it is there.
std::optional<QUrl> appURL();
// Whether appURL exists; looked up afresh on every call.
bool isInstalled();
// The last known answer to isInstalled (always true in a test run), refreshed by listen's
// observers. Any thread.
bool installed();

// In the shell: starts the 60 s refresh of `installed`, refreshes it at every program launch
// and termination, and follows the capture program's recording state. Only notifications
// posted by the running capture program count; its termination ends the recording state.
// Starts from "not recording".
void listen();
// In the capture role: tells the shell whether it records. Does nothing in the shell.
void announce(bool recording);
// Whether the capture program last said it records (and still runs).
bool isRecording();
// Looks again whether the capture program is installed and whether the one that said it
// records still runs; the 60 s refresh does the same. Called when the capture program drops
// its key channel, since not every desktop reports programs ending.
void refresh();

} // namespace CaptureLink
