/*
 * Maps one key and its held modifiers to an editor command through a single switch, keeping no
 * state. The modifiers are first cut down to four and compared for exact equality, and a press
 * that matches no case gives none.
 */
#include "editor/recording_editor_key.h"

namespace RecordingEditorKeys {

std::optional<RecordingEditorKey> decode(int key, Qt::KeyboardModifiers modifiers)
{
    // The mask drops flags such as KeypadModifier: Shift+Left carrying it still leaves Shift alone
    // and gives secondBack, while Ctrl+Shift+Left equals neither and gives none.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool none = held == Qt::NoModifier;
    const bool shift = held == Qt::ShiftModifier;
    const bool command = held == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Space:
        return none ? std::optional(RecordingEditorKey::playPause) : std::nullopt;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return none ? std::optional(RecordingEditorKey::remove) : std::nullopt;
    case Qt::Key_Escape:
        return none ? std::optional(RecordingEditorKey::escape) : std::nullopt;
    case Qt::Key_Left:
        if (none)
            return RecordingEditorKey::frameBack;
        return shift ? std::optional(RecordingEditorKey::secondBack) : std::nullopt;
    case Qt::Key_Right:
        if (none)
            return RecordingEditorKey::frameForward;
        return shift ? std::optional(RecordingEditorKey::secondForward) : std::nullopt;
    case Qt::Key_S:
        return none ? std::optional(RecordingEditorKey::split) : std::nullopt;
    case Qt::Key_B:
        return command ? std::optional(RecordingEditorKey::split) : std::nullopt;
    case Qt::Key_Z:
        if (command)
            return RecordingEditorKey::undo;
        // Ctrl+Shift+Z gets here because `command` holds for Ctrl alone, so it can't be taken for
        // undo.
        return held == (Qt::ShiftModifier | Qt::ControlModifier) ? std::optional(RecordingEditorKey::redo)
                                                                  : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace RecordingEditorKeys
