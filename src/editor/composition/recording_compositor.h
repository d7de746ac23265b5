#pragma once

#include "editor/composition/recording_frame_source.h"
#include "editor/composition/recording_instruction.h"
#include "platform/serial_queue.h"

#include <QImage>

#include <functional>
#include <memory>
#include <mutex>

class RecordingVideoComposition;

// Draws the output frames of compositions on one serial queue of its own,
// "Tavelin.Recording.Compositor": one frame at a time, in the order the requests were started.
// A request names a composition and an output time; the queue asks the frame source for the
// pictures of the instruction's tracks, renders the instruction and lays the result on a
// transparent frame of the output size, premultiplied ARGB32. The kernels share a large
// picture's rows out over the idle threads of the global pool while the queue waits for them.
//
// `start` queues the request and returns at once: the caller bounds how far it runs ahead.
// Cancelling raises the cancel generation: every request started before it finishes as
// cancelled without drawing, unless it is already being drawn.
class RecordingCompositor final {
public:
    struct Frame {
        enum class Status { done, cancelled, failed };
        Status status = Status::failed;
        double time = 0;
        QImage picture;
    };
    // Called on the compositor's queue once the request is over; it may start further requests.
    using Finished = std::function<void(Frame)>;

    explicit RecordingCompositor(std::shared_ptr<RecordingFrameSource> source);
    ~RecordingCompositor();
    RecordingCompositor(const RecordingCompositor&) = delete;
    RecordingCompositor& operator=(const RecordingCompositor&) = delete;

    quint64 generation() const;

    void start(std::shared_ptr<const RecordingVideoComposition> composition, double time,
               Finished finished);
    // One frame, waited for. Must not be called on a compositor's queue.
    Frame render(std::shared_ptr<const RecordingVideoComposition> composition, double time);
    // Every request started before this call finishes as cancelled; returns once they have,
    // or at once when called on a compositor's queue.
    void cancelAll();

    // Whether the calling thread is any compositor's queue.
    static bool onCompositorThread();

private:
    // On the queue: the frame, or a cancelled one when a cancel came before or while drawing.
    Frame drawUnlessCancelled(const std::shared_ptr<const RecordingVideoComposition>& composition,
                              double time, quint64 generation) const;
    Frame draw(const std::shared_ptr<const RecordingVideoComposition>& composition, double time,
               quint64 generation) const;

    std::shared_ptr<RecordingFrameSource> m_source;
    mutable std::mutex m_lock; // guards m_generation, never held while drawing or waiting
    quint64 m_generation = 0;
    // Last: its work items use the fields above, and it finishes them before they go.
    platform::SerialQueue m_queue;
};
