#pragma once

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_edit_state.h"

#include <QString>

#include <memory>
#include <optional>

// The masks' part in every scene: the painter of the track's masks in recording pixels, while
// the track is not hidden and holds a mask.
std::shared_ptr<const RecordingSceneFamily> recordingMasksFamily();

// The mask track of a project made whole as the editor shows it: cleaned against the
// recording's length. Nothing to say: masks that cannot be kept are left out silently.
std::optional<QString> repairMasks(RecordingEditState& state, double recording);
