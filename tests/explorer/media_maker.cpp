/*
 * Builds small media files in code, so that a test can choose the size, length, rotation,
 * orientation and date it later expects a reader to find. The video goes through FFmpeg's encoder
 * and muxer to a path on disk, and its handles are freed on every return. The sound and the photo
 * are put together byte by byte in memory with the little-endian append helpers and returned.
 */
#include "explorer/media_maker.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

namespace explorer_testing {

namespace {

// The file handle is closed first because avformat_free_context does not do it. The handle is
// still null when makeVideo returns before avio_open.
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Hands every packet the encoder has ready to the muxer.
bool drain(AVCodecContext* codec, AVFormatContext* output, AVStream* stream, AVPacket* packet)
{
    // Ends well in two cases: the encoder wants another frame, or it has been flushed and is
    // empty. Any other negative code is a failure.
    while (true) {
        const int received = avcodec_receive_packet(codec, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // The muxer may replace the stream's time base while writing the header, so encoder ticks
        // are converted. With a stream base of 1/10240, tick 3 of 1/10 s becomes 3072.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, which is why the loop can
        // reuse it without an unref.
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
}

// Low byte first, whatever the host's byte order: 0x0112 is stored as 12 01.
void appendU16(QByteArray& data, quint16 value)
{
    data.append(char(value & 0xFF)).append(char(value >> 8));
}

void appendU32(QByteArray& data, quint32 value)
{
    appendU16(data, quint16(value & 0xFFFF));
    appendU16(data, quint16(value >> 16));
}

} // namespace

bool makeVideo(const QString& path, int width, int height, int frames, int rotation)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder)
        return false;
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* rawOutput = nullptr;
    if (avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", file.constData()) < 0)
        return false;
    const std::unique_ptr<AVFormatContext, OutputCloser> output(rawOutput);
    const std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(encoder));
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!codec || !stream)
        return false;
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, 10};
    codec->framerate = AVRational{10, 1};
    codec->bit_rate = 100000;
    // Has to be set before the codec is opened, since that is when the encoder decides where its
    // setup data goes.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return false;
    stream->time_base = codec->time_base;
    // Only a display matrix is attached, before the header is written. The pixels and the stored
    // width and height stay unturned.
    if (rotation != 0) {
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            return false;
        av_display_rotation_set(matrix, rotation);
    }
    if (avio_open(&output->pb, file.constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(output.get(), nullptr) < 0)
        return false;

    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold a reference to the buffer of the previous round; this gives
        // the frame its own copy in that case.
        if (av_frame_make_writable(frame.get()) < 0)
            return false;
        for (int plane = 0; plane < 3; ++plane) {
            // The two colour planes have half the rows, rounded up: 48 rows give 24, and 5 give 3.
            const int rows = plane == 0 ? height : (height + 1) / 2;
            memset(frame->data[plane], 128, size_t(frame->linesize[plane]) * rows);
        }
        // Counted in ticks of 1/10 s, so 10 frames last one second.
        frame->pts = i;
        if (avcodec_send_frame(codec.get(), frame.get()) < 0 ||
            !drain(codec.get(), output.get(), stream, packet.get()))
            return false;
    }
    // A null frame tells the encoder that no more input comes, and the last drain collects what it
    // held back.
    if (avcodec_send_frame(codec.get(), nullptr) < 0 ||
        !drain(codec.get(), output.get(), stream, packet.get()))
        return false;
    // The trailer completes the MP4 index, so it must be written before the output is closed.
    return av_write_trailer(output.get()) == 0;
}

QByteArray silentWave(int seconds)
{
    constexpr quint32 rate = 8000;
    const quint32 samples = rate * quint32(seconds);
    QByteArray data("RIFF");
    // Counts all bytes after this field: 36 of header plus the samples. Two seconds give 16000
    // samples, 16036 here and a file of 16044 bytes.
    appendU32(data, 36 + samples);
    data.append("WAVEfmt ");
    appendU32(data, 16);
    appendU16(data, 1); // PCM
    appendU16(data, 1); // mono
    appendU32(data, rate);
    appendU32(data, rate); // bytes per second
    appendU16(data, 1);    // bytes per frame
    appendU16(data, 8);    // bits per sample
    data.append("data");
    appendU32(data, samples);
    // Eight-bit WAV samples are unsigned, so silence is the middle value and not zero.
    data.append(QByteArray(samples, char(0x80)));
    return data;
}

QByteArray jpegWithExif(int width, int height, int orientation, const QByteArray& dateTaken)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");

    // A little-endian TIFF block: the first directory with the orientation and the pointer to
    // the EXIF directory, which holds the capture date.
    QByteArray tiff("II*\0", 4);
    appendU32(tiff, 8);
    const quint16 firstCount = 1 + (orientation != 0 ? 1 : 0);
    // Header, entry count, 12 bytes per entry and the next-directory link come first: 38 with an
    // orientation, 26 without.
    const quint32 exifAt = 8 + 2 + firstCount * 12 + 4;
    appendU16(tiff, firstCount);
    if (orientation != 0) {
        appendU16(tiff, 0x0112);
        appendU16(tiff, 3);
        appendU32(tiff, 1);
        appendU16(tiff, quint16(orientation));
        // A 16-bit value fills only half of the entry's four-byte value field; this pads the rest.
        appendU16(tiff, 0);
    }
    appendU16(tiff, 0x8769);
    appendU16(tiff, 4);
    appendU32(tiff, 1);
    appendU32(tiff, exifAt);
    appendU32(tiff, 0); // no next directory
    const quint16 exifCount = dateTaken.isEmpty() ? 0 : 1;
    // The text follows the EXIF directory. With an orientation and a date that is 38 + 2 + 12 + 4
    // = 56.
    const quint32 dateAt = exifAt + 2 + exifCount * 12 + 4;
    appendU16(tiff, exifCount);
    if (exifCount) {
        appendU16(tiff, 0x9003);
        appendU16(tiff, 2);
        // The length includes the closing zero, so a 19-character date counts 20.
        appendU32(tiff, quint32(dateTaken.size() + 1));
        appendU32(tiff, dateAt);
    }
    appendU32(tiff, 0);
    tiff.append(dateTaken).append('\0');

    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1");
    // The segment length is big-endian, unlike the TIFF block, and counts its own two bytes but
    // not the marker. An 82-byte body gives 84.
    segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF));
    segment.append(body);
    // Right after the start marker, where readers look for it.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace explorer_testing
