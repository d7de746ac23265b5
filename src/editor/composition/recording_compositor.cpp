/*
 * Draws frames on a queue, handing them to a callback from start() or returning them from
 * render(), and cancels them by generation number. Both note the number when called, and
 * drawUnlessCancelled() compares it with the current one before and after draw(). cancelAll()
 * raises the number, tells the frame source and then waits for the queue.
 */
#include "editor/composition/recording_compositor.h"

#include "editor/composition/recording_kernels.h"
#include "editor/composition/recording_video_composition.h"

#include <QPainter>

#include <optional>

namespace {
// Set by the first item a thread draws and never cleared; cancelAll() reads it to know whether it
// may wait.
thread_local bool compositorThread = false;
}

RecordingCompositor::RecordingCompositor(std::shared_ptr<RecordingFrameSource> source)
    : m_source(std::move(source)), m_queue(QStringLiteral("Tavelin.Recording.Compositor"))
{
}

RecordingCompositor::~RecordingCompositor()
{
    // What is still queued finishes as cancelled before the queue joins.
    cancelAll();
}

bool RecordingCompositor::onCompositorThread() { return compositorThread; }

quint64 RecordingCompositor::generation() const
{
    std::lock_guard lock(m_lock);
    return m_generation;
}

void RecordingCompositor::start(std::shared_ptr<const RecordingVideoComposition> composition,
                                double time, Finished finished)
{
    // Read here rather than inside the item: a frame queued at generation 3 is stale once
    // cancelAll() makes it 4, and reaches `finished` as cancelled, undrawn.
    const quint64 generation = this->generation();
    m_queue.async([this, generation, composition = std::move(composition), time,
                   finished = std::move(finished)] {
        Frame frame = drawUnlessCancelled(composition, time, generation);
        if (finished)
            finished(std::move(frame));
    });
}

RecordingCompositor::Frame RecordingCompositor::drawUnlessCancelled(
    const std::shared_ptr<const RecordingVideoComposition>& composition, double time,
    quint64 generation) const
{
    compositorThread = true;
    Frame frame;
    frame.time = time;
    frame.status = Frame::Status::cancelled;
    if (generation == this->generation())
        frame = draw(composition, time, generation);
    // A cancel that came while drawing may have left the source's pictures out: the frame is
    // not handed over as finished then.
    if (frame.status == Frame::Status::done && generation != this->generation()) {
        frame.status = Frame::Status::cancelled;
        frame.picture = QImage();
    }
    return frame;
}

RecordingCompositor::Frame
RecordingCompositor::render(std::shared_ptr<const RecordingVideoComposition> composition, double time)
{
    const quint64 generation = this->generation();
    Frame frame;
    m_queue.sync([&] { frame = drawUnlessCancelled(composition, time, generation); });
    return frame;
}

void RecordingCompositor::cancelAll()
{
    quint64 generation = 0;
    {
        // Held for the increment only: queued items take this lock in generation(), so keeping it
        // through the wait below would block them for good.
        std::lock_guard lock(m_lock);
        generation = ++m_generation;
    }
    // The number is raised first, so a drawing that the source cuts short finds itself stale
    // afterwards.
    if (m_source)
        m_source->cancel(generation);
    // An item that cancels, say from its `finished` callback, would otherwise wait for itself.
    if (onCompositorThread())
        return;
    // Everything queued before this call has run once an empty item behind it has.
    m_queue.sync([] {});
}

RecordingCompositor::Frame
RecordingCompositor::draw(const std::shared_ptr<const RecordingVideoComposition>& composition, double time,
                          quint64 generation) const
{
    Frame frame;
    frame.time = time;
    const RecordingInstruction* instruction = composition ? composition->instruction(time) : nullptr;
    if (!instruction || !instruction->scene() || !instruction->scene()->canvas)
        return frame; // failed: no instruction covers that time
    RecordingFrameSource* source = m_source.get();
    QImage picture = instruction->render(time, [&](qint32 track) -> std::optional<QImage> {
        if (!source)
            return std::nullopt;
        return source->picture(track, time, generation);
    });
    const QSize size = instruction->scene()->canvas->size();
    // A picture of another size is painted unscaled from the top left and cut at the canvas edge;
    // a null one leaves the whole canvas transparent.
    if (picture.size() == size) {
        frame.picture = RecordingKernels::premultiplied(picture);
    } else {
        // Everything the picture does not cover stays transparent.
        frame.picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        frame.picture.fill(Qt::transparent);
        QPainter painter(&frame.picture);
        painter.drawImage(0, 0, picture);
    }
    frame.status = Frame::Status::done;
    return frame;
}
