#include "core/apple_script.h"

#include "core/log.h"
#include "core/shell.h"
#include "platform/command_runner.h"
#include "platform/platform.h"

#include <QStringDecoder>

namespace AppleScript {

namespace {
const QString runner = QStringLiteral("/usr/bin/osascript");
}

std::optional<QString> run(const QString& source, platform::Duration timeout)
{
    return run(source, QStringList(), timeout);
}

std::optional<QString> run(const QString& source, const QStringList& arguments,
                           platform::Duration timeout)
{
    using Status = platform::CommandResult::Status;
    const platform::CommandResult result = platform::Platform::current().commands().run(
        runner, QStringList{QStringLiteral("-e"), source} + arguments, true, timeout);
    switch (result.status) {
    case Status::failedToStart:
        Log::error(QStringLiteral("AppleScript: the script runner could not be started"));
        return std::nullopt;
    case Status::timedOut:
        Log::error(QStringLiteral("AppleScript: the script did not finish in time"));
        return std::nullopt;
    case Status::crashed:
        Log::error(QStringLiteral("AppleScript: the script runner crashed"));
        return std::nullopt;
    case Status::exited:
        break;
    }
    if (result.exitCode != 0) {
        // The script runner's own account of the failure, when it gave one.
        const QString reason = QString::fromUtf8(result.standardError).trimmed().left(500);
        Log::error(QStringLiteral("AppleScript: ") +
                   (reason.isEmpty()
                        ? QStringLiteral("the script failed with status %1").arg(result.exitCode)
                        : reason));
        return std::nullopt;
    }
    // Stateless: a sequence cut off at the end is an error, not a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = QString(decoder.decode(result.standardOutput)).trimmed();
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

void runAsync(const QString& source, QObject* context,
              std::function<void(const std::optional<QString>&)> done)
{
    runAsync(source, QStringList(), context, std::move(done));
}

void runAsync(const QString& source, const QStringList& arguments, QObject* context,
              std::function<void(const std::optional<QString>&)> done)
{
    Shell::inBackground(context, [source, arguments, done = std::move(done)] {
        const std::optional<QString> result = run(source, arguments);
        return std::function<void()>([done, result] { done(result); });
    });
}

} // namespace AppleScript
