#pragma once

#include "media/av_handles.h"

#include <QString>

#include <cmath>

// Writes an animated GIF that loops for ever, frame by frame: each picture is scaled down to
// fit `maxWidth` by 4 × `maxWidth` pixels (never enlarged), reduced to a palette of its own
// (libavfilter's palettegen and paletteuse) and encoded by libavcodec's GIF encoder. Frame n
// starts at round(n × 100 / fps) hundredths of a second, so the delays add up to the frames'
// true time.
namespace media {

class GifWriter final {
public:
    // A GIF of `count` frames at `fps` frames per second into `path` (replacing a file there).
    GifWriter(const QString& path, double fps, qint64 count) : path_(path), fps_(fps), count_(count) {}
    // A GIF left unfinished (cancelled, or failed) still ends its file, so the muxer frees the
    // frame it holds back.
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Sets up the filters and the file for pictures like `first`.
    bool start(const AVFrame& first, AVRational aspect, int maxWidth);

    // Frame `index` of the GIF shows `picture`.
    bool add(const AVFrame& picture, qint64 index);

    bool finish();

    int frames() const { return frames_; }
    const QString& error() const { return error_; }

private:
    // Hundredths of a second at which frame `index` begins: rounded from the exact time, so
    // that the delays add up to the movie's time.
    qint64 stamp(qint64 index) const { return qint64(std::llround(double(index) * 100.0 / fps_)); }

    bool fail(int code);

    bool drainFilters();

    bool drainEncoder();

    QString path_;
    double fps_;
    qint64 count_;
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    CodecContext encoder_;
    OutputContext output_;
    // The header is written and the trailer not yet: the muxer holds the last frame until then.
    bool trailerDue_ = false;
    AVStream* stream_ = nullptr;
    PacketPtr packet_;
    FramePtr filtered_;
    qint64 pendingIndex_ = 0;
    int frames_ = 0;
    QString error_;
};

} // namespace media
