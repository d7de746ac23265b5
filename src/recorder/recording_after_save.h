#pragma once

#include "settings/recording_prefs.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace platform {
class Pasteboard;
class SerialQueue;
class Workspace;
} // namespace platform

// What follows the save of a quick recording as a video: the user's choice and how the
// recording ended, turned into one outcome the recorder carries out.
struct RecordingAfterSave {
    enum class Kind { preview, copyAndNotice, notice, nothing };
    Kind kind = Kind::nothing;
    // The preview's title or the notice's text.
    QString text;

    bool operator==(const RecordingAfterSave&) const = default;

    // A recovered video is always previewed ("Video recovered"); otherwise the choice decides,
    // with `notice` (why the recording ended) as the text when there is one.
    static RecordingAfterSave plan(RecordingAfterQuick choice, const std::optional<QString>& notice,
                                   bool recovered);
};

// Puts a saved file on the general pasteboard as a file, its URL in "text/uri-list" and nothing
// else (what was there before is gone). False when the pasteboard cannot be written.
namespace RecordingPasteboard {
bool copy(platform::Pasteboard& pasteboard, const QString& path);
} // namespace RecordingPasteboard

// Opens a saved file, a folder or another address through the desktop's workspace (the file's
// path as one argument of the opener, never through a shell), on the opener's own serial queue
// "Tavelin.Recording.Open", so the caller never waits on the desktop. One open at a time for the
// whole process: a request made while another is under way is refused, not queued. An open is
// under way until the desktop's opener ends, at most `limit`; one still running then is left to
// finish (it may open the item later) and the next request is taken.
class RecordingOpener final {
public:
    explicit RecordingOpener(platform::Workspace& workspace) : workspace_(workspace) {}

    // True when the open was started on the opener's queue, false when refused because another
    // is under way. A file the desktop has no program for is told on screen; a folder opens in
    // the suite's explorer. Main thread; the workspace must outlive the open.
    bool open(const QUrl& url);
    // Works out the recordings folder of the settings on the opener's queue (made when missing,
    // behind an open under way), then opens it from the main thread. Only the open counts as
    // under way.
    void openFolder(const RecordingPrefs& prefs);

    // The opener's queue, made on first use.
    static platform::SerialQueue& queue();
    // How long an open is under way at most: the wait for the desktop's opener to end.
    static constexpr std::chrono::seconds limit{10};

private:
    // Runs on the opener's queue.
    static void launch(platform::Workspace& workspace, const QUrl& url);

    platform::Workspace& workspace_;
};
