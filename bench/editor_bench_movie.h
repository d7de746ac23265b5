#pragma once

// The movies and the memory figure the editor's benchmarks share.
#include "editor/recording_media.h"
#include "media/filter_source.h"
#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "media/movie_join.h"
#include "media/movie_writer.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <memory>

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

// A screen movie as the recorder leaves it in a project: its pictures written as the recorder
// writes a take's screen piece (real-time H.264, the recorder's bit rate and key interval, one
// slice a picture), its sound (a tone) as a take's sound piece, both joined into one QuickTime
// movie as a finished take is. Written once per folder.
// The pictures a recorded movie is made of: picture `index` of the take, as a BGRA frame.
using RecordedPictures = std::function<media::FramePtr(qint64 index)>;

// A frame over the pixels of `page` (32-bit, kept alive and unchanged by the caller until the
// frame is written).
inline media::FramePtr pageFrame(QImage& page)
{
    media::FramePtr frame = media::allocateFrame();
    if (!frame)
        return {};
    frame->width = page.width();
    frame->height = page.height();
    frame->format = AV_PIX_FMT_BGRA;
    frame->data[0] = page.bits();
    frame->linesize[0] = int(page.bytesPerLine());
    return frame;
}

// A screen of text typed into a plain white page, as a screen recording of writing shows: about
// fifteen characters a second appear in lines down the page, the rest of the screen still.
class TypedText final {
public:
    TypedText(QSize size, int fps) : page_(size, QImage::Format_RGB32), fps_(fps)
    {
        page_.fill(QColor(250, 250, 248));
    }
    media::FramePtr operator()(qint64 index)
    {
        const qint64 typed = index * 15 / fps_;
        QPainter painter(&page_);
        for (; shown_ < typed; ++shown_) {
            const int perLine = (page_.width() - 160) / 14;
            const qint64 line = shown_ / perLine;
            const int x = 80 + int(shown_ % perLine) * 14;
            const int y = 80 + int(line % ((page_.height() - 160) / 30)) * 30;
            if (line > 0 && shown_ % perLine == 0 && y == 80)
                painter.fillRect(QRect(0, 0, page_.width(), page_.height()), QColor(250, 250, 248));
            // A glyph: a few strokes of its own shape, a space now and then.
            quint32 seed = quint32(shown_) * 2654435761u;
            if (seed % 7 == 0)
                continue;
            for (int stroke = 0; stroke < 3; ++stroke) {
                seed = seed * 1664525u + 1013904223u;
                painter.fillRect(QRect(x + int(seed % 8), y + int((seed >> 8) % 14), 2 + int((seed >> 16) % 5),
                                       2 + int((seed >> 20) % 8)),
                                 QColor(30, 30, 40));
            }
        }
        return pageFrame(page_);
    }

private:
    QImage page_;
    int fps_;
    qint64 shown_ = 0;
};

// A terminal's screen as a recording of commands shows it: the page stands still, and every
// `period` seconds a command prints a whole page of lines at once, the rest of the time still.
class ListedPages final {
public:
    ListedPages(QSize size, int fps, double period = 4) : page_(size, QImage::Format_RGB32), fps_(fps), period_(period)
    {
        page_.fill(QColor(250, 250, 248));
    }
    media::FramePtr operator()(qint64 index)
    {
        const auto listing = qint64(double(index) / fps_ / period_);
        if (listing != shown_) {
            shown_ = listing;
            page_.fill(QColor(250, 250, 248));
            QPainter painter(&page_);
            quint32 seed = quint32(listing + 1) * 2654435761u;
            for (int y = 40; y + 20 < page_.height(); y += 18) {
                seed = seed * 1664525u + 1013904223u;
                const int length = 20 + int(seed % 100);
                for (int column = 0; column < length && 40 + column * 10 < page_.width() - 40; ++column) {
                    seed = seed * 1664525u + 1013904223u;
                    if (seed % 6 == 0)
                        continue;
                    painter.fillRect(QRect(40 + column * 10 + int(seed % 3), y + int((seed >> 8) % 6),
                                           2 + int((seed >> 16) % 5), 4 + int((seed >> 20) % 8)),
                                     QColor(30, 30, 40));
                }
            }
        }
        return pageFrame(page_);
    }

private:
    QImage page_;
    int fps_;
    double period_;
    qint64 shown_ = -1;
};

// A camera's pictures as its sensor gives them: a moving scene under a grain of its own in each
// picture, which costs an encoder bits at any quality, as a real camera's pictures do.
inline RecordedPictures grainyCamera(QSize size, int fps)
{
    auto source = std::make_shared<media::FilterSource>(
        QStringLiteral("testsrc2=size=%1x%2:rate=%3,noise=alls=10:allf=t,format=bgra")
            .arg(size.width())
            .arg(size.height())
            .arg(fps),
        false);
    if (!source->isValid())
        return [](qint64) { return media::FramePtr(); };
    return [source](qint64) { return source->next(); };
}

inline QString recordedMovie(const QString& folder, double seconds, QSize size = QSize(1280, 720), int fps = 60,
                             const QString& kind = QStringLiteral("moving"), RecordedPictures pictures = {})
{
    const QDir into(folder);
    const QString path = into.filePath(
        QStringLiteral("recorded-%1-%2-%3-%4.mov").arg(kind).arg(seconds).arg(size.height()).arg(fps));
    if (QFileInfo::exists(path))
        return path;
    const QString screenPiece = into.filePath(QStringLiteral("piece-screen.mov"));
    const QString soundPiece = into.filePath(QStringLiteral("piece-sound.mov"));
    media::VideoEncoding encoding;
    encoding.width = size.width();
    encoding.height = size.height();
    encoding.fps = fps;
    encoding.bitRate = qint64(size.width()) * size.height() * 6;
    encoding.keyIntervalSeconds = 2;
    QString error;
    auto screen = media::FragmentedMovie::createVideo(screenPiece, encoding, &error);
    auto sound = media::FragmentedMovie::createSound(soundPiece, media::SoundEncoding{}, &error);
    media::FilterSource video(
        QStringLiteral("testsrc2=size=%1x%2:rate=%3,format=bgra").arg(size.width()).arg(size.height()).arg(fps),
        false);
    media::FilterSource tone(QStringLiteral("sine=frequency=440:sample_rate=48000,aformat=sample_fmts=flt:channel_layouts=stereo"), true);
    if (!screen || !sound || !video.isValid() || !tone.isValid())
        return {};
    if (!pictures)
        pictures = [&video](qint64) { return video.next(); };
    screen->warm();
    const qint64 frames = qint64(seconds * fps);
    qint64 soundFrames = 0;
    for (qint64 i = 0; i < frames; ++i) {
        media::FramePtr frame = pictures(i);
        if (!frame || !screen->writePicture(*frame, i * 1'000'000'000 / fps, &error))
            return {};
        while (soundFrames < (i + 1) * 48000 / fps) {
            media::FramePtr block = tone.nextSound(1024);
            if (!block || !sound->writeSound(*block, &error))
                return {};
            soundFrames += block->nb_samples;
        }
    }
    const qint64 end = frames * 1'000'000'000 / fps;
    if (!screen->finish(end, &error) || !sound->finish(end, &error))
        return {};
    media::JoinRequest join;
    join.output = path;
    join.quickTime = true;
    join.length = seconds;
    join.video = {media::JoinPiece{screenPiece}};
    join.sounds = {{media::JoinPiece{soundPiece}}};
    const media::JoinResult joined = media::joinMovie(join);
    QFile::remove(screenPiece);
    QFile::remove(soundPiece);
    return joined.ok ? path : QString();
}

// The media of a project whose screen and sound are `movie`, `seconds` long, of `size` at `fps`.
inline RecordingMedia screenMedia(const QString& movie, double seconds, QSize size, int fps)
{
    RecordingMedia media;
    media.project.width = size.width();
    media.project.height = size.height();
    media.project.fps = fps;
    media.project.scale = 1;
    media.project.duration = seconds;
    media.screenPath = movie;
    media.length = seconds;
    media.sounds = {RecordingMedia::Sound{movie, 0, 0, seconds, RecordingProject::Track::Kind::sound}};
    return media;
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
