#pragma once

#include "platform/command_runner.h"

#include <QHash>
#include <QList>

#include <functional>
#include <mutex>

namespace platform {

// Outside tools of the simulated desktop: every call is recorded, and answered by the
// handler scripted for its path, else as a tool that is not there.
class SimCommandRunner final : public CommandRunner {
public:
    struct Call {
        QString path;
        QStringList arguments;
        bool captureOutput = false;
        QString workingDirectory = {};
    };
    using Handler = std::function<CommandResult(const QStringList& arguments)>;

    CommandResult run(const QString& path, const QStringList& arguments, bool captureOutput,
                      Duration timeout) override;
    CommandResult runIn(const QString& workingDirectory, const QString& path,
                        const QStringList& arguments, bool captureOutput,
                        Duration timeout) override;
    // Recorded, and started as far as the caller can tell.
    bool launch(const QString& path, const QStringList& arguments) override;

    void script(const QString& path, Handler handler);
    // A tool that exits with `exitCode` and prints `output`.
    void scriptResult(const QString& path, int exitCode, const QByteArray& output = {});
    QList<Call> calls() const;
    void clearCalls();
    // The launched tools, in order (not among calls()).
    QList<Call> launches() const;

private:
    mutable std::mutex mutex_;
    QHash<QString, Handler> handlers_;
    QList<Call> calls_;
    QList<Call> launches_;
};

} // namespace platform
