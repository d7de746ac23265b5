#pragma once

// A PulseAudio of a test's own: started on a socket in a temporary folder with the modules the
// test names, with nothing of the user's session (home, runtime folder, bus, display), and
// stopped with the test.
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace testing_support {

class PrivateSoundServer final {
public:
    PrivateSoundServer() = default;
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    ~PrivateSoundServer()
    {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // Starts the server with `modules` (each loaded with "-L") beside its native socket and
    // waits until `answers(address)` holds. Empty when it runs; else why the test is skipped
    // (a folder or process that cannot be made is also a failure of the test).
    QString start(const QStringList& modules, const std::function<bool(const QByteArray&)>& answers)
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty())
            return QStringLiteral("pulseaudio is not installed");
        if (!folder_.isValid()) {
            ADD_FAILURE() << "no temporary folder for the sound server";
            return QStringLiteral("no temporary folder");
        }
        const QString socket = folder_.filePath(QStringLiteral("native"));
        address_ = "unix:" + socket.toUtf8();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                 "PULSE_STATE_PATH", "XDG_CONFIG_HOME"})
            environment.insert(QString::fromLatin1(name), folder_.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        daemon_.setProcessEnvironment(environment);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments{"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                              "--log-level=error", "-L",
                              "module-native-protocol-unix auth-anonymous=1 socket=" + socket};
        for (const QString& module : modules)
            arguments << QStringLiteral("-L") << module;
        daemon_.start(pulseaudio, arguments);
        if (!daemon_.waitForStarted(10000)) {
            ADD_FAILURE() << "pulseaudio did not start";
            return QStringLiteral("pulseaudio did not start");
        }
        const bool answered = waitUntil(
            [&] {
                if (daemon_.state() == QProcess::NotRunning)
                    return true;
                return QFile::exists(socket) && answers(address_);
            },
            std::chrono::seconds(30));
        if (!answered || daemon_.state() == QProcess::NotRunning)
            return QStringLiteral("the sound server did not start");
        return {};
    }

    // Kills the server at once, as a crash would, and waits until it is gone.
    void kill()
    {
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }

    // The address a client gives libpulse ("unix:" and the socket).
    const QByteArray& address() const { return address_; }

    // Runs the server's own tool as another client; false when it is missing or fails.
    bool pactl(const QStringList& arguments) const { return pactlOutput(arguments).has_value(); }

    // The same, with what the tool printed; none when it is missing or fails.
    std::optional<QString> pactlOutput(const QStringList& arguments) const
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (tool.isEmpty())
            return std::nullopt;
        QProcess run;
        run.setProcessEnvironment(clientEnvironment());
        run.start(tool, arguments);
        if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit ||
            run.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(run.readAllStandardOutput());
    }

    // What a client of this server runs with.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(address_));
        return environment;
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QByteArray address_;
};

} // namespace testing_support
