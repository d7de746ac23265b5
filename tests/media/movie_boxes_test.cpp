#include "media/movie_boxes.h"
#include "media/movie_facts.h"
#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "media/track_decoder.h"
#include "test_media.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

extern "C" {
#include <libavformat/avformat.h>
}

#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

quint32 big32(const QByteArray& bytes, qint64 at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

void putBig32(QByteArray& bytes, qint64 at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(quint8(value >> (24 - 8 * i)));
}

// Where each box of `type` begins in the movie's bytes (its head), looking into the movie, its
// tracks' sample tables and the fragments.
std::vector<qint64> boxesOf(const QByteArray& bytes, const char* type)
{
    std::vector<qint64> found;
    const std::function<void(qint64, qint64)> walk = [&](qint64 from, qint64 to) {
        for (qint64 at = from; to - at >= 8;) {
            const qint64 length = big32(bytes, at);
            if (length < 8 || length > to - at)
                return;
            const QByteArray name = bytes.mid(at + 4, 4);
            if (name == type)
                found.push_back(at);
            for (const char* container :
                 {"moov", "trak", "mdia", "minf", "stbl", "moof", "traf", "mvex", "edts"})
                if (name == container)
                    walk(at + 8, at + length);
            at += length;
        }
    };
    walk(0, bytes.size());
    return found;
}

// A box of `type` around `payload`.
QByteArray box(const char* type, const QByteArray& payload)
{
    QByteArray made(8, '\0');
    putBig32(made, 0, quint32(payload.size() + 8));
    made.replace(4, 4, type);
    return made + payload;
}

// The bytes with `inner` put at `at`, each box whose head is at one of `around` grown to hold it.
QByteArray inserted(QByteArray bytes, qint64 at, const QByteArray& inner,
                    const std::vector<qint64>& around)
{
    for (const qint64 head : around)
        putBig32(bytes, head, big32(bytes, head) + quint32(inner.size()));
    bytes.insert(at, inner);
    return bytes;
}

qint64 endOf(const QByteArray& bytes, qint64 head)
{
    return head + big32(bytes, head);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Every way this layer opens a movie refuses it, naming the table at fault.
void expectRefused(const QString& path, const char* table)
{
    SCOPED_TRACE(path.toStdString());
    QString why;
    EXPECT_FALSE(media::movieFacts(path, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("cannot be used"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String(table))) << why.toStdString();
    media::MovieReader reader(path);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.error().contains(QLatin1String(table))) << reader.error().toStdString();
    EXPECT_FALSE(media::TrackDecoder(path, AVMEDIA_TYPE_VIDEO).isOpen());
    EXPECT_FALSE(media::openMovie(path));
}

class MovieBoxesTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
};

// A small fragmented movie as the recorder writes one, with one fragment's run claiming tens of
// millions of samples, is refused before the demuxer indexes them, whichever run it is and
// whether the run lists its samples or gives them all the default size.
TEST_F(MovieBoxesTest, AFragmentRunClaimingMoreSamplesThanTheFileHoldsIsRefused)
{
    const QString honest = path("honest.mov");
    ASSERT_EQ(test_media::writeCodedMovie(honest, 45, 30, {32, 32}), QString());
    const QByteArray bytes = readAll(honest);
    const std::vector<qint64> runs = boxesOf(bytes, "trun");
    ASSERT_GE(runs.size(), 2u);
    {
        QFile file(honest);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const media::MovieBoxes boxes = media::walkMovieBoxes(file);
        EXPECT_EQ(boxes.wholeEnd, bytes.size());
        EXPECT_FALSE(boxes.overclaim) << boxes.overclaim->toStdString();
    }
    ASSERT_TRUE(media::movieFacts(honest, nullptr));

    const std::vector<qint64> fragments = boxesOf(bytes, "traf");
    ASSERT_EQ(fragments.size(), runs.size());
    int made = 0;
    for (const qint64 run : {runs.front(), runs.back()})
        for (const quint32 count : {10'000'000u, 50'000'000u, 84'000'000u, 0xffffffffu})
            for (const bool listed : {true, false})
                for (const bool cutOff : {false, true}) {
                    QByteArray patched = bytes;
                    // The track fragment of the last run claims more than the file holds: the
                    // demuxer reads what there is of it, runs and all.
                    if (cutOff && run == runs.back())
                        putBig32(patched, fragments.back(), 0x04000000);
                    // trun: size, type, version and flags, sample count.
                    putBig32(patched, run + 12, count);
                    if (!listed) // only the data offset: every sample of the default size
                        putBig32(patched, run + 8, 0x000001);
                    const QString name = path(QStringLiteral("claiming-%1.mov").arg(made++));
                    ASSERT_TRUE(writeAll(name, patched));
                    expectRefused(name, "trun");
                }
}

// What was read of a movie is kept for the file as it stands, so a movie written over in place
// with the same size, and its time set back, is read again: the claiming run is refused.
TEST_F(MovieBoxesTest, AMovieWrittenOverInPlaceIsWalkedAgain)
{
    const QString movie = path("honest.mov");
    ASSERT_EQ(test_media::writeCodedMovie(movie, 45, 30, {32, 32}), QString());
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const std::optional<media::FileIdentity> file = media::FileIdentity::of(movie);
        return file && file->settledBefore(QDateTime::currentMSecsSinceEpoch());
    }, std::chrono::milliseconds(media::FileIdentity::settling * 4)));
    const QDateTime written = QFileInfo(movie).fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(media::movieFacts(movie, nullptr));
    ASSERT_TRUE(media::MovieReader(movie).isOpen());
    ASSERT_TRUE(media::TrackDecoder(movie, AVMEDIA_TYPE_VIDEO).isOpen());

    QByteArray patched = readAll(movie);
    const std::vector<qint64> runs = boxesOf(patched, "trun");
    ASSERT_FALSE(runs.empty());
    putBig32(patched, runs.front() + 12, 50'000'000u);
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(patched), patched.size());
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(movie).size(), patched.size());
    ASSERT_EQ(QFileInfo(movie).fileTime(QFileDevice::FileModificationTime), written);
    expectRefused(movie, "trun");
}

// A plain movie whose sample sizes give every sample one size, or whose sample times, claim
// tens of millions of samples is refused the same way.
TEST_F(MovieBoxesTest, SampleTablesClaimingMoreSamplesThanTheFileHoldsAreRefused)
{
    const QString honest = path("plain.mov");
    ASSERT_EQ(test_media::writeResizedMovie(honest, {32, 32}, {{{32, 32}, 20}}), QString());
    const QByteArray bytes = readAll(honest);
    const std::vector<qint64> sizes = boxesOf(bytes, "stsz");
    const std::vector<qint64> times = boxesOf(bytes, "stts");
    ASSERT_EQ(sizes.size(), 1u);
    ASSERT_EQ(times.size(), 1u);
    ASSERT_TRUE(media::movieFacts(honest, nullptr));

    QByteArray oneSize = bytes;
    // stsz: size, type, version and flags, the one size, the count.
    putBig32(oneSize, sizes[0] + 12, 16);
    putBig32(oneSize, sizes[0] + 16, 60'000'000);
    ASSERT_TRUE(writeAll(path("sizes.mov"), oneSize));
    expectRefused(path("sizes.mov"), "stsz");

    QByteArray listed = bytes;
    putBig32(listed, sizes[0] + 16, 60'000'000);
    ASSERT_TRUE(writeAll(path("listed.mov"), listed));
    expectRefused(path("listed.mov"), "stsz");

    QByteArray timed = bytes;
    // stts: size, type, version and flags, entries, then the first entry's count.
    ASSERT_GE(big32(bytes, times[0] + 12), 1u);
    putBig32(timed, times[0] + 16, 60'000'000);
    ASSERT_TRUE(writeAll(path("times.mov"), timed));
    expectRefused(path("times.mov"), "stts");
}

// The demuxer reads a table by its type wherever it stands, not only where it belongs: a
// fragment inside the movie's track or its user data, a run at the top level after the last
// fragment, a table among the extensions of a sample description, a movie packed in a
// compressed movie box. A table claiming more than the file holds is refused there too.
TEST_F(MovieBoxesTest, ATableClaimingTooMuchIsRefusedWhereverItStands)
{
    const QString honest = path("honest.mov");
    ASSERT_EQ(test_media::writeCodedMovie(honest, 45, 30, {32, 32}), QString());
    const QByteArray bytes = readAll(honest);
    const std::vector<qint64> movies = boxesOf(bytes, "moov");
    const std::vector<qint64> tracks = boxesOf(bytes, "trak");
    const std::vector<qint64> fragments = boxesOf(bytes, "moof");
    const std::vector<qint64> runs = boxesOf(bytes, "trun");
    const std::vector<qint64> mdia = boxesOf(bytes, "mdia");
    const std::vector<qint64> minf = boxesOf(bytes, "minf");
    const std::vector<qint64> stbl = boxesOf(bytes, "stbl");
    ASSERT_EQ(movies.size(), 1u);
    ASSERT_FALSE(tracks.empty());
    ASSERT_FALSE(fragments.empty());
    ASSERT_EQ(runs.size(), fragments.size());
    ASSERT_FALSE(stbl.empty());
    const qint64 moov = movies[0];
    const qint64 trak = tracks[0];
    ASSERT_TRUE(mdia[0] > trak && stbl[0] > minf[0] && minf[0] > mdia[0]);

    // The first fragment, its run claiming 84 million samples of the default size.
    QByteArray fragment = bytes.mid(fragments[0], big32(bytes, fragments[0]));
    const qint64 run = runs[0] - fragments[0];
    putBig32(fragment, run + 8, 0x000001);
    putBig32(fragment, run + 12, 84'000'000);
    const QByteArray bareRun = fragment.mid(run, big32(fragment, run));
    // The user data of the movie, the sample description of the first track and its first
    // entry (after the description's version, flags and count).
    const qint64 udta = bytes.indexOf("udta", moov) - 4;
    const qint64 stsd = bytes.indexOf("stsd", stbl[0]) - 4;
    const qint64 sampleEntry = stsd + 16;
    ASSERT_TRUE(udta > moov && udta < endOf(bytes, moov));
    ASSERT_TRUE(stsd > stbl[0] && endOf(bytes, sampleEntry) <= endOf(bytes, stsd));
    // stsz: version and flags, one size of 16 bytes, 60 million samples.
    const QByteArray oneSize = box("stsz", QByteArray::fromHex("00000000"
                                                               "00000010"
                                                               "03938700"));
    // A compressed movie box: zlib, then the size unpacked before the packed bytes.
    const auto compressedMovie = [](const QByteArray& movie, std::optional<quint32> claimed) {
        QByteArray packed = qCompress(movie);
        if (claimed)
            putBig32(packed, 0, *claimed);
        return box("moov", box("cmov", box("dcom", "zlib") + box("cmvd", packed)));
    };

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* table;
    };
    // A top-level box holding the fragment but ending just after the head of its run: the
    // demuxer reads the run's count from the bytes after it (as it does of a run held short by
    // any box around it, a data information box or the fragment's own).
    const qint64 fragmentAt = 8;
    QByteArray heldShort = box("mvex", fragment);
    putBig32(heldShort, 0, quint32(fragmentAt + run + 8));

    // The first track's header renamed (the track has no number), or numbered past 2^31.
    const qint64 header = boxesOf(bytes, "tkhd").at(0);
    QByteArray unnamed = bytes;
    unnamed.replace(header + 4, 4, "xkhd");
    QByteArray signedNumber = bytes;
    putBig32(signedNumber, header + (bytes.at(header + 8) == 1 ? 28 : 20), 0x80000001u);
    // The first fragment's track header naming track 0.
    QByteArray trackZero = bytes;
    putBig32(trackZero, boxesOf(bytes, "tfhd").at(0) + 12, 0);

    const std::vector<Case> cases{
        {"a run whose count lies past the box that holds it", bytes + heldShort, "trun"},
        {"fragments after a track without a header", unnamed, "follow a track without a track number (tkhd)"},
        {"fragments after a track numbered past 2^31", signedNumber,
         "follow a track numbered 2147483649 (tkhd), past the largest number a track can have, 2147483647"},
        {"a fragment of track 0", trackZero, "a track fragment's header (tfhd) names track 0"},
        {"a fragment inside the track", inserted(bytes, endOf(bytes, trak), fragment, {moov, trak}),
         "trun"},
        {"a fragment inside the movie's user data",
         inserted(bytes, endOf(bytes, udta), fragment, {moov, udta}), "trun"},
        {"a run at the top level after the last fragment", bytes + bareRun, "trun"},
        {"sample sizes among a sample description's extensions",
         inserted(bytes, endOf(bytes, sampleEntry), oneSize,
                  {moov, trak, mdia[0], minf[0], stbl[0], stsd, sampleEntry}),
         "stsz"},
        {"a fragment packed in a compressed movie box",
         bytes + compressedMovie(fragment, std::nullopt), "trun"},
        {"a compressed movie box claiming to unpack to a gigabyte",
         bytes + compressedMovie(bytes.mid(moov, big32(bytes, moov)), 1u << 30), "cmov"},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = path(QStringLiteral("hidden-%1.mov").arg(made++));
        ASSERT_TRUE(writeAll(name, c.bytes));
        expectRefused(name, c.table);
    }

    // The same fragment, its run honest, inside the track is no claim at all; nor is a title
    // whose words are the names of tables (a text is no list of boxes).
    const QByteArray honestFragment = bytes.mid(fragments[0], big32(bytes, fragments[0]));
    // ©nam: a data box of text (type 1, locale 0), in the user data.
    const QByteArray title =
        box("\xa9nam", box("data", QByteArray::fromHex("0000000100000000") +
                                        "trunk keys stsz elst ctts stco trun"));
    for (const QByteArray& honestBytes :
         {inserted(bytes, endOf(bytes, trak), honestFragment, {moov, trak}),
          inserted(bytes, endOf(bytes, udta), title, {moov, udta})}) {
        QFile nested(path(QStringLiteral("nested-%1.mov").arg(made++)));
        ASSERT_TRUE(writeAll(nested.fileName(), honestBytes));
        ASSERT_TRUE(nested.open(QIODevice::ReadOnly));
        const media::MovieBoxes boxes = media::walkMovieBoxes(nested);
        EXPECT_FALSE(boxes.overclaim) << boxes.overclaim->toStdString();
    }
    EXPECT_TRUE(media::movieFacts(path(QStringLiteral("nested-%1.mov").arg(made - 1)), nullptr));
}

// Each other table the demuxer makes room for by its count before it reads the entries (chunks,
// their offsets, key samples, composition offsets, the edit list) may list no more entries than
// its box holds.
TEST_F(MovieBoxesTest, ATableListingMoreEntriesThanItsBoxHoldsIsRefused)
{
    const QString honest = path("plain.mov");
    ASSERT_EQ(test_media::writeResizedMovie(honest, {32, 32}, {{{32, 32}, 20}}, 5), QString());
    const QByteArray bytes = readAll(honest);
    int patched = 0;
    for (const char* table : {"stsc", "stco", "co64", "stss", "ctts", "elst"}) {
        SCOPED_TRACE(table);
        for (const qint64 head : boxesOf(bytes, table)) {
            QByteArray claiming = bytes;
            // size, type, version and flags, the count of entries.
            putBig32(claiming, head + 12, 60'000'000);
            const QString name = path(QStringLiteral("%1.mov").arg(QLatin1String(table)));
            ASSERT_TRUE(writeAll(name, claiming));
            expectRefused(name, table);
            ++patched;
        }
    }
    EXPECT_GE(patched, 4);
}

// An edit list longer than any honest movie's is left unread: the demuxer indexes the movie's
// samples once each (with the edit list, once for each edit), so a seek costs what it costs in
// a plain movie; a short edit list is read as ever.
TEST_F(MovieBoxesTest, AnEditListOfManyEntriesIsLeftUnread)
{
    const QString honest = path("plain.mov");
    ASSERT_EQ(test_media::writeResizedMovie(honest, {32, 32}, {{{32, 32}, 20}}, 5), QString());
    const QByteArray bytes = readAll(honest);
    const std::vector<qint64> lists = boxesOf(bytes, "elst");
    const std::vector<qint64> movies = boxesOf(bytes, "moov");
    const std::vector<qint64> tracks = boxesOf(bytes, "trak");
    const std::vector<qint64> edits = boxesOf(bytes, "edts");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(movies.size(), 1u);
    ASSERT_EQ(tracks.size(), 1u);
    ASSERT_EQ(edits.size(), 1u);
    // elst: size, type, version and flags, the count, then entries of 12 bytes (version 0).
    ASSERT_EQ(quint8(bytes[lists[0] + 8]), 0);
    const quint32 entries = big32(bytes, lists[0] + 12);
    ASSERT_GE(entries, 1u);
    const QByteArray entry = bytes.mid(lists[0] + 16, 12);

    struct Case {
        quint32 added;
        bool ignored;
    };
    for (const Case c : {Case{1, false}, Case{quint32(media::MovieBoxes::mostEdits) - entries, false},
                         Case{quint32(media::MovieBoxes::mostEdits) + 1, true}, Case{5000, true}}) {
        SCOPED_TRACE(c.added);
        QByteArray added;
        for (quint32 i = 0; i < c.added; ++i)
            added += entry;
        QByteArray edited = inserted(bytes, endOf(bytes, lists[0]), added, {movies[0], tracks[0], edits[0], lists[0]});
        putBig32(edited, lists[0] + 12, entries + c.added);
        const QString name = path(QStringLiteral("edits-%1.mov").arg(c.added));
        ASSERT_TRUE(writeAll(name, edited));
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const media::MovieBoxes boxes = media::walkMovieBoxes(file);
            EXPECT_FALSE(boxes.overclaim);
            EXPECT_EQ(boxes.edits, qint64(entries + c.added));
            EXPECT_EQ(boxes.editsIgnored(), c.ignored);
        }
        media::MovieReader reader(name);
        ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
        const AVStream* video = reader.context()->streams[0];
        const int indexed = avformat_index_get_entries_count(video);
        if (c.ignored)
            EXPECT_EQ(indexed, 20);
        else
            EXPECT_GT(indexed, 20);
        const media::InputContext opened = media::openMovie(name);
        ASSERT_TRUE(opened);
        EXPECT_EQ(avformat_index_get_entries_count(opened->streams[0]) == 20, c.ignored);
        media::TrackDecoder decoder(name, AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(decoder.isOpen()) << decoder.error().toStdString();
        decoder.seek(decoder.duration() / 2);
        EXPECT_TRUE(decoder.next(nullptr));
    }
}

// A path that names no plain file (a pipe without a writer, a folder, a device) is refused by
// every opening of a movie at once, never waiting for a writer.
TEST_F(MovieBoxesTest, APathThatIsNoPlainFileIsRefusedAtOnce)
{
    const QString pipe = path("recording.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(path("folder.mov")));
    for (const QString& name : {pipe, path("folder.mov"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        QString why;
        EXPECT_FALSE(media::movieFacts(name, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("not a plain file"))) << why.toStdString();
        EXPECT_FALSE(media::firstPicture(name, 0, &why));
        media::MovieReader reader(name);
        EXPECT_FALSE(reader.isOpen());
        EXPECT_TRUE(reader.error().contains(QStringLiteral("not a plain file"))) << reader.error().toStdString();
        EXPECT_FALSE(media::MovieReader(name, nullptr, std::chrono::hours(1), media::Container::soundFile).isOpen());
        EXPECT_FALSE(media::TrackDecoder(name, AVMEDIA_TYPE_AUDIO).isOpen());
        EXPECT_FALSE(media::openMovie(name));
    }
}

} // namespace
