#pragma once

#include "media/av_handles.h"
#include "media/movie_reader.h"

#include <QString>

#include <memory>

// Decodes one track of a movie the media layer reads, from any place in it: a seek goes to the
// key frame at or before the time asked for, and reading goes forward from there. A file that
// stops decoding part-way (cut off, damaged) ends with the state `damaged` and an error that
// names it, after every frame it could give. A track whose pictures would be larger than
// `maxPicturePixels` is refused, and a picture of a later, larger size is passed over.
namespace media {

class TrackDecoder final {
public:
    enum class State { going, ended, damaged };
    // How the codec's threads share the work. `slices`: each picture is decoded before the next
    // packet is read, its slices side by side (a picture of one slice on one thread), so a
    // picture comes out as soon as its packet is in: for a reader that jumps about. `frames`:
    // several pictures are decoded at once, each on a thread of its own, and a picture comes out
    // some packets after its own (the last ones once the end of the track is read): for a
    // reader that goes forward through the track.
    enum class Threading { slices, frames };
    // The threads a `frames` decoder of `width` × `height` pictures at `fps` (0: unknown, taken
    // as 30) takes when none are asked for: one up to the pixels a second of 1280 × 720 at 40,
    // two above, whatever the number of cores, since each holds a picture and a decoding context
    // of its own (at 1080p, three more threads for the screen and three for the camera held
    // 43 MB of an export's peak), while one thread alone decoding a 1080p60 screen movie set an
    // export's pace on idle cores.
    static int frameThreads(int width, int height, double fps);

    // The `nth` track of `type` in the movie at `path` (0 = the first). `threads` is handed to
    // the codec (0 lets it choose, or for `frames`, `frameThreads` of the track's size). `cancelled` (may be
    // null): the cancel flag of the job reading the track, which once set makes the opening and
    // every read give up as after `interrupt`. `container`: what the file may be (see
    // `MovieReader`).
    TrackDecoder(const QString& path, AVMediaType type, int nth = 0, int threads = 0,
                 const std::atomic<bool>* cancelled = nullptr, Threading threading = Threading::slices,
                 Container container = Container::movie);
    TrackDecoder(const TrackDecoder&) = delete;
    TrackDecoder& operator=(const TrackDecoder&) = delete;

    bool isOpen() const { return bool(decoder_); }
    const QString& path() const { return path_; }
    // Why the file cannot be opened, or where it stopped decoding; names the file.
    const QString& error() const { return error_; }
    State state() const { return state_; }
    const AVStream* stream() const { return stream_; }
    const AVCodecContext* codec() const { return decoder_.get(); }
    const MovieReader* reader() const { return reader_.get(); }
    // The track's length in seconds from the file's header, or for a sound file whose header
    // does not say, from its packets; 0 when neither says.
    double duration() const { return duration_; }
    // Seconds of one frame by the stream's frame rate (video), or 0 when it does not say.
    double frameLength() const { return frameLength_; }

    // Goes to the key frame at or before `seconds`; the next frames read come from there.
    bool seek(double seconds);
    // The next frame with its time in seconds (in `seconds`); none once the track has ended or
    // stopped decoding (see `state`), or once `interrupt` was called.
    FramePtr next(double* seconds);
    // Makes a `next` call running on another thread give up its reading at once, and every
    // later one give none: for a decoder that is going away.
    void interrupt();

private:
    bool damaged(const QString& why);
    // Reads the track through for its length, then goes back to its start.
    void countLength();
    bool fill();
    void ended();

    QString path_;
    QString error_;
    std::unique_ptr<MovieReader> reader_;
    AVStream* stream_ = nullptr;
    CodecContext decoder_;
    PacketPtr packet_;
    State state_ = State::going;
    bool draining_ = false;
    bool fed_ = false;
    bool given_ = false;      // a frame has come out since the file was opened
    bool passedOver_ = false; // a packet the codec refused was passed over
    double duration_ = 0;
    double frameLength_ = 0;
    double lastEnd_ = 0;
};

} // namespace media
