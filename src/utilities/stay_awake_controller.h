#pragma once

#include "core/app_role.h"
#include "core/stayawake/stay_awake.h"
#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QString>

#include <optional>

class PrefsStore;

// The shell's side of stay-awake: it turns the user's setting (on or off, battery cutoff) into
// the request file the daemon reads, installs the daemon as a user service the first time the
// setting is turned on, removes it on request, and turns the setting off when the battery falls
// to the cutoff. Shell role only; main thread.
//
// The daemon counts as installed when the user unit file
// `<configuration>/systemd/user/<label>.service` names the daemon beside the shell and is
// enabled (linked from default.target.wants), or, where no user service manager runs, when the
// autostart entry `<configuration>/autostart/<label>.desktop` starts that daemon. A unit or entry
// that names any other program counts as not installed and is written again at the next
// turn-on.
class StayAwakeController : public QObject {
    Q_OBJECT
public:
    struct Places {
        // Where the request file goes (the suite's settings folder).
        QString requestFolder;
        // The user's configuration home.
        QString configurationFolder;
        // The daemon installed beside the shell: the only program the unit ever starts.
        QString daemon;
    };

    static constexpr platform::Duration batteryCheckInterval = platform::seconds(30);
    // The user service manager's tool; started by absolute path with an argument list.
    static QString systemctl();

    // A controller of `store`'s setting for a process of `role`.
    StayAwakeController(PrefsStore& store, AppRole::Value role, Places places,
                        QObject* parent = nullptr);
    ~StayAwakeController() override;

    // The process's controller (the shell's settings, request folder and daemon), or the one a
    // test installed.
    static StayAwakeController& shared();
    // Makes `controller` the shared one (null: back to the process's own); returns the previous.
    static StayAwakeController* install(StayAwakeController* controller);

    // Brings the request file and the daemon in line with the settings: starts watching the
    // battery, installs the daemon when the setting is on and it is not installed, writes the
    // request when it changed, checks the battery. Nothing in the capture role.
    virtual void apply();
    // Whether a request was written by this process (the quit request is written only then).
    virtual bool wroteRequest() const { return written_.has_value(); }
    // Writes the request file (atomically, readable by the user alone) unless it is the one
    // written last; a failure is logged and the next apply() tries again.
    virtual void write(const StayAwake::Request& request);

    // The user's switch: refused with a toast while on battery at or below the cutoff;
    // otherwise the setting changes and the apply that follows does the rest.
    void set(bool on);
    // Disables and deletes the user unit and the autostart entry; on success the setting is off.
    void removeHelper();
    bool helperInstalled() const;
    // While the service manager's answers to an installation are awaited.
    bool installing() const { return installing_; }

    // Turns the setting off with a toast when on battery at or below the cutoff.
    void checkBattery();

    QString requestPath() const;
    QString unitPath() const;
    QString autostartPath() const;
    // "<label>.service".
    static QString unitName();
    // The unit and the autostart entry that start `daemon`; nothing for a path that neither
    // file can carry (not absolute, or with a line break or control character).
    static std::optional<QByteArray> unitFile(const QString& daemon);
    static std::optional<QByteArray> autostartEntry(const QString& daemon);

signals:
    // The daemon was removed, or its removal failed: whoever shows helperInstalled() reads it
    // again.
    void helperChanged();

private:
    void startWatching();
    void install();
    void enableUnit(bool replaced);
    void restartUnit();
    void installed();
    void installWithoutServiceManager();
    void installFailed(const QString& reason);
    void turnOff();
    std::optional<StayAwake::Power> power() const;
    qint64 cutoff() const;

    PrefsStore& store_;
    AppRole::Value role_;
    Places places_;
    std::optional<StayAwake::Request> written_;
    bool installing_ = false;
    bool watching_ = false;
    platform::TimerId timer_ = platform::TimerId::none;
};
