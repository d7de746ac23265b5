#include "media/movie_boxes.h"

#include <QByteArray>

#include <algorithm>
#include <bit>
#include <limits>
#include <map>

namespace media {

namespace {

// The most of a movie box or a fragment's box read to look at its tables: far more than any
// honest one holds (an hour of 60 pictures a second lists 864 KB of sizes).
constexpr qint64 largestReadBox = qint64(64) << 20;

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

// One box inside a box read whole: its type and its payload (after the head): `length` bytes of
// it are there, of the `declared` its head claims (more when the box is cut off by the end of
// the file, as a take cut off by a crash ends).
struct Box {
    quint32 type = 0;
    const char* payload = nullptr;
    qint64 length = 0;
    qint64 declared = 0;
};

// Calls `take` with each box of [data, data + size) (a box of size 0 runs to the end). A box
// that claims more than is left is taken with what there is of it, as the demuxer reads it, and
// ends the list.
template <typename Take> void eachBox(const char* data, qint64 size, Take&& take)
{
    qint64 at = 0;
    while (size - at >= 8) {
        quint64 length = big(data + at, 4);
        const quint32 type = quint32(big(data + at + 4, 4));
        qint64 head = 8;
        if (length == 1) {
            if (size - at < 16)
                return;
            length = big(data + at + 8, 8);
            head = 16;
        } else if (length == 0) {
            length = quint64(size - at);
        }
        if (length < quint64(head))
            return;
        const qint64 there = qint64(std::min<quint64>(length, quint64(size - at)));
        const qint64 declared =
            qint64(std::min<quint64>(length, quint64(std::numeric_limits<qint64>::max()))) - head;
        take(Box{type, data + at + head, there - head, std::max(declared, there - head)});
        if (quint64(there) < length)
            return;
        at += qint64(length);
    }
}

// What the tables of the file claim, as they are read.
class Tables final {
public:
    explicit Tables(qint64 fileSize) : fileSize_(fileSize) {}

    const std::optional<QString>& overclaim() const { return overclaim_; }

    void movie(const Box& moov)
    {
        eachBox(moov.payload, moov.length, [&](const Box& box) {
            if (box.type == fourcc("trak"))
                track(box);
            else if (box.type == fourcc("mvex"))
                eachBox(box.payload, box.length, [&](const Box& inner) {
                    // trex: version and flags, track, description, duration, size, flags.
                    if (inner.type == fourcc("trex") && inner.length >= 20)
                        defaultSizes_[quint32(big(inner.payload + 4, 4))] =
                            quint32(big(inner.payload + 16, 4));
                });
        });
    }

    void fragment(const Box& moof)
    {
        eachBox(moof.payload, moof.length, [&](const Box& traf) {
            if (traf.type != fourcc("traf"))
                return;
            std::optional<quint32> size;
            eachBox(traf.payload, traf.length, [&](const Box& box) {
                if (box.type == fourcc("tfhd") && box.length >= 8)
                    size = fragmentDefaultSize(box);
                else if (box.type == fourcc("trun"))
                    run(box, size);
            });
        });
    }

private:
    void refuse(const QString& why)
    {
        if (!overclaim_)
            overclaim_ = why;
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

    void track(const Box& trak)
    {
        eachBox(trak.payload, trak.length, [&](const Box& mdia) {
            if (mdia.type != fourcc("mdia"))
                return;
            eachBox(mdia.payload, mdia.length, [&](const Box& minf) {
                if (minf.type != fourcc("minf"))
                    return;
                eachBox(minf.payload, minf.length, [&](const Box& stbl) {
                    if (stbl.type == fourcc("stbl"))
                        eachBox(stbl.payload, stbl.length, [&](const Box& box) { table(box); });
                });
            });
        });
    }

    void table(const Box& box)
    {
        if (box.type == fourcc("stsz") && box.length >= 12) {
            const quint64 size = big(box.payload + 4, 4);
            const quint64 samples = big(box.payload + 8, 4);
            if (size == 0 && samples * 4 > quint64(box.declared - 12))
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
        } else if (box.type == fourcc("stz2") && box.length >= 12) {
            const quint64 bits = quint8(box.payload[7]);
            const quint64 samples = big(box.payload + 8, 4);
            if ((samples * bits + 7) / 8 > quint64(box.declared - 12))
                refuse(QStringLiteral("its sample sizes (stz2) list %1 samples in %2 bytes")
                           .arg(samples)
                           .arg(box.declared));
            else
                count(samples, "stz2");
        } else if (box.type == fourcc("stts") && box.length >= 8) {
            const quint64 entries = big(box.payload + 4, 4);
            if (entries * 8 > quint64(box.declared - 8)) {
                refuse(QStringLiteral("its sample times (stts) list %1 entries in %2 bytes")
                           .arg(entries)
                           .arg(box.declared));
                return;
            }
            // The times describe the samples the sizes list: they are held to the file alone.
            // Of a box cut off, the entries there are read.
            const quint64 there = std::min(entries, quint64(box.length - 8) / 8);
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

    // The size of the samples of a track fragment whose header (`tfhd`) gives one, else of its
    // track's defaults (`trex`); none when neither does.
    std::optional<quint32> fragmentDefaultSize(const Box& tfhd)
    {
        const quint32 flags = quint32(big(tfhd.payload, 4)) & 0xffffff;
        const quint32 trackId = quint32(big(tfhd.payload + 4, 4));
        qint64 at = 8 + ((flags & 0x1) ? 8 : 0) + ((flags & 0x2) ? 4 : 0) + ((flags & 0x8) ? 4 : 0);
        if ((flags & 0x10) && tfhd.length >= at + 4)
            return quint32(big(tfhd.payload + at, 4));
        if (const auto found = defaultSizes_.find(trackId); found != defaultSizes_.end())
            return found->second;
        return std::nullopt;
    }

    void run(const Box& trun, std::optional<quint32> defaultSize)
    {
        if (trun.length < 8)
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
    std::map<quint32, quint32> defaultSizes_;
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
        if (at < from_ || at + length > from_ + qint64(data_.size())) {
            if (!file_.seek(at))
                return nullptr;
            data_ = file_.read(std::max<qint64>(length, windowBytes));
            from_ = at;
        }
        *got = std::min<qint64>(length, from_ + data_.size() - at);
        return data_.constData() + (at - from_);
    }

private:
    static constexpr qint64 windowBytes = qint64(1) << 20;
    QFile& file_;
    QByteArray data_;
    qint64 from_ = 0;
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
        // The tables of a movie or fragment box are read even when the box is cut off: the
        // demuxer reads what there is of it.
        if ((type == fourcc("moov") || type == fourcc("moof")) && !tables.overclaim()) {
            const qint64 there = std::min<qint64>(
                qint64(std::min<quint64>(length, quint64(size - at))) - headLength, largestReadBox);
            qint64 read = 0;
            const char* payload = there > 0 ? window.bytes(at + headLength, there, &read) : nullptr;
            if (payload) {
                const Box box{type, payload, read,
                              std::max<qint64>(read, qint64(std::min<quint64>(
                                                         length, quint64(std::numeric_limits<qint64>::max()))) -
                                                         headLength)};
                if (type == fourcc("moov"))
                    tables.movie(box);
                else
                    tables.fragment(box);
            }
        }
        if (length > quint64(size - at))
            break;
        at += qint64(length);
    }
    result.wholeEnd = at;
    // A walk that ends inside a box still has read the tables of the boxes before it.
    result.overclaim = tables.overclaim();
    return result;
}

} // namespace media
