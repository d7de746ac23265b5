/*
 * Describes the caption family to the editor as a set of small factories, without building a
 * widget itself. Each factory is a lambda without captures that takes the model and the parent
 * widget at the time of the call, so one description can serve several models.
 */
#include "editor/tracks/captions/ui/recording_caption_views.h"

#include "editor/tracks/captions/ui/recording_caption_handles.h"
#include "editor/tracks/captions/ui/recording_caption_track_view.h"
#include "editor/tracks/captions/ui/recording_captions_panel.h"

#include <QCoreApplication>

RecordingEditorPanels::TimelineRow RecordingCaptionViews::timelineRow()
{
    RecordingEditorPanels::TimelineRow row;
    row.place = 3;
    // Asked of the model at each call, so the answer follows the caption track as it comes and
    // goes.
    row.shown = [](const RecordingEditorModel& model) { return model.effects().captions.present(); };
    row.height = [](const RecordingEditorModel&) { return RecordingCaptionTrackView::rowHeight; };
    row.header = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCaptionTrackHeader(model, parent); };
    row.view = [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCaptionTrackView(model, parent); };
    // The context names the header's class, so the word is looked up among that class's
    // translations.
    row.entry = QCoreApplication::translate("RecordingCaptionTrackHeader", "Captions");
    row.add = [](RecordingEditorModel& model) { model.addTrack(RecordingEffects::Family::captions); };
    return row;
}

RecordingEditorPanels::Panel RecordingCaptionViews::panel()
{
    return [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCaptionsPanel(model, parent); };
}

RecordingEditorPanels::Panel RecordingCaptionViews::handles()
{
    return [](RecordingEditorModel& model, QWidget* parent) { return new RecordingCaptionHandles(model, parent); };
}
