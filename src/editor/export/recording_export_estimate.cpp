#include "editor/export/recording_export_estimate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace RecordingExportEstimate {

std::vector<RecordingExporter::Span> samples(double duration)
{
    if (!(duration > 0))
        return {};
    if (duration <= 3.5)
        return {{0, duration}};
    return {{0, 1}, {duration / 2 - 0.5, duration / 2 + 0.5}, {duration - 1, duration}};
}

std::optional<Result> scaled(double duration, const QString& extension, const QString& folder,
                             const Sampler& sampler, const std::atomic<bool>& cancelled)
{
    const std::vector<RecordingExporter::Span> spans = samples(duration);
    // The first sample apart from the others: it stands for the output's first seconds as
    // they are, the others for the rest.
    struct Totals {
        double bytes = 0;
        double elapsed = 0;
        double sampled = 0;
    };
    Totals first;
    Totals rest;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        const QString file = QDir(folder).filePath(QStringLiteral("sample-%1.%2").arg(index).arg(extension));
        Totals& totals = index == 0 ? first : rest;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (cancelled.load())
                return std::nullopt;
            if (const std::optional<Result> sample = sampler(file, spans[index])) {
                totals.sampled += spans[index].second - spans[index].first;
                totals.elapsed += sample->seconds;
                totals.bytes += double(sample->bytes);
                break;
            }
        }
    }
    if (cancelled.load() || !(first.sampled + rest.sampled > 0))
        return std::nullopt;
    if (!(first.sampled > 0) || !(rest.sampled > 0)) {
        const Totals& only = first.sampled > 0 ? first : rest;
        return Result{qint64(duration * (only.bytes / only.sampled)), duration * (only.elapsed / only.sampled)};
    }
    const double after = std::max(duration - first.sampled, 0.0);
    return Result{qint64(first.bytes + after * (rest.bytes / rest.sampled)),
                  first.elapsed + after * (rest.elapsed / rest.sampled)};
}

std::optional<Result> measure(RecordingExporter& exporter, const std::atomic<bool>& cancelled)
{
    const double duration = exporter.job().duration;
    if (samples(duration).empty())
        return std::nullopt;
    exporter.setStallLimit(5);
    // Each sample is a run of its own, whose pictures' buffers are freed and whose freed memory
    // goes back to the system at its end: buffers kept from one sample to the next, with each
    // sample's encoder made anew beside them, took the estimate 20 MB above an export's peak.
    const QString folder = QDir::temp().filePath(
        QStringLiteral("Tavelin export estimate %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    // Private to this user; a folder that is not made leaves every sample to fail.
    QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    using Format = RecordingExportSettings::Format;
    const Format format = exporter.job().settings.format;
    const bool movie = format == Format::mp4 || format == Format::mov;
    const Sampler sampler = [&exporter, movie](const QString& file, RecordingExporter::Span span) -> std::optional<Result> {
        // A movie's encoder spends its first second finding its rate and opens on a key
        // picture, which a whole export has once and then every few seconds: past the start,
        // a sample is weighed and timed after a lead-in, with its key pictures at their rate.
        if (movie && span.first > 0) {
            const std::optional<RecordingExporter::Sample> sample = exporter.sample(file, span, sampleLeadIn);
            if (!sample)
                return std::nullopt;
            const double keyShare = std::min(1.0, (span.second - span.first) / media::MoviePictures().keyIntervalSeconds);
            return Result{sample->bytes + qint64(double(sample->openingKeyBytes) * keyShare), sample->seconds};
        }
        QElapsedTimer timer;
        timer.start();
        if (exporter.exportTo(file, span))
            return std::nullopt;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const QFileInfo written(file);
        return Result{written.exists() ? written.size() : 0, seconds};
    };
    const std::optional<Result> result =
        scaled(duration, RecordingExportSettings::name(format), folder, sampler, cancelled);
    QDir(folder).removeRecursively();
    return result;
}

Result guess(const RecordingExportJob& job)
{
    using Format = RecordingExportSettings::Format;
    const RecordingExportSettings& settings = job.settings;
    const QSizeF size = settings.size(job.canvas);
    double perSecond = 0;
    switch (settings.format) {
    case Format::gif: perSecond = settings.gifFps * size.width() * size.height() * 0.25; break;
    case Format::m4a: perSecond = double(settings.audioBitRate()) / 8; break;
    case Format::mp4:
    case Format::mov: perSecond = double(settings.videoBitRate(size) + settings.audioBitRate()) / 8; break;
    }
    return Result{qint64(perSecond * job.duration), job.duration};
}

QString text(const Result& result)
{
    return QCoreApplication::translate("RecordingExport", "About %1 · about %2")
        .arg(recordingExportBytes(result.bytes), recordingExportDuration(result.seconds));
}

} // namespace RecordingExportEstimate
