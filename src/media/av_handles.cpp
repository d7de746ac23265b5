#include "media/av_handles.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <mutex>

// The name of a four-character code as FFmpeg's own `av_fourcc_make_string` writes it (the
// letters, digits and ". -_" as they are, any other byte as its number in brackets), made here
// without a call to snprintf for each byte. The MOV demuxer names every box it reads, parent
// and child, for a trace line of its log, whatever the log's level: in a movie of a hundred
// thousand fragments that formatting took most of an opening's time. This definition stands in
// for the library's in the programs built on the media layer.
extern "C" char* av_fourcc_make_string(char* buf, uint32_t fourcc)
{
    char* at = buf;
    for (int i = 0; i < 4; ++i, fourcc >>= 8) {
        const unsigned c = fourcc & 0xff;
        const bool printed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             c == '.' || c == ' ' || c == '-' || c == '_';
        if (printed) {
            *at++ = char(c);
            continue;
        }
        *at++ = '[';
        if (c >= 100)
            *at++ = char('0' + c / 100);
        if (c >= 10)
            *at++ = char('0' + c / 10 % 10);
        *at++ = char('0' + c % 10);
        *at++ = ']';
    }
    // At most 4 × 5 bytes and the end, within AV_FOURCC_MAX_STRING_SIZE.
    *at = '\0';
    return buf;
}

namespace media {

FramePtr allocateFrame()
{
    return FramePtr(av_frame_alloc());
}

PacketPtr allocatePacket()
{
    return PacketPtr(av_packet_alloc());
}

SharedFrame share(FramePtr frame)
{
    return SharedFrame(frame.release(), [](const AVFrame* f) {
        auto* owned = const_cast<AVFrame*>(f);
        av_frame_free(&owned);
    });
}

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

void quietLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

int openOutputFile(AVFormatContext& context, const QString& path)
{
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    DictionaryPtr options(rawOptions);
    const QByteArray location = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    rawOptions = options.release();
    const int opened = avio_open2(&context.pb, location.constData(), AVIO_FLAG_WRITE, nullptr, &rawOptions);
    options.reset(rawOptions);
    return opened;
}

} // namespace media
