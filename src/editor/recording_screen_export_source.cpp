/*
 * Reads the pictures and sound of an export straight from movies, turning each requested time of
 * the cut into a time of the source. The job function gathers paths, cut, duration and canvas from
 * the editor and stores a maker, which builds and opens a source once the output size is known.
 * Picture requests share one decoder and a short queue of decoded frames under a lock, and convert
 * their picture outside it. Sound has its own decoder, resampler and sample buffer but no lock, so
 * its calls must not overlap; calls in rising order avoid seeks. Cancelling sets an atomic flag
 * that both paths check.
 */
#include "editor/recording_screen_export_source.h"

#include "editor/recording_editor_model.h"
#include "media/audio_resampler.h"
#include "media/colour_converter.h"
#include "media/movie_join.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <deque>
#include <mutex>

namespace {

// One stream of one movie, decoded forward, seeking when asked for a time behind or far ahead.
class ScreenStreamDecoder final {
public:
    ScreenStreamDecoder(const QString& path, AVMediaType type) : path_(path), type_(type) {}

    // Has to succeed before `next` or `seek`, which use the input and the decoder without checking
    // them.
    bool open(QString* error)
    {
        input_ = media::openMovie(path_);
        stream_ = input_ ? av_find_best_stream(input_.get(), type_, -1, -1, nullptr, 0) : -1;
        if (stream_ < 0)
            return fail(error, QStringLiteral("“%1” cannot be read").arg(QFileInfo(path_).fileName()));
        const AVStream* track = input_->streams[stream_];
        const AVCodec* codec = avcodec_find_decoder(track->codecpar->codec_id);
        decoder_.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (decoder_)
            decoder_->thread_count = 0; // as many decoding threads as the machine has
        if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), track->codecpar) < 0 ||
            avcodec_open2(decoder_.get(), codec, nullptr) < 0)
            return fail(error, QStringLiteral("“%1” has a codec that cannot be decoded (%2)")
                                   .arg(QFileInfo(path_).fileName(), QString::fromLatin1(avcodec_get_name(track->codecpar->codec_id))));
        // Gives the decoder the unit of the packet timestamps, which the codec parameters do not
        // carry.
        decoder_->pkt_timebase = track->time_base;
        packet_ = media::allocatePacket();
        return true;
    }

    QString fileName() const { return QFileInfo(path_).fileName(); }

    // The next decoded frame with its time, or none at the end (`error` set on a failure).
    media::FramePtr next(double* seconds, QString* error)
    {
        media::FramePtr frame = media::allocateFrame();
        for (;;) {
            // Frames the decoder already holds are taken first. Only when it answers EAGAIN is
            // another packet read, so one call may read many packets, or none.
            const int got = avcodec_receive_frame(decoder_.get(), frame.get());
            if (got == 0) {
                const qint64 at = frame->best_effort_timestamp;
                *seconds = at == AV_NOPTS_VALUE ? 0 : double(at) * av_q2d(input_->streams[stream_]->time_base);
                return frame;
            }
            if (got == AVERROR_EOF)
                return {};
            if (got != AVERROR(EAGAIN)) {
                fail(error, QStringLiteral("“%1” cannot be decoded: %2").arg(QFileInfo(path_).fileName(), media::errorText(got)));
                return {};
            }
            if (ended_)
                return {};
            const int read = av_read_frame(input_.get(), packet_.get());
            if (read < 0) {
                ended_ = true;
                // A null packet starts draining: the decoder hands out the frames it still holds
                // back and then reports AVERROR_EOF. Without it the last pictures of a movie with
                // reordered frames would be lost.
                avcodec_send_packet(decoder_.get(), nullptr);
                continue;
            }
            // Packets of the movie's other streams are read too, and dropped here.
            if (packet_->stream_index == stream_)
                avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
        }
    }

    // Lands on a key frame at or before `seconds` where there is one, so the next frames can be
    // earlier than asked for and the caller has to pass over them.
    void seek(double seconds)
    {
        const AVStream* track = input_->streams[stream_];
        av_seek_frame(input_.get(), stream_, qint64(seconds / av_q2d(track->time_base)), AVSEEK_FLAG_BACKWARD);
        // Drops frames left from the old position and also ends draining; without this a decoder
        // that had reached its end would give nothing more.
        avcodec_flush_buffers(decoder_.get());
        ended_ = false;
    }

private:
    // Returns false so that `open` can report and leave in one statement; `error` may be null.
    static bool fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    QString path_;
    AVMediaType type_;
    media::InputContext input_;
    media::CodecContext decoder_;
    media::PacketPtr packet_;
    int stream_ = -1;
    // Set when reading gives no more packets; from then on `next` only empties the decoder, until
    // a seek.
    bool ended_ = false;
};

class ScreenExportSource final : public RecordingExportSource {
public:
    ScreenExportSource(QSize size, RecordingCut cut, const QString& movie, const QString& sound)
        : size_(size), cut_(std::move(cut)), pictures_(movie, AVMEDIA_TYPE_VIDEO), soundPath_(sound)
    {
    }

    // A screen movie that cannot be opened fails the source, while a sound movie that cannot only
    // leaves the export without sound. For an empty size the picture decoder stays closed, so
    // `frame` must not be called then.
    bool open(QString* error)
    {
        if (!size_.isEmpty() && !pictures_.open(error))
            return false;
        if (!soundPath_.isEmpty()) {
            sound_ = std::make_unique<ScreenStreamDecoder>(soundPath_, AVMEDIA_TYPE_AUDIO);
            if (!sound_->open(nullptr))
                sound_.reset();
        }
        return true;
    }

    bool hasPicture() const override { return !size_.isEmpty(); }
    bool hasSound() const override { return bool(sound_); }

    QImage frame(double time, QString* error) override
    {
        const RecordingCut::Placed* placed = cut_.clip(time);
        // Where the cut has no clip, its time is used as the source time unchanged.
        const double wanted = placed ? placed->sourceTime(time) : time;
        media::SharedFrame found;
        {
            const std::lock_guard guard(pictureLock_);
            found = decodedAt(wanted, error);
        }
        if (!found)
            return {};
        // Converted and fitted outside the lock, so the workers share that work.
        QImage picture = fitted(*found);
        if (picture.isNull())
            *error = QStringLiteral("a picture cannot be converted");
        return picture;
    }

    bool sound(double start, int frames, float* into, QString* error) override
    {
        // Silence first: whatever the decoder cannot fill below, past the end of the sound for
        // instance, stays at zero.
        std::fill(into, into + 2 * frames, 0.0f);
        if (!sound_)
            return true;
        if (cancelled_.load()) {
            *error = QStringLiteral("cancelled");
            return false;
        }
        const RecordingCut::Placed* placed = cut_.clip(start);
        const double wanted = placed ? placed->sourceTime(start) : start;
        // Calls that follow one another stay within 10 ms of the expected time and go on from the
        // buffer. Anything else seeks, starting 0.2 s early so that the wanted sample is not
        // missed. The first call seeks as well, since `soundAt_` starts at -1.
        if (std::abs(wanted - soundAt_) > 0.01) {
            sound_->seek(std::max(0.0, wanted - 0.2));
            buffered_.clear();
            bufferedAt_ = -1;
            soundAt_ = wanted;
            // A new resampler, so no samples held from the old position run into the new one.
            resampler_ = std::make_unique<media::AudioResampler>();
        }
        const qint64 need = frames;
        // The frames before `wanted` are thrown away afterwards, so they are needed on top. If the
        // buffer starts at 4.8 s and 5.0 s is wanted, 9600 frames are skipped, and a request for
        // 1024 reads on until 10624 are there.
        while (bufferedFrames() < need + skipFrames(wanted)) {
            double at = 0;
            QString why;
            media::FramePtr decoded = sound_->next(&at, &why);
            if (!decoded)
                break;
            // Only the first decoded frame after a seek sets the buffer's time; later it advances
            // by the frames taken out.
            if (bufferedAt_ < 0)
                bufferedAt_ = at;
            media::FramePtr converted = resampler_->convert(*decoded);
            if (converted) {
                const auto* data = reinterpret_cast<const float*>(converted->data[0]);
                buffered_.insert(buffered_.end(), data, data + 2 * converted->nb_samples);
            }
        }
        const qint64 skip = std::min<qint64>(skipFrames(wanted), bufferedFrames());
        buffered_.erase(buffered_.begin(), buffered_.begin() + 2 * skip);
        bufferedAt_ += double(skip) / 48000;
        const qint64 count = std::min<qint64>(need, bufferedFrames());
        std::copy(buffered_.begin(), buffered_.begin() + 2 * count, into);
        buffered_.erase(buffered_.begin(), buffered_.begin() + 2 * count);
        bufferedAt_ += double(count) / 48000;
        soundAt_ = wanted + double(frames) / 48000 * (placed ? placed->clip.speed : 1.0);
        return true;
    }

    void cancel() override { cancelled_.store(true); }

private:
    qint64 bufferedFrames() const { return qint64(buffered_.size() / 2); }
    // Frames between the buffer's start and `wanted`; 0 while that start is unknown or when it is
    // already later.
    qint64 skipFrames(double wanted) const
    {
        return bufferedAt_ < 0 ? 0 : std::max<qint64>(0, qint64(std::llround((wanted - bufferedAt_) * 48000)));
    }

    // The latest decoded picture at or before `wanted` (the first one before the movie's
    // start). The workers ask a few frames out of order: the pictures decoded last serve them
    // without going back in the movie. Under `pictureLock_`.
    media::SharedFrame decodedAt(double wanted, QString* error)
    {
        if (cancelled_.load()) {
            *error = QStringLiteral("cancelled");
            return {};
        }
        // When the queue still begins with the movie's first picture, nothing earlier can be
        // found, so an earlier time takes that picture instead of seeking again and again.
        const bool behind = !decoded_.empty() && wanted < decoded_.front().first && !startsAtFront_;
        // Up to 2 s ahead it decodes through; beyond that it seeks.
        const bool farAhead = !decoded_.empty() && wanted > decoded_.back().first + 2;
        if (decoded_.empty() || behind || farAhead) {
            pictures_.seek(std::max(0.0, wanted - 0.5));
            decoded_.clear();
            ended_ = false;
            // A seek clamped to 0 begins at the movie's start: for 0.3 s the target would be -0.2
            // s, so the front of the queue is the first picture.
            startsAtFront_ = wanted - 0.5 <= 0;
        }
        // Decodes one picture past `wanted`, since only then is the one before known to be the
        // latest. With pictures at 0, 0.033 and 0.067 s, a request for 0.05 s reads all three and
        // returns the second. The 1e-6 absorbs rounding in the times.
        while (!ended_ && (decoded_.empty() || decoded_.back().first <= wanted + 1e-6)) {
            if (cancelled_.load()) {
                *error = QStringLiteral("cancelled");
                return {};
            }
            double at = 0;
            QString why;
            media::FramePtr frame = pictures_.next(&at, &why);
            if (!frame) {
                if (!why.isEmpty()) {
                    *error = why;
                    return {};
                }
                // Reading is not tried again until a seek clears this.
                ended_ = true; // the movie's end: the last picture holds
                break;
            }
            decoded_.emplace_back(at, media::share(std::move(frame)));
            while (decoded_.size() > keptPictures) {
                decoded_.pop_front();
                // The first picture may just have been dropped, so an earlier request has to seek
                // from now on.
                startsAtFront_ = false;
            }
        }
        if (decoded_.empty()) {
            *error = QStringLiteral("the movie has no picture");
            return {};
        }
        // A movie that ends well before the moment asked for was cut off.
        if (ended_ && wanted > decoded_.back().first + 0.5) {
            *error = QStringLiteral("“%1” ends at %2 s, before %3 s")
                         .arg(pictures_.fileName())
                         .arg(decoded_.back().first, 0, 'f', 1)
                         .arg(wanted, 0, 'f', 1);
            return {};
        }
        // Starting from the front gives a time before the first picture that picture; otherwise
        // the last one not after `wanted` wins.
        media::SharedFrame found = decoded_.front().second;
        for (const auto& [at, picture] : decoded_)
            if (at <= wanted + 1e-6)
                found = picture;
        return found;
    }

    // The picture scaled to fit the frame, centred on black.
    QImage fitted(const AVFrame& decoded) const
    {
        // A 1920 × 1080 picture in a 1080 × 1080 frame becomes 1080 × 607.5, rounded to 1080 ×
        // 608, and is drawn 236 pixels down, leaving equal black bars.
        const QSizeF fit = QSizeF(decoded.width, decoded.height).scaled(QSizeF(size_), Qt::KeepAspectRatio);
        const int width = std::max(2, int(std::lround(fit.width())));
        const int height = std::max(2, int(std::lround(fit.height())));
        // Made anew for each call, so workers converting at the same time share no converter.
        media::ColourConverter converter(width, height, AV_PIX_FMT_BGRA);
        media::FramePtr bgra = converter.convert(decoded);
        if (!bgra)
            return {};
        QImage source = media::imageOfFrame(*bgra);
        // A picture that fills the frame needs no bars, only the same pixel format as the padded
        // ones.
        if (source.size() == size_)
            return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage picture(size_, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.drawImage(QPoint((size_.width() - width) / 2, (size_.height() - height) / 2), source);
        return picture;
    }

    // Decoded pictures kept for requests out of order: more than the exporter has in flight,
    // at twice its rate.
    static constexpr std::size_t keptPictures = 24;

    QSize size_;
    RecordingCut cut_;
    // Guards the picture decoder, the queue and the two flags below it; the sound members are not
    // covered.
    std::mutex pictureLock_;
    ScreenStreamDecoder pictures_;
    // Source seconds with their picture, in the order decoded. At 60 pictures a second the 24 kept
    // span about 0.4 s.
    std::deque<std::pair<double, media::SharedFrame>> decoded_;
    bool ended_ = false;
    bool startsAtFront_ = false;
    QString soundPath_;
    std::unique_ptr<ScreenStreamDecoder> sound_;
    std::unique_ptr<media::AudioResampler> resampler_ = std::make_unique<media::AudioResampler>();
    // Interleaved stereo at 48 kHz, two floats a frame, so every index and erase has to be a
    // multiple of two.
    std::vector<float> buffered_;
    // Source second of the first buffered frame; negative while nothing has been decoded since a
    // seek.
    double bufferedAt_ = -1;
    double soundAt_ = -1;
    // Atomic rather than under the lock, so cancelling need not wait for a picture being decoded.
    std::atomic<bool> cancelled_{false};
};

} // namespace

namespace RecordingScreenExport {

RecordingExportSourceMaker source(const QString& movie, const QString& sound, const RecordingCut& cut)
{
    // Captures copies, so the maker can be run after the arguments are gone.
    return [movie, sound, cut](QSize size, int, QString* error) -> std::unique_ptr<RecordingExportSource> {
        auto made = std::make_unique<ScreenExportSource>(size, cut, movie, sound);
        if (!made->open(error))
            return nullptr;
        return made;
    };
}

std::optional<RecordingExportJob> job(const RecordingEditorModel& editor, const RecordingExportSettings& settings)
{
    if (!editor.project() || !editor.media())
        return std::nullopt;
    const RecordingProject& project = *editor.project();
    const std::optional<RecordingProject::Track> screen = project.screen();
    if (!screen)
        return std::nullopt;
    const QDir package(editor.url());
    QString sound;
    const std::vector<RecordingProject::Track> sounds = project.sounds();
    if (!sounds.empty())
        sound = package.filePath(sounds.front().file);
    else
        sound = package.filePath(screen->file); // the screen movie may carry the sound itself
    RecordingExportJob job;
    job.source = source(package.filePath(screen->file), sound, editor.cut());
    job.duration = editor.cut().duration;
    job.canvas = QSizeF(double(project.width), double(project.height));
    const QJsonValue background = editor.canvas().stored.value(QStringLiteral("background"));
    // No background may be stored as the plain string or as an object whose kind says so. A
    // missing value matches neither and counts as having one.
    job.canvasHasBackground = !(background.toString() == QLatin1String("none") ||
                                background.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("none"));
    job.settings = settings;
    return job;
}

} // namespace RecordingScreenExport
