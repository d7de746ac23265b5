/*
 * Lets the recorder's window picker use the taskbar's window peek, by turning the picker's item
 * into a WindowItem for the shared WindowPeek.
 */
#include "recorder/ui/recording_taskbar_peek.h"

#include "windows/ax.h"
#include "windows/window_peek.h"

namespace RecordingTaskbarPeek {

WindowItem windowItem(const RecordingPeekItem& item)
{
    WindowItem window;
    window.id = item.id;
    window.windowID = item.windowID;
    window.pid = item.pid;
    window.element = AX::application(item.pid);
    window.title = item.title;
    window.appName = item.appName;
    window.bundleID = item.bundleID;
    window.icon = item.icon;
    // With a null picture the field stays as a new WindowItem has it.
    if (!item.thumbnail.isNull())
        window.thumbnail = item.thumbnail;
    window.isOtherSpace = true;
    window.bounds = item.bounds;
    return window;
}

RecordingWindowPickerPeek::Peek peek()
{
    // The callbacks capture nothing and ask for the shared peek at each call, so the result can be
    // copied and kept.
    RecordingWindowPickerPeek::Peek forwarded;
    forwarded.began = [](const RecordingPeekItem& item) {
        WindowPeek::shared().hoverBegan(windowItem(item));
    };
    forwarded.ended = [](const RecordingPeekItem& item) {
        WindowPeek::shared().hoverEnded(windowItem(item));
    };
    forwarded.hide = [] { WindowPeek::shared().hide(); };
    return forwarded;
}

} // namespace RecordingTaskbarPeek
