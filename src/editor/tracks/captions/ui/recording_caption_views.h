#pragma once

#include "editor/ui/recording_editor_panels.h"

// What the caption family shows in the editor: its timeline row with the row's header, and the
// captions tab's panel and the handle over the preview.
namespace RecordingCaptionViews {
RecordingEditorPanels::TimelineRow timelineRow();
RecordingEditorPanels::Panel panel();
RecordingEditorPanels::Panel handles();
} // namespace RecordingCaptionViews
