/*
 * Reads what a movie's headers tell (tracks, codec, size, turn, rate, lengths) and makes a still
 * of its first picture. `movieFacts` answers from a per-file cache when it can, else opens the
 * movie through a `MovieReader` or through `openMovie`, and `firstPicture` uses a reader of its
 * own. All of these paths hand an open demuxer context to `factsOf`, which refuses a movie by
 * returning none with a reason. A reader's streams are held by its lock while `factsOf` looks at
 * them, and facts are cached only if the file's identity is the same after the reading as before.
 */
#include "media/movie_facts.h"

#include "core/log.h"
#include "media/movie_boxes.h"
#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "platform/file_system.h"

#include <QDateTime>
#include <QtNumeric>
#include <QFile>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
}

namespace media {

namespace {

QString describedFile(const QString& path)
{
    return QStringLiteral("“%1”").arg(path);
}

} // namespace

std::optional<std::array<double, 6>> quarterTurn(const std::array<double, 6>& t)
{
    // A hair: the matrix's 16.16 fixed point, rounded either way.
    constexpr double hair = 2.0 / 65536;
    // A translation that is not finite or is too large stays 0 here; it does not make the whole
    // matrix fail.
    std::array<double, 6> exact{0, 0, 0, 0, 0, 0};
    // The translation that places the turned picture, when it is one a picture can have.
    for (int i = 4; i < 6; ++i)
        if (std::isfinite(t[size_t(i)]) && std::abs(t[size_t(i)]) <= largestSide)
            exact[size_t(i)] = t[size_t(i)];
    for (int i = 0; i < 4; ++i) {
        const double whole = std::round(t[size_t(i)]);
        // The finite test is needed: with a NaN both other comparisons are false, so it would pass
        // as a whole number.
        if (!std::isfinite(t[size_t(i)]) || std::abs(t[size_t(i)] - whole) > hair || std::abs(whole) > 1)
            return std::nullopt;
        exact[size_t(i)] = whole;
    }
    // Exactly one diagonal may be filled. {-1, 0, 0, 1} is a flip and passes as straight, {0, 1,
    // -1, 0} passes as across, while {1, 1, 0, 1} or all zeros is neither.
    const bool straight = exact[0] != 0 && exact[3] != 0 && exact[1] == 0 && exact[2] == 0;
    const bool across = exact[1] != 0 && exact[2] != 0 && exact[0] == 0 && exact[3] == 0;
    if (!straight && !across)
        return std::nullopt;
    return exact;
}

// The extent after the turn, with the sign dropped because a turn or flip may make it negative.
// For 1920 × 1080 under {0, 1, -1, 0} this gives |0 · 1920 - 1 · 1080| = 1080, and the height
// gives 1920.
double MovieFacts::displayWidth() const
{
    return std::abs(transform[0] * width + transform[2] * height);
}

double MovieFacts::displayHeight() const
{
    return std::abs(transform[1] * width + transform[3] * height);
}

namespace {

QString unusable(const QString& path, const QString& why)
{
    return QStringLiteral("The movie %1 cannot be used: %2").arg(describedFile(path), why);
}

// The facts of the movie at `path` opened in `context`.
std::optional<MovieFacts> factsOf(const AVFormatContext* context, const QString& path, QString* error)
{
    // `error` may be null; the reason is then dropped and the answer is still none.
    const auto fail = [&](const QString& why) -> std::optional<MovieFacts> {
        if (error)
            *error = unusable(path, why);
        return std::nullopt;
    };
    MovieFacts facts;
    const AVStream* video = nullptr;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // An attached picture (cover art) is a video stream too, so it is passed over; the first
        // real video track wins and later ones are ignored.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (!video)
                video = stream;
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++facts.soundTracks;
            double length = 0;
            // A track without a length of its own takes the container's.
            if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
                length = double(stream->duration) * av_q2d(stream->time_base);
            else if (context->duration > 0)
                length = double(context->duration) / AV_TIME_BASE;
            // One entry is pushed for each sound track, in stream order, so the list stays in step
            // with `soundTracks`. A track FFmpeg has no decoder for counts with length 0.
            facts.soundLengths.push_back(avcodec_find_decoder(stream->codecpar->codec_id) ? length : 0.0);
        }
    }
    if (!video)
        return fail(QStringLiteral("it holds no video"));
    const AVCodecParameters* parameters = video->codecpar;
    if (parameters->codec_id == AV_CODEC_ID_NONE || !avcodec_find_decoder(parameters->codec_id)) {
        char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
        av_fourcc_make_string(tag, parameters->codec_tag);
        return fail(QStringLiteral("its video is in a format that is not known (%1)")
                        .arg(QString::fromLatin1(tag)));
    }
    facts.videoCodec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
    // The product is taken in 64 bits, since two large sides could overflow an int before the
    // limit is compared.
    if (parameters->width < 1 || parameters->height < 1 || parameters->width > largestSide ||
        parameters->height > largestSide ||
        qint64(parameters->width) * parameters->height > largestPixels)
        return fail(QStringLiteral("its pictures measure %1 × %2 pixels")
                        .arg(parameters->width)
                        .arg(parameters->height));
    facts.width = parameters->width;
    facts.height = parameters->height;
    if (const auto* matrix = reinterpret_cast<const int32_t*>(
            av_stream_get_side_data(video, AV_PKT_DATA_DISPLAYMATRIX, nullptr))) {
        // The matrix is three rows of three, row by row. Entries 2, 5 and 8 are left out, as an
        // affine picture transform has no use for them; the six kept are 16.16 fixed point, so
        // 65536 reads as 1.
        const double unit = 65536.0;
        const std::array<double, 6> stored{matrix[0] / unit, matrix[1] / unit, matrix[3] / unit,
                                           matrix[4] / unit, matrix[6] / unit, matrix[7] / unit};
        if (const std::optional<std::array<double, 6>> turn = quarterTurn(stored)) {
            facts.transform = *turn;
        } else {
            // Told once per process, whichever movie comes first; `transform` keeps its default
            // and the movie is still accepted.
            static std::atomic<bool> told = false;
            if (!told.exchange(true))
                Log::info(QStringLiteral("Movie: a display matrix that is no quarter turn or flip is left "
                                         "out (%1 %2 %3 %4), in %5")
                              .arg(stored[0])
                              .arg(stored[1])
                              .arg(stored[2])
                              .arg(stored[3])
                              .arg(describedFile(path)));
        }
    }
    const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        facts.frameRate = av_q2d(rate);
    if (context->duration > 0)
        facts.duration = double(context->duration) / AV_TIME_BASE;
    else if (video->duration > 0)
        facts.duration = double(video->duration) * av_q2d(video->time_base);
    // `filled` becomes the latest end, in seconds, among the video and sound tracks that state a
    // length. With a time base of 1/1000, a start of 500 and a duration of 2000 give 2.5; a start
    // of -100 counts as 0 and gives 2.0.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) || stream->duration <= 0 ||
            stream->duration == AV_NOPTS_VALUE)
            continue;
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : std::max<int64_t>(0, stream->start_time);
        int64_t end = 0;
        // Both numbers come from the file, and a plain sum past 64 bits would be undefined
        // behaviour, so such a movie is refused whole.
        if (qAddOverflow(start, stream->duration, &end))
            return fail(QStringLiteral("its track %1 ends past the times a movie can hold (%2 + %3 ticks)")
                            .arg(stream->id)
                            .arg(start)
                            .arg(stream->duration));
        facts.filled = std::max(facts.filled, double(end) * av_q2d(stream->time_base));
    }
    return facts;
}

// Whether the movie at `path` is read whole and has fragments enough for its demuxer to be kept.
bool worthKeeping(const QString& path)
{
    // A file that does not open is merely not worth keeping; `movieFacts` then goes on to its
    // ordinary opening, which reports the error.
    platform::PlainFile file;
    if (!file.openPlain(path))
        return false;
    const MovieBoxes boxes = walkMovieBoxesOnce(file);
    return !boxes.overclaim && !boxes.gaveUp && boxes.wholeEnd == boxes.size &&
           boxes.fragments >= fragmentsWorthKeeping;
}

} // namespace

std::optional<MovieFacts> movieFacts(const QString& path, QString* error)
{
    // The facts last read, by their file as it stood: the import, the project's builder, the
    // library and the editor each ask for the facts of one recording, and every reading of a
    // fragmented movie's headers reads each of its fragments.
    static KeptByFile<MovieFacts> kept;
    // Taken before the file is looked at, so that `settledBefore` measures from a moment ahead of
    // all the reading.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    const std::optional<FileIdentity> file = FileIdentity::of(path);
    if (file)
        if (std::optional<MovieFacts> known = kept.find(*file))
            return known;
    // A movie of many fragments, read whole, is read by a reader whose demuxer the decoders that
    // follow take up, so its fragments' headers are read once (see `MovieReader`).
    if (file && file->settledBefore(started) && worthKeeping(path)) {
        const MovieReader reader(path, nullptr, std::chrono::hours(1));
        // When the reader is not keepable, control falls through to the plain opening below. When
        // it is, its answer is final, even if `factsOf` refused the movie.
        if (reader.keepable()) {
            std::optional<MovieFacts> facts;
            {
                const std::unique_lock held = reader.holdStreams();
                facts = factsOf(reader.context(), path, error);
            }
            // The file was already found settled above, so only its identity has to be compared
            // again.
            if (facts && FileIdentity::of(path) == file)
                kept.keep(*file, *facts);
            return facts;
        }
    }
    QString overclaim;
    InputContext context = openMovie(path, nullptr, &overclaim);
    if (!context) {
        // The walk's own reason, when there is one, is told in place of the general one.
        if (error)
            *error = unusable(path, overclaim.isEmpty() ? QStringLiteral("it is not a QuickTime or MPEG-4 movie that can be read")
                                                        : overclaim);
        return std::nullopt;
    }
    std::optional<MovieFacts> facts = factsOf(context.get(), path, error);
    // Only facts read from a file that stood still while it was read are kept.
    if (facts && file && file->settledBefore(started) && FileIdentity::of(path) == file)
        kept.keep(*file, *facts);
    return facts;
}

std::optional<QImage> firstPicture(const QString& path, int longest, QString* error)
{
    // One opening of the file gives the facts and the picture.
    MovieReader reader(path);
    if (!reader.isOpen()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    std::optional<MovieFacts> facts;
    {
        const std::unique_lock held = reader.holdStreams();
        facts = factsOf(reader.context(), path, error);
    }
    if (!facts)
        return std::nullopt;
    std::optional<QImage> picture;
    reader.readPictures([&](DecodedPicture&& decoded) {
        const AVFrame& frame = *decoded.frame;
        // Sizes are checked again on the decoded frame, which sets the size of the allocation and
        // may differ from what the headers said. A frame out of range leaves `picture` empty.
        if (frame.width < 1 || frame.height < 1 || frame.width > largestSide ||
            frame.height > largestSide)
            return false;
        // BGRA in memory is Qt's 32-bit RGB on this byte order; the alpha byte is ignored.
        QImage image(frame.width, frame.height, QImage::Format_RGB32);
        // Copied row by row because the frame's rows may be padded: a row 1918 pixels wide holds
        // 7672 bytes, while `linesize` may be larger.
        for (int row = 0; row < frame.height; ++row)
            std::memcpy(image.scanLine(row), frame.data[0] + qint64(row) * frame.linesize[0],
                        size_t(frame.width) * 4);
        picture = std::move(image);
        return false;
    });
    if (!picture) {
        // A reason already in `error` is kept; the general one only fills an empty string.
        if (error && error->isEmpty())
            *error = QStringLiteral("The movie %1 has no picture").arg(describedFile(path));
        return std::nullopt;
    }
    if (facts->hasTransform()) {
        const auto& t = facts->transform;
        // The translation is left out, since the turned image is cut to its own bounds anyway.
        picture = picture->transformed(QTransform(t[0], t[1], t[2], t[3], 0, 0));
    }
    // Measured after the turn, so `longest` limits the side as shown. 1920 × 1080 with a `longest`
    // of 256 becomes 256 × 144; a smaller picture is not enlarged, and a `longest` of 0 or less
    // means no limit.
    const int side = std::max(picture->width(), picture->height());
    if (side > longest && longest > 0) {
        const double factor = double(longest) / side;
        // At least one pixel is kept: 4000 × 2 brought down to 100 would round its height of 0.05
        // to 0, an empty image.
        const int width = std::max(1, int(std::lround(picture->width() * factor)));
        const int height = std::max(1, int(std::lround(picture->height() * factor)));
        picture = picture->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

} // namespace media
