#pragma once

#include "platform/displays.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace platform {

// The built-in display's backlight. Main thread.
class Brightness {
public:
    Brightness() = default;
    virtual ~Brightness() = default;
    Brightness(const Brightness&) = delete;
    Brightness& operator=(const Brightness&) = delete;

    // The backlight's level, 0 (darkest) to 1 (brightest); none without a backlight or when it
    // cannot be read.
    virtual std::optional<double> level() const = 0;
    // Sets the level, clamped to 0...1; a level that is not a number sets nothing. False when
    // there is no backlight or the system refused it.
    virtual bool setLevel(double level) = 0;
};

// One mode a display offers. Sizes in points are the pixels divided by the display's scale.
struct DisplayMode {
    qint64 width = 0;  // points
    qint64 height = 0; // points
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    double refreshRate = 0; // Hz; 0 when the system does not say
    bool usableForDesktop = true;
    quint64 id = 0; // the backend's own name for it

    bool isHiDpi() const { return width < pixelWidth; }
    bool operator==(const DisplayMode&) const = default;
};

// The modes of the connected displays and switching a display to one of them. Main thread.
class DisplayModes {
public:
    DisplayModes() = default;
    virtual ~DisplayModes() = default;
    DisplayModes(const DisplayModes&) = delete;
    DisplayModes& operator=(const DisplayModes&) = delete;

    // Every mode of the display, in the system's order; empty when it offers none.
    virtual QList<DisplayMode> modes(const Display& display) = 0;
    // The mode the display is in; none when it has none.
    virtual std::optional<DisplayMode> currentMode(const Display& display) = 0;
    // Switches the display to `mode` (one of its modes). False when nothing was changed.
    virtual bool apply(const Display& display, const DisplayMode& mode) = 0;
};

// The display's warm night colours and its adaptation to the room's light. Main thread.
class NightLight {
public:
    NightLight() = default;
    virtual ~NightLight() = default;
    NightLight(const NightLight&) = delete;
    NightLight& operator=(const NightLight&) = delete;

    virtual bool nightShiftAvailable() const = 0;
    virtual bool nightShift() const = 0;
    virtual void setNightShift(bool on) = 0;
    virtual bool trueToneAvailable() const = 0;
    virtual bool trueToneOn() const = 0;
    virtual void setTrueTone(bool on) = 0;
};

// The built-in keyboard's backlight: its level, and where the system has them, its automatic
// brightness in low light and its turning off after inactivity. Main thread.
class KeyboardLight : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(KeyboardLight)
    ~KeyboardLight() override;

    // The level, 0...1; none without a keyboard backlight.
    virtual std::optional<double> level() const = 0;
    // Sets the level, clamped to 0...1; a level that is not a number sets nothing. False when
    // there is no backlight or the system refused it.
    virtual bool setLevel(double level) = 0;

    // Whether the keyboard brightens and dims by itself in low light, and switching it; none
    // where the keyboard has no such feature.
    virtual std::optional<bool> lowLight() const { return std::nullopt; }
    virtual void setLowLight(bool on) { Q_UNUSED(on); }
    // The idle time in seconds after which the light goes off (0: never); none where the
    // system has no such choice.
    virtual std::optional<double> idleDimTime() const { return std::nullopt; }
    virtual void setIdleDimTime(double seconds) { Q_UNUSED(seconds); }

signals:
    // The level changed elsewhere (a key, another program).
    void changed();
};

} // namespace platform
