/*
 * Builds a libavfilter graph from a text chain once, in the constructor, then pulls frames from
 * its sink on demand. The constructor stops at the first failure and leaves a text in `error_`;
 * `sink_` is set only after the last step, and both pull methods give nothing without it.
 */
#include "media/filter_source.h"

extern "C" {
#include <libavfilter/buffersink.h>
}

namespace media {

FilterSource::FilterSource(const QString& description, bool audio)
{
    quietLibraryLog();
    graph_.reset(avfilter_graph_alloc());
    const AVFilter* sink = avfilter_get_by_name(audio ? "abuffersink" : "buffersink");
    if (!graph_ || !sink) {
        error_ = QStringLiteral("no filter graph");
        return;
    }
    AVFilterContext* sinkContext = nullptr;
    if (const int made =
            avfilter_graph_create_filter(&sinkContext, sink, "out", nullptr, nullptr, graph_.get());
        made < 0) {
        error_ = errorText(made);
        return;
    }
    AVFilterInOut* outputs = avfilter_inout_alloc();
    if (!outputs) {
        error_ = errorText(AVERROR(ENOMEM));
        return;
    }
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!inputs) {
        avfilter_inout_free(&outputs);
        error_ = errorText(AVERROR(ENOMEM));
        return;
    }
    // The chain's open output feeds the sink; the chain has no open input.
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sinkContext;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    avfilter_inout_free(&outputs);
    const QByteArray text = description.toUtf8();
    const int parsed =
        avfilter_graph_parse_ptr(graph_.get(), text.constData(), &inputs, &outputs, nullptr);
    // The parser hands back whatever it left unlinked, so both lists are freed before its result
    // is looked at.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0) {
        error_ = errorText(parsed);
        return;
    }
    if (const int configured = avfilter_graph_config(graph_.get(), nullptr); configured < 0) {
        error_ = errorText(configured);
        return;
    }
    // Borrowed: the graph owns the sink, so the pointer is good only as long as `graph_`.
    sink_ = sinkContext;
}

FramePtr FilterSource::next()
{
    if (!sink_)
        return {};
    FramePtr frame = allocateFrame();
    if (!frame || av_buffersink_get_frame(sink_, frame.get()) < 0)
        return {};
    return frame;
}

FramePtr FilterSource::nextSound(int frames)
{
    if (!sink_)
        return {};
    FramePtr frame = allocateFrame();
    // The last block before the end of the source can be shorter. One sink is to be read with this
    // or with `next`, not with both in turn.
    if (!frame || av_buffersink_get_samples(sink_, frame.get(), frames) < 0)
        return {};
    return frame;
}

} // namespace media
