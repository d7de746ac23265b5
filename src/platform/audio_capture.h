#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// One sound input: a microphone (or any input that is not another device's monitor).
struct AudioInput {
    QByteArray id;
    QString name;
    bool operator==(const AudioInput&) const = default;
};

// Sound recorded from the system's output (what it plays) or from a microphone, as 48 kHz
// interleaved float stereo stamped on the host (steady) clock; the inputs with a change signal
// (on the main thread); the level of each recording for a meter.
class AudioCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    enum class Source { systemSound, microphone };
    // `frames` frames of `channels` samples each; `hostNanos` when the first was taken. On a
    // thread of the service's own; the samples are valid for the call only.
    using SamplesHandler =
        std::function<void(const float* samples, int frames, qint64 hostNanos)>;
    // The recording ended by itself ("microphone lost", "system sound lost"); on that thread.
    using EndHandler = std::function<void(const QString& reason)>;
    // The recording failed by itself while its input is still there (the server ended the
    // stream): `error` says how; on that thread. It is over then, as after an end: the caller
    // may stop it and start the input again.
    using ErrorHandler = std::function<void(const QString& error)>;

    struct Recording {
        // Nonzero when it started.
        int id = 0;
        // The input really recorded (a microphone asked for but missing: the default one).
        QByteArray input;
        QString error;
    };

    using QObject::QObject;
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;
    ~AudioCapture() override = default;

    virtual QList<AudioInput> microphones() const = 0;
    virtual std::optional<QByteArray> defaultMicrophone() const = 0;
    // A microphone `input` that is missing (or empty) records the default microphone instead;
    // the recording names the input it uses, and a replacement is logged. At most one of
    // `ended` and `failed` is called, once.
    virtual Recording start(Source source, const QByteArray& input, SamplesHandler samples,
                            EndHandler ended, ErrorHandler failed = {}) = 0;
    // No handler of the recording runs once it returns.
    virtual void stop(int recording) = 0;
    // The loudest sample's magnitude since the last read (0 to 1), for a meter.
    virtual float takePeak(int recording) = 0;
    // Buffers the server handed over that were dropped unread (odd sizes, holes).
    virtual quint64 droppedBuffers(int recording) const = 0;

signals:
    void microphonesChanged();
};

} // namespace platform
