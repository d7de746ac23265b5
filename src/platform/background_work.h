#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

class QThreadPool;

// The program's own work that runs off the main thread with nobody waiting for it as it goes:
// threads nobody joins, serial queues, thread pools. The program's end waits for all of it
// (waitForAll) before what that work uses is taken down: the application object, the platform,
// the statics. Any thread, unless said otherwise.
namespace platform::BackgroundWork {

using Deadline = std::chrono::steady_clock::time_point;
// Waits until what it stands for is idle or ended, at most until the deadline; says whether it is.
using IdleBy = std::function<bool(Deadline)>;

// What the program's end gives its threads in all.
constexpr std::chrono::seconds endLimit{2};

// Runs `work` on a thread of its own named `name` (the system shows 15 bytes), which nobody
// joins but the program's end. Throws std::system_error when no thread can be had.
void start(const QString& name, std::function<void()> work);

// Takes over `thread`, which its owner lets go of while it still runs; `endedBy` waits (at most
// until the deadline) until it has ended by itself. The program's end joins it.
void adopt(const QString& name, std::thread thread, IdleBy endedBy);

// A wait the program's end takes part in for as long as the handle lives (a queue or a pool
// that lives as long as its owner). Letting the handle go waits for a wait of it that runs.
class Enlisted final {
public:
    Enlisted() = default;
    ~Enlisted();
    Enlisted(Enlisted&& other) noexcept;
    Enlisted& operator=(Enlisted&& other) noexcept;
    Enlisted(const Enlisted&) = delete;
    Enlisted& operator=(const Enlisted&) = delete;

private:
    friend Enlisted enlist(const QString& name, IdleBy idleBy);
    explicit Enlisted(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};
[[nodiscard]] Enlisted enlist(const QString& name, IdleBy idleBy);
// The same for a pool of threads: idle once its work is done, or once it is gone (a pool of the
// main thread).
[[nodiscard]] Enlisted enlist(const QString& name, QThreadPool& pool);

// Waits until every thread above has ended and everything enlisted is idle, and Qt's global
// thread pool too, at most until `deadline` in all; each one still working then is written to
// the log ("... still works as the program ends; not waited for") and let go. Returns whether
// everything ended. Main thread; the program calls it as its event loop has ended and again
// before its platform goes, the test main as its tests have run.
bool waitForAll(Deadline deadline);

} // namespace platform::BackgroundWork
