#pragma once

#include "platform/app_badges.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <functional>
#include <mutex>
#include <optional>

class QDBusMessage;

namespace platform {

// The counts programs publish on the session bus with the launcher-entry signal
// (com.canonical.Unity.LauncherEntry.Update: an app URI "application://<desktop id>" and
// properties "count" (a whole number), "count-visible" and "urgent" (Booleans)): the latest of
// each property per desktop id, the program's identifier being the id without ".desktop". A
// visible count above 0 shows as its number ("99+" above 99); an urgent program without one,
// or one whose window asks for attention (`urgent`, from the window system), shows a dot.
// A signal with another URI scheme, an empty or path-like id, a count that is negative or above
// 2^31 - 1, or a property of the wrong type changes nothing. Signals arrive on the main thread;
// reads may come from any thread.
class LauncherEntryBadges final : public QObject, public AppBadges {
    Q_OBJECT
public:
    static constexpr qint64 largestCount = 2147483647;

    // `urgent` gives the identifiers of the programs whose windows ask for attention now; called
    // on the reading thread.
    explicit LauncherEntryBadges(QDBusConnection bus,
                                 std::function<QStringList()> urgent = {});
    ~LauncherEntryBadges() override;

    QMap<QString, QString> read() override;

    // Whether the bus took the subscription.
    bool isListening() const { return listening_; }

    // The program's identifier an app URI names; nothing for anything else.
    static std::optional<QString> identifierOfUri(const QString& uri);

private slots:
    void received(const QDBusMessage& message);

private:
    struct Entry {
        qint64 count = 0;
        bool countVisible = false;
        bool urgent = false;
    };

    QDBusConnection bus_;
    std::function<QStringList()> urgent_;
    bool listening_ = false;
    mutable std::mutex mutex_;
    QHash<QString, Entry> entries_;
};

} // namespace platform
