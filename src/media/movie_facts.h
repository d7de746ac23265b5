#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the editor and the import need to know of a movie, read from its headers through the
// MOV/MP4 demuxer (nothing is decoded), and its first picture. Sizes come from the streams and
// are held to `largestSide` a side and `largestPixels` in all, so a damaged header cannot ask
// for a giant picture.
namespace media {

inline constexpr int largestSide = 16384;
inline constexpr qint64 largestPixels = 64LL * 1024 * 1024;

struct MovieFacts {
    // The first video stream: its stored size, the display matrix as a, b, c, d, tx, ty made
    // exact by `quarterTurn` (the identity when the file has none or one that is not a quarter
    // turn or flip, which is logged once), its nominal frame rate (0 when not known) and its codec
    // ("" when FFmpeg knows none).
    int width = 0;
    int height = 0;
    std::array<double, 6> transform{1, 0, 0, 1, 0, 0};
    double frameRate = 0;
    QString videoCodec;
    // The file's duration in seconds (0 when not known).
    double duration = 0;
    // Up to when, in seconds, the samples of its pictures and sounds run, as their own times say
    // (0 when not known). A movie's header may claim a duration its samples come nowhere near.
    double filled = 0;
    // The sound streams, in the file's order.
    int soundTracks = 0;
    // Each sound stream's length in seconds, in the file's order: its own, else the file's; 0
    // when neither says or no decoder of its format is known.
    std::vector<double> soundLengths;

    bool hasTransform() const { return transform != std::array<double, 6>{1, 0, 0, 1, 0, 0}; }
    // The size turned by the transform.
    double displayWidth() const;
    double displayHeight() const;
};

// `t` (a, b, c, d, tx, ty as in `MovieFacts::transform`) when its 2 × 2 part turns or flips by
// quarter turns: every one of a, b, c, d within a hair of -1, 0 or 1, one of them non-zero in
// each row and column. The numbers are then made exact; tx and ty are kept when they are
// within `largestSide` (else 0: whoever applies a turn places the turned picture at the origin
// anyway). None for any other matrix: a scale, a shear or another angle would make a picture
// of any size, so the picture is shown unturned.
std::optional<std::array<double, 6>> quarterTurn(const std::array<double, 6>& t);

// The facts of the movie at `path`; none with the reason (naming the file) in `error` when it
// cannot be read, holds no video stream, its video's codec is not known or its size is out of
// bounds. The facts of a file are read once while it stands as it was (its place, size, and
// times of writing and change): asked again, they come without another reading.
std::optional<MovieFacts> movieFacts(const QString& path, QString* error);

// The first picture of the movie turned upright by its display matrix and scaled down, never
// up, to at most `longest` pixels on its longer side; none when there is none.
std::optional<QImage> firstPicture(const QString& path, int longest, QString* error);

} // namespace media
