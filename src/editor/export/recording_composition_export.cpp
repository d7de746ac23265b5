#include "editor/export/recording_composition_export.h"

#include "editor/composition/recording_composition_media.h"
#include "editor/composition/recording_compositor.h"
#include "editor/recording_editor_model.h"
#include "editor/composition/recording_playback.h"
#include "editor/recording_canvas_layout.h"
#include "editor/composition/recording_video_composition.h"

#include <QJsonObject>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

// The order in which an export's frames read their source pictures. The frames are composed on
// several threads at once, but each track's pictures are fetched in the order of the output:
// a fetcher reading forward never has to go back for a frame a later one passed. The frames
// announced (`coming`) are drawn in their order: one starts drawing only once every frame
// announced before it has started, and asks for a track's picture only once every frame before
// it has had that track's picture or has finished. A frame never waits for a later one, and
// the compositor takes its requests in the order they start, so no frame waits on a frame
// that is not being drawn. Frames not announced wait for nothing.
class ExportReadingOrder final {
public:
    void coming(double time)
    {
        const std::lock_guard guard(lock_);
        pending_.try_emplace(time);
    }

    // Waits until the frames announced before `time` have started; false when `gaveUp` says so
    // first.
    bool awaitStart(double time, const std::function<bool()>& gaveUp)
    {
        std::unique_lock lock(lock_);
        return waitFor(lock, time, gaveUp, [](const Pending& earlier) { return earlier.started; });
    }
    void started(double time) { mark(time, [](Pending& frame) { frame.started = true; }); }

    bool awaitPicture(double time, qint32 track, const std::function<bool()>& gaveUp)
    {
        std::unique_lock lock(lock_);
        return waitFor(lock, time, gaveUp, [&](const Pending& earlier) { return earlier.fetched.count(track) > 0; });
    }
    void fetched(double time, qint32 track) { mark(time, [&](Pending& frame) { frame.fetched.insert(track); }); }

    void finished(double time)
    {
        {
            const std::lock_guard guard(lock_);
            pending_.erase(time);
        }
        changed_.notify_all();
    }

    // Makes every wait ask its `gaveUp` again.
    void wake()
    {
        { const std::lock_guard guard(lock_); }
        changed_.notify_all();
    }

private:
    struct Pending {
        bool started = false;
        std::set<qint32> fetched;
    };

    template <typename Done>
    bool waitFor(std::unique_lock<std::mutex>& lock, double time, const std::function<bool()>& gaveUp, Done done)
    {
        if (!pending_.count(time))
            return true;
        bool stop = false;
        changed_.wait(lock, [&] {
            stop = gaveUp();
            return stop || std::all_of(pending_.begin(), pending_.lower_bound(time),
                                       [&](const auto& earlier) { return done(earlier.second); });
        });
        return !stop;
    }

    template <typename Change>
    void mark(double time, Change change)
    {
        {
            const std::lock_guard guard(lock_);
            const auto found = pending_.find(time);
            if (found == pending_.end())
                return;
            change(found->second);
        }
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::map<double, Pending> pending_;
};

// The composition's pictures, fetched in the reading order.
class OrderedFrames final : public RecordingFrameSource {
public:
    OrderedFrames(std::shared_ptr<RecordingCompositionFrames> frames, ExportReadingOrder& order)
        : frames_(std::move(frames)), order_(order)
    {}

    std::optional<QImage> picture(qint32 track, double time, quint64 generation) override
    {
        if (!order_.awaitPicture(time, track, [&] { return generation < cancelled_.load(); }))
            return std::nullopt;
        std::optional<QImage> picture = frames_->picture(track, time, generation);
        order_.fetched(time, track);
        return picture;
    }

    void cancel(quint64 generation) override
    {
        quint64 seen = cancelled_.load();
        while (seen < generation && !cancelled_.compare_exchange_weak(seen, generation)) {
        }
        frames_->cancel(generation);
        order_.wake();
    }

private:
    std::shared_ptr<RecordingCompositionFrames> frames_;
    ExportReadingOrder& order_;
    std::atomic<quint64> cancelled_{0};
};

class CompositionExportSource final : public RecordingExportSource {
public:
    CompositionExportSource(std::shared_ptr<const RecordingMedia> media, RecordingPlayback::Made made,
                            const RecordingCanvas& canvas, const RecordingEffects& effects, QSize size,
                            int fps)
        : media_(std::move(media)), made_(std::move(made)),
          frames_(std::make_shared<RecordingCompositionFrames>(*media_, made_, &cancelled_, true)),
          mixer_(*media_, made_, &cancelled_)
    {
        sounds_ = std::any_of(made_.composition.tracks.begin(), made_.composition.tracks.end(),
                              [](const RecordingComposition::Track& track) {
                                  return track.medium == RecordingComposition::Medium::audio;
                              });
        if (size.isEmpty())
            return;
        RecordingVideoComposition::Options options;
        options.size = size;
        options.fps = fps;
        options.preview = false;
        composition_ = RecordingPlayback::videoComposition(*media_, made_, canvas, effects, options);
        if (composition_)
            compositor_ = std::make_unique<RecordingCompositor>(std::make_shared<OrderedFrames>(frames_, order_));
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
        const std::size_t count = std::min(mixed.size(), std::size_t(std::max(frames, 0)) * 2);
        std::copy_n(mixed.begin(), count, into);
        std::fill(into + count, into + std::size_t(std::max(frames, 0)) * 2, 0.0f);
        return true;
    }

    void cancel() override
    {
        cancelled_.store(true);
        order_.wake();
        if (compositor_)
            compositor_->cancelAll();
    }

    void coming(double time) override { order_.coming(time); }

private:
    // The frame at `time` drawn by the compositor, its drawing started in the reading order.
    RecordingCompositor::Frame render(double time)
    {
        const auto done = qScopeGuard([&] { order_.finished(time); });
        if (!order_.awaitStart(time, [&] { return cancelled_.load(); })) {
            RecordingCompositor::Frame cancelled;
            cancelled.status = RecordingCompositor::Frame::Status::cancelled;
            return cancelled;
        }
        std::mutex doneLock;
        std::condition_variable doneWake;
        std::optional<RecordingCompositor::Frame> result;
        compositor_->start(composition_, time, [&](RecordingCompositor::Frame frame) {
            const std::lock_guard guard(doneLock);
            result = std::move(frame);
            doneWake.notify_all();
        });
        order_.started(time);
        std::unique_lock lock(doneLock);
        doneWake.wait(lock, [&] { return result.has_value(); });
        return std::move(*result);
    }

    ExportReadingOrder order_;
    // Before the frames and the mixer, which read it: a cancel stops their files' reading.
    std::atomic<bool> cancelled_{false};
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
    const QJsonValue background = canvas.stored.value(QStringLiteral("background"));
    return !(background.toString() == QLatin1String("none") ||
             background.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("none"));
}

std::optional<RecordingExportJob> job(const RecordingEditorModel& editor, const RecordingExportSettings& settings)
{
    if (!editor.project() || !editor.media())
        return std::nullopt;
    const RecordingMedia& media = *editor.media();
    RecordingExportJob job;
    job.source = source(media, editor.clips(), editor.canvas(), editor.effects());
    job.duration = editor.cut().duration;
    job.canvas = canvasSize(media, editor.canvas());
    job.canvasHasBackground = hasBackground(editor.canvas());
    job.settings = settings;
    return job;
}

} // namespace RecordingCompositionExport
