#include "media/movie_reader.h"

#include "media/audio_resampler.h"
#include "media/colour_converter.h"
#include "media/movie_boxes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <limits>
#include <list>
#include <mutex>

namespace media {

namespace {

// The demuxer names the MOV/MP4 reader answers to, and the only ones allowed.
constexpr const char* movieDemuxers = "mov,mp4,m4a,3gp,3g2,mj2";
// Those and the sound files' demuxers: for these the demuxer is found by probing, within the list.
constexpr const char* soundDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,mp3,wav,aiff";

} // namespace

void MovieReader::IoFreer::operator()(AVIOContext* io) const
{
    if (io)
        av_freep(&io->buffer);
    avio_context_free(&io);
}

bool MovieReader::givingUp() const
{
    return interrupted() || (openingEnds_ && std::chrono::steady_clock::now() >= *openingEnds_);
}

int MovieReader::isInterrupted(void* opaque)
{
    const auto* reader = static_cast<const MovieReader*>(opaque);
    if (!reader || !reader->givingUp())
        return 0;
    reader->spoiled_ = true;
    return 1;
}

int MovieReader::readCut(void* opaque, uint8_t* buffer, int size)
{
    auto* cut = static_cast<CutFile*>(opaque);
    if (!cut->reader || cut->reader->givingUp()) {
        if (cut->reader)
            cut->reader->spoiled_ = true;
        return AVERROR_EXIT;
    }
    const qint64 left = cut->length - cut->file.pos();
    if (left <= 0)
        return AVERROR_EOF;
    const qint64 got = cut->file.read(reinterpret_cast<char*>(buffer), std::min<qint64>(size, left));
    return got <= 0 ? AVERROR_EOF : int(got);
}

int64_t MovieReader::seekCut(void* opaque, int64_t offset, int whence)
{
    auto* cut = static_cast<CutFile*>(opaque);
    return seekMovieFile(cut->file, cut->length, offset, whence, false);
}

std::optional<QString> picturesTooLarge(const AVCodecParameters& parameters)
{
    if (parameters.codec_type != AVMEDIA_TYPE_VIDEO ||
        qint64(parameters.width) * parameters.height <= maxPicturePixels)
        return std::nullopt;
    return QStringLiteral("its pictures are too large (%1 × %2)")
        .arg(parameters.width)
        .arg(parameters.height);
}

void limitPictureSize(AVCodecContext& decoder)
{
    decoder.max_pixels = maxPicturePixels;
}

int MovieReader::open(const AVInputFormat* demuxer, AVIOContext* io)
{
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&rawOptions, "format_whitelist", container_ == Container::soundFile ? soundDemuxers : movieDemuxers, 0);
    DictionaryPtr options(rawOptions);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return AVERROR(ENOMEM);
    raw->interrupt_callback = AVIOInterruptCB{&MovieReader::isInterrupted, this};
    if (io) {
        raw->pb = io;
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    const QByteArray location = "file:" + QFile::encodeName(QFileInfo(path_).absoluteFilePath());
    rawOptions = options.release();
    countMovieOpening();
    const int opened = avformat_open_input(&raw, location.constData(), demuxer, &rawOptions);
    options.reset(rawOptions);
    if (opened < 0)
        return opened;
    InputContext context(raw);
    // The decoders that look for the streams' facts make no picture beyond the limit either.
    std::vector<AVDictionary*> limits(context->nb_streams, nullptr);
    for (AVDictionary*& limit : limits)
        av_dict_set_int(&limit, "max_pixels", maxPicturePixels, 0);
    const int found = avformat_find_stream_info(context.get(), limits.empty() ? nullptr : limits.data());
    for (AVDictionary*& limit : limits)
        av_dict_free(&limit);
    if (found < 0)
        return found;
    context_ = std::move(context);
    return 0;
}

MovieReader::MovieReader(const QString& path, const std::atomic<bool>* cancelled,
                         std::chrono::milliseconds budget, Container container)
    : path_(path), container_(container), cancelled_(cancelled),
      openingEnds_(std::chrono::steady_clock::now() + budget)
{
    quietLibraryLog();
    openFile(budget);
    openingEnds_.reset();
}

MovieReader::~MovieReader()
{
    keep();
}

// An opened demuxer put by with its file closed: the file as it stood, and where in it the
// demuxer's reads had got to. Its members go in the order a reader's go (the context before the
// I/O it reads through, that before its file).
struct MovieReader::Kept {
    FileIdentity file;
    qint64 position = 0;
    std::chrono::steady_clock::time_point keptAt;
    std::unique_ptr<CutFile> cut;
    std::unique_ptr<AVIOContext, IoFreer> io;
    InputContext context;
};

// The demuxers kept, the last kept first; safe to use from any thread. What is given up is
// closed outside the lock.
class MovieReader::Shelf final {
public:
    static Shelf& instance()
    {
        static Shelf shelf;
        return shelf;
    }

    std::unique_ptr<Kept> take(const FileIdentity& file)
    {
        std::list<std::unique_ptr<Kept>> stale;
        std::unique_ptr<Kept> taken;
        const std::lock_guard lock(mutex_);
        dropStale(stale);
        for (auto at = kept_.begin(); at != kept_.end(); ++at)
            if ((*at)->file == file) {
                taken = std::move(*at);
                kept_.erase(at);
                break;
            }
        return taken;
    }

    void put(std::unique_ptr<Kept> kept)
    {
        std::list<std::unique_ptr<Kept>> stale;
        const std::lock_guard lock(mutex_);
        dropStale(stale);
        kept_.push_front(std::move(kept));
        while (kept_.size() > size_t(keptDemuxers))
            stale.splice(stale.end(), kept_, std::prev(kept_.end()));
    }

private:
    static constexpr std::chrono::seconds keptFor{60};

    void dropStale(std::list<std::unique_ptr<Kept>>& stale)
    {
        const auto now = std::chrono::steady_clock::now();
        for (auto at = kept_.begin(); at != kept_.end();) {
            const auto next = std::next(at);
            if (now - (*at)->keptAt > keptFor)
                stale.splice(stale.end(), kept_, at);
            at = next;
        }
    }

    std::mutex mutex_;
    std::list<std::unique_ptr<Kept>> kept_;
};

bool MovieReader::takeKept()
{
    const std::optional<FileIdentity> file = FileIdentity::of(path_);
    if (!file)
        return false;
    std::unique_ptr<Kept> kept = Shelf::instance().take(*file);
    if (!kept)
        return false;
    // The same file as it stood when the demuxer read it, read on from where it stopped.
    if (!kept->cut->file.open(QIODevice::ReadOnly) || FileIdentity::of(kept->cut->file) != file ||
        !kept->cut->file.seek(kept->position))
        return false;
    kept->cut->reader = this;
    kept->context->interrupt_callback = AVIOInterruptCB{&MovieReader::isInterrupted, this};
    for (unsigned i = 0; i < kept->context->nb_streams; ++i)
        kept->context->streams[i]->discard = AVDISCARD_DEFAULT;
    cut_ = std::move(kept->cut);
    io_ = std::move(kept->io);
    context_ = std::move(kept->context);
    keepable_ = file;
    reused_ = true;
    return true;
}

void MovieReader::keep()
{
    if (!keepable_ || !context_ || !cut_ || !io_ || spoiled_ || io_->error != 0 ||
        FileIdentity::of(cut_->file) != keepable_)
        return;
    auto kept = std::make_unique<Kept>();
    kept->file = *keepable_;
    kept->position = cut_->file.pos();
    kept->keptAt = std::chrono::steady_clock::now();
    cut_->file.close();
    // Nothing reads while it is kept.
    cut_->reader = nullptr;
    context_->interrupt_callback = AVIOInterruptCB{nullptr, nullptr};
    kept->cut = std::move(cut_);
    kept->io = std::move(io_);
    kept->context = std::move(context_);
    Shelf::instance().put(std::move(kept));
}

void MovieReader::fromStart(int index)
{
    if (!reused_ || rewound_ || !context_ || index < 0 || unsigned(index) >= context_->nb_streams)
        return;
    rewound_ = true;
    // Before the first packet's time (the demuxer takes that as its first packet); a track
    // without packets cannot be gone to, and gives none either way.
    if (av_seek_frame(context_.get(), index, std::numeric_limits<int64_t>::min() / 4, AVSEEK_FLAG_BACKWARD) < 0)
        spoil();
}

bool MovieReader::openThrough(const AVInputFormat* demuxer, qint64 length, int* opened)
{
    cut_->length = length;
    if (!cut_->file.seek(0))
        return false;
    constexpr int ioBuffer = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBuffer));
    std::unique_ptr<AVIOContext, IoFreer> io(
        buffer ? avio_alloc_context(buffer, ioBuffer, 0, cut_.get(), readCut, nullptr, seekCut) : nullptr);
    if (!io) {
        av_free(buffer);
        *opened = AVERROR(ENOMEM);
        return true;
    }
    *opened = open(demuxer, io.get());
    if (*opened == 0)
        io_ = std::move(io);
    return true;
}

void MovieReader::openFile(std::chrono::milliseconds budget)
{
    if (container_ == Container::movie && QFileInfo(path_).isFile() && takeKept())
        return;
    const AVInputFormat* demuxer = av_find_input_format("mov");
    if (!demuxer) {
        fail(QStringLiteral("this system has no reader of QuickTime movies"));
        return;
    }
    const AVInputFormat* wanted = container_ == Container::soundFile ? nullptr : demuxer;
    int opened = AVERROR(ENOENT);
    // A plain file is opened once: its boxes are walked (a file whose tables claim more samples
    // than it can hold is refused before the demuxer builds an index of them), and the demuxer
    // reads it through the same handle. Anything else (a pipe) goes to the demuxer as it is.
    auto file = std::make_unique<CutFile>();
    file->reader = this;
    file->file.setFileName(path_);
    std::optional<FileIdentity> keepable;
    if (QFileInfo(path_).isFile() && file->file.open(QIODevice::ReadOnly)) {
        const qint64 began = QDateTime::currentMSecsSinceEpoch();
        const std::optional<FileIdentity> identity = FileIdentity::of(file->file);
        const MovieBoxes boxes = walkMovieBoxesOnce(file->file, [this] { return givingUp(); });
        if (boxes.overclaim && !boxes.gaveUp) {
            fail(*boxes.overclaim);
            return;
        }
        cut_ = std::move(file);
        openThrough(wanted, boxes.size, &opened);
        if (opened == AVERROR_INVALIDDATA && container_ == Container::movie && boxes.wholeEnd > 0 &&
            boxes.wholeEnd < boxes.size && !boxes.gaveUp) {
            // A movie cut off inside a box (a fragment's header) is read up to its last whole box.
            cutAt_ = boxes.wholeEnd;
            openThrough(demuxer, boxes.wholeEnd, &opened);
        } else if (opened == 0) {
            // A movie whose header is whole may still have lost the end of its last box. A walk
            // cut short by the budget tells nothing.
            endLost_ = boxes.wholeEnd < boxes.size && !boxes.gaveUp && !givingUp();
        }
        // A movie read whole whose many fragments took their time to read, from a file that
        // stood still before and while it was read.
        if (opened == 0 && container_ == Container::movie && cutAt_ == 0 && !endLost_ && !boxes.gaveUp &&
            boxes.fragments >= fragmentsWorthKeeping && identity && identity->settledBefore(began) &&
            FileIdentity::of(cut_->file) == identity)
            keepable = identity;
    } else {
        opened = open(wanted, nullptr);
    }
    if (opened < 0) {
        if (interrupted())
            fail(QStringLiteral("its reading was cancelled"));
        else if (givingUp())
            fail(QStringLiteral("opening it took longer than %1 s").arg(double(budget.count()) / 1000));
        else
            fail(errorText(opened));
        return;
    }
    if (context_->nb_streams == 0) {
        context_.reset();
        fail(QStringLiteral("it holds no tracks"));
        return;
    }
    keepable_ = keepable;
}

bool MovieReader::fail(const QString& why)
{
    error_ = QStringLiteral("“%1” cannot be read: %2").arg(QFileInfo(path_).fileName(), why);
    return false;
}

std::vector<StreamFacts> MovieReader::streams() const
{
    std::vector<StreamFacts> result;
    if (!context_)
        return result;
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        const AVCodecParameters* p = context_->streams[i]->codecpar;
        StreamFacts facts;
        facts.index = int(i);
        facts.type = p->codec_type;
        facts.codec = QString::fromUtf8(avcodec_get_name(p->codec_id));
        facts.width = p->width;
        facts.height = p->height;
        facts.sampleRate = p->sample_rate;
        facts.channels = p->ch_layout.nb_channels;
        facts.colorspace = p->color_space;
        facts.primaries = p->color_primaries;
        facts.transfer = p->color_trc;
        facts.bitRate = p->bit_rate;
        result.push_back(facts);
    }
    return result;
}

bool MovieReader::decode(AVMediaType type, const std::function<bool(AVFrame&)>& take)
{
    if (!context_)
        return false;
    const int stream = av_find_best_stream(context_.get(), type, -1, -1, nullptr, 0);
    if (stream < 0)
        return fail(type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("it holds no picture track")
                                               : QStringLiteral("it holds no sound track"));
    const AVCodecParameters* parameters = context_->streams[stream]->codecpar;
    if (const std::optional<QString> tooLarge = picturesTooLarge(*parameters))
        return fail(*tooLarge);
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return fail(QStringLiteral("its track is in a format this system cannot decode (%1)")
                        .arg(QString::fromUtf8(avcodec_get_name(parameters->codec_id))));
    CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0)
        return fail(errorText(AVERROR(ENOMEM)));
    decoder->pkt_timebase = context_->streams[stream]->time_base;
    limitPictureSize(*decoder);
    if (const int opened = avcodec_open2(decoder.get(), codec, nullptr); opened < 0)
        return fail(errorText(opened));
    fromStart(stream);

    PacketPtr packet = allocatePacket();
    FramePtr frame = allocateFrame();
    bool going = true;
    auto receive = [&]() -> bool {
        while (going) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got == AVERROR_INVALIDDATA)
                continue;
            if (got < 0)
                return fail(errorText(got));
            going = take(*frame);
            av_frame_unref(frame.get());
        }
        return true;
    };
    while (going) {
        // What the demuxer has in its buffer is not read past a cancel either.
        if (interrupted())
            return fail(QStringLiteral("its reading was cancelled"));
        const int read = av_read_frame(context_.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0) {
            spoil();
            // A file cut off mid-fragment ends where its last whole fragment ends.
            if (read == AVERROR_INVALIDDATA || read == AVERROR(EIO))
                break;
            return fail(errorText(read));
        }
        if (packet->stream_index == stream) {
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            // A damaged packet (the last one of a file cut off mid-write) is passed over.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                return fail(errorText(sent));
            if (!receive())
                return false;
        } else {
            av_packet_unref(packet.get());
        }
    }
    if (going) {
        avcodec_send_packet(decoder.get(), nullptr);
        if (!receive())
            return false;
    }
    return true;
}

bool MovieReader::readPictures(const std::function<bool(DecodedPicture&&)>& take)
{
    std::optional<ColourConverter> converter;
    AVRational base{1, 1};
    if (context_) {
        const int stream = av_find_best_stream(context_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream >= 0)
            base = context_->streams[stream]->time_base;
    }
    return decode(AVMEDIA_TYPE_VIDEO, [&](AVFrame& frame) {
        if (!converter)
            converter.emplace(frame.width, frame.height, AV_PIX_FMT_BGRA);
        DecodedPicture picture;
        picture.seconds = frame.best_effort_timestamp == AV_NOPTS_VALUE
                              ? 0.0
                              : double(frame.best_effort_timestamp) * av_q2d(base);
        picture.frame = converter->convert(frame);
        if (!picture.frame)
            return false;
        return take(std::move(picture));
    });
}

bool MovieReader::readSound(const std::function<bool(DecodedSound&&)>& take)
{
    AudioResampler resampler;
    AVRational base{1, 1};
    if (context_) {
        const int stream = av_find_best_stream(context_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream >= 0)
            base = context_->streams[stream]->time_base;
    }
    return decode(AVMEDIA_TYPE_AUDIO, [&](AVFrame& frame) {
        DecodedSound sound;
        sound.seconds = frame.best_effort_timestamp == AV_NOPTS_VALUE
                            ? 0.0
                            : double(frame.best_effort_timestamp) * av_q2d(base);
        FramePtr converted = resampler.convert(frame);
        if (!converted)
            return false;
        const auto* data = reinterpret_cast<const float*>(converted->data[0]);
        sound.samples.assign(data, data + qsizetype(converted->nb_samples) * 2);
        return take(std::move(sound));
    });
}

} // namespace media
