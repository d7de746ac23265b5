#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class RecordingScene;
struct RecordingMedia;

// What one composition's scene is built for: the stored edits, the recording and the output.
struct RecordingSceneBuild {
    const RecordingCanvas& canvas;
    const RecordingEffects& effects;
    QSizeF recording;          // pixels
    double pixelsPerPoint = 2; // the project's scale
    QString package;
    QSize size;                // the output size, pixels
    bool preview = true;
    bool camera = false; // a camera recording plays under the cut and is drawn
    const RecordingCut* cut = nullptr; // the cut the composition plays
    // The package's media while the scene is built (the pointer's track, motions and cursor
    // pictures); none when the composition is built without it.
    const RecordingMedia* media = nullptr;
    double fps = 60; // the project's frame rate
};

// A track family's part in every scene: it fills its own slots of the scene (its painter) from
// the stored edits. One object serves every build, on any thread.
class RecordingSceneFamily {
public:
    virtual ~RecordingSceneFamily() = default;
    // Fills this family's slots of `scene`. Families install in the order they were added, so
    // one may read what an earlier one filled (the camera sizes itself by the canvas).
    virtual void install(RecordingScene& scene, const RecordingSceneBuild& build) const = 0;
    // The SubRip text of this family's words as `cut` plays them, for output frames of `frame`
    // seconds; none from a family without words to write.
    virtual std::optional<QString> subtitles(const RecordingEffects& effects, const RecordingCut& cut,
                                             double frame) const
    {
        (void)effects;
        (void)cut;
        (void)frame;
        return std::nullopt;
    }
};

// The families every composition is built with, added once when the program starts.
namespace RecordingSceneFamilies {
void add(std::shared_ptr<const RecordingSceneFamily> family);
std::vector<std::shared_ptr<const RecordingSceneFamily>> all();
// The first family's subtitles; none when no family writes any.
std::optional<QString> subtitles(const RecordingEffects& effects, const RecordingCut& cut, double frame);
} // namespace RecordingSceneFamilies
