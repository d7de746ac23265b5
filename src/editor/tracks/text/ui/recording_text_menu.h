#pragma once

#include "editor/recording_editor_model.h"

#include <QUuid>

class QMenu;

// The menu of one text's piece on the timeline: its layout, a style preset, its entrance and
// exit, and deleting it; each choice one edit. A text that is gone gives no items.
namespace RecordingTextMenu {
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& text);
} // namespace RecordingTextMenu
