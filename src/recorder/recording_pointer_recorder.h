#pragma once

#include "platform/scheduler.h"

#include <QFile>
#include <QObject>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>

// Logs the pointer of a take into the take folder's "pointer.log": a move ("m") whenever the
// pointer stands elsewhere than at the last sample, a press ("d") or release ("u") whenever a
// button's state changed, sampled every 1 / fps seconds (fps held to 10...120). Positions are in
// points from the recorded picture's top-left corner, times in host-clock seconds. The log goes
// to the folder the take being written names, so a restarted take gets a log of its own. Main
// thread.
class RecordingPointerRecorder final : public QObject {
    Q_OBJECT
public:
    struct Services {
        platform::Scheduler* scheduler = nullptr;
        // The pointer in global points, and bit n set while button n is down.
        std::function<QPointF()> location;
        std::function<std::uint32_t()> buttons;
        std::function<double()> hostNow;
        // The recorded picture's top-left corner in global points.
        QPointF origin;
        // A window's take: the window's top-left corner in global points instead, looked up
        // again every quarter of a second as the window moves; none while it is not known, and
        // nothing is logged before it first is.
        std::function<std::optional<QPointF>()> windowOrigin;
        // The folder of the take being written; empty while there is none.
        std::function<QString()> folder;
    };

    RecordingPointerRecorder(Services services, int fps, QObject* parent = nullptr);
    ~RecordingPointerRecorder() override;

    // The sampling period for a take recorded at `fps` pictures a second.
    static double period(int fps);

    void start();
    // Samples go on while paused: the pauses are cut from the take's time line later.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // Takes one sample now (the timer's work).
    void sample();
    // Writes what is left into `folder`'s log and ends logging. False when the log can't be
    // written.
    bool finish(const QString& folder);
    // Ends logging: what is not written yet is dropped.
    void cancel();
    bool running() const { return timer_ != platform::TimerId::none; }

private:
    void stopTimer();
    // Where the recorded picture's corner stands at `now`.
    std::optional<QPointF> origin(double now);
    bool write(const QString& folder, const QByteArray& lines);

    Services services_;
    double period_ = 0;
    platform::TimerId timer_ = platform::TimerId::none;
    bool paused_ = false;
    QString folder_;
    std::optional<QPointF> last_;
    std::optional<QPointF> windowOrigin_;
    std::optional<double> originLookedAt_;
    std::uint32_t lastButtons_ = 0;
    QFile log_;
};
