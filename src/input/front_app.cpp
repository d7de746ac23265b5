#include "input/front_app.h"

#include "core/seam.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <algorithm>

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
    const QString* name = bundleID_.load(std::memory_order_acquire);
    return name ? *name : QString();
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
    const QString name =
        application ? application->bundleIdentifier.value_or(QString()) : QString();
    const QString* published = nullptr;
    if (!name.isEmpty()) {
        const auto kept = std::find(names_.cbegin(), names_.cend(), name);
        published = kept != names_.cend() ? &*kept : &names_.emplace_back(name);
    }
    bundleID_.store(published, std::memory_order_release);
    pid_.store(application ? application->processId : 0, std::memory_order_release);
}
