#pragma once

#include "editor/composition/recording_compositor.h"
#include "editor/composition/recording_frame_source.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

class RecordingVideoComposition;

// The order in which an export's frames read their source pictures. Several of the export's
// workers ask for frames at once, but each track's pictures are fetched in the order of the
// output, so a decoder reading forward never has to go back for a picture a later frame passed.
// A frame announced (`coming`) starts drawing only once every frame announced before it has
// started, and asks for a track's picture only once every frame before it has had that track's
// picture or has finished. A frame never waits for a later one, and the compositor draws its
// requests in the order they start, so no frame waits on one that is not being drawn. A frame
// that was not announced waits for nothing.
class RecordingExportOrder final {
public:
    // The frame at output `time` will be drawn; called in the order of the output.
    void coming(double time);
    // The frame at `time` drawn by `compositor` (which must draw its pictures through a
    // RecordingOrderedFrames over this order), started in its turn; cancelled when `gaveUp`
    // says so while it waits for its turn.
    RecordingCompositor::Frame render(RecordingCompositor& compositor,
                                      std::shared_ptr<const RecordingVideoComposition> composition, double time,
                                      const std::function<bool()>& gaveUp);
    // Waits for the turn of the frame at `time` to fetch `track`'s picture; false when `gaveUp`
    // says so first.
    bool awaitPicture(double time, qint32 track, const std::function<bool()>& gaveUp);
    void fetched(double time, qint32 track);
    // Makes every wait ask its `gaveUp` again.
    void wake();

private:
    struct Pending {
        bool started = false;
        std::set<qint32> fetched;
    };
    bool waitFor(std::unique_lock<std::mutex>& lock, double time, const std::function<bool()>& gaveUp,
                 const std::function<bool(const Pending&)>& done);
    void mark(double time, const std::function<void(Pending&)>& change);
    void finished(double time);

    std::mutex lock_;
    std::condition_variable changed_;
    std::map<double, Pending> pending_;
};

// The pictures of `frames`, each track's fetched in the turn `order` gives it.
class RecordingOrderedFrames final : public RecordingFrameSource {
public:
    RecordingOrderedFrames(std::shared_ptr<RecordingFrameSource> frames, RecordingExportOrder& order);

    std::optional<QImage> picture(qint32 track, double time, quint64 generation) override;
    void cancel(quint64 generation) override;

private:
    std::shared_ptr<RecordingFrameSource> frames_;
    RecordingExportOrder& order_;
    std::atomic<quint64> cancelled_{0};
};
