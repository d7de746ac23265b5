#pragma once

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_edit_state.h"

#include <QString>

#include <memory>
#include <optional>

// The key overlay's part in every scene: the painter of the caps the cut plays, while the
// track is not hidden.
std::shared_ptr<const RecordingSceneFamily> recordingKeysFamily();

// The key track of a project made whole as the editor shows it: cleaned against the
// recording's length. Nothing to say: a track that can't be read opens empty. Takes the
// keyboard layout in use as the one that reads presses recorded without theirs, and names keys
// as the desktop does (the Mac's names on the Mac, the PC's elsewhere).
std::optional<QString> repairKeys(RecordingEditState& state, double recording);
