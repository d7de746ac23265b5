#pragma once

// The movies and the memory figure the editor's benchmarks share.
#include "media/filter_source.h"
#include "media/media_samples.h"
#include "media/movie_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QString>

namespace editor_bench {

// A screen movie of `seconds` of moving test pictures at `size` and `fps`, with a tone as its
// sound, written once per folder.
inline QString benchMovie(const QString& folder, double seconds, QSize size = QSize(1280, 720), int fps = 60)
{
    const QString path = QDir(folder).filePath(
        QStringLiteral("screen-%1-%2-%3.mov").arg(seconds).arg(size.height()).arg(fps));
    if (QFileInfo::exists(path))
        return path;
    media::MoviePictures pictures;
    pictures.width = size.width();
    pictures.height = size.height();
    pictures.fps = fps;
    pictures.bitRate = 4'000'000;
    QString error;
    auto writer = media::MovieWriter::create(path, media::MovieContainer::mov, pictures, media::MovieSound{}, &error);
    media::FilterSource video(
        QStringLiteral("testsrc2=size=%1x%2:rate=%3,format=bgra").arg(size.width()).arg(size.height()).arg(fps),
        false);
    media::FilterSource sound(QStringLiteral("sine=frequency=440:sample_rate=48000,aformat=sample_fmts=flt:channel_layouts=stereo"), true);
    if (!writer || !video.isValid() || !sound.isValid())
        return {};
    const qint64 frames = qint64(seconds * fps);
    for (qint64 i = 0; i < frames; ++i) {
        media::FramePtr frame = video.next();
        if (!frame || !writer->writePicture(media::imageOfFrame(*frame), i, &error))
            return {};
        while (writer->soundFrames() < (i + 1) * 48000 / fps) {
            media::FramePtr block = sound.nextSound(1024);
            if (!block || !writer->writeSound(reinterpret_cast<const float*>(block->data[0]), block->nb_samples, &error))
                return {};
        }
    }
    return writer->finish(&error) ? path : QString();
}

inline qint64 residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

} // namespace editor_bench
