#pragma once

#include <QImage>
#include <QtGlobal>

#include <optional>

// Where the compositor gets the source pictures of one output frame: the decoded picture a
// composition track (a screen or camera lane) shows at an output time. The composition build
// implements it over its decoders; tests implement it over generated pictures.
//
// Calls come from a compositor's queue, and from other threads at the same time (a preview
// that has pictures decoded ahead, several compositors over one source). `generation` is the compositor's
// cancel generation at the moment the frame was asked for; once `cancel(g)` has been called, a
// call with a generation below g may give up at once and return none, and one that is waiting
// for a decoder must stop waiting and return none.
class RecordingFrameSource {
public:
    virtual ~RecordingFrameSource() = default;

    // The picture of `track` at output time `time` (seconds), in source pixels, as an RGB32 or
    // ARGB32_Premultiplied image; none when the track has no frame at that time (no clip on
    // that lane there, a camera that does not cover it, a source that cannot be decoded), or
    // when the request was cancelled.
    virtual std::optional<QImage> picture(qint32 track, double time, quint64 generation) = 0;

    // Every request of a generation below `generation` is out of date: pending ones return
    // none. Called from any thread; never blocks on a decoder.
    virtual void cancel(quint64 generation) = 0;
};
