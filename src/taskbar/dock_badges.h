#pragma once

#include "platform/scheduler.h"
#include "platform/serial_queue.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// The badges of the programs' launcher tiles, copied to the taskbar: every 2 s the platform's
// badges (platform::AppBadges) are read off the main thread, on the queue "Tavelin.DockBadges",
// and the programs whose badge appeared or grew while they were not in front are marked as
// asking for attention, until they come to the front or their badge goes. Main thread only
// (but the read).
class DockBadges final : public QObject {
    Q_OBJECT
public:
    static constexpr platform::Duration pollInterval = std::chrono::seconds(2);

    DockBadges();
    ~DockBadges() override;
    Q_DISABLE_COPY_MOVE(DockBadges)


    // Starts the poll (and reads at once); nothing when it already runs.
    void start();
    // Stops it and empties both published values. A read under way is dropped when it ends.
    void stop();
    bool isRunning() const { return timer_ != platform::TimerId::none; }
    // Whether a read is under way (at most one is).
    bool isReading() const { return reading_; }

    // Badge text by program identifier.
    const QMap<QString, QString>& badges() const { return badges_; }
    // The programs asking for attention.
    const QSet<QString>& attention() const { return attention_; }

    // Whether a badge going from `from` (none: no badge) to `to` is growth: a new badge, a
    // larger whole number, or any other change of a text that is not a whole number.
    static bool grew(const std::optional<QString>& from, const QString& to);

signals:
    // The badges or the attention set changed.
    void changed();

private:
    void poll();
    void apply(const QMap<QString, QString>& badges);

    QMap<QString, QString> badges_;
    QSet<QString> attention_;
    platform::TimerId timer_ = platform::TimerId::none;
    QMetaObject::Connection activation_;
    bool reading_ = false;
    platform::SerialQueue queue_{QStringLiteral("Tavelin.DockBadges")};
};
