// The sound outputs on a private PulseAudio with a null sink: a read of the level, and a volume
// step as a mouse button makes it (read, write, then the overlay's read of level and mute),
// beside one run of the server's command-line tool for the same read.
#include "platform/linux/pulse_output_volume.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A sound server of the benchmark's own, for as long as it lives.
class PrivateSoundServer final {
public:
    PrivateSoundServer()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty() || !folder_.isValid())
            return;
        const QString socket = folder_.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                 "PULSE_STATE_PATH", "XDG_CONFIG_HOME"})
            environment.insert(QString::fromLatin1(name), folder_.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        daemon_.setProcessEnvironment(environment);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start(pulseaudio,
                      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                       "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                       "module-null-sink sink_name=bench"});
        if (!daemon_.waitForStarted(10000))
            return;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
            if (QFile::exists(socket)) {
                address_ = "unix:" + socket.toUtf8();
                if (platform::PulseOutputVolume(address_).isConnected())
                    return;
            }
            daemon_.waitForFinished(50); // a bounded wait for the socket to answer
        }
        address_.clear();
    }
    ~PrivateSoundServer()
    {
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }

    const QByteArray& address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QByteArray address_;
};

PrivateSoundServer& soundServer()
{
    static PrivateSoundServer server;
    return server;
}

void BM_PulseLevelRead(benchmark::State& state)
{
    if (soundServer().address().isEmpty()) {
        state.SkipWithError("no pulseaudio to run a private sound server");
        return;
    }
    platform::PulseOutputVolume volume(soundServer().address());
    double level = 0;
    for (auto _ : state)
        level += volume.level();
    benchmark::DoNotOptimize(level);
}
BENCHMARK(BM_PulseLevelRead);

void BM_PulseVolumeStep(benchmark::State& state)
{
    if (soundServer().address().isEmpty()) {
        state.SkipWithError("no pulseaudio to run a private sound server");
        return;
    }
    platform::PulseOutputVolume volume(soundServer().address());
    int step = 0;
    for (auto _ : state) {
        volume.setLevel((std::round(volume.level() * 16) + (step++ % 2 ? -1 : 1)) / 16);
        benchmark::DoNotOptimize(volume.level());
        benchmark::DoNotOptimize(volume.isMuted());
    }
}
BENCHMARK(BM_PulseVolumeStep);

// The former way of reading the level: one run of the tool per read.
void BM_PactlLevelRead(benchmark::State& state)
{
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (soundServer().address().isEmpty() || pactl.isEmpty()) {
        state.SkipWithError("no pulseaudio and pactl");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(soundServer().address()));
    for (auto _ : state) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(pactl, {QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
        tool.waitForFinished(10000);
        benchmark::DoNotOptimize(tool.readAllStandardOutput());
    }
}
BENCHMARK(BM_PactlLevelRead)->Unit(benchmark::kMillisecond);

} // namespace
