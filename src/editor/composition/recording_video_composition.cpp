/*
 * Plans the pictures of a cut: `make` settles size, frame rate and camera, has the scene families
 * fill one scene, and `instructions` then splits 0 … total into spans that list the clips showing
 * and share that scene. The bubble and the scene layouts are set only after the families have run,
 * because they depend on what was installed. From then on the scene is held as const, and
 * `instruction` looks up the span for a time by binary search, which relies on the spans being
 * sorted by start.
 */
#include "editor/composition/recording_video_composition.h"

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_audio_mix.h"
#include "editor/recording_canvas_layout.h"

#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

RecordingInstruction::Layer compositionLayer(const RecordingCut::Placed& placed,
                                             std::array<qint32, 2> lanes,
                                             const std::optional<RecordingVideoComposition::Camera>& camera)
{
    RecordingInstruction::Layer layer;
    // Clips with consecutive indices land on different lanes, so both sides of a crossfade can be
    // read at the same moment.
    layer.track = lanes[std::size_t(placed.index % 2)];
    layer.start = placed.start;
    layer.end = placed.start + placed.length;
    layer.sourceStart = placed.clip.start;
    layer.speed = placed.clip.speed;
    layer.pointer = !placed.clip.hidePointer;
    layer.fadeIn = placed.fadeIn;
    layer.fadeOut = placed.fadeOut;
    layer.holds = placed.holds;
    if (camera) {
        // The camera part is in recording seconds: where the camera's shown range meets the
        // clip's. A camera starting at 0.2 with length 10 under a clip from 0 to 5 gives 0 … 5, as
        // the lead-in pulls it to 0; one starting at 0.3 gives 0.3 … 5.
        const double from = std::max(RecordingVideoComposition::Camera::shownFrom(camera->start), placed.clip.start);
        const double to = std::min(camera->start + camera->length, placed.clip.end);
        // An overlap of 0.01 s or less, or none at all (`to` before `from`), leaves the layer
        // without a camera.
        if (to - from > 0.01) {
            layer.camera = camera->lanes[std::size_t(placed.index % 2)];
            layer.cameraPart = std::pair{from, to};
        }
    }
    return layer;
}

} // namespace

RecordingVideoComposition::RecordingVideoComposition(
    QSize size, double frameDuration, double total, std::shared_ptr<const RecordingScene> scene,
    std::vector<std::shared_ptr<const RecordingInstruction>> instructions)
    : m_size(size), m_frameDuration(frameDuration), m_total(total), m_scene(std::move(scene)),
      m_instructions(std::move(instructions))
{
}

std::vector<std::shared_ptr<const RecordingInstruction>>
RecordingVideoComposition::instructions(const RecordingCut& cut, std::array<qint32, 2> lanes,
                                        const std::optional<Camera>& camera,
                                        const std::shared_ptr<const RecordingScene>& scene,
                                        double total)
{
    std::vector<std::shared_ptr<const RecordingInstruction>> list;
    // `cursor` is the end of what is covered so far; every span starts there, so spans neither
    // overlap nor leave gaps. Clip A at 0 … 5 with B at 4 … 10 and a total of 10 gives A for 0 …
    // 4, both for 4 … 5 and B for 5 … 10.
    double cursor = 0;
    for (std::size_t i = 0; i < cut.placed.size(); ++i) {
        const RecordingCut::Placed& p = cut.placed[i];
        const RecordingCut::Placed* next = i + 1 < cut.placed.size() ? &cut.placed[i + 1] : nullptr;
        // A clip's own span runs to the next clip's start, or to the total for the last one, not
        // to the clip's end, so a gap after a clip belongs to that clip's instruction.
        double end = std::min(next ? next->start : total, total);
        if (end > cursor) {
            list.push_back(std::make_shared<const RecordingInstruction>(
                cursor, end, std::vector{compositionLayer(p, lanes, camera)}, scene));
            cursor = end;
        }
        if (next && p.overlapOut > 0) {
            end = std::min(p.start + p.length, total);
            if (end > cursor) {
                list.push_back(std::make_shared<const RecordingInstruction>(
                    cursor, end,
                    std::vector{compositionLayer(p, lanes, camera),
                                compositionLayer(*next, lanes, camera)},
                    scene));
                cursor = end;
            }
        }
    }
    // With a total of 0 or less the list stays empty, and `instruction` then returns null.
    if (list.empty() && total > 0)
        list.push_back(std::make_shared<const RecordingInstruction>(
            0, total, std::vector<RecordingInstruction::Layer>{}, scene));
    return list;
}

QSize RecordingVideoComposition::renderSize(QSizeF layout, std::optional<double> maxSide)
{
    const double longest = std::max(layout.width(), layout.height());
    double s = 1;
    if (maxSide)
        s = longest >= 1 ? *maxSide / longest : *maxSide;
    // The scale never exceeds 1, so a large `maxSide` doesn't enlarge the layout.
    s = std::min(s, 1.0);
    auto side = [s](double length) {
        // Rounds to the nearest even number: 3000 × 2001 with a `maxSide` of 1500 becomes 1500 ×
        // 1000. Unscaled, 2001 becomes 2002, so a side can grow by one pixel. A side that isn't
        // finite becomes 2, which keeps the conversion to int defined.
        const double even = 2 * std::round(length * s / 2);
        return int(std::max(2.0, std::isfinite(even) ? std::min(even, 16384.0) : 2.0));
    };
    return QSize(side(layout.width()), side(layout.height()));
}

const RecordingInstruction* RecordingVideoComposition::instruction(double time) const
{
    if (m_instructions.empty())
        return nullptr;
    // Finds the first span starting after `time`; the one before it covers `time`. On a shared
    // boundary the later span wins, and a time before the first start gets the first span.
    const auto after = std::upper_bound(
        m_instructions.begin(), m_instructions.end(), time,
        [](double t, const std::shared_ptr<const RecordingInstruction>& i) { return t < i->start(); });
    if (after == m_instructions.begin())
        return m_instructions.front().get();
    return (after - 1)->get();
}

std::shared_ptr<const RecordingVideoComposition>
RecordingVideoComposition::make(const RecordingCut& cut, std::array<qint32, 2> lanes,
                                const std::optional<Camera>& givenCamera,
                                const RecordingCanvas& canvas, const RecordingEffects& effects,
                                const Recording& recording, double total, const Options& options)
{
    const QSizeF recordingSize = recording.size;
    const double pixelsPerPoint = recording.pixelsPerPoint;
    // A size given by the caller skips `renderSize`: it is only raised to 2 per side, not made
    // even or held to `maxSide`.
    const QSize size = options.size ? options.size->expandedTo(QSize(2, 2))
                                    : renderSize(RecordingCanvasLayout(canvas, recordingSize, pixelsPerPoint).size,
                                                 options.maxSide);
    // The lower bound of 1 keeps the frame duration, 1 / rate, finite and positive.
    const qint64 rate = std::clamp<qint64>(options.fps.value_or(recording.fps), 1, INT_MAX);

    // The camera is drawn when its style shows it or a scene uses it.
    const bool scenesUsed = !effects.scenes.hidden && !effects.scenes.items.isEmpty();
    bool sceneCamera = false;
    if (scenesUsed)
        for (const QJsonValue& item : effects.scenes.items) {
            const QString layout = item.toObject().value(QLatin1String("layout")).toString();
            // One scene with a layout other than "screenOnly" is enough; an item without a layout
            // reads as an empty string and counts too.
            sceneCamera = sceneCamera || layout != QLatin1String("screenOnly");
        }
    const bool cameraShown = effects.cameraShown();
    std::optional<Camera> camera;
    if (givenCamera && (cameraShown || sceneCamera)) {
        camera = givenCamera;
        // Cleaned as the camera's lanes were laid with it, so the two agree on where it shows.
        camera->start += RecordingAudioMix::cleanedOffset(effects.audio.value(QLatin1String("cameraOffset")).toDouble(0));
    }

    auto scene = std::make_shared<RecordingScene>();
    scene->sourceSize = recordingSize;
    scene->orientation = recording.orientation;
    scene->frameDuration = 1.0 / double(rate);
    // `&cut` points at the caller's cut, which is only sure to live during this call, so a family
    // that needs it for drawing has to copy what it uses.
    const RecordingSceneBuild build{canvas, effects, recordingSize, pixelsPerPoint,
                                    recording.package, size, options.preview, camera.has_value(), &cut,
                                    recording.media, double(recording.fps)};
    for (const std::shared_ptr<const RecordingSceneFamily>& family : RecordingSceneFamilies::all())
        family->install(*scene, build);
    if (!scene->canvas) {
        qCritical("Editor: no canvas painter is installed; the composition has no picture");
        return nullptr;
    }
    // A camera may be here only for the scenes; the bubble then stays off while the layouts are
    // set.
    if (camera && scene->camera) {
        scene->bubble = cameraShown;
        if (scenesUsed)
            scene->layouts = std::make_shared<const RecordingScenePlan>(effects.scenes.items);
    }

    std::shared_ptr<const RecordingScene> shared = std::move(scene);
    return std::make_shared<const RecordingVideoComposition>(
        size, 1.0 / double(rate), total, shared, instructions(cut, lanes, camera, shared, total));
}
