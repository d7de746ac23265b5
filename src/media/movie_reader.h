#pragma once

#include "media/av_handles.h"
#include "media/media_samples.h"
#include "media/movie_boxes.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Reads back the movies the media layer writes (QuickTime and MPEG-4 files). Opening goes
// through the file protocol and the MOV/MP4 demuxer only: nothing else is probed, so a file
// that claims to be anything else is refused rather than handed to another demuxer. Every
// failure names the file.
namespace media {

// The most pixels a decoded picture may have (an 8K screen has 33 million): a header that
// claims more is damaged or hostile, and decoding it would take gigabytes.
inline constexpr qint64 maxPicturePixels = qint64(8192) * 8192;

// Why a track of `parameters` is refused when its pictures are larger than `maxPicturePixels`;
// none when they are not.
std::optional<QString> picturesTooLarge(const AVCodecParameters& parameters);
// Keeps the codec from making pictures larger than `maxPicturePixels`.
void limitPictureSize(AVCodecContext& decoder);

struct StreamFacts {
    int index = -1;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    QString codec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    AVColorSpace colorspace = AVCOL_SPC_UNSPECIFIED;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    qint64 bitRate = 0;
};

// One decoded picture (BGRA) or sound buffer (48 kHz float stereo, interleaved) with its time
// in seconds from the start of the file's media time.
struct DecodedPicture {
    double seconds = 0;
    FramePtr frame;
};
struct DecodedSound {
    double seconds = 0;
    std::vector<float> samples; // interleaved stereo at 48 kHz
};

// How long opening a movie (reading its headers, probing its streams) may take before it is
// given up: an honest movie opens in milliseconds, a damaged one can keep the demuxer busy for
// seconds.
inline constexpr std::chrono::milliseconds openingBudget{10000};

// What a file may be: a movie (MPEG-4/QuickTime, as the recorder writes them and as movies are
// imported), or a sound file, which may also be MP3, WAV or AIFF (the editor's music).
enum class Container { movie, soundFile };

// A movie of many fragments (`fragmentsWorthKeeping` or more) has every fragment's header read
// when its demuxer opens, which takes a fifth of a second for 100,000 of them. So when a reader
// of such a movie goes away, its opened demuxer is kept (its file closed) for the next reader of
// the same file as it stands: the facts' reader, each decoder, the next one after a seek read
// the fragments once. A reader that gave up a read or met a failing one keeps nothing; only a
// file read whole, last written and changed well before it was opened (see `FileIdentity`) is
// kept, a few (`keptDemuxers`) at most; one left unused for a minute is closed when the next
// reader comes or goes.
inline constexpr qint64 fragmentsWorthKeeping = 1000;
inline constexpr int keptDemuxers = 4;

class MovieReader final {
public:
    // Opens `path`; on failure `error()` says why, naming the file. `cancelled` (may be null)
    // is the cancel flag of the job reading the file: once it is set, from any thread, the
    // opening and every later read give up as after `interrupt`. Opening gives up once it has
    // taken `budget`.
    explicit MovieReader(const QString& path, const std::atomic<bool>* cancelled = nullptr,
                         std::chrono::milliseconds budget = openingBudget, Container container = Container::movie);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    bool isOpen() const { return bool(context_); }
    // The file was cut off inside a box (a recording that stopped mid-write): it is read only up
    // to the end of its last whole box, or, when its header is whole, up to where it stops.
    bool cutShort() const { return cutAt_ > 0 || endLost_; }
    const QString& error() const { return error_; }
    const QString& path() const { return path_; }
    // The opened demuxer, for readers that seek (`TrackDecoder`); null when not open.
    AVFormatContext* context() const { return context_.get(); }
    std::vector<StreamFacts> streams() const;
    // Makes every later read of the file fail at once, from any thread: a reader waiting on a
    // slow file, or passing over a long stretch of it, gives up.
    void interrupt() { interrupted_ = true; }
    bool interrupted() const { return interrupted_ || (cancelled_ && cancelled_->load()); }
    // Whether the demuxer is one an earlier reader of the file left (its headers not read again).
    bool reused() const { return reused_; }
    // Whether the demuxer is kept for the next reader of the file once this one goes away (unless
    // a read gives up or fails).
    bool keepable() const { return keepable_.has_value() && context_; }
    // Puts the reading of stream `index` back at its first packet, as a demuxer just opened has
    // it: a reader that reads the context itself (`TrackDecoder`) calls it once it has chosen
    // its stream. Nothing to do for a demuxer just opened.
    void fromStart(int index);
    // A read of the context failed (damaged data, a failed read): its demuxer is not kept.
    void spoil() { spoiled_ = true; }

    // Decodes every picture of the first video stream, in order, calling `take` with each; stops
    // when `take` returns false. False with `error()` set when the stream cannot be decoded.
    // A file cut off in the middle gives what it holds up to the cut and no error.
    bool readPictures(const std::function<bool(DecodedPicture&&)>& take);
    // The same for the first sound stream.
    bool readSound(const std::function<bool(DecodedSound&&)>& take);

private:
    bool decode(AVMediaType type, const std::function<bool(AVFrame&)>& take);
    bool fail(const QString& why);

    QString path_;
    Container container_ = Container::movie;
    // A file read up to a length: the whole file, or the part of a cut-off movie that holds
    // whole boxes.
    struct CutFile {
        QFile file;
        qint64 length = 0;
        const MovieReader* reader = nullptr;
    };
    // Whether the reading is to give up: interrupted, cancelled, or opening past its budget.
    bool givingUp() const;
    static int isInterrupted(void* opaque);
    static int readCut(void* opaque, uint8_t* buffer, int size);
    static int64_t seekCut(void* opaque, int64_t offset, int whence);
    struct IoFreer {
        void operator()(AVIOContext* io) const;
    };
    int open(const AVInputFormat* demuxer, AVIOContext* io);
    // Opens the demuxer on the first `length` bytes of the file held in `cut_`, giving FFmpeg's
    // answer in `opened`.
    bool openThrough(const AVInputFormat* demuxer, qint64 length, int* opened);
    void openFile(std::chrono::milliseconds budget);
    // An opened demuxer left by a reader, and where they are kept.
    struct Kept;
    class Shelf;
    // Takes the demuxer a reader of the file as it stands left; false when there is none.
    bool takeKept();
    // Leaves the demuxer for the next reader when it may be kept.
    void keep();

    QString error_;
    std::atomic<bool> interrupted_ = false;
    const std::atomic<bool>* cancelled_ = nullptr;
    // While opening: when the budget runs out.
    std::optional<std::chrono::steady_clock::time_point> openingEnds_;
    bool endLost_ = false;
    // Where the file is read up to when it was cut off inside a box (0 when it is read whole).
    qint64 cutAt_ = 0;
    // The opened file the demuxer reads, and how much of it.
    std::unique_ptr<CutFile> cut_;
    std::unique_ptr<AVIOContext, IoFreer> io_;
    InputContext context_;
    // The file as it stood when the demuxer opened, when the demuxer may be kept for another
    // reader.
    std::optional<FileIdentity> keepable_;
    bool reused_ = false;
    bool rewound_ = false;
    // A read gave up or failed: the demuxer may be left part-way through a box.
    mutable std::atomic<bool> spoiled_ = false;
};

} // namespace media
