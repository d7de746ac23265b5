#pragma once

#include "settings/recording_prefs.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <optional>

namespace platform {
class Pasteboard;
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
// path as one argument of the opener, never through a shell). One open at a time: a request
// made while another is under way is refused.
class RecordingOpener final {
public:
    explicit RecordingOpener(platform::Workspace& workspace) : workspace_(workspace) {}

    // False when refused (another open under way, or the workspace could not start it). A file
    // the desktop has no program for is told on screen; a folder opens in the suite's explorer.
    bool open(const QUrl& url);
    // Opens the recordings folder of the settings (made when missing).
    bool openFolder(const RecordingPrefs& prefs);

private:
    platform::Workspace& workspace_;
    std::atomic<bool> busy_ = false;
};
