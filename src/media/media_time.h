#pragma once

#include <QtGlobal>

#include <cmath>
#include <optional>

// Time on the host clock and the time scales the recorder and editor count in.
namespace media {

// Ticks per second of the two time scales: nanoseconds, for sample times on the host clock and
// in the pieces of a take, and the editor's 6000 (a whole number of ticks for 24, 25, 30, 50
// and 60 frames per second and for 48 kHz sound in blocks of 8 frames).
inline constexpr qint64 nanoScale = 1'000'000'000;
inline constexpr qint64 editScale = 6000;

// The monotonic host clock every captured sample is stamped on, in nanoseconds. It never goes
// back and does not follow changes of the wall clock.
qint64 hostNanos();
inline double hostSeconds() { return double(hostNanos()) / double(nanoScale); }

// Seconds to ticks of `scale`, rounded to the nearest tick with halves away from zero; none when
// the seconds are not finite or the ticks do not fit 64 bits.
std::optional<qint64> toTicks(double seconds, qint64 scale);
inline double toSeconds(qint64 ticks, qint64 scale) { return double(ticks) / double(scale); }

} // namespace media
