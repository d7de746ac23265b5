#include "editor/export/recording_export_estimate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>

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
    double bytes = 0;
    double elapsed = 0;
    double sampled = 0;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        const QString file = QDir(folder).filePath(QStringLiteral("sample-%1.%2").arg(index).arg(extension));
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (cancelled.load())
                return std::nullopt;
            if (const std::optional<Result> sample = sampler(file, spans[index])) {
                sampled += spans[index].second - spans[index].first;
                elapsed += sample->seconds;
                bytes += double(sample->bytes);
                break;
            }
        }
    }
    if (cancelled.load() || !(sampled > 0))
        return std::nullopt;
    return Result{qint64(duration * (bytes / sampled)), duration * (elapsed / sampled)};
}

std::optional<Result> measure(RecordingExporter& exporter, const std::atomic<bool>& cancelled)
{
    const double duration = exporter.job().duration;
    if (samples(duration).empty())
        return std::nullopt;
    exporter.setStallLimit(5);
    const QString folder = QDir::temp().filePath(
        QStringLiteral("Tavelin export estimate %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    // Private to this user; a folder that is not made leaves every sample to fail.
    QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Sampler sampler = [&exporter](const QString& file, RecordingExporter::Span span) -> std::optional<Result> {
        QElapsedTimer timer;
        timer.start();
        if (exporter.exportTo(file, span))
            return std::nullopt;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const QFileInfo written(file);
        return Result{written.exists() ? written.size() : 0, seconds};
    };
    const std::optional<Result> result =
        scaled(duration, RecordingExportSettings::name(exporter.job().settings.format), folder, sampler, cancelled);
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
