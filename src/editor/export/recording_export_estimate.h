#pragma once

#include "editor/export/recording_exporter.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// How large an export will be and how long it will take: measured from up to three one-second
// sample exports, or guessed from the bit rates of the settings.
namespace RecordingExportEstimate {

struct Result {
    qint64 bytes = 0;
    // Measured: the predicted time of the export; guessed: the output duration.
    double seconds = 0;
    bool operator==(const Result&) const = default;
};

// The sample spans of an output of `duration` seconds, in time order.
std::vector<RecordingExporter::Span> samples(double duration);

// One sample export into `file`: its size in bytes and the seconds it took, or none.
using Sampler = std::function<std::optional<Result>(const QString& file, RecordingExporter::Span span)>;

// Runs the samples of `duration` (each tried twice at most) through `sampler` with files in
// `folder`, and scales what they weigh and take to the whole duration: the first sample stands
// for the output's first seconds, with what its start costs (opening the files, the encoder
// finding its rate), the others for the rest of it. None when no sample succeeded or
// `cancelled` turned true.
std::optional<Result> scaled(double duration, const QString& extension, const QString& folder,
                             const Sampler& sampler, const std::atomic<bool>& cancelled);

// Measures with sample exports of `exporter` (its stall limit lowered to 5 s) in a private
// temporary folder (only its owner may enter it; removed before returning). A movie's samples
// after the first are exported after a lead-in of `sampleLeadIn` seconds, and weighed and timed
// without it (RecordingExporter::sample). Cancelling: set `cancelled` and cancel the exporter.
constexpr double sampleLeadIn = 1;
std::optional<Result> measure(RecordingExporter& exporter, const std::atomic<bool>& cancelled);

// From the bit rates of the job's settings, without any export.
Result guess(const RecordingExportJob& job);

// "About 12 MB · about 5 s".
QString text(const Result& result);

} // namespace RecordingExportEstimate
