#pragma once

#include <Qt>

#include <optional>

// The editor's keyboard commands, decoded from a key press of an editor window.
enum class RecordingEditorKey {
    playPause,
    split,
    remove,
    undo,
    redo,
    escape,
    frameBack,
    frameForward,
    secondBack,
    secondForward,
};

namespace RecordingEditorKeys {

// The command of a key press (`key` as Qt names it, the letters following the keyboard's
// layout), none for any other. Only Shift, Ctrl, Alt and Meta count as modifiers, each press
// needing exactly its own: Caps Lock and the keypad change nothing. Ctrl stands for the Mac's
// Command, as Qt reads it there.
std::optional<RecordingEditorKey> decode(int key, Qt::KeyboardModifiers modifiers);

} // namespace RecordingEditorKeys
