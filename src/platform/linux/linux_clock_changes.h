#pragma once

#include "platform/clock_changes.h"
#include "platform/folder_events.h"

#include <QString>

#include <memory>

class QSocketNotifier;

namespace platform {

// Zone changes from the zone file (/etc/localtime, a link into the zone database that the
// desktop's date settings replace), watched through its folder; clock sets from a timerfd on
// the wall clock armed far ahead with TFD_TIMER_CANCEL_ON_SET, which the kernel cancels when
// the clock is set. Main thread.
class LinuxClockChanges final : public ClockChanges {
    Q_OBJECT
public:
    explicit LinuxClockChanges(FolderEvents& folderEvents,
                               QString zoneFile = QStringLiteral("/etc/localtime"),
                               QObject* parent = nullptr);
    ~LinuxClockChanges() override;

    // The zone the file links to ("Europe/Paris" for ../usr/share/zoneinfo/Europe/Paris); for
    // a file that is no such link, or with $TZ set, Qt's reading of the system's zone.
    QByteArray zoneName() const override;

    // Whether the zone file's folder is watched and the clock timer armed.
    bool watchesZone() const { return zoneWatch_ != nullptr; }
    bool watchesClock() const { return timer_ >= 0; }

    // The zone's name from a link target: what follows "zoneinfo/"; empty without it.
    static QByteArray zoneNameOfTarget(const QString& target);

private:
    // What tells one zone file from another: its name, and the link or file itself.
    QByteArray zoneStamp() const;
    void zoneFolderChanged();
    bool armClockTimer();
    void clockTimerReadable();

    QString zoneFile_;
    std::unique_ptr<FolderEvents::Watch> zoneWatch_;
    QByteArray stamp_;
    int timer_ = -1;
    QSocketNotifier* timerNotifier_ = nullptr;
};

} // namespace platform
