// The editor's tests draw their compositions through every track family, as the editor does.
#include "editor/tracks/recording_track_families.h"

namespace {
const bool familiesInstalled = (RecordingTrackFamilies::install(), true);
} // namespace
