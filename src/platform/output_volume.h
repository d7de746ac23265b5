#pragma once

namespace platform {

// The volume of the default output device. Main thread.
class OutputVolume {
public:
    OutputVolume() = default;
    OutputVolume(const OutputVolume&) = delete;
    OutputVolume& operator=(const OutputVolume&) = delete;
    virtual ~OutputVolume() = default;

    // The level from 0 to 1, averaged over the device's channels; 0 when nothing can be read.
    virtual double level() const = 0;
    // Sets the level, clamped to 0...1; a level above 0 unmutes a muted device.
    virtual void setLevel(double level) = 0;
    virtual bool isMuted() const = 0;
    virtual void toggleMute() = 0;
};

} // namespace platform
