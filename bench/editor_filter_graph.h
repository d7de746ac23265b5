#pragma once

// One libavfilter filter between a buffer source and a buffer sink, on one thread, for the
// editor's benchmarks that time a kernel beside the filter that does the same work.

#include <QByteArray>
#include <QSize>
#include <QString>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

struct EditorFilterGraph {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    // None when the graph can't be made.
    AVFilterContext* sink = nullptr;

    // Frames of `size` in `format` through the filter `name` with `arguments`.
    EditorFilterGraph(const char* name, const QByteArray& arguments, QSize size, AVPixelFormat format)
    {
        graph = avfilter_graph_alloc();
        if (!graph)
            return;
        graph->nb_threads = 1;
        const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/30")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(int(format))
                                    .toLatin1();
        AVFilterContext* filter = nullptr;
        if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.constData(), nullptr,
                                         graph) < 0 ||
            avfilter_graph_create_filter(&filter, avfilter_get_by_name(name), "filter", arguments.constData(),
                                         nullptr, graph) < 0 ||
            avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         graph) < 0 ||
            avfilter_link(source, 0, filter, 0) < 0 || avfilter_link(filter, 0, sink, 0) < 0 ||
            avfilter_graph_config(graph, nullptr) < 0)
            sink = nullptr;
    }
    ~EditorFilterGraph() { avfilter_graph_free(&graph); }
    EditorFilterGraph(const EditorFilterGraph&) = delete;
    EditorFilterGraph& operator=(const EditorFilterGraph&) = delete;

    // `in` through the filter into `out`; false when no frame comes.
    bool run(AVFrame* in, AVFrame* out) const
    {
        return av_buffersrc_add_frame(source, in) >= 0 && av_buffersink_get_frame(sink, out) >= 0;
    }
};
