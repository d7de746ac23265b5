#pragma once

#include "platform/display_services.h"

#include <QHash>
#include <QList>

namespace platform {

// The simulated desktop's backlight: none at first; tests give it a level and see every write.
class SimBrightness final : public Brightness {
public:
    std::optional<double> level() const override { return level_; }
    bool setLevel(double level) override;

    void setBacklight(std::optional<double> level) { level_ = level; }
    // Writes are refused from now on (the level stays).
    void setRefusing(bool refusing) { refusing_ = refusing; }
    const QList<double>& writes() const { return writes_; }

private:
    std::optional<double> level_;
    bool refusing_ = false;
    QList<double> writes_;
};

// The simulated desktop's display modes, per display number: none at first.
class SimDisplayModes final : public DisplayModes {
public:
    QList<DisplayMode> modes(const Display& display) override;
    std::optional<DisplayMode> currentMode(const Display& display) override;
    bool apply(const Display& display, const DisplayMode& mode) override;

    void setModes(quint32 display, QList<DisplayMode> modes, std::optional<DisplayMode> current);
    // Switches are refused from now on.
    void setRefusing(bool refusing) { refusing_ = refusing; }
    struct Applied {
        quint32 display = 0;
        DisplayMode mode;
    };
    const QList<Applied>& applied() const { return applied_; }

private:
    struct Entry {
        QList<DisplayMode> modes;
        std::optional<DisplayMode> current;
    };
    QHash<quint32, Entry> entries_;
    bool refusing_ = false;
    QList<Applied> applied_;
};

// The simulated desktop's night colours: neither offered at first.
class SimNightLight final : public NightLight {
public:
    bool nightShiftAvailable() const override { return nightShiftAvailable_; }
    bool nightShift() const override { return nightShift_; }
    void setNightShift(bool on) override { nightShift_ = on; }
    bool trueToneAvailable() const override { return trueToneAvailable_; }
    bool trueToneOn() const override { return trueTone_; }
    void setTrueTone(bool on) override { trueTone_ = on; }

    void setAvailable(bool nightShift, bool trueTone)
    {
        nightShiftAvailable_ = nightShift;
        trueToneAvailable_ = trueTone;
    }

private:
    bool nightShiftAvailable_ = false;
    bool trueToneAvailable_ = false;
    bool nightShift_ = false;
    bool trueTone_ = false;
};

// The simulated desktop's keyboard backlight: none at first; tests give it a level, the
// low-light feature and the idle time, and see every request.
class SimKeyboardLight final : public KeyboardLight {
    Q_OBJECT
public:
    std::optional<double> level() const override { return level_; }
    bool setLevel(double level) override;
    std::optional<bool> lowLight() const override { return lowLight_; }
    void setLowLight(bool on) override;
    std::optional<double> idleDimTime() const override { return idleDimTime_; }
    void setIdleDimTime(double seconds) override;

    // Scripting. A level from elsewhere tells the observers.
    void setBacklight(std::optional<double> level);
    void setLowLightFeature(std::optional<bool> on) { lowLight_ = on; }
    void setIdleDimFeature(std::optional<double> seconds) { idleDimTime_ = seconds; }
    // The idle times the system takes, as asked (none: any); the others leave it as it was.
    void setAcceptedIdleTimes(std::optional<QList<double>> accepted) { accepted_ = accepted; }
    const QList<double>& writes() const { return writes_; }

private:
    std::optional<double> level_;
    std::optional<bool> lowLight_;
    std::optional<double> idleDimTime_;
    std::optional<QList<double>> accepted_;
    QList<double> writes_;
};

} // namespace platform
