#pragma once

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_edit_state.h"

#include <QString>

#include <memory>
#include <optional>

// The image overlays' part in every scene: the painter of the track's pictures over the
// canvas, while the track is not hidden and holds an overlay.
std::shared_ptr<const RecordingSceneFamily> recordingImagesFamily();

// The image track of a project made whole as the editor shows it: cleaned against the
// recording's length. Nothing to say: overlays that cannot be kept are left out silently.
std::optional<QString> repairImages(RecordingEditState& state, double recording);
