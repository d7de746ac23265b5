// The editor model's tracks: hiding and showing a family's track and the pointer, adding a
// track and deleting one with its items.
#include "editor/recording_editor_model.h"

#include "editor/recording_editor_model_parts.h"

#include <QJsonArray>

namespace {

using Family = RecordingEffects::Family;

} // namespace

// Only the flag changes; the track keeps its items, so showing it again brings them back.
void RecordingEditorModel::hide(Family family, bool hidden)
{
    changeLook(false, [family, hidden](RecordingEditState& next) {
        next.effects.track(family).hidden = hidden;
    });
}

void RecordingEditorModel::showPointer(bool shown)
{
    changeLook(false, [shown](RecordingEditState& next) { next.effects.showPointer = shown; });
}

void RecordingEditorModel::addTrack(Family family)
{
    // The keys track is made from the recorded keys instead.
    if (family == Family::keys)
        return;
    // Media that isn't loaded counts as having no camera.
    if (family == Family::scenes && !(media_ && media_->hasCamera))
        return;
    changeLook(false, [family](RecordingEditState& next) { next.effects.track(family).shown = true; });
    if (family == Family::captions)
        openTab(RecordingEditorSidebar::captions);
}

void RecordingEditorModel::deleteTrack(Family family)
{
    // Deselected first, so that the follow-ups, such as closing a popover or ending typing, run
    // while the items still exist.
    select(RecordingEditorModelParts::selectionOfFamily(family), std::nullopt);
    changeLook(false, [family](RecordingEditState& next) {
        RecordingTrack& track = next.effects.track(family);
        // The keys track is emptied in place: its hidden flag and other extra values stay. With
        // "edited" back to false it no longer counts as changed by hand.
        if (family == Family::keys) {
            track.items = QJsonArray();
            track.shown = false;
            track.more.insert("edited", false);
        } else if (family == Family::captions) {
            // Captions start over from a new track that takes along only the "look", so the chosen
            // style outlives the deleted captions.
            RecordingTrack fresh;
            if (track.more.contains("look"))
                fresh.more.insert("look", track.more.value("look"));
            fresh.more.insert("language", QString());
            fresh.more.insert("edited", false);
            track = fresh;
        } else {
            // Other families lose everything, the hidden flag included.
            track = RecordingTrack{};
        }
    });
}
