#pragma once

#include "editor/recording_editor_model.h"

#include <QPointer>
#include <QWidget>

class QMenu;
class QToolButton;

// The one-line bar over the preview: the shape of the output video in a menu, each choice one
// undo step, and the crop button that opens the crop sheet; the labels follow the canvas.
class RecordingCanvasBar final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingCanvasBar(RecordingEditorModel& model, QWidget* parent = nullptr);

    QToolButton& formatButton() const { return *format_; }
    QMenu& formatMenu() const { return *menu_; }
    QToolButton& cropButton() const { return *crop_; }
    // The crop sheet while it is open.
    QWidget* cropSheet() const { return sheet_; }

private:
    void refresh();

    RecordingEditorModel& model_;
    QToolButton* format_ = nullptr;
    QMenu* menu_ = nullptr;
    QToolButton* crop_ = nullptr;
    QPointer<QWidget> sheet_;
};
