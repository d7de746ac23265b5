#include "media/movie_reader.h"

#include "media/audio_resampler.h"
#include "media/colour_converter.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace media {

namespace {

// The demuxer names the MOV/MP4 reader answers to, and the only ones allowed.
constexpr const char* movieDemuxers = "mov,mp4,m4a,3gp,3g2,mj2";

} // namespace

MovieReader::MovieReader(const QString& path) : path_(path)
{
    quietLibraryLog();
    const AVInputFormat* demuxer = av_find_input_format("mov");
    if (!demuxer) {
        fail(QStringLiteral("this system has no reader of QuickTime movies"));
        return;
    }
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&rawOptions, "format_whitelist", movieDemuxers, 0);
    DictionaryPtr options(rawOptions);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        fail(errorText(AVERROR(ENOMEM)));
        return;
    }
    const QByteArray location = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    rawOptions = options.release();
    const int opened = avformat_open_input(&raw, location.constData(), demuxer, &rawOptions);
    options.reset(rawOptions);
    if (opened < 0) {
        fail(errorText(opened));
        return;
    }
    InputContext context(raw);
    const int found = avformat_find_stream_info(context.get(), nullptr);
    if (found < 0) {
        fail(errorText(found));
        return;
    }
    if (context->nb_streams == 0) {
        fail(QStringLiteral("it holds no tracks"));
        return;
    }
    context_ = std::move(context);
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
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return fail(QStringLiteral("its track is in a format this system cannot decode (%1)")
                        .arg(QString::fromUtf8(avcodec_get_name(parameters->codec_id))));
    CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0)
        return fail(errorText(AVERROR(ENOMEM)));
    decoder->pkt_timebase = context_->streams[stream]->time_base;
    if (const int opened = avcodec_open2(decoder.get(), codec, nullptr); opened < 0)
        return fail(errorText(opened));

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
        const int read = av_read_frame(context_.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0) {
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
