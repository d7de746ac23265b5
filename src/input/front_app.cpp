#include "input/front_app.h"

#include "core/seam.h"
#include "platform/platform.h"
#include "platform/workspace.h"

FrontApp::~FrontApp()
{
    QObject::disconnect(activations_);
}

FrontApp& FrontApp::shared()
{
    return Seam<FrontApp>::current();
}

void FrontApp::install(FrontApp* instance)
{
    Seam<FrontApp>::install(instance);
}

void FrontApp::start()
{
    QObject::disconnect(activations_);
    platform::Workspace& workspace = platform::Platform::current().workspace();
    const std::optional<platform::RunningApplication> front = workspace.frontmostApplication();
    record(front ? &*front : nullptr);
    activations_ = QObject::connect(
        &workspace, &platform::Workspace::applicationActivated,
        [this](const platform::RunningApplication& application) { record(&application); });
}

std::optional<qint64> FrontApp::pid()
{
    const qint64 pid = pid_.load(std::memory_order_acquire);
    return pid != 0 ? std::optional<qint64>(pid) : std::nullopt;
}

QString FrontApp::bundleID()
{
    std::lock_guard guard(lock_);
    return bundleID_;
}

std::optional<qint64> FrontApp::workspaceFrontmostPid()
{
    const std::optional<platform::RunningApplication> front =
        platform::Platform::current().workspace().frontmostApplication();
    return front ? std::optional<qint64>(front->processId) : std::nullopt;
}

void FrontApp::record(const platform::RunningApplication* application)
{
    std::lock_guard guard(lock_);
    bundleID_ = application ? application->bundleIdentifier.value_or(QString()) : QString();
    pid_.store(application ? application->processId : 0, std::memory_order_release);
}
