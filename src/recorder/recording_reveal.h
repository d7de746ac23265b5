#pragma once

#include <QString>

// Shows a saved recording in the file manager without ever holding the caller: the reveal
// (`platform::Workspace::showItem`, which may wait on the file manager) runs on the reveal's own
// serial queue "Tavelin.Recording.Reveal", one at a time; a request while one runs is refused
// rather than queued. A reveal that fails, or that the file manager leaves unanswered past
// `Workspace::revealLimit`, is logged. Called on the main thread.
namespace platform {
class SerialQueue;
} // namespace platform

namespace RecordingReveal {

// Starts showing `path`; false when a reveal is already running.
bool show(const QString& path);
// Whether a reveal is running.
bool busy();
// The reveal's queue, made on first use.
platform::SerialQueue& queue();

} // namespace RecordingReveal
