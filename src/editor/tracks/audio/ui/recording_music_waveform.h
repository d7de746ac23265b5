#pragma once

#include <QString>

#include <atomic>
#include <vector>

// The background music's waveform as its row draws it: the loudest sample of each twentieth of
// a second of the file, 0 … 1. Off the main thread.
namespace RecordingMusicWaveform {

inline constexpr double bucketSeconds = 0.05;
// Empty when the file can't be read or `cancelled` is set meanwhile.
std::vector<float> peaks(const QString& path, const std::atomic<bool>* cancelled = nullptr);

} // namespace RecordingMusicWaveform
