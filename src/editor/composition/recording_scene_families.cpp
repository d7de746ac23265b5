/*
 * Keeps one process-wide, mutex-guarded list of scene families; `all` hands out a copy, so
 * `subtitles` calls into families without holding the lock.
 */
#include "editor/composition/recording_scene_families.h"

#include <mutex>

namespace {

struct Families {
    std::mutex lock;
    std::vector<std::shared_ptr<const RecordingSceneFamily>> list;
};

Families& families()
{
    // Built on first use, so adding works even during static initialisation.
    static Families instance;
    return instance;
}

} // namespace

namespace RecordingSceneFamilies {

void add(std::shared_ptr<const RecordingSceneFamily> family)
{
    // Null is dropped here, so `subtitles` can call every entry unchecked.
    if (!family)
        return;
    Families& all = families();
    const std::lock_guard guard(all.lock);
    all.list.push_back(std::move(family));
}

std::vector<std::shared_ptr<const RecordingSceneFamily>> all()
{
    Families& all = families();
    const std::lock_guard guard(all.lock);
    return all.list;
}

std::optional<QString> subtitles(const RecordingEffects& effects, const RecordingCut& cut, double frame)
{
    // Earlier additions win; even an empty string ends the search.
    for (const std::shared_ptr<const RecordingSceneFamily>& family : all())
        if (std::optional<QString> text = family->subtitles(effects, cut, frame))
            return text;
    return std::nullopt;
}

} // namespace RecordingSceneFamilies
