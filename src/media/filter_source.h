#pragma once

#include "media/av_handles.h"

#include <QString>

// Frames made by a libavfilter source graph, e.g. "testsrc2=size=1920x1080:rate=60,format=bgra"
// or "sine=frequency=440:sample_rate=48000". Used to make test and benchmark media in process.
namespace media {

class FilterSource final {
public:
    // `description` is a filter chain that starts with a source and has one output; `audio` says
    // whether that output is sound.
    FilterSource(const QString& description, bool audio);
    FilterSource(const FilterSource&) = delete;
    FilterSource& operator=(const FilterSource&) = delete;

    bool isValid() const { return sink_ != nullptr; }
    const QString& error() const { return error_; }
    // The next frame, or none at the end of the source (or on a failure).
    FramePtr next();
    // For sound: the next frame of exactly `frames` frames.
    FramePtr nextSound(int frames);

private:
    FilterGraphPtr graph_;
    AVFilterContext* sink_ = nullptr;
    QString error_;
};

} // namespace media
