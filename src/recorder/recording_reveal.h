#pragma once

#include <QString>

// Shows a saved recording in the file manager without ever holding the caller: the reveal
// (`platform::Workspace::reveal`, which may wait on the file manager) runs on a thread of its
// own, one at a time; a request while one runs is refused rather than queued. A reveal that
// fails, or that the file manager leaves unanswered past `Workspace::revealLimit`, is logged.
// Called on the main thread.
namespace RecordingReveal {

// Starts showing `path`; false when a reveal is already running.
bool show(const QString& path);
// Whether a reveal is running.
bool busy();

} // namespace RecordingReveal
