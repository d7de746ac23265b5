#include "recorder/recording_reveal.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <mutex>
#include <thread>

namespace {

std::mutex revealMutex; // guards revealRunning
bool revealRunning = false;

} // namespace

namespace RecordingReveal {

bool show(const QString& path)
{
    {
        const std::lock_guard guard(revealMutex);
        if (revealRunning)
            return false;
        revealRunning = true;
    }
    platform::Workspace& workspace = platform::Platform::current().workspace();
    std::thread([&workspace, path] {
        if (!workspace.reveal(path))
            Log::error(QStringLiteral("Recording: the video couldn't be shown in the file manager: ")
                       + path);
        const std::lock_guard guard(revealMutex);
        revealRunning = false;
    }).detach();
    return true;
}

bool busy()
{
    const std::lock_guard guard(revealMutex);
    return revealRunning;
}

} // namespace RecordingReveal
