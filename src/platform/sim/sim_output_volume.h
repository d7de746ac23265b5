#pragma once

#include "platform/output_volume.h"

namespace platform {

// The simulated desktop's output: half volume and not muted at first.
class SimOutputVolume final : public OutputVolume {
public:
    double level() const override { return level_; }
    void setLevel(double level) override;
    bool isMuted() const override { return muted_; }
    void toggleMute() override { muted_ = !muted_; }

    // Scripting: the device's state as the user left it, without the unmuting of setLevel.
    void setState(double level, bool muted);

    // Records: how many times the level was written.
    int writes() const { return writes_; }

private:
    double level_ = 0.5;
    bool muted_ = false;
    int writes_ = 0;
};

} // namespace platform
