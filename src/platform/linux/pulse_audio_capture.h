#pragma once

#include "platform/audio_capture.h"

#include <QByteArray>

#include <atomic>
#include <map>
#include <memory>

namespace platform {

struct PulseConnection;

// Sound recorded through libpulse (PulseAudio, or PipeWire's Pulse service) on a connection and
// a threaded main loop of its own: system sound is the default sink's monitor source, the
// microphones the sources that monitor nothing. Each recording is a record stream of 48 kHz
// float stereo (the server converts), in 10 ms fragments, never moved to another input by the
// server: an input that goes ends its recording ("microphone lost"), and a stream the server
// ends while its input stays fails it (the server's reason). Each buffer the stream
// hands over is checked against the negotiated frame size before it is read; a hole or an odd
// size is dropped and counted. An input that comes or goes comes to the main thread as one
// `microphonesChanged` per burst. Without a server nothing starts, said once in the log.
class PulseAudioCapture final : public AudioCapture {
public:
    explicit PulseAudioCapture(const QByteArray& server = QByteArray());
    ~PulseAudioCapture() override;

    bool isConnected() const;

    QList<AudioInput> microphones() const override;
    std::optional<QByteArray> defaultMicrophone() const override;
    Recording start(Source source, const QByteArray& input, SamplesHandler samples,
                    EndHandler ended, ErrorHandler failed = {}) override;
    void stop(int recording) override;
    float takePeak(int recording) override;
    quint64 droppedBuffers(int recording) const override;

    struct Stream;

private:
    // With the loop's lock held.
    QList<AudioInput> inputsLocked() const;
    QByteArray defaultSourceLocked() const;
    QByteArray defaultSinkMonitorLocked() const;
    void serverEvent();

    std::unique_ptr<PulseConnection> pulse_;
    bool connected_ = false;
    // Touched on the caller's thread, under the loop's lock.
    std::map<int, std::unique_ptr<Stream>> streams_;
    int nextId_ = 1;
    std::atomic<bool> changePending_{false};
};

} // namespace platform
