#include "media/time_stretch.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media {

namespace {

// One `atempo` stage takes factors from a half to a hundred.
constexpr double stretchStageSlowest = 0.5;
constexpr double stretchStageFastest = 100;
constexpr double stretchLeadSeconds = 0.0094;
// Enough silence to push out what one stage holds (its window is under a tenth of a second).
constexpr double stretchTailSeconds = 0.2;
// The longest frame handed to the filter.
constexpr int stretchPieceFrames = 1024;

} // namespace

std::vector<double> TimeStretch::stages(double tempo)
{
    std::vector<double> factors;
    if (!(tempo >= slowest && tempo <= fastest))
        return factors;
    double left = tempo;
    while (left < stretchStageSlowest) {
        factors.push_back(stretchStageSlowest);
        left /= stretchStageSlowest;
    }
    while (left > stretchStageFastest) {
        factors.push_back(stretchStageFastest);
        left /= stretchStageFastest;
    }
    factors.push_back(left);
    return factors;
}

TimeStretch::TimeStretch(double tempo, int rate, int channels)
    : tempo_(tempo), rate_(rate), channels_(channels)
{
    quietLibraryLog();
    const std::vector<double> factors = stages(tempo);
    if (factors.empty() || rate <= 0 || channels <= 0 || channels > 8) {
        error_ = QStringLiteral("no stretch for tempo %1 at %2 Hz, %3 channels")
                     .arg(tempo)
                     .arg(rate)
                     .arg(channels);
        return;
    }
    if (!build(factors)) {
        graph_.reset();
        source_ = nullptr;
        sink_ = nullptr;
    }
}

bool TimeStretch::build(const std::vector<double>& factors)
{
    graph_.reset(avfilter_graph_alloc());
    const AVFilter* source = avfilter_get_by_name("abuffer");
    const AVFilter* sink = avfilter_get_by_name("abuffersink");
    const AVFilter* stage = avfilter_get_by_name("atempo");
    const AVFilter* format = avfilter_get_by_name("aformat");
    if (!graph_ || !source || !sink || !stage || !format) {
        error_ = QStringLiteral("no stretch filters");
        return false;
    }
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels_);
    char layoutName[64] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    av_channel_layout_uninit(&layout);
    const QByteArray sourceArguments =
        QStringLiteral("sample_rate=%1:sample_fmt=flt:channel_layout=%2:time_base=1/%1")
            .arg(rate_)
            .arg(QString::fromLatin1(layoutName))
            .toLatin1();
    const QByteArray formatArguments =
        QStringLiteral("sample_fmts=flt:sample_rates=%1:channel_layouts=%2")
            .arg(rate_)
            .arg(QString::fromLatin1(layoutName))
            .toLatin1();

    // Each filter goes after the one before it in the chain.
    AVFilterContext* last = nullptr;
    auto append = [&](const AVFilter* filter, const QByteArray& name, const QByteArray& arguments) {
        AVFilterContext* context = nullptr;
        int code = avfilter_graph_create_filter(
            &context, filter, name.constData(),
            arguments.isEmpty() ? nullptr : arguments.constData(), nullptr, graph_.get());
        if (code >= 0 && last)
            code = avfilter_link(last, 0, context, 0);
        if (code < 0) {
            error_ = errorText(code);
            return false;
        }
        last = context;
        return true;
    };
    if (!append(source, "in", sourceArguments))
        return false;
    AVFilterContext* sourceContext = last;
    for (std::size_t i = 0; i < factors.size(); ++i)
        if (!append(stage, QByteArray("tempo") + QByteArray::number(qulonglong(i)),
                    QByteArray("tempo=") + QByteArray::number(factors[i], 'g', 17)))
            return false;
    if (!append(format, "format", formatArguments) || !append(sink, "out", {}))
        return false;
    if (const int configured = avfilter_graph_config(graph_.get(), nullptr); configured < 0) {
        error_ = errorText(configured);
        return false;
    }
    source_ = sourceContext;
    sink_ = last;
    // The filter's output runs ahead of the ideal place by about this much of its input, so
    // that much silence goes first and output frame k then stands for input frame k × tempo.
    const std::vector<float> lead(
        std::size_t(std::lround(stretchLeadSeconds * rate_)) * std::size_t(channels_), 0.0f);
    if (!push(lead.data(), int(lead.size()) / channels_))
        return false;
    pushed_ = 0;
    return true;
}

bool TimeStretch::push(const float* data, int frames)
{
    if (!sink_ || finished_)
        return false;
    // The filter goes wrong on long frames at fast tempos (it asserts and aborts), so sound
    // goes in in short pieces.
    for (int at = 0; at < frames; at += stretchPieceFrames)
        if (!pushPiece(data + qsizetype(at) * channels_, std::min(stretchPieceFrames, frames - at)))
            return false;
    return true;
}

bool TimeStretch::pushPiece(const float* data, int frames)
{
    FramePtr frame = allocateFrame();
    if (!frame) {
        error_ = errorText(AVERROR(ENOMEM));
        return false;
    }
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = rate_;
    frame->nb_samples = frames;
    frame->pts = pushed_;
    av_channel_layout_default(&frame->ch_layout, channels_);
    if (const int got = av_frame_get_buffer(frame.get(), 0); got < 0) {
        error_ = errorText(got);
        return false;
    }
    std::memcpy(frame->data[0], data, std::size_t(frames) * std::size_t(channels_) * sizeof(float));
    if (const int added = av_buffersrc_add_frame_flags(source_, frame.get(), 0); added < 0) {
        error_ = errorText(added);
        return false;
    }
    pushed_ += frames;
    collect();
    return true;
}

bool TimeStretch::finish()
{
    if (!sink_)
        return false;
    if (finished_)
        return true;
    // Silence after the end lets the filter give out the last of the sound; what it makes of
    // the silence is cut off, so the whole output is the input's length over the tempo. The
    // filter is never told the stream ends: its own flush aborts the program at some fast
    // tempos, and the silence does the same work.
    limit_ = qint64(std::llround(double(pushed_) / tempo_));
    const qint64 pushed = pushed_;
    const auto piece = int(std::lround(stretchTailSeconds * rate_ * std::max(tempo_, 1.0)));
    const std::vector<float> tail(std::size_t(piece) * std::size_t(channels_), 0.0f);
    // Each piece gives at least a tail's length of output once the filter holds a window, so
    // a few always do.
    for (int round = 0; made_ < limit_ && round < 8; ++round)
        if (!push(tail.data(), piece)) {
            pushed_ = pushed;
            return false;
        }
    pushed_ = pushed;
    finished_ = true;
    return made_ >= limit_;
}

void TimeStretch::collect()
{
    FramePtr frame = allocateFrame();
    while (frame && av_buffersink_get_frame(sink_, frame.get()) >= 0) {
        const auto* data = reinterpret_cast<const float*>(frame->data[0]);
        const auto frames = std::min<qint64>(frame->nb_samples, limit_ - made_);
        if (frames > 0)
            ready_.insert(ready_.end(), data, data + frames * channels_);
        made_ += std::max<qint64>(frames, 0);
        av_frame_unref(frame.get());
    }
}

int TimeStretch::pull(float* out, int frames)
{
    const auto moved = int(std::min<qsizetype>(std::max(frames, 0), available()));
    if (moved <= 0)
        return 0;
    const auto begin = ready_.begin() + std::ptrdiff_t(readyStart_ * channels_);
    std::copy(begin, begin + std::ptrdiff_t(qsizetype(moved) * channels_), out);
    readyStart_ += moved;
    // Pulled frames go once they are the larger part of what is held, so the buffer stays
    // about as long as what waits in it.
    if (readyStart_ * channels_ * 2 >= qsizetype(ready_.size())) {
        ready_.erase(ready_.begin(), ready_.begin() + std::ptrdiff_t(readyStart_ * channels_));
        readyStart_ = 0;
    }
    return moved;
}

} // namespace media
