#pragma once

#include "editor/composition/recording_scene_families.h"

#include <memory>

// The canvas track's part in every scene: it lays the canvas out and paints it.
std::shared_ptr<const RecordingSceneFamily> recordingCanvasFamily();
