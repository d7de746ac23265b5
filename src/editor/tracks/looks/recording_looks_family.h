#pragma once

#include "editor/composition/recording_scene_families.h"

#include <memory>

// The colour look's part in every scene: the grade of the canvas's colour look, laid out on the
// part of the recording the canvas shows. Installed after the canvas, whose crop it reads.
std::shared_ptr<const RecordingSceneFamily> recordingLooksFamily();
