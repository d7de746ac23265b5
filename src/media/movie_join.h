#pragma once

#include "media/av_handles.h"

#include <QString>

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

// Joins movie pieces into one MPEG-4 (or QuickTime) file: the pictures of the video pieces passed
// through as stored (never decoded), the sound of the sound pieces decoded in blocks of 48 kHz
// float stereo, mixed into one track or kept as one track each, and encoded as AAC. The output is written in fragments of one second,
// each handed to the system before the next is begun (and flushed to the disk first when the
// caller is told what is written), so a join cut off (a full disk, the program ended) leaves a
// file readable up to its last fragment.
// When no caller is told what is written, each track's sound is encoded in stretches of a few
// seconds side by side, each begun a little earlier than where it is used so that its encoder
// is settled there, and spliced where both encoders use the same window; a fragment is written
// once its sound is encoded, so every fragment still holds the same second of pictures and
// sound. When the caller is told, one encoder runs a second behind the pictures.
namespace media {

// One piece on the output's time line: its media time 0 plays at `start` seconds; its samples at
// or after `until` seconds are left out, and so is sound before `from` seconds (pictures always
// start at a key frame of the piece).
struct JoinPiece {
    QString path;
    double start = 0;
    double until = std::numeric_limits<double>::infinity();
    double from = 0;
    // Which of the file's sound tracks a sound piece is read from, from 0.
    int soundTrack = 0;
};

struct JoinRequest {
    QString output;
    // A QuickTime movie instead of MPEG-4.
    bool quickTime = false;
    // Seconds of output: pictures at or after it are cut, the last picture lasts until it, and
    // the sound has exactly this many seconds of 48 kHz frames. When it is not above 0, the
    // pieces give it as they are read: the end of their last sample, or `noted` when that is
    // above 0, held to that end plus `slack` seconds. Each piece is then still read only once.
    double length = 0;
    double noted = 0;
    double slack = 1.0;
    // The picture pieces in order; where pieces overlap, the earlier material wins.
    std::vector<JoinPiece> video;
    // Each sound track's pieces in order: all of them summed into one sound track of the
    // output, or with `mixed` off each written as a track of its own, in this order.
    std::vector<std::vector<JoinPiece>> sounds;
    bool mixed = true;
    // When no picture piece can be read, the sound alone is written (a file without a video
    // track) rather than nothing.
    bool soundOnly = false;
    // Called once each fragment is on the disk, with the output time up to which every track
    // of the file is written; false ends the join as failed.
    std::function<bool(double writtenSeconds)> written;
    // For tests: an FFmpeg error code that writing fragment `n` (from 0) fails with instead of
    // being written, or 0.
    std::function<int(int fragment)> fragmentFault;
    // For tests: the length, in the encoder's frames of 1024 samples, of the stretches of sound
    // encoded side by side when no caller is told what is written (at least 96; 0: the join's
    // own length).
    int soundStretchFrames = 0;
    // Told of each piece that has been read to its end (or up to its `until`): its path and the
    // end of its last sample on the output's time line, or none when nothing of it could be
    // read. A piece the output's length cuts short is never told of.
    std::function<void(const QString& path, std::optional<double> end)> pieceRead;
    // Told of a picture piece whose reading stopped at an error rather than at its end; what
    // was read before it is used.
    std::function<void(const QString& path)> pieceCutShort;
    // With neither a length nor a noted one, the pictures' end is the output's: sound that goes
    // on past the last picture is cut there rather than played under a still picture. A file
    // without pictures ends with its sound.
    bool picturesEnd = false;
};

struct JoinResult {
    bool ok = false;
    QString error;
    // No picture piece could be read (and no sound alone was asked for): nothing was written.
    bool noVideo = false;
    double length = 0;
    // Pictures that went into the file, and the 48 kHz frames of each of its sound tracks.
    qint64 pictures = 0;
    qint64 soundFrames = 0;
    int soundTracks = 0;
    // The size of the pictures passed through (0 without a picture track).
    int width = 0;
    int height = 0;
};

// Joins on the calling thread. On a failure the output stays as far as its last fragment got;
// the caller decides whether to keep it.
JoinResult joinMovie(const JoinRequest& request);

// What may stop the opening and reading of a movie: `interrupted` answering true, or the
// opening taking longer than `budgetSeconds`. It must outlive the movie it is given to.
struct MovieOpening {
    std::function<bool()> interrupted;
    double budgetSeconds = 10;
    // Set while the movie is opened.
    bool opening = false;
    std::chrono::steady_clock::time_point deadline;
};

// Opens a movie through the file protocol and the MOV/MP4 demuxer only; none when it cannot be
// read or `opening` stops it, or when its tables claim more samples than it can hold (see
// `walkMovieBoxes`), which is then said in `why` (may be null).
InputContext openMovie(const QString& path, MovieOpening* opening = nullptr, QString* why = nullptr);

// The end, in seconds of the piece's own time, of the last sample of its first track of the
// kind (pictures when `video`, else sound) that can be read; none for a file that cannot be
// opened or holds no such sample.
std::optional<double> pieceDuration(const QString& path, bool video);

} // namespace media
