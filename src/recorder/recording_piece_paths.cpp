#include "recorder/recording_piece_paths.h"

#include <QDir>

#include <cmath>

QString recordingTrackName(RecordingTrack track)
{
    switch (track) {
    case RecordingTrack::video: return QStringLiteral("video");
    case RecordingTrack::sound: return QStringLiteral("sound");
    case RecordingTrack::microphone: return QStringLiteral("microphone");
    case RecordingTrack::camera: return QStringLiteral("camera");
    }
    return QStringLiteral("video");
}

QString FolderPiecePaths::fileName(RecordingTrack track, int index, double startSeconds)
{
    const double seconds = std::isfinite(startSeconds) ? std::max(0.0, startSeconds) : 0.0;
    const double nanos = std::min(std::round(seconds * 1e9), 9.2e18);
    return QStringLiteral("%1-%2-%3.mov")
        .arg(recordingTrackName(track))
        .arg(index, 5, 10, QLatin1Char('0'))
        .arg(qint64(nanos));
}

QString FolderPiecePaths::piecePath(RecordingTrack track, int index, double startSeconds) const
{
    return QDir(folder_).filePath(fileName(track, index, startSeconds));
}
