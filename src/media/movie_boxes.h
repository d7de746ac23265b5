#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <optional>

// The boxes of a QuickTime or MPEG-4 file as this layer walks them before FFmpeg's demuxer sees
// the file: where its last whole top-level box ends, and whether its sample tables claim more
// samples than the file can hold. The demuxer builds an index entry for every sample a table
// claims, so a run of a fragment (`trun`) of under a kilobyte that claims tens of millions of
// samples would take gigabytes and tens of seconds; such a file is refused instead.
namespace media {

struct MovieBoxes {
    // Bytes of the file.
    qint64 size = 0;
    // Where the last whole top-level box ends (the whole size when every box is whole). A box
    // that claims less than its own head or more than is left ends the walk where it begins.
    qint64 wholeEnd = 0;
    // Why the file's sample tables cannot be true, naming the box; none when they can.
    std::optional<QString> overclaim;
    // The walk gave up (`givingUp` answered true) before the end: it tells nothing.
    bool gaveUp = false;
};

// Walks the file's boxes from its start: the top-level ones by their heads, and every one but
// the media data (`mdat`) through, as the demuxer reads them: every list of boxes it reads, and
// in each the tables it reads wherever they stand (`stsz`, `stz2`, `stts`, `trun` with the
// defaults of `trex` and `tfhd`, and every other table it makes room for by its count), a
// compressed movie box unpacked. Each sample takes at
// least one byte of the file (its entry in a table, or its data), so the samples all the tables
// claim, and the bytes of the samples of a given size, are held against the file's size; a table
// listing its entries may list no more than its box holds. `givingUp` (may be empty) is asked
// now and then; once it answers true the walk ends. The file is read from where it is and left
// wherever the walk ends.
MovieBoxes walkMovieBoxes(QFile& file, const std::function<bool()>& givingUp = {});

// The demuxer's seek over a file of `size` bytes it reads through `file` after the walk: `whence`
// as FFmpeg's I/O gives it (SEEK_SET, SEEK_CUR, SEEK_END, or its question for the size). The new
// place, or -1; a place past the end is taken only when `pastTheEnd` (as the file protocol does).
qint64 seekMovieFile(QFile& file, qint64 size, qint64 offset, int whence, bool pastTheEnd);

} // namespace media
