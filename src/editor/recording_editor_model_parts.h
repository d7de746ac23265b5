#pragma once

// What the editor model's sources share (not for its callers).
#include "editor/recording_editor_model.h"

namespace RecordingEditorModelParts {

using Family = RecordingEffects::Family;
using Selection = RecordingEditorModel::Selection;

// The selection that holds a family's items.
inline Selection selectionOfFamily(Family family)
{
    switch (family) {
    case Family::zoom:
        return Selection::zoom;
    case Family::scenes:
        return Selection::scene;
    case Family::texts:
        return Selection::text;
    case Family::masks:
        return Selection::mask;
    case Family::images:
        return Selection::image;
    case Family::captions:
        return Selection::caption;
    case Family::keys:
        break;
    }
    return Selection::key;
}

} // namespace RecordingEditorModelParts
