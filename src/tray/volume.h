#pragma once

#include "platform/output_volume.h"

#include <QList>

#include <optional>

// The default sound output as the shell's features see it: its volume and mute state and the
// list of output devices, read from the installed platform at each call (nothing is kept).
// Main thread.
namespace Volume {

using Output = platform::OutputVolume::Output;

// 0...1; 0 when nothing can be read.
double level();
// Clamped to 0...1 (not a number counts as 0); a level above 0 unmutes.
void setLevel(double level);
bool isMuted();
void toggleMute();
// The devices that can play sound, in the system's order.
QList<Output> outputs();
// The default output device; none when there is none.
std::optional<quint32> defaultOutput();
// Makes the device `id` the default output; false when it is gone, which changes nothing.
bool setDefaultOutput(quint32 id);
// Tells of every change of the above, by anyone.
platform::OutputVolume& changes();

} // namespace Volume
