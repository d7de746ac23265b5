#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/masks/recording_masks.h"

#include <QString>

#include <QUuid>

class QMenu;

// The menu of one mask's piece on the timeline: its kind, shape, whether it moves and how, and
// deleting it; each choice one edit. A mask that is gone gives no items.
namespace RecordingMaskMenu {
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& mask);
// The symbol standing for a kind on the row and in the inspector.
QString symbol(RecordingMaskKind kind);
} // namespace RecordingMaskMenu
