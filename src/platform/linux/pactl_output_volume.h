#pragma once

#include "platform/output_volume.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

class CommandRunner;

// The default sink of the sound server (PulseAudio, or PipeWire's Pulse service) through its
// command-line tool, `pactl`, run by absolute path with an argument list. Without the tool
// (`pactlPath` empty) or a sound server, the level reads 0 and nothing changes.
class PactlOutputVolume final : public OutputVolume {
public:
    PactlOutputVolume(std::shared_ptr<CommandRunner> commands, QString pactlPath);

    double level() const override;
    void setLevel(double level) override;
    bool isMuted() const override;
    void toggleMute() override;

    // The level of `pactl get-sink-volume` output: the mean of its channels' raw volumes over
    // the normal volume (65536), at most 1; none when no channel can be read.
    static std::optional<double> parseLevel(const QByteArray& output);

private:
    QByteArray output(const QStringList& arguments) const;
    bool run(const QStringList& arguments) const;

    std::shared_ptr<CommandRunner> commands_;
    QString pactl_;
};

} // namespace platform
