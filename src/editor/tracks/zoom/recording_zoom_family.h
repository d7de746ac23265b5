#pragma once

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_edit_state.h"

#include <QString>

#include <memory>
#include <optional>

// The zoom track's part in every scene: the zoom plan over the canvas's crop, following the
// pointer's motion for the pointer style's spring when the recording has a pointer track; none
// while the zooms are hidden or there are none. Installed before the camera, which shrinks
// its bubble at the zooms' pace.
std::shared_ptr<const RecordingSceneFamily> recordingZoomFamily();

// The zoom list made valid for the recording as a project is shown; says nothing.
std::optional<QString> repairZooms(RecordingEditState& state, double recording);
