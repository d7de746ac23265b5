// Every family of a project's edits (zooms, scenes, texts, masks, images, captions, keys,
// pointer, camera, audio): any bytes, as a JSON object, are laid over the default edits of a
// small project and opened as the editor opens a project (read, the clips fitted to the
// recording, every family's repair, the cut), each family's plan is played at a few times
// through the scene every family fills, the subtitles are written, and the edits are written
// back and read again, without harm.
#include "editor/composition/recording_scene.h"
#include "editor/composition/recording_scene_families.h"
#include "editor/composition/recording_video_composition.h"
#include "editor/recording_audio_mix.h"
#include "editor/recording_camera_style.h"
#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"
#include "editor/recording_pointer_style.h"
#include "editor/recording_track_repairs.h"
#include "editor/tracks/recording_track_families.h"
#include "fuzz_input.h"
#include "recorder/recording_project.h"

#include <QGuiApplication>
#include <QJsonDocument>

#include <cmath>

namespace {

// Texts and captions are laid out in fonts, which need the application of a program with
// pictures (offscreen here).
void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_project_edits";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    RecordingTrackFamilies::install();
}

constexpr double recordingLength = 12;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startApplication();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fuzz_input::bytes(data, size), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return 0;
    RecordingProject project;
    project.width = 64;
    project.height = 36;
    project.scale = 1;
    project.fps = 30;
    project.duration = recordingLength;
    project.tracks.push_back(
        {RecordingProject::Track::Kind::screen, QStringLiteral("recording.mov"), 0, 0, {}});
    project.edits = RecordingJSON::merge(RecordingProject::defaultEdits(), document.object());

    // Read as a package's project.json is read: a project that does not decode is refused.
    const std::optional<QByteArray> stored = project.encode();
    if (!stored)
        return 0;
    const std::optional<RecordingProject> read = RecordingProject::decode(*stored);
    if (!read)
        return 0;
    fuzz_input::expect(read->isComplete());
    std::optional<RecordingEditState> state = RecordingEditState::fromEdits(read->edits);
    if (!state)
        return 0;

    // Opened as the editor opens it.
    state->clips = RecordingClipEdits::clips(state->clips, recordingLength);
    fuzz_input::expect(!state->clips.empty());
    state->canvas = state->canvas.cleaned();
    RecordingTrackRepairs::run(*state, recordingLength);
    const RecordingCut cut(state->clips, state->effects.cards());
    fuzz_input::expect(cut.placed.size() == state->clips.size());
    fuzz_input::expect(std::isfinite(cut.duration) && cut.duration >= 0);
    cut.editPoints();
    RecordingAudioMix::fromJson(state->effects.audio).cleaned();
    RecordingPointerStyle::stored(state->effects.pointer).cleaned();
    if (const std::optional<RecordingCameraStyle> camera =
            RecordingCameraStyle::fromJson(state->effects.camera))
        camera->cleaned();

    // Each family's plan, through the scene they fill, at a few times in and out of the cut.
    RecordingVideoComposition::Recording recording;
    recording.size = QSizeF(project.width, project.height);
    recording.pixelsPerPoint = project.scale;
    recording.fps = 30;
    RecordingVideoComposition::Options options;
    options.size = QSize(32, 18);
    const std::shared_ptr<const RecordingVideoComposition> composition =
        RecordingVideoComposition::make(
            cut, {1, 2}, RecordingVideoComposition::Camera{0, recordingLength, {3, 4}},
            state->canvas, state->effects, recording, cut.duration, options);
    fuzz_input::expect(composition != nullptr);
    QImage screen(project.width, project.height, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::darkCyan);
    QImage camera(16, 16, QImage::Format_ARGB32_Premultiplied);
    camera.fill(Qt::darkRed);
    const RecordingScene& scene = *composition->scene();
    for (const double time : {0.0, 0.4, cut.duration / 2, cut.duration - 0.01, cut.duration + 5})
        for (const double speed : {1.0, 2.0}) {
            const QImage shown = scene.shown(screen, time, true, speed);
            const QImage composed = scene.composed(shown, time, speed, camera);
            fuzz_input::expect(composed.size() == composition->size());
        }
    for (const double time : {0.0, cut.duration / 3})
        composition->instruction(time);
    RecordingSceneFamilies::subtitles(state->effects, cut, 1.0 / 30);

    // Written back and read again.
    RecordingProject saved = *read;
    saved.edits = state->intoEdits(read->edits);
    const std::optional<QByteArray> again = saved.encode();
    fuzz_input::expect(again.has_value());
    const std::optional<RecordingProject> reread = RecordingProject::decode(*again);
    fuzz_input::expect(reread && *reread == saved);
    const std::optional<RecordingEditState> back = RecordingEditState::fromEdits(reread->edits);
    fuzz_input::expect(back.has_value());
    return 0;
}
