#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>

// The recorder's three short sounds, when the recording settings have sounds on: a tick for
// each countdown number, one sound when a recording starts and the same when it stops. Played
// through the platform's short sounds; nothing where there are none. Main thread.
namespace RecordingSounds {
enum class Kind : std::uint8_t { tick, start, stop };
void play(Kind kind);
} // namespace RecordingSounds

// Where a countdown before a recording stands.
struct RecordingCountdownModel {
    enum class State : std::uint8_t { counting, finished, cancelled };

    qint64 remaining = 1;
    State state = State::counting;

    bool operator==(const RecordingCountdownModel&) const = default;

    // The text of a countdown length in choice lists: "Off" for 0, else "5 s".
    static QString label(qint64 seconds);
};

// One countdown before a recording: shows its window, falls by one each second with a tick
// (when sounds are on) and a spoken "Recording in 3", and hands true to `done` when it reached
// zero, false when it was cancelled (Esc in its window, or cancel()). `done` is called once,
// always on a later turn of the loop. Main thread.
class RecordingCountdownController final : public QObject {
    Q_OBJECT
public:
    struct Services {
        platform::Scheduler* scheduler = nullptr;
        // Shows the window (which calls cancel() on Esc) and takes it away again.
        std::function<void(RecordingCountdownController&)> showWindow;
        std::function<void()> closeWindow;
        // Asks the screen reader to speak a text.
        std::function<void(const QString&)> announce;
        std::function<void(RecordingSounds::Kind)> play;
    };

    // Lengths below 2 count one second.
    RecordingCountdownController(qint64 seconds, bool sounds, Services services,
                                 QObject* parent = nullptr);
    ~RecordingCountdownController() override;

    void run(std::function<void(bool reachedZero)> done);
    // Cancels a countdown that still counts; nothing otherwise.
    void cancel();

    const RecordingCountdownModel& model() const { return model_; }
    // The number the window shows.
    qint64 number() const { return number_; }

    // "Recording in 3".
    static QString spoken(qint64 number);

signals:
    void numberChanged(qint64 number);

private:
    void tick();
    void finish(bool reachedZero);
    void announce();

    RecordingCountdownModel model_;
    bool sounds_ = true;
    Services services_;
    qint64 number_ = 1;
    bool windowShown_ = false;
    platform::TimerId timer_ = platform::TimerId::none;
    std::function<void(bool)> done_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
