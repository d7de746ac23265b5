/*
 * Turns pointer events on the picker's tiles into calls on optional callbacks, skipping those left
 * empty. Entering a tile builds an item and keeps it with its window id, so that the matching
 * leave can end the same peek. Picking a tile clears that state first, then focuses the window,
 * hides the picker and chooses the window after a delay. Both paths turn aside this program's own
 * windows before an item is built.
 */
#include "recorder/recording_window_picker_peek.h"

#include "platform/platform.h"
#include "platform/workspace.h"

#include <QCoreApplication>

namespace {

// Not owned: whoever installs a peek keeps it alive until another, or null, is installed.
RecordingWindowPickerPeek* installedPeek = nullptr;

} // namespace

RecordingWindowPickerPeek::RecordingWindowPickerPeek(Services services)
    : services_(std::move(services))
{
}

RecordingWindowPickerPeek& RecordingWindowPickerPeek::shared()
{
    if (installedPeek)
        return *installedPeek;
    // Built once and never deleted, so the reference stays valid. The platform is looked up only
    // during this first build.
    static RecordingWindowPickerPeek* bare = [] {
        Services services;
        if (platform::Platform::isInstalled()) {
            platform::Platform& system = platform::Platform::current();
            services.scheduler = &system.scheduler();
            services.ownPID = QCoreApplication::applicationPid();
            services.ownBundleID = system.bundle().identifier().value_or(QString());
        }
        return new RecordingWindowPickerPeek(std::move(services));
    }();
    return *bare;
}

void RecordingWindowPickerPeek::install(RecordingWindowPickerPeek* peek)
{
    installedPeek = peek;
}

bool RecordingWindowPickerPeek::isOwn(const RecordingWindowChoice& choice) const
{
    // Without the empty check, a window with no bundle id would match an unset own id and count as
    // ours.
    return choice.pid == services_.ownPID ||
           (!services_.ownBundleID.isEmpty() && choice.bundleID == services_.ownBundleID);
}

RecordingPeekItem RecordingWindowPickerPeek::item(const RecordingWindowChoice& choice,
                                                  const QImage& icon, const QImage& thumbnail)
{
    RecordingPeekItem item;
    item.id = QStringLiteral("capture-%1").arg(choice.id);
    item.windowID = choice.id;
    item.pid = choice.pid;
    item.title = choice.title.isEmpty() ? choice.appName : choice.title;
    item.appName = choice.appName;
    item.bundleID = choice.bundleID;
    item.icon = icon.isNull() && platform::Platform::isInstalled()
                    ? platform::Platform::current().workspace().genericApplicationIcon()
                    : icon;
    item.thumbnail = thumbnail;
    item.bounds = choice.frame;
    return item;
}

void RecordingWindowPickerPeek::hideAll()
{
    item_.reset();
    shown_.reset();
    if (services_.peek.hide)
        services_.peek.hide();
    screenChanged();
}

void RecordingWindowPickerPeek::screenChanged() const
{
    if (services_.screenChanged)
        services_.screenChanged();
}

void RecordingWindowPickerPeek::pick(const RecordingWindowChoice& choice, const QImage& icon,
                                     const QImage& thumbnail)
{
    // With the peek state cleared here, a leave arriving after the click finds no item and does
    // not call `ended`.
    hideAll();
    if (isOwn(choice)) {
        if (services_.choose)
            services_.choose(choice);
        return;
    }
    if (services_.focus)
        services_.focus(item(choice, icon, thumbnail));
    if (services_.hidePicker)
        services_.hidePicker();
    screenChanged();
    // The window needs a moment to come forward before it is chosen.
    const auto choose = services_.choose;
    if (!choose)
        return;
    // The job holds copies of the callback and the choice, not `this`, so it does not need this
    // object to outlive the delay.
    if (services_.scheduler)
        services_.scheduler->after(chooseDelay, [choose, choice] { choose(choice); });
    else
        choose(choice);
}

void RecordingWindowPickerPeek::hover(const RecordingWindowChoice& choice, bool inside,
                                      const QImage& icon, const QImage& thumbnail)
{
    if (inside) {
        if ((services_.allowed && !services_.allowed()) || isOwn(choice))
            return;
        // Going straight from tile 7 to tile 9 overwrites 7 without an `ended` call for it.
        item_ = item(choice, icon, thumbnail);
        shown_ = choice.id;
        if (services_.peek.began)
            services_.peek.began(*item_);
        screenChanged();
        return;
    }
    // A late leave of a tile whose peek was already replaced changes nothing.
    if (!item_ || shown_ != choice.id)
        return;
    // Copied out first, so `shown()` is already empty when the callback runs.
    const RecordingPeekItem ended = *item_;
    item_.reset();
    shown_.reset();
    if (services_.peek.ended)
        services_.peek.ended(ended);
    screenChanged();
}
