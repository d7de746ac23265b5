/*
 * Builds a clip's context menu from the clip as it is now and wires the entries to edits of the
 * live clip list or, for renaming, to the caller's callback. Field changes go through change,
 * which alters one clip in a copy of the current list and applies it; joins and removal apply the
 * list RecordingClipEdits returns. The clip is remembered by its index alone, so an entry acts on
 * whichever clip holds that index when it is chosen.
 */
#include "editor/ui/recording_clip_menu.h"

#include "editor/recording_editor_model.h"

#include <QActionGroup>

RecordingClipMenu::RecordingClipMenu(RecordingEditorModel& model, int index, std::function<void()> rename,
                                     QWidget* parent)
    : QMenu(parent), model_(model), index_(index)
{
    const RecordingClips& clips = model_.clips();
    // Leaving here keeps speed_ null, so speedMenu returns null for such an index.
    if (index_ < 0 || index_ >= int(clips.size()))
        return;
    const RecordingClip clip = clips[size_t(index_)];

    speed_ = addMenu(tr("Speed"));
    // Action groups are exclusive by default, so the speeds act as radio buttons. A clip whose
    // speed equals none of those offered shows no mark.
    auto* speeds = new QActionGroup(speed_);
    for (const double speed : RecordingClip::speeds) {
        QAction* item = speed_->addAction(RecordingClip::speedText(speed));
        item->setCheckable(true);
        item->setChecked(clip.speed == speed);
        item->setActionGroup(speeds);
        connect(item, &QAction::triggered, this, [this, speed] { change([speed](RecordingClip& c) { c.speed = speed; }); });
    }
    speed_->addSeparator();
    speed_->addSection(tr("Sound at another speed"));
    auto* sounds = new QActionGroup(speed_);
    for (const auto& [sound, text] : {std::pair{RecordingClip::SpeedSound::keepPitch, tr("Keep the sound (same pitch)")},
                                      std::pair{RecordingClip::SpeedSound::mute, tr("No sound")}}) {
        QAction* item = speed_->addAction(text);
        item->setCheckable(true);
        item->setChecked(clip.speedSound == sound);
        item->setActionGroup(sounds);
        // The init capture copies the structured binding, which a C++17 lambda may not capture by
        // name.
        connect(item, &QAction::triggered, this,
                [this, sound = sound] { change([sound](RecordingClip& c) { c.speedSound = sound; }); });
    }

    QAction* mute = addAction(tr("Mute"));
    mute->setCheckable(true);
    mute->setChecked(clip.muted);
    // Connected after setChecked, as `toggled` also fires for changes made in code and the initial
    // mark would otherwise become an edit.
    connect(mute, &QAction::toggled, this, [this](bool on) { change([on](RecordingClip& c) { c.muted = on; }); });
    if (model_.hasPointerTrack()) {
        QAction* pointer = addAction(tr("Hide pointer during this clip"));
        pointer->setCheckable(true);
        pointer->setChecked(clip.hidePointer);
        connect(pointer, &QAction::toggled, this,
                [this](bool on) { change([on](RecordingClip& c) { c.hidePointer = on; }); });
    }
    addSeparator();
    QAction* previous = addAction(tr("Join with previous"));
    // A join is named by the index of its left clip: for clip 2, index 1 joins it with the
    // previous one and index 2 with the next.
    previous->setEnabled(RecordingClipEdits::canJoin(clips, index_ - 1));
    connect(previous, &QAction::triggered, this,
            [this] { model_.apply(RecordingClipEdits::join(model_.clips(), index_ - 1)); });
    QAction* next = addAction(tr("Join with next"));
    next->setEnabled(RecordingClipEdits::canJoin(clips, index_));
    connect(next, &QAction::triggered, this, [this] { model_.apply(RecordingClipEdits::join(model_.clips(), index_)); });
    QAction* renaming = addAction(tr("Rename…"));
    connect(renaming, &QAction::triggered, this, [rename = std::move(rename)] {
        if (rename)
            rename();
    });
    addSeparator();
    QAction* remove = addAction(tr("Delete"));
    // The last remaining clip cannot be deleted from here.
    remove->setEnabled(clips.size() >= 2);
    connect(remove, &QAction::triggered, this,
            [this] { model_.apply(RecordingClipEdits::remove(model_.clips(), index_)); });
}

void RecordingClipMenu::change(const std::function<void(RecordingClip&)>& set)
{
    RecordingClips clips = model_.clips();
    // Checked again because the list may have become shorter since the menu was built.
    if (index_ < 0 || index_ >= int(clips.size()))
        return;
    set(clips[size_t(index_)]);
    model_.apply(clips);
}
