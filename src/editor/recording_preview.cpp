/*
 * Keeps one process-wide preview engine behind a mutex, so installing it and fetching it may
 * happen on different threads.
 */
#include "editor/recording_preview.h"

#include <mutex>

namespace {

struct Installed {
    std::mutex lock;
    std::shared_ptr<const RecordingPreviewEngine> engine;
};

Installed& installedEngine()
{
    static Installed instance;
    return instance;
}

} // namespace

void RecordingPreviewEngine::install(std::shared_ptr<const RecordingPreviewEngine> engine)
{
    Installed& all = installedEngine();
    const std::lock_guard guard(all.lock);
    all.engine = std::move(engine);
}

std::shared_ptr<const RecordingPreviewEngine> RecordingPreviewEngine::installed()
{
    Installed& all = installedEngine();
    const std::lock_guard guard(all.lock);
    // The returned copy keeps the engine alive for its holder even after another is installed.
    return all.engine;
}
