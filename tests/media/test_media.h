#pragma once

#include "media/media_samples.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <QByteArray>

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Test media painted in code: each picture carries its index as a row of black and white
// blocks big enough to survive H.264, and may flash white below them; sound is one tone per
// track with a click where the picture flashes.
namespace test_media {

inline constexpr int codeBits = 16;

media::FramePtr paintedPicture(int width, int height, int index, bool flash = false);
// The index painted into a BGRA picture, or -1 when the blocks do not read as a code.
int blockCode(const AVFrame& bgra);
bool isFlash(const AVFrame& bgra);

// `frames` frames of a tone of `frequency` Hz in `format`, the first frame being frame
// `firstFrame` of the tone; frames whose position lies in [clickFrom, clickTo) are a full-scale
// click instead.
media::FramePtr toneBuffer(const media::AudioFormat& format, int frames, qint64 firstFrame,
                           double frequency, qint64 clickFrom = -1, qint64 clickTo = -1);

// The tone's frequency in interleaved stereo samples at `rate`, by counting rising zero
// crossings of the left channel.
double toneFrequency(const std::vector<float>& stereo, int rate);
// The strength of `frequency` Hz in the left channel of frames [from, from + count) of
// interleaved stereo at `rate` (one DFT bin), as the amplitude of a sine of that frequency.
double toneStrength(const std::vector<float>& stereo, int rate, qsizetype from, qsizetype count,
                    double frequency);
// The largest change from one frame to the next in frames [from, to) of interleaved stereo.
float largestStep(const std::vector<float>& stereo, qsizetype from, qsizetype to);
// The index of the first stereo frame louder than `level`, or -1.
qsizetype firstLoudFrame(const std::vector<float>& stereo, float level);
// A sound file of `seconds` of 48 kHz stereo as the recorder writes one, each sample
// `sample(frame)` on both channels. Gives an error, or nothing.
QString writeGeneratedSound(const QString& path, double seconds, const std::function<float(qint64 frame)>& sample);
// The same with each channel its own.
QString writeGeneratedSound(const QString& path, double seconds, const std::function<float(qint64 frame)>& left,
                            const std::function<float(qint64 frame)>& right);

// Waits (bounded) until the file at `path` was last written and changed long enough ago for what
// is read of it to be kept (see `media::FileIdentity`); false when it does not come to that.
bool waitUntilSettled(const QString& path);

// A fragmented movie as the recorder writes one: `frames` painted pictures of `size` at `fps`,
// a key frame every second; the pictures listed in `flashes` flash. Gives an error, or nothing.
QString writeCodedMovie(const QString& path, int frames, int fps = 30, QSize size = {160, 96},
                        const std::vector<int>& flashes = {});

// A QuickTime movie of H.264 pictures at 30 per second whose picture size changes: it is
// written in stretches, each of `frames` pictures at `size`, and each stretch begins with a key
// frame that carries its own parameter sets (as a screen that changed its resolution would
// leave it). Picture i is the painted picture of index i at `painted` size, with a red block
// over its lower right quarter, scaled to its stretch's size. A stretch with a `claimed` size
// has parameter sets that claim it (multiples of 16), as a damaged or hostile header would.
// Gives an error, or nothing.
struct MovieStretch {
    QSize size;
    int frames = 0;
    QSize claimed = {};
};
QString writeResizedMovie(const QString& path, QSize painted, const std::vector<MovieStretch>& stretches,
                          int keyInterval = 10);
// A QuickTime movie of `frames` H.264 pictures painted at 160 × 96 whose parameter set claims
// they are of `claimed` size (multiples of 16), as a damaged or hostile header would: the
// pictures' slices cover only the start of the claimed picture. Gives an error, or nothing.
QString writeMovieClaimingSize(const QString& path, QSize claimed, int frames);
// Whether the centre of the lower right quarter of a BGRA picture is red (as painted by
// `writeResizedMovie`), and that of its lower left quarter is not.
bool hasRedQuarter(const AVFrame& bgra);

// The colour bars of `writeColourBars`, left to right: white, yellow, cyan, green, magenta, red,
// blue and black, each an eighth of the picture's width, at 75 % (as test pictures have them:
// no channel clips in either matrix, so a coding in 8 bits moves none by more than one).
inline constexpr std::array<QRgb, 8> colourBars{0xffbfbfbf, 0xffbfbf00, 0xff00bfbf, 0xff00bf00,
                                                0xffbf00bf, 0xffbf0000, 0xff0000bf, 0xff000000};
// A QuickTime movie of `frames` H.264 pictures of colour bars at `size`, turned into YUV with
// the matrix `written` (BT.601 or BT.709) in limited range, tagged with that matrix and its
// primaries only when `tagged` (an untagged file says nothing of its colours). Gives an error,
// or nothing.
QString writeColourBars(const QString& path, QSize size, int frames, AVColorSpace written,
                        bool tagged);
// The colour in the middle of each bar of a BGRA picture of colour bars.
std::array<QRgb, 8> barColours(const AVFrame& bgra);

// A movie that comes through a named pipe made at `pipePath`, written by a thread of its own
// once a reader opens the pipe: the movie's bytes, then a free box a terabyte long that a
// demuxer passes over by reading it, fed with zeros until the reader goes away, `stop` is
// called or `limit` bytes of it are fed (far more than a reader takes to stop, and less than
// the box). Without a reader, `stop` opens the pipe itself so that the writer ends.
class PipedMovie final {
public:
    PipedMovie(const QString& pipePath, QByteArray movie, qint64 limit = qint64(4) << 30);
    ~PipedMovie();
    PipedMovie(const PipedMovie&) = delete;
    PipedMovie& operator=(const PipedMovie&) = delete;

    bool isMade() const { return made_; }
    // Bytes of the box fed so far.
    qint64 fed() const { return fed_.load(); }
    bool fedToTheLimit() const { return fed_.load() >= limit_; }
    // Ends the feeding and waits for the writer.
    void stop();

private:
    QByteArray pipeName_;
    qint64 limit_;
    bool made_ = false;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> opened_ = false;
    std::atomic<qint64> fed_ = 0;
    std::thread writer_;
};

} // namespace test_media
