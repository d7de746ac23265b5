#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace bench_wait {

// Runs the main thread's events until `done()` holds, sleeping while none come: processEvents
// with a time limit never waits, so a loop of it spins and takes a core from the work measured.
// A short tick looks at `done` again when it changes outside the event loop.
template <typename Done>
void until(Done done)
{
    QTimer tick;
    tick.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace bench_wait
