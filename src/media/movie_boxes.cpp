#include "media/movie_boxes.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>

extern "C" {
#include <libavformat/avio.h>
}

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <limits>
#include <map>
#include <vector>

namespace media {

namespace {

// The most of a box read to look at its tables: far more than any honest movie box holds (an
// hour of 60 pictures a second lists 864 KB of sizes).
constexpr qint64 largestReadBox = qint64(64) << 20;
// The file after a box that is read with it, for the fields of a table that runs past its box's
// end (the demuxer reads them from whatever follows).
constexpr qint64 readPastTheBox = qint64(64) << 10;

quint64 big(const char* at, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(at[i]);
    return v;
}

constexpr quint32 fourcc(const char (&name)[5])
{
    return (quint32(quint8(name[0])) << 24) | (quint32(quint8(name[1])) << 16) |
           (quint32(quint8(name[2])) << 8) | quint32(quint8(name[3]));
}

// One table found in a box read whole: its type and its payload (after the head): `length`
// bytes of it are there, of the `declared` its head claims (more when the box is cut off by the
// end of the file, as a take cut off by a crash ends). The demuxer reads a table's fields on
// past the end of its box when the box is shorter than they are (a box held short by the one
// around it): `readable` bytes from the payload on are there to read them from, at least
// `length`.
struct Box {
    quint32 type = 0;
    const char* payload = nullptr;
    qint64 length = 0;
    qint64 declared = 0;
    qint64 readable = 0;
};

// The most a compressed movie box (`cmov`) may unpack to, all of them together: the demuxer
// unpacks each whole into memory before it reads the tables inside.
constexpr qint64 largestUnpacked = largestReadBox;

// A table that lists its entries in its own box, each of `entry` bytes after the count at
// `countAt` of its payload; `entry` 0: the count's samples are not listed, their data is in
// the file.
struct Listing {
    qint64 countAt = 0;
    quint64 entry = 0;
};

// What each table holding a count lists, as the demuxer reads it (it makes room for the count
// before it reads the entries); none for a box that holds no such count.
std::optional<Listing> listing(const Box& box)
{
    if (box.readable < 4)
        return std::nullopt;
    const quint32 version = quint8(box.payload[0]);
    const quint32 flags = quint32(big(box.payload, 4)) & 0xffffff;
    switch (box.type) {
    case fourcc("ctts"): // composition offsets: count, offset
    case fourcc("co64"): // chunk offsets of 64 bits
        return Listing{4, 8};
    case fourcc("stsc"): // first chunk, samples, description
        return Listing{4, 12};
    case fourcc("stco"): // chunk offsets
    case fourcc("stss"): // key samples
    case fourcc("stps"): // partial key samples
        return Listing{4, 4};
    case fourcc("elst"): // duration, time, rate (of 32 or 64 bits)
        return Listing{4, version == 1 ? 20u : 12u};
    case fourcc("sbgp"): // after the grouping's type (and its parameter): count, index
        return Listing{version == 1 ? 12 : 8, 8};
    case fourcc("sgpd"): // after the grouping's type (and a default length or index)
        return Listing{version >= 1 ? 12 : 8, 1};
    case fourcc("saio"): // offsets of 32 or 64 bits, after the aux type when flagged
        return Listing{4 + ((flags & 1) ? 8 : 0), version == 0 ? 4u : 8u};
    case fourcc("saiz"): { // a default size of one byte, the count, a size a sample if none
        const qint64 at = 4 + ((flags & 1) ? 8 : 0);
        if (box.readable < at + 1)
            return std::nullopt;
        return Listing{at + 1, box.payload[at] == 0 ? 1u : 0u};
    }
    case fourcc("keys"): // each key is a box of at least its head
        return Listing{4, 8};
    case fourcc("tfra"): { // track, the lengths of three fields, count; time and offset each
        if (box.readable < 12)
            return std::nullopt;
        const quint32 lengths = quint32(big(box.payload + 8, 4));
        const quint64 entry = (version == 1 ? 16 : 8) + ((lengths >> 4) & 3) + 1 +
                              ((lengths >> 2) & 3) + 1 + (lengths & 3) + 1;
        return Listing{12, entry};
    }
    default:
        return std::nullopt;
    }
}

// Whether a byte may begin the name of a table: most bytes of a sample description's entry cannot,
// so the look at each place of one is mostly one test.
constexpr std::array<bool, 256> beginsATableName()
{
    std::array<bool, 256> begins{};
    for (const char c : {'c', 'e', 'k', 's', 't'})
        begins[quint8(c)] = true;
    return begins;
}
constexpr std::array<bool, 256> beginsName = beginsATableName();

bool readsTable(quint32 type)
{
    switch (type) {
    case fourcc("stsz"):
    case fourcc("stz2"):
    case fourcc("stts"):
    case fourcc("trex"):
    case fourcc("tfhd"):
    case fourcc("trun"):
    case fourcc("cmov"):
    case fourcc("ctts"):
    case fourcc("co64"):
    case fourcc("stsc"):
    case fourcc("stco"):
    case fourcc("stss"):
    case fourcc("stps"):
    case fourcc("elst"):
    case fourcc("sbgp"):
    case fourcc("sgpd"):
    case fourcc("saio"):
    case fourcc("saiz"):
    case fourcc("keys"):
    case fourcc("tfra"):
        return true;
    default:
        return false;
    }
}

// Boxes the demuxer reads as a list of boxes, whatever box holds them.
bool holdsBoxes(quint32 type)
{
    switch (type) {
    case fourcc("moov"):
    case fourcc("trak"):
    case fourcc("mdia"):
    case fourcc("minf"):
    case fourcc("stbl"):
    case fourcc("dinf"):
    case fourcc("edts"):
    case fourcc("mvex"):
    case fourcc("moof"):
    case fourcc("traf"):
    case fourcc("tref"):
    case fourcc("udta"):
    case fourcc("ilst"):
    case fourcc("sinf"):
    case fourcc("schi"):
    case fourcc("mfra"):
    case fourcc("wave"):
        return true;
    default:
        return false;
    }
}

// How deep the walk follows boxes in boxes: deeper than the demuxer reads.
constexpr int deepestBox = 16;

// What the tables of the file claim, as they are read. The demuxer reads a box by its type in
// whatever list of boxes holds it: a fragment inside a track or its user data, a table at the
// top level, so the walk reads every list of boxes the demuxer reads and each table in it,
// wherever it stands. A sample description's entries hold their own fields before their list of
// boxes, laid out by the kind of each entry: in them a table is looked for at every place where
// its head could stand.
class Tables final {
public:
    explicit Tables(qint64 fileSize) : fileSize_(fileSize) {}

    const std::optional<QString>& overclaim() const { return overclaim_; }
    quint64 edits() const { return edits_; }

    // Every table in a top-level box: `length` bytes of it there from its head, of the
    // `declared` its head claims, and `readable` bytes there from its head on (the file after it
    // too, for a table that runs past its box's end).
    void top(const char* bytes, qint64 length, qint64 readable, qint64 declared)
    {
        walk(bytes, length, readable, declared, 0);
    }

private:
    void refuse(const QString& why)
    {
        if (!overclaim_)
            overclaim_ = why;
    }

    // The boxes of a list: `length` bytes of it there (`readable` from its start on), of the
    // `declared` the box around it claims. A box is held to what is left of the box around it;
    // one of size 0 runs to its end.
    void walk(const char* bytes, qint64 length, qint64 readable, qint64 declared, int depth)
    {
        if (depth > deepestBox)
            return;
        for (qint64 at = 0; declared - at >= 8 && length - at >= 8 && !overclaim_;) {
            quint64 claimed = big(bytes + at, 4);
            const quint32 type = quint32(big(bytes + at + 4, 4));
            qint64 head = 8;
            if (claimed == 1) {
                if (length - at < 16)
                    return;
                claimed = big(bytes + at + 8, 8);
                head = 16;
            } else if (claimed == 0) {
                claimed = quint64(declared - at);
            }
            if (claimed < quint64(head))
                return;
            const qint64 boxDeclared = qint64(std::min<quint64>(claimed, quint64(declared - at)));
            const qint64 there = std::min(boxDeclared, length - at);
            box(Box{type, bytes + at + head, std::max<qint64>(0, there - head), boxDeclared - head,
                    std::max<qint64>(0, readable - at - head)},
                depth);
            at += boxDeclared;
        }
    }

    void box(const Box& box, int depth)
    {
        if (box.type == fourcc("trak")) {
            numbered_.push_back(std::nullopt);
        } else if (box.type == fourcc("tkhd")) {
            number(box);
        } else if (box.type == fourcc("moof")) {
            // The demuxer files fragments by the numbers of the tracks read before them: with a
            // track unnumbered it keeps an error code as the index of the current fragment and
            // then walks some billion places of its index at every run.
            for (const std::optional<quint64>& id : numbered_) {
                if (!id) {
                    refuse(QStringLiteral("its fragments (moof) follow a track without a track number (tkhd)"));
                    return;
                }
                if (*id >= largestTrackNumber) {
                    refuse(QStringLiteral("its fragments (moof) follow a track numbered %1 (tkhd), past the "
                                          "largest number a track can have, %2")
                               .arg(*id)
                               .arg(largestTrackNumber - 1));
                    return;
                }
            }
        }
        if (holdsBoxes(box.type)) {
            walk(box.payload, box.length, box.readable, box.declared, depth + 1);
        } else if (box.type == fourcc("meta")) {
            // The demuxer reads a meta box's list from its handler (`hdlr`) on, looking for it
            // four bytes at a time (the list follows a version and flags, or not).
            for (qint64 at = 4; at + 4 <= box.length; at += 4)
                if (big(box.payload + at, 4) == fourcc("hdlr")) {
                    walk(box.payload + at - 4, box.length - (at - 4), box.readable - (at - 4),
                         box.declared - (at - 4), depth + 1);
                    return;
                }
        } else if (box.type == fourcc("stsd")) {
            descriptions(box);
        } else if (box.type == fourcc("cmov")) {
            compressed(box, depth);
        } else {
            table(box);
        }
    }

    // A track header numbers the last track begun, wherever it stands; the demuxer keeps the
    // number as a signed one, so a number from 2^31 on is no number.
    void number(const Box& tkhd)
    {
        if (numbered_.empty())
            return;
        const qint64 at = tkhd.readable >= 1 && tkhd.payload[0] == 1 ? 20 : 12;
        numbered_.back() = tkhd.readable >= at + 4 ? big(tkhd.payload + at, 4) : 0;
    }

    // A sample description: version and flags, the count, then each entry (size, format, its
    // fields, then its list of boxes).
    // The demuxer reads as many entries as the count says, each as long as it claims, on past
    // the end of a description held short by the box around it.
    void descriptions(const Box& stsd)
    {
        if (stsd.readable < 8)
            return;
        const quint64 entries = big(stsd.payload + 4, 4);
        quint64 entry = 0;
        for (qint64 at = 8; entry < entries && stsd.readable - at >= 8 && !overclaim_; ++entry) {
            const qint64 size = qint64(big(stsd.payload + at, 4));
            if (size < 8)
                return;
            const qint64 there = std::min(size, stsd.readable - at);
            scan(stsd.payload + at, there, size);
            at += size;
        }
    }

    // Every table in the `length` bytes of an entry there, of the `declared` it claims, looked for
    // at every place after the entry's head.
    void scan(const char* bytes, qint64 length, qint64 declared)
    {
        for (qint64 at = 12; at + 4 <= length && !overclaim_; ++at) {
            if (!beginsName[quint8(bytes[at])])
                continue;
            const quint32 type = quint32(big(bytes + at, 4));
            if (!readsTable(type))
                continue;
            const qint64 begin = at - 4;
            const qint64 room = declared - begin;
            quint64 claimed = big(bytes + begin, 4);
            qint64 head = 8;
            if (claimed == 1) {
                if (at + 12 > length)
                    continue;
                claimed = big(bytes + at + 4, 8);
                head = 16;
            } else if (claimed == 0) {
                claimed = quint64(room);
            }
            if (claimed < quint64(head))
                continue;
            const qint64 boxDeclared = qint64(std::min<quint64>(claimed, quint64(room)));
            const qint64 there = std::min(boxDeclared, length - begin);
            if (there < head)
                continue;
            box(Box{type, bytes + begin + head, there - head, boxDeclared - head, length - begin - head},
                deepestBox);
        }
    }

    // Samples claimed by one more table; false (and refused) once they are more than the file's
    // bytes.
    bool count(quint64 samples, const char* table)
    {
        claimed_ += samples;
        if (claimed_ <= quint64(fileSize_))
            return true;
        refuse(QStringLiteral(
                   "its tables claim %1 samples (the last in its %2 box) in a file of %3 bytes")
                   .arg(claimed_)
                   .arg(QLatin1String(table))
                   .arg(fileSize_));
        return false;
    }

    void table(const Box& box)
    {
        switch (box.type) {
        case fourcc("stsz"):
        case fourcc("stz2"):
        case fourcc("stts"):
            sampleTable(box);
            return;
        case fourcc("trex"):
            // trex: version and flags, track, description, duration, size, flags.
            if (box.readable >= 20)
                defaultSizes_[quint32(big(box.payload + 4, 4))] = quint32(big(box.payload + 16, 4));
            return;
        case fourcc("tfhd"):
            // The demuxer refuses a fragment of track 0, and with it the whole movie.
            if (box.readable >= 8 && big(box.payload + 4, 4) == 0) {
                refuse(QStringLiteral("a track fragment's header (tfhd) names track 0, a number no track has"));
                return;
            }
            // The runs after a track fragment's header take its defaults, as the demuxer's do.
            if (box.readable >= 8)
                fragmentSize_ = fragmentDefaultSize(box);
            return;
        case fourcc("trun"):
            run(box, fragmentSize_);
            return;
        default:
            listed(box);
        }
    }

    void sampleTable(const Box& box)
    {
        if (box.type == fourcc("stsz") && box.readable >= 12) {
            const quint64 size = big(box.payload + 4, 4);
            const quint64 samples = big(box.payload + 8, 4);
            if (size == 0 && samples * 4 > quint64(std::max<qint64>(0, box.declared - 12)))
                refuse(QStringLiteral("its sample sizes (stsz) list %1 samples in %2 bytes")
                           .arg(samples)
                           .arg(box.declared));
            else if (size > 0 && samples * size > quint64(fileSize_))
                refuse(QStringLiteral("its sample sizes (stsz) claim %1 samples of %2 bytes in a "
                                      "file of %3 bytes")
                           .arg(samples)
                           .arg(size)
                           .arg(fileSize_));
            else
                count(samples, "stsz");
        } else if (box.type == fourcc("stz2") && box.readable >= 12) {
            const quint64 bits = quint8(box.payload[7]);
            const quint64 samples = big(box.payload + 8, 4);
            if ((samples * bits + 7) / 8 > quint64(std::max<qint64>(0, box.declared - 12)))
                refuse(QStringLiteral("its sample sizes (stz2) list %1 samples in %2 bytes")
                           .arg(samples)
                           .arg(box.declared));
            else
                count(samples, "stz2");
        } else if (box.type == fourcc("stts") && box.readable >= 8) {
            const quint64 entries = big(box.payload + 4, 4);
            if (entries * 8 > quint64(std::max<qint64>(0, box.declared - 8))) {
                refuse(QStringLiteral("its sample times (stts) list %1 entries in %2 bytes")
                           .arg(entries)
                           .arg(box.declared));
                return;
            }
            // The times describe the samples the sizes list: they are held to the file alone.
            // Of a box cut off, the entries there are read.
            const quint64 there = std::min(entries, quint64(box.readable - 8) / 8);
            quint64 samples = 0;
            for (quint64 i = 0; i < there; ++i)
                samples += big(box.payload + 8 + i * 8, 4);
            if (samples > quint64(fileSize_))
                refuse(
                    QStringLiteral("its sample times (stts) claim %1 samples in a file of %2 bytes")
                        .arg(samples)
                        .arg(fileSize_));
        }
    }

    // Any other table with a count: its entries fit its box, or (entries not listed) are
    // samples in the file. The entries of a box cut off by the end of the file are not all
    // there: with every other table they are held to the file's bytes.
    void listed(const Box& box)
    {
        const std::optional<Listing> layout = listing(box);
        if (!layout || box.readable < layout->countAt + 4)
            return;
        const quint64 entries = big(box.payload + layout->countAt, 4);
        const char table[5] = {char(box.type >> 24), char(box.type >> 16), char(box.type >> 8),
                               char(box.type), 0};
        if (layout->entry == 0) {
            if (entries > quint64(fileSize_))
                refuse(QStringLiteral("its %1 box claims %2 samples in a file of %3 bytes")
                           .arg(QLatin1String(table))
                           .arg(entries)
                           .arg(fileSize_));
            return;
        }
        if (entries * layout->entry > quint64(std::max<qint64>(0, box.declared - layout->countAt - 4))) {
            refuse(QStringLiteral("its %1 box lists %2 entries in %3 bytes")
                       .arg(QLatin1String(table))
                       .arg(entries)
                       .arg(box.declared));
            return;
        }
        if (box.length < box.declared)
            count(entries, table);
        if (box.type == fourcc("elst"))
            edits_ = std::max(edits_, entries);
    }

    // A compressed movie box: a `dcom` naming zlib, then `cmvd` with the size unpacked and the
    // packed bytes. The demuxer unpacks it whole and reads the movie inside, tables and all.
    void compressed(const Box& cmov, int depth)
    {
        if (cmov.length < 24 || big(cmov.payload + 4, 4) != fourcc("dcom") ||
            big(cmov.payload + 8, 4) != fourcc("zlib") ||
            big(cmov.payload + 16, 4) != fourcc("cmvd"))
            return;
        const qint64 size = qint64(big(cmov.payload + 20, 4));
        if (unpacked_ + size > largestUnpacked) {
            refuse(QStringLiteral("its compressed movie box (cmov) unpacks to %1 bytes").arg(size));
            return;
        }
        unpacked_ += size;
        // qUncompress takes the size unpacked as the four bytes before the packed ones.
        const QByteArray movie = qUncompress(
            reinterpret_cast<const uchar*>(cmov.payload + 20), qsizetype(cmov.length - 20));
        // The demuxer reads what it unpacks as a movie box.
        if (!movie.isEmpty())
            walk(movie.constData(), movie.size(), movie.size(), movie.size(), depth + 1);
    }

    // The size of the samples of a track fragment whose header (`tfhd`) gives one, else of its
    // track's defaults (`trex`); none when neither does.
    std::optional<quint32> fragmentDefaultSize(const Box& tfhd)
    {
        const quint32 flags = quint32(big(tfhd.payload, 4)) & 0xffffff;
        const quint32 trackId = quint32(big(tfhd.payload + 4, 4));
        qint64 at = 8 + ((flags & 0x1) ? 8 : 0) + ((flags & 0x2) ? 4 : 0) + ((flags & 0x8) ? 4 : 0);
        if ((flags & 0x10) && tfhd.readable >= at + 4)
            return quint32(big(tfhd.payload + at, 4));
        if (const auto found = defaultSizes_.find(trackId); found != defaultSizes_.end())
            return found->second;
        return std::nullopt;
    }

    void run(const Box& trun, std::optional<quint32> defaultSize)
    {
        if (trun.readable < 8)
            return;
        const quint32 flags = quint32(big(trun.payload, 4)) & 0xffffff;
        const quint64 samples = big(trun.payload + 4, 4);
        const qint64 head = 8 + ((flags & 0x1) ? 4 : 0) + ((flags & 0x4) ? 4 : 0);
        const quint64 entry = 4 * quint64(std::popcount(flags & 0xf00));
        // A run cut off by the end of the file (a take a crash ended) is held to the room its
        // head claims, and with every other table to the file's bytes.
        if (entry > 0 && samples * entry > quint64(std::max<qint64>(0, trun.declared - head))) {
            refuse(QStringLiteral("a fragment's run (trun) lists %1 samples in %2 bytes")
                       .arg(samples)
                       .arg(trun.declared));
            return;
        }
        if (!(flags & 0x200)) {
            // Every sample of the run has the default size: their bytes are in the file.
            const quint64 size = std::max<quint64>(1, defaultSize.value_or(0));
            if (samples * size > quint64(fileSize_)) {
                refuse(QStringLiteral("a fragment's run (trun) claims %1 samples of %2 bytes in a "
                                      "file of %3 bytes")
                           .arg(samples)
                           .arg(defaultSize.value_or(0))
                           .arg(fileSize_));
                return;
            }
        }
        count(samples, "trun");
    }

    qint64 fileSize_;
    quint64 claimed_ = 0;
    qint64 unpacked_ = 0;
    quint64 edits_ = 0;
    std::map<quint32, quint32> defaultSizes_;
    // Whether each track read so far has a usable number.
    // The number of each track begun, once its header gives one.
    std::vector<std::optional<quint64>> numbered_;
    static constexpr quint64 largestTrackNumber = quint64(1) << 31;
    std::optional<quint32> fragmentSize_;
    std::optional<QString> overclaim_;
};

} // namespace

namespace {

// The file read forward through a window of its bytes: a run of small boxes (a movie of many
// fragments) is read in a few large reads rather than two small ones a box.
class Window final {
public:
    explicit Window(QFile& file) : file_(file) {}

    // `length` bytes from `at` (fewer at the end of the file); null when they cannot be read.
    const char* bytes(qint64 at, qint64 length, qint64* got)
    {
        const qint64 end = from_ + qint64(data_.size());
        // A window that holds the end of the file holds all there is after its start.
        if (at < from_ || at > end || (at + length > end && !toTheEnd_)) {
            if (!file_.seek(at))
                return nullptr;
            const qint64 wanted = std::max<qint64>(length, windowBytes);
            data_ = file_.read(wanted);
            from_ = at;
            toTheEnd_ = qint64(data_.size()) < wanted && file_.atEnd();
        }
        *got = std::min<qint64>(length, from_ + data_.size() - at);
        return data_.constData() + (at - from_);
    }

private:
    static constexpr qint64 windowBytes = qint64(1) << 20;
    QFile& file_;
    QByteArray data_;
    qint64 from_ = 0;
    bool toTheEnd_ = false;
};

} // namespace

MovieBoxes walkMovieBoxes(QFile& file, const std::function<bool()>& givingUp)
{
    MovieBoxes result;
    result.size = file.size();
    Tables tables(result.size);
    Window window(file);
    const qint64 size = result.size;
    qint64 at = 0;
    for (qint64 boxes = 0; size - at >= 8; ++boxes) {
        // A file of countless small boxes is walked only while the reading goes on.
        if (boxes % 4096 == 4095 && givingUp && givingUp()) {
            result.gaveUp = true;
            break;
        }
        qint64 got = 0;
        const char* head = window.bytes(at, 16, &got);
        if (!head || got < 8)
            break;
        quint64 length = big(head, 4);
        const quint32 type = quint32(big(head + 4, 4));
        qint64 headLength = 8;
        if (length == 0) {
            length = quint64(size - at);
        } else if (length == 1) {
            if (got < 16)
                break;
            length = big(head + 8, 8);
            headLength = 16;
        }
        if (length < quint64(headLength))
            break;
        if (type == fourcc("moof"))
            ++result.fragments;
        // The tables of every box but the media data are read (the demuxer reads a table by
        // its type wherever it stands), even of a box cut off: the demuxer reads what there is.
        if (type != fourcc("mdat") && !tables.overclaim()) {
            const qint64 there = std::min<qint64>(
                qint64(std::min<quint64>(length, quint64(size - at))), largestReadBox);
            qint64 read = 0;
            if (const char* bytes = window.bytes(at, there + readPastTheBox, &read))
                tables.top(bytes, std::min(read, there), read,
                           qint64(std::min<quint64>(length, quint64(std::numeric_limits<qint64>::max()))));
        }
        if (length > quint64(size - at))
            break;
        at += qint64(length);
    }
    result.wholeEnd = at;
    // A walk that ends inside a box still has read the tables of the boxes before it.
    result.overclaim = tables.overclaim();
    result.edits = qint64(tables.edits());
    return result;
}

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return FileIdentity{info.absoluteFilePath(), info.size(),
                        info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(),
                        info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch()};
}

std::optional<FileIdentity> FileIdentity::of(const QFile& open)
{
    const QDateTime modified = open.fileTime(QFileDevice::FileModificationTime);
    const QDateTime changed = open.fileTime(QFileDevice::FileMetadataChangeTime);
    if (!open.isOpen() || !modified.isValid() || !changed.isValid())
        return std::nullopt;
    return FileIdentity{QFileInfo(open.fileName()).absoluteFilePath(), open.size(),
                        modified.toMSecsSinceEpoch(), changed.toMSecsSinceEpoch()};
}

namespace {

std::atomic<qint64> openings{0};

} // namespace

MovieBoxes walkMovieBoxesOnce(QFile& file, const std::function<bool()>& givingUp)
{
    static KeptByFile<MovieBoxes> cache;
    const qint64 began = QDateTime::currentMSecsSinceEpoch();
    const std::optional<FileIdentity> identity = FileIdentity::of(file);
    if (identity)
        if (std::optional<MovieBoxes> known = cache.find(*identity))
            return *known;
    MovieBoxes boxes = walkMovieBoxes(file, givingUp);
    if (identity && !boxes.gaveUp && identity->settledBefore(began) && FileIdentity::of(file) == identity)
        cache.keep(*identity, boxes);
    return boxes;
}

qint64 movieOpenings()
{
    return openings.load(std::memory_order_relaxed);
}

void countMovieOpening()
{
    openings.fetch_add(1, std::memory_order_relaxed);
}

qint64 seekMovieFile(QFile& file, qint64 size, qint64 offset, int whence, bool pastTheEnd)
{
    if (whence & AVSEEK_SIZE)
        return size;
    whence &= ~AVSEEK_FORCE;
    const qint64 base = whence == SEEK_CUR ? file.pos() : whence == SEEK_END ? size : 0;
    const qint64 target = base + offset;
    if (target < 0 || (target > size && !pastTheEnd) || !file.seek(target))
        return -1;
    return target;
}

} // namespace media
