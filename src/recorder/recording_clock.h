#pragma once

#include <QString>

// How recorded durations are written wherever the program shows them.
namespace RecordingClock {

// "m:ss", or "h:mm:ss" from an hour on; whole seconds, cut, not rounded. A time that is not
// finite shows as "0:00"; others are held to 0 … 359,999,999 s.
QString text(double seconds);

} // namespace RecordingClock
