#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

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
    // The movie fragments (`moof`) at the top level, up to where the walk ended.
    qint64 fragments = 0;
    // The entries of the longest edit list (`elst`).
    qint64 edits = 0;
    // The demuxer walks a track's whole edit list at each seek and builds its index edit by
    // edit: an edit list longer than any honest movie's is left unread (`ignore_editlist`), so
    // that the movie plays as its samples are and a seek costs what it costs in a plain movie.
    static constexpr qint64 mostEdits = 100;
    bool editsIgnored() const { return edits > mostEdits; }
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

// A file as it stands: its place, size, and the times of its last write and of its last change
// (which no writer can set back), so a file written again, moved over or grown is another file.
struct FileIdentity {
    QString path;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;

    // The file at `path`, or the one `open` reads (its own handle's, whatever the path names by
    // now); none when it is no plain file.
    static std::optional<FileIdentity> of(const QString& path);
    static std::optional<FileIdentity> of(const QFile& open);
    // A file system keeps a write's time to a tick of up to two seconds, so a file written
    // again within the tick of its last write or change would stand as it was: what is read of
    // a file is kept only once it was last written and changed well before the reading began
    // (`readingBegan`, in ms since the epoch).
    bool settledBefore(qint64 readingBegan) const { return readingBegan - std::max(modified, changed) > settling; }
    static constexpr qint64 settling = 3000;
    bool operator==(const FileIdentity& other) const = default;
};

// What was read of the last files (64 at most), each kept by the file as it stood; safe to use
// from any thread.
template <typename Value>
class KeptByFile {
public:
    std::optional<Value> find(const FileIdentity& file)
    {
        const std::lock_guard lock(mutex_);
        for (auto at = entries_.begin(); at != entries_.end(); ++at)
            if (at->first == file) {
                entries_.splice(entries_.begin(), entries_, at);
                return entries_.front().second;
            }
        return std::nullopt;
    }
    // Kept in place of anything kept of the same path.
    void keep(const FileIdentity& file, const Value& value)
    {
        const std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const auto& entry) { return entry.first.path == file.path; });
        entries_.emplace_front(file, value);
        if (entries_.size() > kept)
            entries_.pop_back();
    }

private:
    static constexpr size_t kept = 64;
    std::mutex mutex_;
    std::list<std::pair<FileIdentity, Value>> entries_;
};

// `walkMovieBoxes` over `file`, kept for the file as it stands (of 64 files at most): the
// openings of one movie (its facts, its reader, its decoders) walk it once. A walk that gave up
// is not kept.
MovieBoxes walkMovieBoxesOnce(QFile& file, const std::function<bool()>& givingUp = {});

// The demuxer's seek over a file of `size` bytes it reads through `file` after the walk: `whence`
// as FFmpeg's I/O gives it (SEEK_SET, SEEK_CUR, SEEK_END, or its question for the size). The new
// place, or -1; a place past the end is taken only when `pastTheEnd` (as the file protocol does).
qint64 seekMovieFile(QFile& file, qint64 size, qint64 offset, int whence, bool pastTheEnd);

// How many times this process has had the demuxer read a movie's headers (each opening reads
// every fragment's header of a fragmented movie), counted by the media layer's openings.
qint64 movieOpenings();
void countMovieOpening();

} // namespace media
