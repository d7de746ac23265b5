#pragma once

#include "editor/recording_editor_model.h"

#include <QWidget>

class QMenu;
class QToolButton;

// The one-line bar over the preview: the shape of the output video in a menu, each choice one
// undo step; the label follows the canvas.
class RecordingCanvasBar final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingCanvasBar(RecordingEditorModel& model, QWidget* parent = nullptr);

    QToolButton& formatButton() const { return *format_; }
    QMenu& formatMenu() const { return *menu_; }

private:
    void refresh();

    RecordingEditorModel& model_;
    QToolButton* format_ = nullptr;
    QMenu* menu_ = nullptr;
};
