#pragma once

#include "editor/composition/recording_scene_families.h"

#include <memory>

// The pointer track's part in every scene: the redrawn pointer with its click effects, while
// the project shows the pointer and its recording has a pointer track apart from the picture.
std::shared_ptr<const RecordingSceneFamily> recordingPointerFamily();
