#pragma once

#include "platform/clock.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Runs an outside tool by absolute path, the arguments reaching it exactly as given (never
// through a command interpreter). A tool that runs past its time-out is stopped and counts as
// not started.
//
// The blocking forms are for background threads; called on the main thread they still run,
// but log an error, since the interface would freeze meanwhile. Callers on the main thread use
// the asynchronous forms, which run the tool on the "Tavelin.Shell" queue and deliver the
// result on the main thread, unless `context` is gone by then.
namespace Shell {

inline constexpr platform::Duration defaultTimeout = std::chrono::seconds(30);

// The tool's exit status; -1 when it could not be started, crashed or timed out.
int run(const QString& path, const QStringList& arguments,
        platform::Duration timeout = defaultTimeout);
// The tool's standard output, trimmed; "" when it could not be started, timed out or its
// output is not UTF-8. The exit status is not looked at.
QString output(const QString& path, const QStringList& arguments,
               platform::Duration timeout = defaultTimeout);

void runAsync(const QString& path, const QStringList& arguments, QObject* context,
              std::function<void(int)> done, platform::Duration timeout = defaultTimeout);
void outputAsync(const QString& path, const QStringList& arguments, QObject* context,
                 std::function<void(const QString&)> done,
                 platform::Duration timeout = defaultTimeout);

// Runs `work` on the "Tavelin.Shell" queue, then the completion it returns on the main
// thread, unless `context` is gone by then (a null context means no guard).
void inBackground(QObject* context, std::function<std::function<void()>()> work);

// True on the application's main thread.
bool isMainThread();

// Waits until the work queued so far on the "Tavelin.Shell" queue has run. Called once the
// event loop has ended, before the platform that work uses goes away.
void drain();

} // namespace Shell
