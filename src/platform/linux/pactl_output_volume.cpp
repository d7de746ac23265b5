#include "platform/linux/pactl_output_volume.h"

#include "platform/command_runner.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using namespace std::chrono_literals;

// The sound server answers at once; a stuck one must not hold the interface long.
constexpr Duration pactlTimeout = 2s;
// The sound server's normal (100 %) volume.
constexpr double normalVolume = 65536;

QString defaultSink()
{
    return QStringLiteral("@DEFAULT_SINK@");
}

} // namespace

PactlOutputVolume::PactlOutputVolume(std::shared_ptr<CommandRunner> commands, QString pactlPath)
    : commands_(std::move(commands)), pactl_(std::move(pactlPath))
{}

std::optional<double> PactlOutputVolume::parseLevel(const QByteArray& output)
{
    // "Volume: front-left: 34734 /  53% / -16.54 dB,   front-right: 34734 /  53% / ..."
    static const QRegularExpression channel(QStringLiteral(R"(:\s*(\d+)\s*/\s*\d+%)"));
    double sum = 0;
    int count = 0;
    for (const QRegularExpressionMatch& match :
         channel.globalMatch(QString::fromUtf8(output.split('\n').value(0)))) {
        sum += match.captured(1).toDouble();
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return std::min(1.0, sum / count / normalVolume);
}

double PactlOutputVolume::level() const
{
    return parseLevel(output({QStringLiteral("get-sink-volume"), defaultSink()})).value_or(0.0);
}

void PactlOutputVolume::setLevel(double level)
{
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    const auto raw = qint64(std::lround(clamped * normalVolume));
    if (!run({QStringLiteral("set-sink-volume"), defaultSink(), QString::number(raw)}))
        return;
    // Unmuting an unmuted sink changes nothing, so no need to ask first.
    if (clamped > 0)
        run({QStringLiteral("set-sink-mute"), defaultSink(), QStringLiteral("0")});
}

bool PactlOutputVolume::isMuted() const
{
    // "Mute: yes" (the word is translated in other languages, which then read as not muted)
    return output({QStringLiteral("get-sink-mute"), defaultSink()}).trimmed().endsWith("yes");
}

void PactlOutputVolume::toggleMute()
{
    run({QStringLiteral("set-sink-mute"), defaultSink(), QStringLiteral("toggle")});
}

QByteArray PactlOutputVolume::output(const QStringList& arguments) const
{
    if (pactl_.isEmpty())
        return {};
    const CommandResult result = commands_->run(pactl_, arguments, true, pactlTimeout);
    if (result.status != CommandResult::Status::exited || result.exitCode != 0)
        return {};
    return result.standardOutput;
}

bool PactlOutputVolume::run(const QStringList& arguments) const
{
    if (pactl_.isEmpty())
        return false;
    const CommandResult result = commands_->run(pactl_, arguments, false, pactlTimeout);
    return result.status == CommandResult::Status::exited && result.exitCode == 0;
}

} // namespace platform
