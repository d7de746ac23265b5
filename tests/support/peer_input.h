#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <unistd.h>

namespace testing_support {

// For the peer programs the x11 tests drive: hands each line of the standard input, trimmed and
// split at its spaces, to `line` as it comes, and quits the application at the input's end.
// Reads as long as the returned notifier lives.
inline std::unique_ptr<QSocketNotifier>
followInputLines(std::function<void(const QList<QByteArray>& words)> line)
{
    auto input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(input.get(), &QSocketNotifier::activated, input.get(),
                     [line = std::move(line), pending = QByteArray()]() mutable {
                         char buffer[256];
                         const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                         if (got <= 0) {
                             QCoreApplication::quit();
                             return;
                         }
                         pending.append(buffer, int(got));
                         for (qsizetype end = pending.indexOf('\n'); end >= 0;
                              end = pending.indexOf('\n')) {
                             const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
                             pending.remove(0, end + 1);
                             line(words);
                         }
                     });
    return input;
}

} // namespace testing_support
