#pragma once

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_edit_state.h"

#include <QString>

#include <memory>
#include <optional>

// The text track's part in every scene: it paints the texts and the title cards.
std::shared_ptr<const RecordingSceneFamily> recordingTextFamily();

// The stored texts made valid for a recording of `recording` seconds as the editor shows a
// project. A list that can't be read is kept as stored, out of the video, and said.
std::optional<QString> repairTexts(RecordingEditState& state, double recording);
