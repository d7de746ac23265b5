#pragma once

#include "editor/composition/recording_frame_source.h"
#include "editor/composition/recording_instruction.h"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class RecordingVideoComposition;

// Draws the output frames of compositions on a pool of compositor threads. A request names a
// composition and an output time; a thread asks the frame source for the pictures of the
// instruction's tracks, renders the instruction and lays the result on a transparent frame of
// the output size, premultiplied ARGB32.
//
// At most `capacity()` requests (twice the threads) are in flight, queued or drawing: `start`
// waits for a free place, so a caller that runs ahead holds no more than that many output
// frames and their source pictures. Cancelling raises the cancel generation: every request
// started before it finishes as cancelled without drawing, unless it is already being drawn.
class RecordingCompositor final {
public:
    struct Frame {
        enum class Status { done, cancelled, failed };
        Status status = Status::failed;
        double time = 0;
        QImage picture;
    };
    // Called on a compositor thread once the request is over; it may start further requests.
    using Finished = std::function<void(Frame)>;

    explicit RecordingCompositor(std::shared_ptr<RecordingFrameSource> source, int threads = 0);
    ~RecordingCompositor();
    RecordingCompositor(const RecordingCompositor&) = delete;
    RecordingCompositor& operator=(const RecordingCompositor&) = delete;

    // Half the processors, at least one and at most eight.
    static int defaultThreads();
    int threads() const { return int(m_workers.size()); }
    int capacity() const { return 2 * threads(); }
    quint64 generation() const;
    // Requests queued or being drawn.
    int inFlight() const;

    void start(std::shared_ptr<const RecordingVideoComposition> composition, double time,
               Finished finished);
    // One frame, waited for. Must not be called on a compositor thread.
    Frame render(std::shared_ptr<const RecordingVideoComposition> composition, double time);
    // Every request started before this call finishes as cancelled; returns once they have,
    // or at once when called on a compositor thread.
    void cancelAll();

    // Whether the calling thread is one of any compositor's threads.
    static bool onCompositorThread();

private:
    struct Request {
        quint64 sequence = 0;
        quint64 generation = 0;
        std::shared_ptr<const RecordingVideoComposition> composition;
        double time = 0;
        Finished finished;
    };
    void work();
    Frame draw(const Request& request) const;

    std::shared_ptr<RecordingFrameSource> m_source;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;     // a request was queued, or the pool stops
    std::condition_variable m_room;     // a place came free
    std::condition_variable m_finished; // a request is over
    std::deque<Request> m_queue;
    std::set<quint64> m_open; // sequences of the requests not yet over
    quint64 m_sequence = 0;
    quint64 m_generation = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
