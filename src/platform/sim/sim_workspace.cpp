#include "platform/sim/sim_workspace.h"

#include "platform/bundle.h"

namespace platform {

bool SimWorkspace::openUrl(const QUrl& url, const OpenConfiguration& configuration)
{
    openedUrls_.append(url);
    openConfigurations_.append(configuration);
    if (const auto handler = handlerForScheme(url.scheme())) {
        const bool running = std::any_of(running_.begin(), running_.end(), [&](const auto& app) {
            return app.bundleIdentifier == *handler;
        });
        if (!running)
            return launchApplication(*handler, {url.toString()});
    }
    return launchesSucceed_;
}

bool SimWorkspace::openFile(const QString& path)
{
    openedFiles_.append(path);
    return launchesSucceed_;
}

bool SimWorkspace::openTerminal(const QString& folder)
{
    terminalFolders_.append(folder);
    return true;
}

bool SimWorkspace::launchApplication(const QString& bundleIdentifier, const QStringList& arguments)
{
    launches_.append({bundleIdentifier, arguments});
    if (!launchesSucceed_)
        return false;
    const QString program = Bundle::programNameForIdentifier(bundleIdentifier);
    if (program.isEmpty())
        return false;
    const Bundle bundle = Bundle::forProgramName(program);
    addRunning({nextProcessId_++, bundle.identifier(), bundle.name(), program});
    return true;
}

void SimWorkspace::addRunning(const RunningApplication& application)
{
    running_.append(application);
    emit applicationLaunched(application);
}

void SimWorkspace::removeRunning(qint64 processId)
{
    for (qsizetype i = 0; i < running_.size(); ++i) {
        if (running_[i].processId == processId) {
            const RunningApplication gone = running_.takeAt(i);
            emit applicationTerminated(gone);
            return;
        }
    }
}

} // namespace platform
