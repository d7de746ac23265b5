#pragma once

#include <QtGlobal>

#include <optional>
#include <set>
#include <vector>

// Conversions that keep numbers a system type cannot hold away from it.
namespace RecordingNumbers {

// The window identifiers (unsigned 32-bit) among window numbers: every n with
// 1 <= n <= 4,294,967,295, once each; 0, negative and larger numbers are dropped.
std::set<quint32> windowIDs(const std::vector<qint64>& numbers);

// The time scale of a sample rate in hertz: its integer part (cut towards 0) when the rate is
// finite, at least 1 and that part fits a signed 32-bit integer; else none.
std::optional<qint32> timescale(double sampleRate);

} // namespace RecordingNumbers
