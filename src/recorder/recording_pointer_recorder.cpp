#include "recorder/recording_pointer_recorder.h"

#include "core/log.h"
#include "recorder/recording_pointer_log.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

RecordingPointerRecorder::RecordingPointerRecorder(Services services, int fps, QObject* parent)
    : QObject(parent), services_(std::move(services)), period_(period(fps))
{}

RecordingPointerRecorder::~RecordingPointerRecorder()
{
    stopTimer();
}

double RecordingPointerRecorder::period(int fps)
{
    return 1.0 / std::clamp(fps, 10, 120);
}

void RecordingPointerRecorder::start()
{
    if (running() || !services_.scheduler)
        return;
    timer_ = services_.scheduler->every(platform::seconds(period_), [this] { sample(); });
    sample();
}

void RecordingPointerRecorder::sample()
{
    const QString folder = services_.folder ? services_.folder() : QString();
    if (folder.isEmpty())
        return;
    if (folder != folder_) {
        // A new take: its log starts afresh with where the pointer stands and what is held.
        folder_ = folder;
        last_.reset();
        lastButtons_ = 0;
    }
    const double now = services_.hostNow();
    const std::optional<QPointF> corner = origin(now);
    if (!corner)
        return;
    const QPointF at = services_.location() - *corner;
    const std::uint32_t buttons = services_.buttons ? services_.buttons() : 0;
    QByteArray lines;
    if (!last_ || *last_ != at) {
        lines += RecordingPointerEntry{QStringLiteral("m"), now, at.x(), at.y()}.encode() + '\n';
        last_ = at;
    }
    for (std::uint32_t button = 0; button < 32; ++button) {
        const std::uint32_t bit = std::uint32_t(1) << button;
        if ((buttons & bit) == (lastButtons_ & bit))
            continue;
        RecordingPointerEntry click{(buttons & bit) ? QStringLiteral("d") : QStringLiteral("u"),
                                    now, at.x(), at.y()};
        click.b = button;
        lines += click.encode() + '\n';
    }
    lastButtons_ = buttons;
    if (!lines.isEmpty())
        write(folder, lines);
}

bool RecordingPointerRecorder::write(const QString& folder, const QByteArray& lines)
{
    const QString path = QDir(folder).filePath(QStringLiteral("pointer.log"));
    if (log_.fileName() != path || !log_.isOpen()) {
        log_.close();
        log_.setFileName(path);
        if (!log_.open(QIODevice::WriteOnly | QIODevice::Append)) {
            Log::error(QStringLiteral("Recording: the pointer log couldn't be opened: ") +
                       log_.errorString());
            return false;
        }
    }
    if (log_.write(lines) != lines.size() || !log_.flush()) {
        Log::error(QStringLiteral("Recording: the pointer log couldn't be written: ") +
                   log_.errorString());
        return false;
    }
    return true;
}

bool RecordingPointerRecorder::finish(const QString& folder)
{
    stopTimer();
    bool written = true;
    if (!folder.isEmpty() && QFileInfo::exists(folder)) {
        // The last position, so the track runs to the end of the take.
        const double now = services_.hostNow();
        if (const std::optional<QPointF> corner = origin(now)) {
            const QPointF at = services_.location() - *corner;
            if (!last_ || *last_ != at)
                written = write(
                    folder,
                    RecordingPointerEntry{QStringLiteral("m"), now, at.x(), at.y()}.encode() + '\n');
        }
    }
    log_.close();
    return written && log_.error() == QFileDevice::NoError;
}

std::optional<QPointF> RecordingPointerRecorder::origin(double now)
{
    if (!services_.windowOrigin)
        return services_.origin;
    if (!originLookedAt_ || now - *originLookedAt_ >= 0.25 || now < *originLookedAt_) {
        originLookedAt_ = now;
        // A window that can't be found for a moment keeps its last place.
        if (const std::optional<QPointF> found = services_.windowOrigin())
            windowOrigin_ = found;
    }
    return windowOrigin_;
}

void RecordingPointerRecorder::cancel()
{
    stopTimer();
    log_.close();
}

void RecordingPointerRecorder::stopTimer()
{
    if (services_.scheduler && timer_ != platform::TimerId::none)
        services_.scheduler->cancel(timer_);
    timer_ = platform::TimerId::none;
}
