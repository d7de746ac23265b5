#pragma once

#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>
#include <vector>

// How fast and how accelerated the pointer moves for each external mouse: the curve
// ("HIDMouseAcceleration") and the resolution ("HIDPointerResolution", 16.16 dots per inch) of
// the mice's services in the event system, never of trackpads or built-in devices. Before it
// changes a device it keeps the device's own values, in memory and in the program's defaults (so
// that a run that ends without restore() leaves them for the next one), and puts them back when
// the settings return to the system's behaviour, when the suite is switched off, and at quit.
// Main thread.
class PointerAccelerationController final {
public:
    // A device's own values; none for a property it does not have or that is no integer.
    struct MouseSetting {
        std::optional<qint64> acceleration;
        std::optional<qint64> resolution;
        bool operator==(const MouseSetting&) const = default;
    };

    // The curve written for "windows" (0.3125 in 16.16) and for "none".
    static constexpr qint64 windowsAcceleration = 20480;
    static constexpr qint64 accelerationOff = -1;
    // The resolution written for any speed above 5 (80 dpi).
    static constexpr qint64 slowestResolution = 5242880;
    // How often mice connected since the last apply() are looked for while active.
    static constexpr platform::Duration newMiceInterval = platform::seconds(5.0);
    // The program's defaults key holding the devices' own values.
    static QString originalsKey();

    PointerAccelerationController() = default;
    // Stops the timer; the devices keep their values (restore() puts them back).
    ~PointerAccelerationController();
    Q_DISABLE_COPY_MOVE(PointerAccelerationController)

    // The program's instance, which lives as long as the process.
    static PointerAccelerationController& shared();

    // Brings every connected mouse in line with the effective settings, and looks for new ones
    // every 5 s while something is to be changed and the suite is on.
    void apply();
    // Puts every changed, still connected device back to its own values, stops looking for
    // new ones and forgets them all (in the defaults too).
    void restore();

    // Whether new mice are being looked for.
    bool active() const { return timer_ != platform::TimerId::none; }
    // The resolution for a pointer speed: 400 dpi divided by the speed (at least 0.2), in 16.16
    // fixed point; any speed above 5 gives slowestResolution.
    static qint64 resolutionFor(double speed);

private:
    struct Mouse {
        quint64 id = 0;
        // "<vendor id>:<product id>", the key of the per-mouse settings.
        QString key;
        QVariantMap properties;
    };
    struct Original {
        // The model the values were read from: a registry identity that came back after a
        // restart of the machine names another device.
        QString key;
        MouseSetting setting;
    };

    // The connected external mice (not trackpads, not built in, with a registry identity).
    static std::vector<Mouse> mice();
    static MouseSetting read(const QVariantMap& properties);
    void setNewMice();
    void stopTimer();
    // Reads the values a previous run kept, once.
    void loadOriginals();
    void saveOriginals();
    // The device's own values when they were kept for this very model.
    std::optional<MouseSetting> originalOf(const Mouse& mouse) const;

    platform::TimerId timer_ = platform::TimerId::none;
    QSet<quint64> done_;
    QHash<quint64, Original> originals_;
    bool loaded_ = false;
};
