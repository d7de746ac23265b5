#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// What an export reads of the edited recording, on the output time line (seconds of the edited
// result): the composed picture of any moment and the mixed sound of any stretch. One source
// serves one export run.
class RecordingExportSource {
public:
    RecordingExportSource() = default;
    RecordingExportSource(const RecordingExportSource&) = delete;
    RecordingExportSource& operator=(const RecordingExportSource&) = delete;
    virtual ~RecordingExportSource() = default;

    virtual bool hasPicture() const = 0;
    virtual bool hasSound() const = 0;
    // The composed frame at output seconds `time`: a 32-bit image (premultiplied ARGB32) of the
    // size the source was made for, transparent where the canvas has no background. A null
    // image with the reason in `error` on a failure. Called from several threads at once.
    virtual QImage frame(double time, QString* error) = 0;
    // `frames` interleaved stereo frames at 48 kHz from output seconds `start` into `into`
    // (silence where nothing sounds). False with the reason in `error` on a failure.
    virtual bool sound(double start, int frames, float* into, QString* error) = 0;
    // Requests under way and later end soon with a failure. Any thread.
    virtual void cancel() = 0;
    // Told, one call at a time and in the order of the output, of each time `frame` will be
    // asked for before it is asked, so that the source may read its files in that order
    // whichever of the callers comes first. A frame asked for without it is read when asked.
    virtual void coming(double time) { Q_UNUSED(time); }
};

// Makes the source of one export run for pictures of `size` pixels at `fps` frames per second
// (an empty size: sound only). None with the reason in `error`.
using RecordingExportSourceMaker =
    std::function<std::unique_ptr<RecordingExportSource>(QSize size, int fps, QString* error)>;
