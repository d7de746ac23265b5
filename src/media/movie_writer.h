#pragma once

#include "media/av_handles.h"
#include "media/colour_converter.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// A finished movie or sound file written in one go (not in fragments): MPEG-4 or QuickTime with
// H.264 or HEVC pictures, QuickTime with ProRes 4444 pictures that keep their alpha, MPEG-4
// sound (M4A), and AAC sound beside the pictures. Pictures are numbered frames of a steady
// rate; sound is 48 kHz float stereo, one buffer following the other.
namespace media {

enum class MovieContainer { mp4, mov, m4a };
enum class MovieCodec { h264, hevc, prores4444 };

struct MoviePictures {
    int width = 0;
    int height = 0;
    int fps = 30;
    MovieCodec codec = MovieCodec::h264;
    qint64 bitRate = 0;         // bits per second (not used by ProRes)
    int keyIntervalSeconds = 2; // at most this long between key frames
    // H.264 asks for the High profile; otherwise the encoder picks one.
    bool h264High = true;
};

struct MovieSound {
    qint64 bitRate = 160000;
};

class MovieWriter final {
public:
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Creates the file (replacing one there) and writes its header; none with `error` when an
    // encoder or the file cannot start.
    static std::unique_ptr<MovieWriter> create(const QString& path, MovieContainer container,
                                               const std::optional<MoviePictures>& pictures,
                                               const std::optional<MovieSound>& sound, QString* error);

    // Whether this build of the libraries has the encoder of `codec`.
    static bool canEncode(MovieCodec codec);
    // The frame threads libx264 takes for pictures of `width` × `height` on `cores` processors,
    // and the options it is given there (its look-ahead's length and threads).
    static int h264Threads(int width, int height, int cores);
    static QByteArray h264Options(int width, int height, int cores);

    // Frame `index` (from 0) of the pictures: a 32-bit image of the pictures' size,
    // premultiplied or not.
    bool writePicture(const QImage& picture, qint64 index, QString* error);
    // The same in two steps: the picture converted for the encoder (none when it cannot be),
    // from any thread, and the converted picture written.
    FramePtr prepared(const QImage& picture) const;
    bool writePrepared(FramePtr picture, qint64 index, QString* error);
    // `frames` interleaved stereo frames at 48 kHz following the sound written before.
    bool writeSound(const float* samples, int frames, QString* error);
    // Sound frames written so far.
    qint64 soundFrames() const { return soundIn_; }
    // Drains the encoders and writes the index. False with `error` when any of it fails.
    bool finish(QString* error);

    // From now on, the packets whose presentation time lies `seconds` or more after the file's
    // start, pictures and sound, are weighed (`weighed`: their bytes).
    void weighFrom(double seconds) { weighFrom_ = seconds; }
    qint64 weighed() const { return weighed_; }
    // The bytes of the first key picture written; 0 before it.
    qint64 openingKeyBytes() const { return openingKey_; }

private:
    MovieWriter() = default;
    bool openPictures(const MoviePictures& pictures, QString* error);
    bool openSound(const MovieSound& sound, QString* error);
    bool encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame, QString* error);
    bool sendSound(bool all, QString* error);

    QString path_;
    OutputContext output_;
    CodecContext video_;
    CodecContext audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    bool alpha_ = false;
    PacketPtr packet_;
    AudioFifoPtr fifo_;
    double weighFrom_ = 0;
    qint64 weighed_ = 0;
    qint64 openingKey_ = 0;
    qint64 soundIn_ = 0;
    qint64 soundOut_ = 0;
    bool finished_ = false;
};

} // namespace media
