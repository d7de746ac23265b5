#pragma once

#include "media/av_handles.h"
#include "media/media_samples.h"
#include "media/movie_boxes.h"
#include "platform/file_system.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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
// when its demuxer opens, which takes a fifth of a second for 100,000 of them. So the readers of
// such a movie, read whole and last written and changed well before it was opened (see
// `FileIdentity`), share one opened demuxer per file as it stands: a reader that opens while
// another is opening the file waits for it, and then reads through the same demuxer under its
// lock, each keeping its own place (its track and the next packet it wants; see `follow`, `read`
// and `seek`). When the last of them goes away, the demuxer is kept (its file closed) for the
// next reader of the file: the facts' reader, each decoder, the next one after a seek read the
// fragments once. A demuxer on which a read gave up or failed is not kept; a few
// (`keptDemuxers`) are kept at most, and one left unused for a minute is closed when the next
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

    bool isOpen() const { return context_ || demuxer_; }
    // The file was cut off inside a box (a recording that stopped mid-write): it is read only up
    // to the end of its last whole box, or, when its header is whole, up to where it stops.
    bool cutShort() const { return cutAt_ > 0 || endLost_; }
    const QString& error() const { return error_; }
    const QString& path() const { return path_; }
    // The opened demuxer, for the facts of its streams; null when not open. Its packets are read
    // through `read` and `seek` (the demuxer may be shared by other readers).
    AVFormatContext* context() const;
    // Holds the streams' parameters still while it lives (the other readers of a shared demuxer
    // wait): the demuxer may change a stream's as it reads (a track whose coding changes
    // part-way). No packet may be read or sought through this reader meanwhile.
    [[nodiscard]] std::unique_lock<std::mutex> holdStreams() const;
    std::vector<StreamFacts> streams() const;
    // Makes every later read of the file fail at once, from any thread: a reader waiting on a
    // slow file, or passing over a long stretch of it, gives up.
    void interrupt() { interrupted_ = true; }
    bool interrupted() const { return interrupted_ || (cancelled_ && cancelled_->load()); }
    // Whether the demuxer is one another reader of the file opened (its headers not read again).
    bool reused() const { return reused_; }
    // Whether the demuxer is shared by the readers of the file and kept for the next one once
    // they go away (unless a read gives up or fails).
    bool keepable() const { return bool(demuxer_); }
    // Reads only the packets of stream `index` from here on, from its first packet, as a demuxer
    // just opened gives them: a reader that reads packets itself (`TrackDecoder`) calls it once
    // it has chosen its stream.
    void follow(int index);
    // The next packet of the stream followed (before `follow`, of any stream), as
    // `av_read_frame` gives it. Every packet is the one a demuxer of this reader's own would give.
    int read(AVPacket* packet);
    // `av_seek_frame` of the stream followed.
    int seek(int64_t timestamp, int flags);
    // A read of the context failed (damaged data, a failed read): a demuxer of this reader's
    // own is not kept (a shared one, only when a read of it failed).
    void spoil();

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
        platform::PlainFile file;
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
    // An opened demuxer the readers of a file share, and where they are found.
    struct Demuxer;
    class Demuxers;
    // Reads the file through the demuxer its other readers share, opening it when none has it
    // open; false when it cannot (this reader then opens one of its own).
    bool openShared(const FileIdentity& identity, std::chrono::milliseconds budget);
    // The next packet of the followed stream from the shared demuxer, its lock held.
    int readShared(AVPacket* packet);
    // Puts the shared demuxer at this reader's place, its lock held; false when it cannot.
    bool placeShared();
    // Reads packets of the followed stream (its lock held) into `ahead_`, a few at most.
    int readAhead(int most);
    // A read of the shared demuxer failed or gave up (its lock held).
    void broken();
    // The entry of its stream's index that `packet` was read from, looked for first at `hint`;
    // -1 when it cannot be told.
    int entryOf(const AVPacket& packet, int hint) const;
    // Lends the shared demuxer's file and interruption to this reader while it holds the lock.
    class Lending;

    QString error_;
    std::atomic<bool> interrupted_ = false;
    const std::atomic<bool>* cancelled_ = nullptr;
    // While opening: when the budget runs out.
    std::optional<std::chrono::steady_clock::time_point> openingEnds_;
    bool endLost_ = false;
    // The file's edit lists are too long to be read (see `MovieBoxes::editsIgnored`).
    bool ignoreEdits_ = false;
    // Where the file is read up to when it was cut off inside a box (0 when it is read whole).
    qint64 cutAt_ = 0;
    // The opened file the demuxer reads, and how much of it.
    std::unique_ptr<CutFile> cut_;
    std::unique_ptr<AVIOContext, IoFreer> io_;
    InputContext context_;
    // The demuxer shared with the other readers of the file, when it is (`context_` is then
    // empty), and this reader's place in it: the stream followed, the entry of its index of the
    // next packet wanted, the packets read ahead, and how the reading stands.
    std::shared_ptr<Demuxer> demuxer_;
    int followed_ = -1;
    int next_ = 0;
    std::deque<PacketPtr> ahead_;
    int endedWith_ = 0; // what a read gives once `ahead_` is empty (AVERROR_EOF, a failure), or 0
    bool readAny_ = false; // a packet was read since the demuxer opened for this reader
    bool reused_ = false;
    // A read gave up or failed: the demuxer may be left part-way through a box.
    mutable std::atomic<bool> spoiled_ = false;
};

} // namespace media
