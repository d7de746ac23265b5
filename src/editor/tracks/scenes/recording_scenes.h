#pragma once

#include "editor/composition/recording_scene.h"
#include "editor/recording_edit_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

// The layouts in the order every chooser lists them, with their stored names, labels and
// symbols.
namespace RecordingSceneLayouts {
inline constexpr std::array all{RecordingSceneLayout::screenAndCamera, RecordingSceneLayout::screenOnly,
                         RecordingSceneLayout::cameraOnly, RecordingSceneLayout::sideBySide};
QString raw(RecordingSceneLayout layout);
// Any other text is the screen with the camera.
RecordingSceneLayout fromRaw(const QString& raw);
// "Screen + camera", "Screen only", "Camera only", "Side by side".
QString label(RecordingSceneLayout layout);
// "pip", "display", "person.crop.rectangle", "rectangle.split.2x1".
QString symbol(RecordingSceneLayout layout);
} // namespace RecordingSceneLayouts

// One timed span of the recording (recording seconds, start included, end not) that arranges
// screen and camera by its layout, going in and out of it by its transition.
struct RecordingSceneSegment {
    enum class Transition { cut, smooth };
    static constexpr std::array transitions{Transition::cut, Transition::smooth};

    QUuid id = QUuid::createUuid();
    double start = 0;
    double end = 0;
    RecordingSceneLayout layout = RecordingSceneLayout::screenAndCamera;
    Transition transition = Transition::smooth;

    bool operator==(const RecordingSceneSegment&) const = default;

    static QString raw(Transition transition);
    // "cut" is a cut; anything else smooth.
    static Transition transitionFromRaw(const QString& raw);
    // "Cut", "Smooth".
    static QString label(Transition transition);

    // Every key written; reading needs numeric "start" and "end", the rest falls back (a
    // missing id is a new one).
    QJsonObject toJson() const;
    static std::optional<RecordingSceneSegment> fromJson(const QJsonValue& value);
};

using RecordingSceneList = std::vector<RecordingSceneSegment>;

// The scene track: its scenes, whether its row stays on the timeline while empty, and whether
// the scenes are switched off (kept, but the picture keeps its ordinary arrangement).
struct RecordingSceneTrack {
    RecordingSceneList scenes;
    bool shown = false;
    bool hidden = false;

    bool operator==(const RecordingSceneTrack&) const = default;

    // Some scene shows the camera (a layout other than the screen alone).
    bool usesCamera() const;

    // A list holding a scene without numeric times reads as no scenes at all.
    static RecordingSceneList read(const QJsonArray& items);
    static QJsonArray write(const RecordingSceneList& scenes);
    static RecordingSceneTrack fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // The track as the editor's effects hold it, and back.
    static RecordingSceneTrack fromTrack(const RecordingTrack& track);
    RecordingTrack toTrack() const;
};
