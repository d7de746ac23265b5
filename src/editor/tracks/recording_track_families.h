#pragma once

// The editor's track families, each in a folder of its own under this one. Adding a family is
// its folder and one line in `install`.
namespace RecordingTrackFamilies {
// Adds every family's part in the scene to the composition, in drawing order; once per
// process, from any thread.
void install();
} // namespace RecordingTrackFamilies
