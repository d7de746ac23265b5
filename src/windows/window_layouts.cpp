// Window memory's commands: saving and restoring the main layout of a screen set-up, the front
// program's part of it, named layouts and the cycle through them, with their notices.
#include "windows/window_layouts.h"

#include "core/capture_toast.h"
#include "core/seam.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"
#include "windows/layout_store.h"
#include "windows/screen_setup.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

namespace {

QDateTime layoutsNow()
{
    return platform::Platform::current().clock().wallNow().toUTC();
}

WindowLayout newLayout(const QString& name, const QString& setupID, QList<SavedWindow> windows)
{
    return {QUuid::createUuid(), name, layoutsNow(), setupID, std::move(windows)};
}

bool movesToSavedDesktops()
{
    return PrefsStore::shared().config().layouts.moveToSavedDesktop;
}

// The program in front, when it has an identifier and is not this program.
std::optional<platform::RunningApplication> layoutsFrontApp()
{
    platform::Platform& platform = platform::Platform::current();
    std::optional<platform::RunningApplication> front = platform.workspace().frontmostApplication();
    if (!front || !front->bundleIdentifier || front->bundleIdentifier->isEmpty())
        return std::nullopt;
    if (front->processId == QCoreApplication::applicationPid() ||
        front->bundleIdentifier == platform.bundle().identifier())
        return std::nullopt;
    return front;
}

} // namespace

WindowLayouts& WindowLayouts::shared()
{
    return Seam<WindowLayouts>::current();
}

void WindowLayouts::install(WindowLayouts* instance)
{
    Seam<WindowLayouts>::install(instance);
}

void WindowLayouts::saveAll()
{
    LayoutStore& store = LayoutStore::shared();
    const LayoutProfile profile = store.currentProfile();
    QList<SavedWindow> windows = capture(std::nullopt);
    const qsizetype count = windows.size();
    // Nothing to keep: the layout saved before, if any, stays.
    if (count == 0) {
        CaptureToast::shared().show(tr("No windows to save"));
        return;
    }
    store.setMain(newLayout(profile.name, profile.id, std::move(windows)), profile.id);
    // One window in words of its own; the others in the language's plural forms.
    CaptureToast::shared().show(
        (count == 1 ? tr("Window layout saved for “%1” (1 window)")
                    : tr("Window layout saved for “%1” (%n windows)", nullptr, int(count)))
            .arg(profile.name));
}

void WindowLayouts::saveFrontApp()
{
    const std::optional<platform::RunningApplication> front = layoutsFrontApp();
    if (!front)
        return;
    const QString app = *front->bundleIdentifier;
    QList<SavedWindow> windows = capture(app);
    if (windows.isEmpty()) {
        CaptureToast::shared().show(tr("No windows to save"));
        return;
    }
    LayoutStore& store = LayoutStore::shared();
    const LayoutProfile profile = store.currentProfile();
    WindowLayout layout = profile.main.value_or(newLayout(profile.name, profile.id, {}));
    layout.windows.removeIf([&](const SavedWindow& window) { return window.bundleID == app; });
    layout.windows.append(std::move(windows));
    layout.date = layoutsNow();
    store.setMain(layout, profile.id);
    const QString name = front->name.isEmpty() ? app : front->name;
    CaptureToast::shared().show(tr("Windows of %1 saved").arg(name));
}

void WindowLayouts::saveNamed(const QString& name)
{
    QList<SavedWindow> windows = capture(std::nullopt);
    if (windows.isEmpty()) {
        CaptureToast::shared().show(tr("No windows to save"));
        return;
    }
    const ScreenSetup setup = ScreenSetup::current();
    LayoutStore& store = LayoutStore::shared();
    QList<WindowLayout> layouts = store.layouts();
    layouts.prepend(newLayout(name, setup.id, std::move(windows)));
    store.setLayouts(std::move(layouts));
}

void WindowLayouts::restoreAll(bool quiet)
{
    const LayoutProfile profile = LayoutStore::shared().currentProfile();
    if (!profile.main) {
        if (!quiet)
            CaptureToast::shared().show(
                tr("No saved window layout for “%1” yet").arg(profile.name));
        return;
    }
    if (quiet) {
        restore(profile.main->windows, std::nullopt, false);
        return;
    }
    const int moved = restore(profile.main->windows, std::nullopt, movesToSavedDesktops());
    CaptureToast::shared().show(moved == 1
                                    ? tr("Window layout restored (1 window moved)")
                                    : tr("Window layout restored (%n windows moved)", nullptr, moved));
}

void WindowLayouts::restoreNamed(const WindowLayout& layout)
{
    const int moved = restore(layout.windows, std::nullopt, movesToSavedDesktops());
    CaptureToast::shared().show((moved == 1 ? tr("“%1” restored (1 window moved)")
                                            : tr("“%1” restored (%n windows moved)", nullptr, moved))
                                    .arg(layout.name));
}

void WindowLayouts::restoreFrontApp()
{
    const std::optional<platform::RunningApplication> front = layoutsFrontApp();
    if (!front)
        return;
    const LayoutProfile profile = LayoutStore::shared().currentProfile();
    if (!profile.main)
        return;
    restore(profile.main->windows, *front->bundleIdentifier, false);
}

void WindowLayouts::cycle()
{
    const QString setupID = ScreenSetup::current().id;
    QList<WindowLayout> candidates;
    for (const WindowLayout& layout : LayoutStore::shared().layouts()) {
        if (layout.setupID == setupID)
            candidates.append(layout);
    }
    if (candidates.isEmpty()) {
        CaptureToast::shared().show(tr("No saved layouts for these screens yet"));
        return;
    }
    cycleIndex_ = int((qsizetype(cycleIndex_) + 1) % candidates.size());
    // A copy: the restore's toast is the cycle's feedback, and the store may change meanwhile.
    const WindowLayout chosen = candidates.at(cycleIndex_);
    restoreNamed(chosen);
}
