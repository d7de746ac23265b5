/*
 * Holds the level, mute state and outputs in memory and emits changed after updating them.
 */
#include "platform/sim/sim_output_volume.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace platform {

SimOutputVolume::SimOutputVolume()
    : outputs_{Output{1, QStringLiteral("Speakers")}}, defaultOutput_(1)
{}

void SimOutputVolume::setLevel(double level)
{
    // NaN is caught first because clamp would pass it through; 1.7 becomes 1.0 and -0.2 becomes
    // 0.0.
    level_ = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    // A level above zero unmutes; zero leaves the mute state as it was.
    if (level_ > 0)
        muted_ = false;
    ++writes_;
    emit changed();
}

void SimOutputVolume::toggleMute()
{
    muted_ = !muted_;
    emit changed();
}

bool SimOutputVolume::setDefaultOutput(quint32 id)
{
    if (std::none_of(outputs_.begin(), outputs_.end(),
                     [id](const Output& output) { return output.id == id; })) {
        qInfo("Sound: output %u is no longer there; the default output stays", id);
        return false;
    }
    // Choosing the current default succeeds without a signal.
    if (defaultOutput_ != id) {
        defaultOutput_ = id;
        emit changed();
    }
    return true;
}

void SimOutputVolume::setState(double level, bool muted)
{
    level_ = level;
    muted_ = muted;
    emit changed();
}

void SimOutputVolume::setOutputs(const QList<Output>& outputs, std::optional<quint32> defaultOutput)
{
    outputs_ = outputs;
    defaultOutput_ = defaultOutput;
    emit changed();
}

} // namespace platform
