#pragma once

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_edit_state.h"

#include <QString>

#include <memory>
#include <optional>

// The caption track's part in every scene: the painter that burns the played captions into the
// frames while the track is not hidden, and the SRT text of the captions for an export.
std::shared_ptr<const RecordingSceneFamily> recordingCaptionFamily();

// The captions of a project made whole as the editor shows it: cleaned against the recording's
// length with a look in range. A stored list that can't be read is left as it is and said.
std::optional<QString> repairCaptions(RecordingEditState& state, double recording);
