// A program that ends while work of every kind still runs off its main thread: a thread of its
// own, a serial queue, a pool of its own, Qt's global pool and a piece worker let go. Each piece
// of work waits until the event loop has ended, then says "<kind>: done" on standard output, and
// whether the application object was still there. With --stuck, one more thread never ends.
// Usage: ending_peer --self-test [--stuck]
#include "apps/common/program.h"
#include "platform/background_work.h"
#include "platform/serial_queue.h"
#include "recorder/recording_piece_worker.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <cstdio>
#include <future>

namespace {

std::promise<void> loopEnded;
const std::shared_future<void> ended = loopEnded.get_future().share();

std::function<void()> afterTheLoop(const char* kind)
{
    return [kind] {
        ended.wait();
        std::printf("%s: done%s\n", kind,
                    QCoreApplication::instance() ? "" : " after the application went");
        std::fflush(stdout);
    };
}

} // namespace

int main(int argc, char** argv)
{
    Program program(argc, argv,
                    {.options = {{QStringLiteral("--stuck"),
                                  QStringLiteral("Start a thread that never ends.")}},
                     .operands = {}});
    if (const std::optional<int> status = program.finished())
        return *status;
    QCoreApplication application(argc, argv);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { loopEnded.set_value(); });

    platform::BackgroundWork::start(QStringLiteral("Peer.Thread"), afterTheLoop("thread"));
    // Kept for the life of the process, as the suite's shared queues and pools are.
    static platform::SerialQueue queue(QStringLiteral("Peer.Queue"));
    queue.async(afterTheLoop("queue"));
    static QThreadPool pool;
    static const platform::BackgroundWork::Enlisted enlisted =
        platform::BackgroundWork::enlist(QStringLiteral("Peer.Pool"), pool);
    pool.start(afterTheLoop("pool"));
    QThreadPool::globalInstance()->start(afterTheLoop("global pool"));
    {
        RecordingPieceWorker worker(1);
        worker.post(afterTheLoop("piece worker"));
        worker.finishWithin(std::chrono::milliseconds(0));
    }
    if (program.isSet(QStringLiteral("--stuck"))) {
        platform::BackgroundWork::start(QStringLiteral("Peer.Stuck"),
                                        [] { std::promise<void>().get_future().wait(); });
    }
    return program.exec(application);
}
