#pragma once

#include "editor/composition/recording_scene_families.h"

#include <memory>

// The text track's part in every scene: it paints the texts and the title cards.
std::shared_ptr<const RecordingSceneFamily> recordingTextFamily();
