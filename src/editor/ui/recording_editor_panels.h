#pragma once

#include "editor/recording_editor_model.h"

#include <QList>
#include <QPointF>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Where the track families put their views into the editor window: a panel per sidebar tab, the
// inspector of a selected text, mask or image, the handles over the preview, the canvas bar,
// the looks menu and what takes pictures dropped on the preview. A family adds its makers once
// per process; a tab without a panel is not offered, a selection without an inspector keeps the
// tabs, and nothing dropped is taken without a taker. Main thread.
namespace RecordingEditorPanels {

using Panel = std::function<QWidget*(RecordingEditorModel& model, QWidget* parent)>;
using Inspector = std::function<QWidget*(RecordingEditorModel& model, const QUuid& id, QWidget* parent)>;
// Takes the dropped files at a point of the preview (inset as the picture is); false when it
// takes none of them.
using PictureDrop = std::function<bool(RecordingEditorModel& model, const QList<QUrl>& files, QPointF at)>;

void addTab(RecordingEditorSidebar tab, Panel panel);
// For the text, mask and image selections only.
void addInspector(RecordingEditorModel::Selection kind, Inspector inspector);
// One more layer of handles over the preview, in front of those added before.
void addHandles(Panel handles);
void setCanvasBar(Panel bar);
void setLooksMenu(Panel menu);
void setPictureDrop(PictureDrop drop);
// Forgets every maker (tests).
void reset();

const Panel* tab(RecordingEditorSidebar tab);
const Inspector* inspector(RecordingEditorModel::Selection kind);
const std::vector<Panel>& handles();
const Panel* canvasBar();
const Panel* looksMenu();
const PictureDrop* pictureDrop();

} // namespace RecordingEditorPanels

// What the sidebar shows for a model, first match wins: the export panel; the inspector of the
// selected text, mask or image that still exists; else the strip of the offered tabs over the
// current tab's panel.
namespace RecordingSidebarRules {

enum class Content { exportPanel, text, mask, image, tabs };
Content content(const RecordingEditorModel& model);
// The tabs offered, in the strip's order: canvas, camera with a camera track, audio with sound
// or music, pointer with a pointer track, keys with key presses, captions; only those with a
// panel.
std::vector<RecordingEditorSidebar> tabs(const RecordingEditorModel& model);
// The tab whose panel shows under the strip: the current one when it is offered, else canvas.
RecordingEditorSidebar panel(const RecordingEditorModel& model);

} // namespace RecordingSidebarRules
