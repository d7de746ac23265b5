#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// A window's frame kept in the user defaults under a name of its own, as "x y width height", so
// the window opens where the user last left it. Main thread.
namespace RecordingFrameMemory {

// The frame kept under `key`; none when there is none, it does not parse or it is empty.
std::optional<QRectF> read(const QString& key);
void write(const QString& key, const QRectF& frame);

} // namespace RecordingFrameMemory
