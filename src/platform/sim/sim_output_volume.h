#pragma once

#include "platform/output_volume.h"

namespace platform {

// The simulated desktop's sound: one output device, "Speakers" (id 1), the default one, at half
// volume and not muted at first. Every change is told through `changed`.
class SimOutputVolume final : public OutputVolume {
public:
    SimOutputVolume();

    double level() const override { return level_; }
    void setLevel(double level) override;
    bool isMuted() const override { return muted_; }
    void toggleMute() override;
    QList<Output> outputs() const override { return outputs_; }
    std::optional<quint32> defaultOutput() const override { return defaultOutput_; }
    bool setDefaultOutput(quint32 id) override;

    // Scripting: the device's state as the user left it, without the unmuting of setLevel.
    void setState(double level, bool muted);
    // Scripting: the devices plugged in, and the default among them (none: no default device).
    void setOutputs(const QList<Output>& outputs, std::optional<quint32> defaultOutput);

    // Records: how many times the level was written.
    int writes() const { return writes_; }

private:
    double level_ = 0.5;
    bool muted_ = false;
    int writes_ = 0;
    QList<Output> outputs_;
    std::optional<quint32> defaultOutput_;
};

} // namespace platform
