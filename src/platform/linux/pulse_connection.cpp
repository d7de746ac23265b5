/*
 * Connects to the sound server and lets callers wait for its asynchronous answers. Callbacks on
 * the loop's thread signal the loop; waiters hold its lock, sleep in pa_threaded_mainloop_wait,
 * which releases the lock meanwhile, and check their condition again on each wake.
 */
#include "platform/linux/pulse_connection.h"

#include <utility>

namespace platform {

namespace {

void onPulseStateChanged(pa_context*, void* data)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(data), 0);
}

void onPulseWaitOver(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data)
{
    auto* timedOut = static_cast<std::pair<pa_threaded_mainloop*, bool>*>(data);
    timedOut->second = true;
    pa_threaded_mainloop_signal(timedOut->first, 0);
}

} // namespace

// pa_threaded_mainloop_wait has no time limit, so a timer event supplies the wake-up. The timer
// points at `timedOut` on this stack and is freed before the return.
bool waitForPulse(pa_threaded_mainloop* loop, pa_usec_t timeout, const std::function<bool()>& done)
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    std::pair<pa_threaded_mainloop*, bool> timedOut{loop, false};
    struct timeval deadline;
    pa_timeval_add(pa_gettimeofday(&deadline), timeout);
    pa_time_event* timer = api->time_new(api, &deadline, &onPulseWaitOver, &timedOut);
    bool held = done();
    while (!held && !timedOut.second) {
        pa_threaded_mainloop_wait(loop);
        held = done();
    }
    api->time_free(timer);
    return held;
}

// Takes over the caller's reference to the operation. A null one, from a request that could not be
// made, gives false.
bool finishPulseOperation(pa_threaded_mainloop* loop, pa_operation* operation)
{
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

PulseConnection::~PulseConnection()
{
    // Must run without the loop's lock held, or the thread could not finish. With the thread gone,
    // the context can be torn down without locking.
    if (running)
        pa_threaded_mainloop_stop(loop);
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    if (loop)
        pa_threaded_mainloop_free(loop);
}

bool PulseConnection::isReady() const
{
    if (!running)
        return false;
    PulseLock lock(loop);
    return pa_context_get_state(context) == PA_CONTEXT_READY;
}

// The loop's thread starts after the context is set up, so the lock is not needed until then.
// After a failure the destructor frees what was made.
bool PulseConnection::connect(const QByteArray& server)
{
    loop = pa_threaded_mainloop_new();
    if (!loop)
        return false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    context = pa_context_new(api, "Tavelin");
    if (!context)
        return false;
    pa_context_set_state_callback(context, &onPulseStateChanged, loop);
    const bool connecting =
        pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    if (!connecting || pa_threaded_mainloop_start(loop) < 0)
        return false;
    running = true;
    PulseLock lock(loop);
    waitForPulse(loop, connectTimeout, [this] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    // The wait also ends when the context fails, so the state decides, not the wait's result.
    return pa_context_get_state(context) == PA_CONTEXT_READY;
}

} // namespace platform
