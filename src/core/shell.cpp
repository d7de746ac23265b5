/*
 * Runs outside tools through the installed platform's command runner, either on the calling thread
 * or on one shared background queue. Each asynchronous form wraps its blocking counterpart as work
 * for `inBackground`, which runs it on the queue and posts the completion it returns to the
 * application object. Results are captured by value, so nothing computed on the queue is shared
 * with the main thread.
 */
#include "core/shell.h"

#include "platform/command_runner.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>

namespace Shell {

namespace {

platform::SerialQueue& queue()
{
    static platform::SerialQueue queue(QStringLiteral("Tavelin.Shell"));
    return queue;
}

platform::CommandResult runTool(const QString& path, const QStringList& arguments,
                                bool captureOutput, platform::Duration timeout)
{
    return platform::Platform::current().commands().run(path, arguments, captureOutput, timeout);
}

} // namespace

void drain()
{
    queue().drain();
}

bool isMainThread()
{
    // Without an application object there is no main thread to compare with, so the answer is
    // false.
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

int run(const QString& path, const QStringList& arguments, platform::Duration timeout)
{
    const platform::CommandResult result = runTool(path, arguments, false, timeout);
    if (result.status != platform::CommandResult::Status::exited)
        return -1;
    return result.exitCode;
}

QString output(const QString& path, const QStringList& arguments, platform::Duration timeout)
{
    const platform::CommandResult result = runTool(path, arguments, true, timeout);
    // A tool that timed out may have written part of its output; that part is dropped rather than
    // passed off as the whole.
    if (!result.started() || result.status == platform::CommandResult::Status::timedOut)
        return {};
    // Stateless: a sequence cut off at the end is an error, not a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // `decode` returns a lazy proxy, and the conversion happens when it becomes a QString. The
    // type must stay spelled out: with `auto`, `hasError` would be asked before any byte was
    // decoded.
    const QString text = decoder.decode(result.standardOutput);
    if (decoder.hasError())
        return {};
    return text.trimmed();
}

void inBackground(QObject* context, std::function<std::function<void()>()> work)
{
    // Recorded up front because a null QPointer cannot tell a context that was never given from
    // one that has since been destroyed.
    const bool guarded = context != nullptr;
    QPointer<QObject> guard(context);
    queue().async([guarded, guard, work = std::move(work)] {
        std::function<void()> done = work();
        // Work may return an empty function when there is nothing to do on the main thread.
        if (!done)
            return;
        // Posted to the application object, the completion runs on the main thread, where
        // the guard is read.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guarded, guard, done = std::move(done)] {
                if (!guarded || guard)
                    done();
            },
            Qt::QueuedConnection);
    });
}

void runAsync(const QString& path, const QStringList& arguments, QObject* context,
              std::function<void(int)> done, platform::Duration timeout)
{
    inBackground(context, [path, arguments, timeout, done = std::move(done)] {
        const int status = run(path, arguments, timeout);
        return std::function<void()>([done, status] { done(status); });
    });
}

void outputAsync(const QString& path, const QStringList& arguments, QObject* context,
                 std::function<void(const QString&)> done, platform::Duration timeout)
{
    inBackground(context, [path, arguments, timeout, done = std::move(done)] {
        const QString text = output(path, arguments, timeout);
        return std::function<void()>([done, text] { done(text); });
    });
}

} // namespace Shell
