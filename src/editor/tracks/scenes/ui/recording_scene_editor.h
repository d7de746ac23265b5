#pragma once

#include "editor/tracks/scenes/recording_scenes.h"

#include <QAbstractButton>
#include <QUuid>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class RecordingEditorModel;

// A layout's picture button: its symbol over its label on a tile, the accent's when chosen.
class RecordingSceneLayoutButton final : public QAbstractButton {
    Q_OBJECT
public:
    RecordingSceneLayoutButton(RecordingSceneLayout layout, QWidget* parent = nullptr);
    RecordingSceneLayout layout() const { return layout_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordingSceneLayout layout_;
};

// The small editor of one scene in a popover under its piece: the four layouts as picture
// buttons with a caption for the chosen one, the transition as a two-way choice with its
// caption, and deleting the scene. Each choice is one undo step at once; choosing what is
// already set records nothing. Empty once the scene is gone.
class RecordingSceneEditor final : public QWidget {
    Q_OBJECT
public:
    RecordingSceneEditor(RecordingEditorModel& model, const QUuid& scene, QWidget* parent = nullptr);

    static QString caption(RecordingSceneLayout layout);
    static QString caption(RecordingSceneSegment::Transition transition);

    RecordingSceneLayoutButton* layoutButton(RecordingSceneLayout layout) const;
    QPushButton* transitionButton(RecordingSceneSegment::Transition transition) const;
    QPushButton* deleteButton() const { return delete_; }
    QLabel* layoutCaption() const { return layoutCaption_; }
    QLabel* transitionCaption() const { return transitionCaption_; }
    // The editor shows its scene (false once the scene is gone).
    bool showing() const;

private:
    void follow();

    RecordingEditorModel& model_;
    QUuid scene_;
    bool showing_ = false;
    std::array<RecordingSceneLayoutButton*, 4> layouts_{};
    std::array<QPushButton*, 2> transitions_{};
    QLabel* layoutCaption_ = nullptr;
    QLabel* transitionCaption_ = nullptr;
    QPushButton* delete_ = nullptr;
};
