/*
 * Keeps one process-wide registry of maker functions for the editor's views, and works out from it
 * and a model what the sidebar shows. The add and set functions store makers, and the lookups hand
 * back pointers or references into the registry, with null for a single maker that is absent. No
 * widget is made here: the caller runs the maker with its own model and parent. The sidebar rules
 * read the same registry, so a tab or inspector counts only once its maker is in, and makers must
 * be added before the views that use them are built.
 */
#include "editor/ui/recording_editor_panels.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <map>

namespace RecordingEditorPanels {

namespace {

// `handles` and `handlesFamilies` run in parallel: index i of one belongs to index i of the other,
// so both must grow together.
struct Makers {
    std::map<RecordingEditorSidebar, Panel> tabs;
    std::vector<TimelineRow> rows;
    std::map<RecordingEditorModel::Selection, Inspector> inspectors;
    std::vector<Panel> handles;
    // The family of each layer, empty for one added without.
    std::vector<QString> handlesFamilies;
    std::optional<Panel> canvasBar;
    std::optional<Panel> looksMenu;
    std::optional<PictureDrop> pictureDrop;
    std::optional<PictureDropInBox> pictureDropInBox;
};

// Built on the first call, so a maker can be added at any time, even during static initialisation.
Makers& makers()
{
    static Makers installed;
    return installed;
}

// The pointer leads into the map itself: adding the same key again changes what it points to, and
// `reset` leaves it dangling.
template <typename Map, typename Key>
const typename Map::mapped_type* found(const Map& map, const Key& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

void addTab(RecordingEditorSidebar tab, Panel panel)
{
    makers().tabs[tab] = std::move(panel);
}

void addTimelineRow(TimelineRow row)
{
    std::vector<TimelineRow>& rows = makers().rows;
    // The search finds the first row with a greater place, so the list stays sorted and equal
    // places keep the order they were added in: with places 1, 3, 5, a new 3 goes in at index 2.
    const auto after = std::upper_bound(rows.begin(), rows.end(), row.place,
                                        [](int place, const TimelineRow& other) { return place < other.place; });
    rows.insert(after, std::move(row));
}

const std::vector<TimelineRow>& timelineRows()
{
    return makers().rows;
}

void addInspector(RecordingEditorModel::Selection kind, Inspector inspector)
{
    makers().inspectors[kind] = std::move(inspector);
}

void addHandles(Panel handles)
{
    addHandles(QString(), std::move(handles));
}

void addHandles(const QString& family, Panel handles)
{
    Makers& all = makers();
    // A named family found again keeps its index, and so its depth in the stack; unnamed layers
    // are appended every time, since an empty name never counts as a match.
    const auto added = std::find(all.handlesFamilies.begin(), all.handlesFamilies.end(), family);
    if (!family.isEmpty() && added != all.handlesFamilies.end()) {
        all.handles[size_t(added - all.handlesFamilies.begin())] = std::move(handles);
        return;
    }
    all.handles.push_back(std::move(handles));
    all.handlesFamilies.push_back(family);
}

void setCanvasBar(Panel bar)
{
    makers().canvasBar = std::move(bar);
}

void setLooksMenu(Panel menu)
{
    makers().looksMenu = std::move(menu);
}

void setPictureDrop(PictureDrop drop)
{
    makers().pictureDrop = std::move(drop);
}

void setPictureDropInBox(PictureDropInBox drop)
{
    // An empty taker takes nothing: the plain one, if any, is asked again.
    if (drop)
        makers().pictureDropInBox = std::move(drop);
    else
        makers().pictureDropInBox.reset();
}

void reset()
{
    // Pointers and references handed out earlier must not be used to reach a maker after this.
    makers() = Makers{};
}

const Panel* tab(RecordingEditorSidebar tab)
{
    return found(makers().tabs, tab);
}

const Inspector* inspector(RecordingEditorModel::Selection kind)
{
    return found(makers().inspectors, kind);
}

const std::vector<Panel>& handles()
{
    return makers().handles;
}

const Panel* canvasBar()
{
    return makers().canvasBar ? &*makers().canvasBar : nullptr;
}

const Panel* looksMenu()
{
    return makers().looksMenu ? &*makers().looksMenu : nullptr;
}

const PictureDrop* pictureDrop()
{
    return makers().pictureDrop ? &*makers().pictureDrop : nullptr;
}

const PictureDropInBox* pictureDropInBox()
{
    return makers().pictureDropInBox ? &*makers().pictureDropInBox : nullptr;
}

} // namespace RecordingEditorPanels

namespace RecordingSidebarRules {

namespace {

using Selection = RecordingEditorModel::Selection;

// The selection of `kind` names an item of its track that an inspector can show.
bool inspected(const RecordingEditorModel& model, Selection kind)
{
    // Without a selection or an inspector the answer is false before the track is read. `familyOf`
    // is dereferenced unchecked, so `kind` must be one that has a family.
    const std::optional<QUuid> id = model.selected(kind);
    if (!id || !RecordingEditorPanels::inspector(kind))
        return false;
    const RecordingTrack& track = model.effects().track(*RecordingEditorModel::familyOf(kind));
    // The id is looked up among the track's items, so a selection whose item is gone falls back to
    // the tabs.
    return std::any_of(track.items.begin(), track.items.end(), [&id](const QJsonValue& item) {
        return QUuid::fromString(item.toObject().value("id").toString()) == *id;
    });
}

bool offered(const RecordingEditorModel& model, RecordingEditorSidebar tab)
{
    switch (tab) {
    case RecordingEditorSidebar::canvas:
    case RecordingEditorSidebar::captions:
        return true;
    case RecordingEditorSidebar::camera:
        return model.hasCameraTrack();
    case RecordingEditorSidebar::audio:
        return model.hasAudioTab();
    case RecordingEditorSidebar::pointer:
        return model.hasPointerTrack();
    case RecordingEditorSidebar::keys:
        return model.hasKeys();
    // The export panel is never a tab of the strip; it leaves the switch and gives false.
    case RecordingEditorSidebar::exportPanel:
        break;
    }
    return false;
}

} // namespace

Content content(const RecordingEditorModel& model)
{
    // Until the model is loaded, a sidebar set to export falls through to the checks below.
    if (model.sidebar() == RecordingEditorSidebar::exportPanel && model.isLoaded())
        return Content::exportPanel;
    if (inspected(model, Selection::text))
        return Content::text;
    if (inspected(model, Selection::mask))
        return Content::mask;
    if (inspected(model, Selection::image))
        return Content::image;
    return Content::tabs;
}

std::vector<RecordingEditorSidebar> tabs(const RecordingEditorModel& model)
{
    std::vector<RecordingEditorSidebar> list;
    for (const RecordingEditorSidebar tab :
         {RecordingEditorSidebar::canvas, RecordingEditorSidebar::camera, RecordingEditorSidebar::audio,
          RecordingEditorSidebar::pointer, RecordingEditorSidebar::keys, RecordingEditorSidebar::captions})
        if (offered(model, tab) && RecordingEditorPanels::tab(tab))
            list.push_back(tab);
    return list;
}

RecordingEditorSidebar panel(const RecordingEditorModel& model)
{
    const RecordingEditorSidebar current = model.sidebar();
    // The same two conditions as in `tabs`, so a current tab that loses its track gives way to
    // canvas. Canvas itself is returned without a check for its panel, so callers still look that
    // up.
    if (current != RecordingEditorSidebar::exportPanel && offered(model, current) &&
        RecordingEditorPanels::tab(current))
        return current;
    return RecordingEditorSidebar::canvas;
}

} // namespace RecordingSidebarRules
