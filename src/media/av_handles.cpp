#include "media/av_handles.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <mutex>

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
