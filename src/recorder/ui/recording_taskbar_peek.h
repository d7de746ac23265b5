#pragma once

#include "recorder/recording_window_picker_peek.h"
#include "windows/window_item.h"

// The window picker's peek drawn by the taskbar's window peek (WindowPeek::shared()): a tile's
// window shows at full size in its place while the pointer rests on the tile.
namespace RecordingTaskbarPeek {

// The window list's item for a picker window: another desktop's window (so it is focused by
// its number), with its program's element and no window of this program.
WindowItem windowItem(const RecordingPeekItem& item);

// `began`, `ended` and `hide` forwarded to WindowPeek::shared().
RecordingWindowPickerPeek::Peek peek();

} // namespace RecordingTaskbarPeek
