/*
 * Holds one process-wide callback that presents cards and passes each preview on to it; show
 * returns false while none is set.
 */
#include "recorder/recording_preview.h"

namespace {

std::function<void(const RecordingPreview&)>& presenter()
{
    static std::function<void(const RecordingPreview&)> installed;
    return installed;
}

} // namespace

void RecordingPreview::setPresenter(std::function<void(const RecordingPreview&)> shows)
{
    presenter() = std::move(shows);
}

bool RecordingPreview::show(const RecordingPreview& preview)
{
    if (!presenter())
        return false;
    presenter()(preview);
    return true;
}
