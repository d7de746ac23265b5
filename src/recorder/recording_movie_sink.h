#pragma once

#include "media/fragmented_movie.h"

#include <QString>

#include <memory>

// One piece file being written, as the fragment writers see it. The real one is a fragmented
// movie of the media layer; tests put in sinks that stall or fail.
class RecordingMovieSink {
public:
    virtual ~RecordingMovieSink() = default;
    virtual bool writePicture(const AVFrame& picture, qint64 nanos, QString* error) = 0;
    virtual bool writeSound(const AVFrame& sound, QString* error) = 0;
    // Before the first sound: the sound the piece leads in from, played before its start so
    // that its encoder is settled there. Nothing where there is no encoder to settle.
    virtual bool leadInSound(const AVFrame& sound, QString* error)
    {
        Q_UNUSED(sound)
        Q_UNUSED(error)
        return true;
    }
    // Runs a picture that is not kept through the encoder before the first one, so that the
    // first real pictures find it ready. Nothing where there is nothing to warm.
    virtual void warm() {}
    // Ends the piece (flushed to the disk); false with `error` when that fails.
    virtual bool finish(qint64 endNanos, QString* error) = 0;
    // Gives the piece up and deletes its file.
    virtual void abandon() = 0;
    // Gives the file being written the name `path` in its folder, never over another file; false
    // with `error` where it cannot (the file keeps its name).
    virtual bool moveTo(const QString& path, QString* error)
    {
        Q_UNUSED(path)
        *error = QStringLiteral("the piece cannot be renamed");
        return false;
    }
};

// Makes the sinks of the writers: none, with `error`, when the piece cannot start.
class RecordingMovieFactory {
public:
    virtual ~RecordingMovieFactory() = default;
    virtual std::unique_ptr<RecordingMovieSink> createVideo(const QString& path,
                                                            const media::VideoEncoding& encoding,
                                                            QString* error);
    virtual std::unique_ptr<RecordingMovieSink> createSound(const QString& path,
                                                            const media::SoundEncoding& encoding,
                                                            QString* error);

    // The factory of fragmented movie files.
    static std::shared_ptr<RecordingMovieFactory> movies();
};
