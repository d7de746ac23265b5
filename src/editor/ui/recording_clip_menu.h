#pragma once

#include "editor/recording_clip.h"

#include <QMenu>

#include <functional>

class RecordingEditorModel;

// The context menu of one clip on the timeline: its speed and its sound at another speed, mute,
// the pointer (with a pointer track), joining with a neighbour, renaming and deleting. Its
// marks are the clip's when the menu is made; each choice is one edit of the clip list as it is
// then, and a choice that changes nothing records nothing. Empty for an index the list does not
// have.
class RecordingClipMenu final : public QMenu {
    Q_OBJECT

public:
    RecordingClipMenu(RecordingEditorModel& model, int index, std::function<void()> rename, QWidget* parent = nullptr);

    QMenu* speedMenu() const { return speed_; }

private:
    // Sets one field of the clip at the menu's index in the current list.
    void change(const std::function<void(RecordingClip&)>& set);

    RecordingEditorModel& model_;
    int index_ = 0;
    QMenu* speed_ = nullptr;
};
