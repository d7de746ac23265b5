// The editor model's operations on the redrawn pointer's style.
#include "editor/recording_editor_model.h"

RecordingPointerStyle RecordingEditorModel::pointerStyle() const
{
    return RecordingPointerStyle::stored(state_.effects.pointer);
}

void RecordingEditorModel::changePointer(bool live, const std::function<void(RecordingPointerStyle&)>& change)
{
    changeLook(live, [&change](RecordingEditState& state) {
        const RecordingPointerStyle before = RecordingPointerStyle::stored(state.effects.pointer);
        RecordingPointerStyle after = before;
        change(after);
        // The stored object is kept as it is when nothing changed, so the state compares equal.
        if (!(after == before))
            state.effects.pointer = after.toJson();
    });
}
