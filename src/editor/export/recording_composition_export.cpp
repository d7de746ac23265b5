/*
 * Renders an edited recording for export, pictures and sound on request. `job` collects what the
 * export needs from the editor, and `source` wraps it in a maker that composes the clips only when
 * called. The resulting source draws pictures through a compositor and mixes sound through a
 * mixer, with one cancel flag shared by both. Failures come back as a null image or false with the
 * reason in `error`, which callers must supply since it is written without a check.
 */
#include "editor/export/recording_composition_export.h"

#include "editor/composition/recording_composition_media.h"
#include "editor/composition/recording_compositor.h"
#include "editor/composition/recording_scene_families.h"
#include "editor/export/recording_export_order.h"
#include "editor/recording_editor_model.h"
#include "editor/composition/recording_playback.h"
#include "editor/recording_canvas_layout.h"
#include "editor/composition/recording_video_composition.h"

#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

class CompositionExportSource final : public RecordingExportSource {
public:
    // The arguments are moved into `media_` and `made_` first, so the frames and the mixer are
    // built from the members, not from the emptied parameters.
    CompositionExportSource(std::shared_ptr<const RecordingMedia> media, RecordingPlayback::Made made,
                            const RecordingCanvas& canvas, const RecordingEffects& effects, QSize size,
                            int fps)
        : media_(std::move(media)), made_(std::move(made)),
          frames_(std::make_shared<RecordingCompositionFrames>(*media_, made_, &cancelled_, true)),
          mixer_(*media_, made_, &cancelled_)
    {
        // Settled before the early return below, so a source without a picture still reports its
        // sound.
        sounds_ = std::any_of(made_.composition.tracks.begin(), made_.composition.tracks.end(),
                              [](const RecordingComposition::Track& track) {
                                  return track.medium == RecordingComposition::Medium::audio;
                              });
        // An empty size asks for sound alone: `compositor_` stays null, `hasPicture` is false and
        // `frame` fails. A composition that could not be made ends the same way.
        if (size.isEmpty())
            return;
        RecordingVideoComposition::Options options;
        options.size = size;
        options.fps = fps;
        options.preview = false;
        composition_ = RecordingPlayback::videoComposition(*media_, made_, canvas, effects, options);
        if (composition_)
            compositor_ = std::make_unique<RecordingCompositor>(std::make_shared<RecordingOrderedFrames>(frames_, order_));
    }

    bool hasPicture() const override { return bool(compositor_); }
    bool hasSound() const override { return sounds_; }

    QImage frame(double time, QString* error) override
    {
        if (!compositor_) {
            *error = QStringLiteral("the export has no picture");
            return {};
        }
        if (cancelled_.load()) {
            *error = QStringLiteral("cancelled");
            return {};
        }
        RecordingCompositor::Frame drawn = render(time);
        // A source found damaged fails the export rather than freezing its picture.
        const QStringList damage = frames_->damage();
        if (!damage.isEmpty()) {
            *error = damage.join(QStringLiteral("; "));
            return {};
        }
        // The flag is read again because a cancel may arrive during drawing; a finished picture is
        // then dropped.
        if (drawn.status == RecordingCompositor::Frame::Status::cancelled || cancelled_.load()) {
            *error = QStringLiteral("cancelled");
            return {};
        }
        if (drawn.status != RecordingCompositor::Frame::Status::done || drawn.picture.isNull()) {
            *error = QStringLiteral("the picture at %1 s cannot be composed").arg(time, 0, 'f', 2);
            return {};
        }
        return drawn.picture;
    }

    bool sound(double start, int frames, float* into, QString* error) override
    {
        const std::lock_guard guard(soundLock_);
        // Checked with the lock held, so a call that waited for another mix still notices a cancel
        // made meanwhile.
        if (cancelled_.load()) {
            *error = QStringLiteral("cancelled");
            return false;
        }
        const std::vector<float> mixed = mixer_.mix(start, frames);
        const QStringList damage = mixer_.damage();
        if (!damage.isEmpty()) {
            *error = damage.join(QStringLiteral("; "));
            return false;
        }
        // Sound is two floats per frame, so `into` must have room for `frames` × 2. If 480 frames
        // are asked for and the mixer returns 700 floats, those are copied and the remaining 260
        // are zeroed. A negative count is treated as 0.
        const std::size_t count = std::min(mixed.size(), std::size_t(std::max(frames, 0)) * 2);
        std::copy_n(mixed.begin(), count, into);
        std::fill(into + count, into + std::size_t(std::max(frames, 0)) * 2, 0.0f);
        return true;
    }

    void cancel() override
    {
        // The flag is set before the wake, so a render that wakes and asks its predicate sees the
        // cancel. `soundLock_` isn't taken, so cancelling doesn't wait for a mix under way.
        // Nothing clears the flag: a cancelled source stays cancelled.
        cancelled_.store(true);
        order_.wake();
        if (compositor_)
            compositor_->cancelAll();
    }

    void coming(double time) override { order_.coming(time); }

private:
    RecordingCompositor::Frame render(double time)
    {
        return order_.render(*compositor_, composition_, time, [this] { return cancelled_.load(); });
    }

    // Declared before `compositor_`, whose frames are made with it, and so destroyed after it.
    RecordingExportOrder order_;
    // Before the frames and the mixer, which read it: a cancel stops their files' reading.
    std::atomic<bool> cancelled_{false};
    // Members are initialised in the order declared here, so `media_` and `made_` must stay above
    // `frames_` and `mixer_`, which are built from them.
    std::shared_ptr<const RecordingMedia> media_;
    RecordingPlayback::Made made_;
    std::shared_ptr<RecordingCompositionFrames> frames_;
    std::shared_ptr<const RecordingVideoComposition> composition_;
    std::unique_ptr<RecordingCompositor> compositor_;
    std::mutex soundLock_; // the mixer reads its files forward for one caller at a time
    RecordingSoundMixer mixer_;
    bool sounds_ = false;
};

} // namespace

namespace RecordingCompositionExport {

RecordingExportSourceMaker source(const RecordingMedia& media, const RecordingClips& clips,
                                  const RecordingCanvas& canvas, const RecordingEffects& effects)
{
    auto shared = std::make_shared<const RecordingMedia>(media);
    // The clips, canvas and effects are captured by value, so the maker can run after the caller's
    // objects have changed or gone. Each call composes afresh and returns null when that fails.
    return [shared, clips, canvas, effects](QSize size, int fps, QString* error) -> std::unique_ptr<RecordingExportSource> {
        shared->prepare(RecordingAudioMix::fromJson(effects.audio));
        std::optional<RecordingPlayback::Made> made = RecordingPlayback::compose(*shared, clips, effects, error);
        if (!made)
            return nullptr;
        return std::make_unique<CompositionExportSource>(shared, std::move(*made), canvas, effects, size, fps);
    };
}

QSizeF canvasSize(const RecordingMedia& media, const RecordingCanvas& canvas)
{
    return RecordingCanvasLayout(canvas, QSizeF(double(media.project.width), double(media.project.height)),
                                 media.project.scale)
        .size;
}

bool hasBackground(const RecordingCanvas& canvas)
{
    return canvas.background != RecordingCanvas::Background::none;
}

std::optional<RecordingExportJob> job(const RecordingEditorModel& editor, const RecordingExportSettings& settings)
{
    if (!editor.project() || !editor.media())
        return std::nullopt;
    const RecordingMedia& media = *editor.media();
    RecordingExportJob job;
    // The captions are burnt in only when asked, and never into sound alone.
    RecordingEffects effects = editor.effects();
    // Changes only this job's copy of the effects; the editor's captions stay as they are.
    if (settings.format == RecordingExportSettings::Format::m4a || !settings.burnCaptions)
        effects.captions.hidden = true;
    job.source = source(media, editor.clips(), editor.canvas(), effects);
    job.duration = editor.cut().duration;
    job.canvas = canvasSize(media, editor.canvas());
    job.canvasHasBackground = hasBackground(editor.canvas());
    job.settings = settings;
    const RecordingEffects& edited = editor.effects();
    // Tests the editor's own effects, not the copy changed above, so captions that aren't burnt in
    // can still be delivered as subtitles. Captions hidden in the editor, or an empty list, leave
    // `subtitles` unset. The lambda copies the effects and the cut, so it doesn't depend on the
    // editor staying alive.
    if (!edited.captions.hidden && !edited.captions.items.isEmpty())
        job.subtitles = [edited, cut = editor.cut()](double frame) {
            return RecordingSceneFamilies::subtitles(edited, cut, frame).value_or(QString());
        };
    return job;
}

} // namespace RecordingCompositionExport
