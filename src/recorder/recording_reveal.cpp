#include "recorder/recording_reveal.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/workspace.h"

#include <mutex>

namespace {

std::mutex revealMutex; // guards revealRunning
bool revealRunning = false;

} // namespace

namespace RecordingReveal {

platform::SerialQueue& queue()
{
    // A reveal asked for just before the end is made before the desktop it goes through is
    // taken down: the program's end waits for the queue.
    static platform::SerialQueue queue(QStringLiteral("Tavelin.Recording.Reveal"));
    return queue;
}

bool show(const QString& path)
{
    {
        const std::lock_guard guard(revealMutex);
        if (revealRunning)
            return false;
        revealRunning = true;
    }
    platform::Workspace& workspace = platform::Platform::current().workspace();
    queue().async([&workspace, path] {
        switch (workspace.showItem(path)) {
        case platform::Workspace::Reveal::shown:
            break;
        case platform::Workspace::Reveal::failed:
            Log::error(QStringLiteral("Recording: the video couldn't be shown in the file manager: ")
                       + path);
            break;
        case platform::Workspace::Reveal::late:
            Log::error(QStringLiteral("Recording: the file manager didn't show the video within %1 s")
                           .arg(platform::Workspace::revealLimit.count()));
            break;
        }
        const std::lock_guard guard(revealMutex);
        revealRunning = false;
    });
    return true;
}

bool busy()
{
    const std::lock_guard guard(revealMutex);
    return revealRunning;
}

} // namespace RecordingReveal
