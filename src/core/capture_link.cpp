#include "core/capture_link.h"

#include "core/app_role.h"
#include "core/atomic_flag.h"
#include "core/capture_toast.h"
#include "core/log.h"
#include "core/recording_hot_keys.h"
#include "platform/bundle.h"
#include "platform/distributed_notifications.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/suite.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace CaptureLink {

namespace {

using namespace std::chrono_literals;

constexpr platform::Duration refreshInterval = 60s;

const QString scheme = QStringLiteral("tavelin-capture://");

AtomicFlag& installedFlag()
{
    static AtomicFlag flag(Log::isTestRun());
    return flag;
}

struct State {
    bool isRecording = false;
    // The capture process whose "recording" is in force.
    qint64 recorderProcessId = 0;
    // Owns the observers of the last listen; lives as long as the workspace it watches.
    QPointer<QObject> listener;
};

State& state()
{
    static State instance;
    return instance;
}

void setRecording(bool recording, qint64 processId = 0)
{
    state().isRecording = recording;
    state().recorderProcessId = recording ? processId : 0;
    RecordingHotKeys::live().setValue(recording);
}

std::optional<QString> capturePath(const Action& action)
{
    switch (action.kind()) {
    case Action::recordToggle:
        return QStringLiteral("record");
    case Action::recordFullScreen:
        return QStringLiteral("record/fullscreen");
    case Action::recorderOpen:
        return QStringLiteral("recorder");
    case Action::recorderOrStop:
        return QStringLiteral("recorder/orstop");
    case Action::recordScreen:
        return QStringLiteral("record/screen");
    case Action::recordWindow:
        return QStringLiteral("record/window");
    case Action::recordStart:
        return QStringLiteral("record/start");
    case Action::recordStop:
        return QStringLiteral("record/stop");
    case Action::recordPause:
        return QStringLiteral("record/pause");
    case Action::recordRestart:
        return QStringLiteral("record/restart");
    case Action::recordDiscard:
        return QStringLiteral("record/discard");
    case Action::recordCamera:
        return QStringLiteral("record/camera");
    default:
        return std::nullopt;
    }
}

bool isCaptureProcess(qint64 processId)
{
    const auto running = platform::Platform::current().workspace().runningApplications();
    return std::any_of(running.begin(), running.end(), [&](const auto& application) {
        return application.processId == processId &&
               application.bundleIdentifier == platform::Suite::captureIdentifier();
    });
}

void refreshInstalled()
{
    installedFlag().setValue(Log::isTestRun() || isInstalled());
}

// The workspace may not report every termination: a recording state whose capture process
// is gone ends here too.
void periodicRefresh()
{
    refreshInstalled();
    if (state().isRecording && !isCaptureProcess(state().recorderProcessId))
        setRecording(false);
}

void showNotInstalled()
{
    CaptureToast::shared().show(
        QCoreApplication::translate("CaptureLink", "Tavelin Capture isn't installed"));
}

} // namespace

QString stateNotification()
{
    static const QString name = platform::Suite::prefix() + QStringLiteral(".capture.state");
    return name;
}

bool send(const Action& action)
{
    const std::optional<QString> path = capturePath(action);
    if (!path)
        return false;
    open(*path);
    return true;
}

void open(const QString& path)
{
    if (!appURL()) {
        showNotInstalled();
        return;
    }
    const QUrl url(scheme + path, QUrl::StrictMode);
    if (!url.isValid()) {
        showNotInstalled();
        return;
    }
    platform::OpenConfiguration configuration;
    configuration.activates = path == QLatin1String("library") || path == QLatin1String("settings");
    if (!platform::Platform::current().workspace().openUrl(url, configuration))
        Log::error(QStringLiteral("Tavelin Capture: could not open ") + url.toString());
}

std::optional<QUrl> appURL()
{
    const QString executable = platform::Platform::current().bundle().executablePath();
    if (executable.isEmpty())
        return std::nullopt;
    const QFileInfo capture(
        QFileInfo(executable).absolutePath() + QLatin1Char('/') +
        platform::Bundle::programNameForIdentifier(platform::Suite::captureIdentifier()));
    if (!capture.isFile() || !capture.isExecutable())
        return std::nullopt;
    return QUrl::fromLocalFile(capture.absoluteFilePath());
}

bool isInstalled()
{
    return appURL().has_value();
}

bool installed()
{
    return installedFlag().value();
}

void listen()
{
    platform::Platform& platform = platform::Platform::current();
    platform::Workspace& workspace = platform.workspace();
    platform::DistributedNotifications& notifications = platform.notifications();

    delete state().listener;
    auto* listener = new QObject(&workspace);
    state().listener = listener;
    setRecording(false);

    refreshInstalled();
    const QPointer<QObject> guard(listener);
    platform.scheduler().every(refreshInterval, [guard] {
        if (guard)
            periodicRefresh();
    });
    QObject::connect(&workspace, &platform::Workspace::applicationLaunched, listener,
                     [] { refreshInstalled(); });
    QObject::connect(&workspace, &platform::Workspace::applicationTerminated, listener,
                     [] { refreshInstalled(); });

    // Only the capture program speaks for the recording state: a notification counts when its
    // sender is a running capture process.
    QObject::connect(
        &notifications, &platform::DistributedNotifications::received, listener,
        [&notifications](const QString& name, const QString& object, const QString& sender) {
            if (name != stateNotification())
                return;
            const std::optional<qint64> processId = notifications.senderProcessId(sender);
            if (!processId || !isCaptureProcess(*processId))
                return;
            setRecording(object == QLatin1String("recording"), *processId);
        });
    QObject::connect(&workspace, &platform::Workspace::applicationTerminated, listener,
                     [](const platform::RunningApplication& application) {
                         if (application.bundleIdentifier == platform::Suite::captureIdentifier())
                             setRecording(false);
                     });
}

void announce(bool recording)
{
    if (AppRole::current() != AppRole::capture)
        return;
    platform::Platform::current().notifications().post(
        stateNotification(), recording ? QStringLiteral("recording") : QStringLiteral("idle"));
}

bool isRecording()
{
    return state().isRecording;
}

void refresh()
{
    periodicRefresh();
}

} // namespace CaptureLink
