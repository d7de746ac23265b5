#pragma once

#include "editor/recording_editor_model.h"

#include <QUuid>

class QMenu;

// The menu of one mask's piece on the timeline: its kind, shape, whether it moves and how, and
// deleting it; each choice one edit. A mask that is gone gives no items.
namespace RecordingMaskMenu {
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& mask);
} // namespace RecordingMaskMenu
