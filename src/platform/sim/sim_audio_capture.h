#pragma once

#include "platform/audio_capture.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform {

// Sound of the simulated desktop: scripted microphones (one, "Built-in Microphone", the
// default), and recordings fed by tests on their own thread. A microphone that goes ends the
// recordings of it. A missing microphone asked for records the default one, like the real one.
class SimAudioCapture final : public AudioCapture {
public:
    SimAudioCapture();

    QList<AudioInput> microphones() const override;
    std::optional<QByteArray> defaultMicrophone() const override;
    Recording start(Source source, const QByteArray& input, SamplesHandler samples,
                    EndHandler ended, ErrorHandler failed = {}) override;
    void stop(int recording) override;
    float takePeak(int recording) override;
    quint64 droppedBuffers(int recording) const override;

    // Scripting.
    void setMicrophones(QList<AudioInput> inputs, std::optional<QByteArray> defaultInput);
    // Removes a microphone: its recordings end with "microphone lost".
    void removeMicrophone(const QByteArray& id);
    // Fails a running recording with `error`, as a server that ends the stream: its error
    // handler runs on the caller's thread and the recording is over. False when it does not run.
    bool failRecording(int recording, const QString& error);
    // Hands `frames` stereo frames to the recording; a count that is not whole frames is
    // dropped and counted, as the real one does.
    void feed(int recording, const std::vector<float>& samples, qint64 hostNanos);
    // The recordings running, by source.
    int runningCount() const;
    // Whether that recording runs (any thread).
    bool isRunning(int recording) const;

private:
    struct Running {
        Source source;
        QByteArray input;
        SamplesHandler samples;
        EndHandler ended;
        ErrorHandler failed;
        float peak = 0;
        quint64 dropped = 0;
    };
    mutable std::mutex mutex_;
    QList<AudioInput> inputs_;
    std::optional<QByteArray> default_;
    std::map<int, Running> running_;
    int nextId_ = 1;
};

} // namespace platform
