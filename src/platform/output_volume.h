#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace platform {

// The sound outputs: the volume and mute state of the default output device, the list of
// output devices and the choice of the default one. Nothing is kept: each read asks the system.
// Main thread.
class OutputVolume : public QObject {
    Q_OBJECT
public:
    // One output device.
    struct Output {
        quint32 id = 0; // the system's identifier of the device
        QString name;   // the device's name, as the user knows it
        bool operator==(const Output&) const = default;
    };

    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(OutputVolume)

    // The level from 0 to 1, averaged over the device's channels; 0 when nothing can be read.
    virtual double level() const = 0;
    // Sets the level, clamped to 0...1 (a level that is not a number counts as 0); a level
    // above 0 unmutes a muted device.
    virtual void setLevel(double level) = 0;
    virtual bool isMuted() const = 0;
    virtual void toggleMute() = 0;

    // The devices that can play sound, in the system's order; empty when none can be read.
    virtual QList<Output> outputs() const = 0;
    // The default output device's identifier; none when there is no default device.
    virtual std::optional<quint32> defaultOutput() const = 0;
    // Makes the device `id` the default output and moves the sound playing now to it. A device
    // that is no longer there changes nothing, which is logged, and answers false.
    virtual bool setDefaultOutput(quint32 id) = 0;

signals:
    // The level, the mute state, the list of devices or the default device changed, whoever
    // changed it. A burst of changes may come as one signal.
    void changed();
};

} // namespace platform
