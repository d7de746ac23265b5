#include "editor/composition/recording_compositor.h"

#include "editor/composition/recording_kernels.h"
#include "editor/composition/recording_video_composition.h"

#include <QPainter>

#include <algorithm>

namespace {
thread_local bool compositorThread = false;
}

int RecordingCompositor::defaultThreads()
{
    const int processors = int(std::thread::hardware_concurrency());
    return std::clamp(processors / 2, 1, 8);
}

RecordingCompositor::RecordingCompositor(std::shared_ptr<RecordingFrameSource> source, int threads)
    : m_source(std::move(source))
{
    const int count = threads > 0 ? threads : defaultThreads();
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

RecordingCompositor::~RecordingCompositor()
{
    cancelAll();
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

bool RecordingCompositor::onCompositorThread() { return compositorThread; }

quint64 RecordingCompositor::generation() const
{
    std::lock_guard lock(m_lock);
    return m_generation;
}

int RecordingCompositor::inFlight() const
{
    std::lock_guard lock(m_lock);
    return int(m_open.size());
}

void RecordingCompositor::start(std::shared_ptr<const RecordingVideoComposition> composition,
                                double time, Finished finished)
{
    {
        std::unique_lock lock(m_lock);
        m_room.wait(lock, [this] { return m_open.size() < std::size_t(capacity()); });
        Request request;
        request.sequence = m_sequence++;
        request.generation = m_generation;
        request.composition = std::move(composition);
        request.time = time;
        request.finished = std::move(finished);
        m_open.insert(request.sequence);
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
}

RecordingCompositor::Frame
RecordingCompositor::render(std::shared_ptr<const RecordingVideoComposition> composition, double time)
{
    std::mutex doneLock;
    std::condition_variable doneWake;
    std::optional<Frame> result;
    start(std::move(composition), time, [&](Frame frame) {
        std::lock_guard lock(doneLock);
        result = std::move(frame);
        doneWake.notify_all();
    });
    std::unique_lock lock(doneLock);
    doneWake.wait(lock, [&] { return result.has_value(); });
    return std::move(*result);
}

void RecordingCompositor::cancelAll()
{
    quint64 generation = 0;
    quint64 before = 0;
    {
        std::lock_guard lock(m_lock);
        generation = ++m_generation;
        before = m_sequence;
    }
    if (m_source)
        m_source->cancel(generation);
    if (onCompositorThread())
        return;
    std::unique_lock lock(m_lock);
    m_finished.wait(lock, [&] { return m_open.empty() || *m_open.begin() >= before; });
}

void RecordingCompositor::work()
{
    compositorThread = true;
    for (;;) {
        Request request;
        bool current = false;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
            current = request.generation == m_generation;
        }
        Frame frame;
        frame.time = request.time;
        frame.status = Frame::Status::cancelled;
        if (current)
            frame = draw(request);
        {
            std::lock_guard lock(m_lock);
            // A cancel that came while drawing may have left the source's pictures out: the
            // frame is not handed over as finished then.
            if (frame.status == Frame::Status::done && request.generation != m_generation) {
                frame.status = Frame::Status::cancelled;
                frame.picture = QImage();
            }
            m_open.erase(request.sequence);
        }
        m_room.notify_one();
        m_finished.notify_all();
        if (request.finished)
            request.finished(std::move(frame));
    }
}

RecordingCompositor::Frame RecordingCompositor::draw(const Request& request) const
{
    Frame frame;
    frame.time = request.time;
    const RecordingInstruction* instruction =
        request.composition ? request.composition->instruction(request.time) : nullptr;
    if (!instruction || !instruction->scene() || !instruction->scene()->canvas)
        return frame; // failed: no instruction covers that time
    const quint64 generation = request.generation;
    RecordingFrameSource* source = m_source.get();
    const double time = request.time;
    QImage picture = instruction->render(time, [&](qint32 track) -> std::optional<QImage> {
        if (!source)
            return std::nullopt;
        return source->picture(track, time, generation);
    });
    const QSize size = instruction->scene()->canvas->size();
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
