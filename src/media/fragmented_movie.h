#pragma once

#include "media/av_handles.h"
#include "media/colour_converter.h"
#include "media/media_samples.h"
#include "media/media_time.h"

#include <QString>

#include <memory>
#include <optional>

// One movie file of one track, written as a QuickTime movie in fragments of one second: the
// movie box (without samples) goes out with the first fragment and every second of media
// follows as a self-contained fragment, flushed to the file as soon as it is complete. A file
// whose writing was cut off (the program ended) stays readable up to its last whole fragment.
// The movie box carries an edit list, so the sound encoder's priming frames are skipped by
// readers and the first sound frame plays at 0.
//
// Media times in the file start at 0 at the start of the file: pictures in nanoseconds, sound in
// frames of its encoded rate.
//
// The packets are written to the file on a thread of the movie's own (PacketWriter), so the
// thread that encodes never waits for the disk; a write that fails is told by the next call
// that writes, or by `finish`.
namespace media {

enum class VideoCodec { h264, hevc };

struct VideoEncoding {
    int width = 0;
    int height = 0;
    int fps = 30;
    VideoCodec codec = VideoCodec::h264;
    qint64 bitRate = 0;          // bits per second
    int keyIntervalSeconds = 2;  // at most this long between key frames
};

struct SoundEncoding {
    int sampleRate = 48000; // encoded rate
    int channels = 2;       // encoded channels
    qint64 bitRate = 192000;
};

// The x264 settings of every H.264 movie written here, beside the "superfast" preset: pictures in
// real time, with no look-ahead and no reordering. The encoder's threads each take a whole
// picture (not a slice of every picture), so one thread kept waiting by a busy machine holds up
// only its own picture while the others go on.
inline constexpr const char* liveX264Params =
    "bframes=0:rc-lookahead=0:sync-lookahead=0:mbtree=0:force-cfr=1";

// Frames of sound the AAC encoder codes at a time, at its rate. A file's last block is filled
// out with silence, which plays after the sound written.
inline constexpr int soundBlockFrames = 1024;

// Fragment length of every movie, in microseconds.
inline constexpr qint64 fragmentMicros = 1'000'000;

// The most bytes of encoded packets a movie keeps queued for its file while the disk is slow
// (about 20 s of 1080p60 pictures, 5 s of 2160p ones); beyond that its encoding waits.
inline constexpr qint64 movieQueueBytes = 32'000'000;

class FragmentedMovie final {
public:
    ~FragmentedMovie();
    FragmentedMovie(const FragmentedMovie&) = delete;
    FragmentedMovie& operator=(const FragmentedMovie&) = delete;

    // Creates the file and writes its header; none, with `error` set, when the encoder or the
    // file cannot start (the file is not left behind then).
    static std::unique_ptr<FragmentedMovie> createVideo(const QString& path,
                                                        const VideoEncoding& encoding,
                                                        QString* error);
    static std::unique_ptr<FragmentedMovie> createSound(const QString& path,
                                                        const SoundEncoding& encoding,
                                                        QString* error);

    const QString& path() const { return path_; }

    // A picture in any pixel format at `nanos` from the file's start (converted to the encoder's
    // 4:2:0 YUV in BT.709 unless it is in that form already). Times must increase.
    bool writePicture(const AVFrame& picture, qint64 nanos, QString* error);
    // Before the first picture: runs a blank picture through the encoder and drops what comes
    // out, so that the encoder has made its buffers and threads before the first real picture,
    // which is then coded as a key picture. A failure here is left to the first real picture.
    void warm();
    // Sound in any format; it follows the sound written before without a gap.
    bool writeSound(const AVFrame& sound, QString* error);
    // Before the first sound: sound that plays just before the file's time 0, so that the
    // encoder is settled when the file's own sound begins (an encoder that starts on a sound
    // overshoots for its first blocks). The edit list leaves it out with the encoder's priming
    // frames; a reader that places sound by its times finds it before 0, where the sound it
    // leads in from already plays.
    bool leadInSound(const AVFrame& sound, QString* error);

    // Ends the file: drains the encoder, gives the last picture its time up to `endNanos` (for
    // sound, ignored), writes the last fragment and the index, and flushes file and folder to the
    // disk. False, with `error`, when any of that fails; the file stays as far as it got.
    bool finish(qint64 endNanos, QString* error);
    // Gives the file another name in the same folder while it is written (it is the same file:
    // what was written stays, what follows goes there too). False, with `error`, when the name
    // cannot be taken; the file keeps its name then.
    bool moveTo(const QString& path, QString* error);
    // Gives the file up: closes and deletes it. (A movie destroyed without `finish` or this
    // keeps what it wrote, readable up to its last whole fragment; a file in which not one
    // sample can be read is deleted.)
    void abandon();

private:
    FragmentedMovie() = default;
    bool open(const AVCodec* codec, QString* error);
    bool encode(const AVFrame* frame, QString* error);
    bool writePending(qint64 nextDts, QString* error);
    bool holdLastUntil(qint64 nanos, QString* error);
    bool sendSoundBlocks(bool all, QString* error);
    // Hands the packet (its times in the encoder's base) to the file's thread.
    bool post(AVPacket& packet, QString* error);

    QString path_;
    OutputContext output_;
    CodecContext encoder_;
    AVStream* stream_ = nullptr;
    PacketPtr packet_;
    PacketPtr pending_; // the last picture's packet, kept until its duration is known
    bool hasPending_ = false;
    bool video_ = false;
    int fps_ = 30;
    std::unique_ptr<ColourConverter> converter_;
    std::unique_ptr<class AudioResampler> resampler_;
    AudioFifoPtr fifo_;
    qint64 soundPosition_ = 0;
    bool finished_ = false;
    // The next picture is made a key picture (the one after the warming picture).
    bool forceKey_ = false;
    bool wroteAny_ = false;
    // The last picture sent to the encoder, sent again while a gap lasts (see holdLastUntil).
    FramePtr last_;
    // The header is written: from then on a movie dropped without an ending keeps its file.
    bool started_ = false;
    // Writes the packets into `output_` from the header on; the only user of `output_` then.
    std::unique_ptr<class PacketWriter> writer_;
};

// Flushes a written file and then its folder (so that its name is on the disk too).
bool syncFileAndFolder(const QString& path);

} // namespace media
