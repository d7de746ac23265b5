#pragma once

#include "editor/recording_editor_model.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUrl>

// Pictures dropped on the preview: the first dropped file becomes an image overlay at the
// playhead, centred where it was dropped.
namespace RecordingImageDrops {

// A point of the preview's picture box (the preview less its inset, origin top left, `box`
// its size) on a canvas of `canvas` fitted and centred into that box: canvas units from the
// canvas's top left corner, not held to the canvas.
QPointF canvasPoint(QPointF at, QSizeF box, QSizeF canvas);

// Takes the first of `files` when it is a local file and a project is open: it is added as a
// picture centred on the drop point (an audio file the window gives to the music before).
// False when nothing is taken.
bool take(RecordingEditorModel& model, const QList<QUrl>& files, QPointF at, QSizeF box);

} // namespace RecordingImageDrops
