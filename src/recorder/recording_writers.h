#pragma once

#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "recorder/recording_error.h"
#include "recorder/recording_movie_sink.h"
#include "recorder/recording_piece_paths.h"
#include "recorder/recording_piece_worker.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The options of all writers of a take.
struct RecordingWriting {
    // Seconds of output per piece.
    double pieceSeconds = 10;
    // When set, a writer whose queue is full waits up to 2 s for room before it drops a sample;
    // takes leave it off, so nothing in the sample path waits for the encoder or the disk.
    bool waitsForWriters = false;
    // The memory a video writer holds in pictures, queued or being encoded, counted in pictures
    // as they come: 8 at 1080p is 8 × 8.3 MB of BGRA. A converted picture (4:2:0) takes three
    // eighths of a place, so up to 21 of them can wait for an encoder that lags (the first
    // pictures of a piece). A picture that finds no room is dropped and counted.
    int heldPictures = 8;
    // Beyond that, converted pictures may wait for up to `lagSeconds` of the take, within
    // `lagBytes`: an encoder that a busy machine holds up for a moment catches up afterwards
    // instead of losing pictures (2 s at 1080p30 is 187 MB, 1.07 s at 1080p60 the whole 200,
    // held only while it lags).
    double lagSeconds = 2;
    qint64 lagBytes = 200'000'000;
    // The same for the sound buffers of a sound writer.
    int heldSoundBuffers = 64;
    // The longest a video writer's `prepare` waits for the first piece's encoder to start, in
    // the time the start had to go on (RecordingStartClock): a busy machine that keeps its
    // threads waiting for a processor slows the start without failing it.
    std::chrono::milliseconds startLimit{10000};
    // The longest the destruction of a video writer waits for its threads. A thread still busy
    // then (an encoder or a disk that stalls) is let go: it ends by itself, keeping what it uses.
    std::chrono::milliseconds letGoLimit{5000};
    std::shared_ptr<RecordingMovieFactory> movies = RecordingMovieFactory::movies();
};

struct RecordingVideoSettings {
    int width = 0;
    int height = 0;
    int fps = 30;
    media::VideoCodec codec = media::VideoCodec::h264;

    bool operator==(const RecordingVideoSettings&) const = default;
    // Pictures above this many pixels (4096 × 2304) are encoded as HEVC.
    static constexpr qint64 largestH264Pixels = 9'437'184;
    // Average bit rate width × height × 6, a key picture at least every 2 s, no reordering.
    media::VideoEncoding encoding() const;
};

// How a writer failed: with the encoder's or the file's own message, or, where they gave none,
// with RecordingError::writerFailed.
struct RecordingWriterFault {
    // writerFailed where the encoder or the file said nothing; none when `why` is their message.
    std::optional<RecordingError> error;
    // For the log and the take: their message, or a plain sentence for writerFailed.
    QString why;

    // The fault of a message, which may be empty.
    static RecordingWriterFault of(const QString& message);
    bool operator==(const RecordingWriterFault&) const = default;
};

// Called with the fault of a failure, on the thread where it happened.
using RecordingWriterFailure = std::function<void(const RecordingWriterFault& fault)>;

// Writes one picture track of a take as a run of pieces: each piece one fragmented movie of
// `pieceSeconds`, started with its first picture (the screen's first eagerly, by `prepare`).
// Pictures go through two threads of the writer's own, one converting them to the encoder's
// YUV, one encoding and writing, which together hold at most `heldPictures`' memory, or
// `lagSeconds` of converted pictures within `lagBytes` when that is more; finished
// pieces are ended and flushed to the disk on a third, and count in the take's finish group
// until that is done. Two seconds before a piece ends (half a piece at most), a fourth opens
// and warms the next piece's encoder under the name ".next-<track>.mov", which the piece takes
// as it begins, so that no picture waits for an encoder to start. What the threads use is shared with them, so that a writer destroyed while its encoder
// stalls lets them go (after `letGoLimit`) without leaving them anything destroyed.
class RecordingVideoWriter final {
public:
    RecordingVideoWriter(std::shared_ptr<RecordingPiecePaths> paths, RecordingTakeTrack track,
                         RecordingVideoSettings settings, RecordingWriting writing,
                         std::shared_ptr<RecordingFinishGroup> group);
    ~RecordingVideoWriter();
    RecordingVideoWriter(const RecordingVideoWriter&) = delete;
    RecordingVideoWriter& operator=(const RecordingVideoWriter&) = delete;

    // Called on the writer's threads; set before `prepare`. Not called any more once the writer
    // let its threads go.
    void setOnFailure(RecordingWriterFailure handler);
    // Opens the first piece at output time 0 and waits for it, at most `startLimit` of the time
    // the start had to go on (however long a busy machine keeps it waiting): HEVC above
    // the H.264 size limit, and HEVC again when H.264 cannot start. The converter and the
    // encoder are warmed with a picture that is not kept, so that the first pictures of a
    // steady source find them ready. The fault when no piece could be opened in time.
    std::optional<RecordingWriterFault> prepare();
    void append(const media::SharedFrame& picture, double outputSeconds);
    // Runs `work` on the converting thread before any picture appended after this call is
    // converted (so before it is encoded and written); at once on the caller's thread when the
    // writer has failed; never once it is cancelled (its take is thrown away).
    void beforeNextPicture(std::function<void()> work);
    void close(double outputSeconds);
    void cancel();

    const RecordingVideoSettings& settings() const { return settings_; }
    RecordingTakeTrack track() const { return track_; }
    bool failed() const;
    int dropped() const;
    int piecesWritten() const { return piecesWritten_; }
    int nextIndex() const { return nextIndex_; }
    // The most pictures held at once, converted or not.
    int mostPicturesHeld() const;

private:
    struct Core;
    void openPiece(double start);
    void endPiece(double outputSeconds);
    // Opens the next piece under a name of its own, ready for the moment it begins; dropNext
    // gives up one not used.
    void openNextAhead();
    void dropNext();
    double openAheadSeconds() const;

    RecordingTakeTrack track_;
    RecordingVideoSettings settings_;
    bool pieceOpen_ = false;
    QString piecePath_;
    double pieceStart_ = 0;
    std::optional<double> lastTime_;
    bool nextAsked_ = false;
    int nextIndex_ = 1;
    int piecesWritten_ = 0;
    std::shared_ptr<Core> core_;
};

// Writes one sound track of a take as a run of pieces. Within a piece, buffers follow each
// other by their frame count: a buffer up to 30 ms off its expected place is put right after
// the last one, a later one (a gap) starts a new piece at its own place, an earlier one loses
// the frames that overlap. A change of rate, sample layout or channels starts a new piece too.
// A piece lasts `pieceSeconds` rounded up to whole blocks of the encoder, ending inside a
// buffer where that falls; the next piece begins with the buffer's following frame, so a steady
// sound plays on from piece to piece without a frame lost or added. Such a piece leads in with
// the last `leadBlocks` blocks of the one before, played before its start (where the one before
// still plays), so that its encoder has settled when its own sound begins.
class RecordingAudioWriter final {
public:
    static constexpr int leadBlocks = 4;

    struct Piece {
        qint64 startFrame = 0; // at the source rate, on the output time line
        qint64 frames = 0;
        media::AudioFormat format;
        int scale = 0; // time scale: the source rate
        media::SoundEncoding encoding;
        QString path;
    };

    RecordingAudioWriter(std::shared_ptr<RecordingPiecePaths> paths, RecordingTakeTrack track,
                         RecordingWriting writing, std::shared_ptr<RecordingFinishGroup> group);
    ~RecordingAudioWriter();
    RecordingAudioWriter(const RecordingAudioWriter&) = delete;
    RecordingAudioWriter& operator=(const RecordingAudioWriter&) = delete;

    void setOnFailure(RecordingWriterFailure handler) { onFailure_ = std::move(handler); }
    // Frames [first, last) of `sound`, the first of them at `outputSeconds`.
    void append(const media::SharedFrame& sound, int first, int last, double outputSeconds);
    void close();
    void cancel();

    // The encoding of a source format: its rate up to 48 kHz, 1 or 2 channels, 96 or 192 kbit/s.
    static media::SoundEncoding encodingFor(const media::AudioFormat& source);

    RecordingTakeTrack track() const { return track_; }
    const std::optional<Piece>& piece() const { return piece_; }
    bool failed() const { return failed_; }
    int dropped() const { return dropped_; }
    int piecesWritten() const { return piecesWritten_; }
    int nextIndex() const { return nextIndex_; }

private:
    void openPiece(qint64 startFrame, const media::AudioFormat& format, int scale);
    // The encoder's block and a piece's length, in frames at the source's rate.
    static qint64 blockFrames(const media::AudioFormat& format);
    qint64 pieceFrames(const media::AudioFormat& format) const;
    // The last blocks written, for the next piece to lead in with; none when fewer were.
    media::SharedFrame leadIn(const media::AudioFormat& format) const;
    // Frames [first, last) of `sound` into the open piece; false when they were dropped.
    bool write(const media::SharedFrame& sound, int first, int last);
    void fail(const RecordingWriterFault& fault);

    std::shared_ptr<RecordingPiecePaths> paths_;
    RecordingTakeTrack track_;
    RecordingWriting writing_;
    std::shared_ptr<RecordingFinishGroup> group_;
    std::optional<Piece> piece_;
    // The open piece's last parts written, at least `leadBlocks` blocks when it has them.
    std::deque<media::SharedFrame> recent_;
    qint64 recentFrames_ = 0;
    int nextIndex_ = 1;
    int piecesWritten_ = 0;
    std::atomic<int> dropped_ = 0;
    std::atomic<bool> failed_ = false;
    std::atomic<bool> cancelled_ = false;
    RecordingWriterFailure onFailure_;
    std::unique_ptr<RecordingMovieSink> sink_; // touched on the writer's thread only
    std::unique_ptr<RecordingPieceWorker> finisher_;
    std::unique_ptr<RecordingPieceWorker> worker_;
};
