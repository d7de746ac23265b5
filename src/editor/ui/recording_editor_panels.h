#pragma once

#include "editor/recording_editor_model.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// A track row of the timeline, as a family makes it: it draws output time t at
// x = 14 + t × pps and is told each new scale; the timeline lays it out once per change of the
// cut or the zoom.
class RecordingTimelineRow : public QWidget {
public:
    using QWidget::QWidget;
    virtual void setScale(double pps) = 0;
};

// Where the track families put their views into the editor window: a panel per sidebar tab, a
// track row of the timeline, the inspector of a selected text, mask or image, the handles over the preview, the canvas bar,
// the looks menu and what takes pictures dropped on the preview. A family adds its makers once
// per process; a tab without a panel is not offered, a selection without an inspector keeps the
// tabs, and nothing dropped is taken without a taker. Main thread.
namespace RecordingEditorPanels {

using Panel = std::function<QWidget*(RecordingEditorModel& model, QWidget* parent)>;
using Inspector = std::function<QWidget*(RecordingEditorModel& model, const QUuid& id, QWidget* parent)>;
// Takes the dropped files at a point of the preview (inset as the picture is); false when it
// takes none of them.
using PictureDrop = std::function<bool(RecordingEditorModel& model, const QList<QUrl>& files, QPointF at)>;
// The same told the size of the picture's box too (the preview less its inset); taken before a
// plain one.
using PictureDropInBox =
    std::function<bool(RecordingEditorModel& model, const QList<QUrl>& files, QPointF at, QSizeF box)>;

void addTab(RecordingEditorSidebar tab, Panel panel);

// A track row: whether it shows and how high it is for the model now, its title cell and its
// view. Rows show in the order of their places (zoom 1, texts 2, captions 3, keys 4, masks 5,
// images 6, music 7, scenes 8); the "Add track" menu offers a hidden row's entry.
struct TimelineRow {
    int place = 0;
    std::function<bool(const RecordingEditorModel& model)> shown;
    std::function<int(const RecordingEditorModel& model)> height;
    Panel header;
    std::function<RecordingTimelineRow*(RecordingEditorModel& model, QWidget* parent)> view;
    // The "Add track" entry's text, what choosing it does, and whether it is offered while the
    // row is hidden (always when not given).
    QString entry;
    std::function<void(RecordingEditorModel& model)> add;
    std::function<bool(const RecordingEditorModel& model)> offered;
};
void addTimelineRow(TimelineRow row);
// For the text, mask and image selections only.
void addInspector(RecordingEditorModel::Selection kind, Inspector inspector);
// One more layer of handles over the preview, in front of those added before. Each layer lies
// over the whole preview, inset as the picture is; a handles view takes presses only within its
// mask (QWidget::setMask), so that presses beside its items reach the layers below it. A
// family's layer, named, is added once: added again, it takes the place of the first.
void addHandles(Panel handles);
void addHandles(const QString& family, Panel handles);
void setCanvasBar(Panel bar);
void setLooksMenu(Panel menu);
void setPictureDrop(PictureDrop drop);
void setPictureDropInBox(PictureDropInBox drop);
// Forgets every maker (tests).
void reset();

const Panel* tab(RecordingEditorSidebar tab);
const std::vector<TimelineRow>& timelineRows();
const Inspector* inspector(RecordingEditorModel::Selection kind);
const std::vector<Panel>& handles();
const Panel* canvasBar();
const Panel* looksMenu();
const PictureDrop* pictureDrop();
const PictureDropInBox* pictureDropInBox();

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
