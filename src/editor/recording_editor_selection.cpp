// The editor model's selections (one item at a time, each kind's follow-up), its popovers and
// typing targets, and the sidebar: its tabs and the export panel with the remembered choices.
#include "editor/recording_editor_model.h"

#include "editor/recording_editor_model_parts.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace {

using Family = RecordingEffects::Family;
using Selection = RecordingEditorModel::Selection;

} // namespace

// Writing through this reference runs no follow-up and emits nothing; select() does both.
std::optional<QUuid>& RecordingEditorModel::selectionField(Selection which)
{
    return selections_[std::size_t(which)];
}

std::optional<QUuid> RecordingEditorModel::selected(Selection which) const
{
    return selections_[std::size_t(which)];
}

void RecordingEditorModel::select(Selection which, const std::optional<QUuid>& id)
{
    // Taken before the write, because selectionWritten needs the previous value to tell a real
    // change from a repeat.
    const std::optional<QUuid> old = selectionField(which);
    selectionField(which) = id;
    selectionWritten(which, old);
    emit selectionChanged();
}

// Expects the field to hold the new value already. With a zoom selected, selecting a caption calls
// select(zoom, nothing) from in here: that nested call closes the zoom popover and emits its own
// signal, and, having no new id, empties nothing further. Then the caption's own follow-up runs.
void RecordingEditorModel::selectionWritten(Selection which, const std::optional<QUuid>& old)
{
    const std::optional<QUuid> now = selectionField(which);
    // Clips are left out of this shortcut: selecting the same clip again still empties the other
    // selections.
    if (which != Selection::clip && now == old)
        return;
    // The others emptied, each running its own follow-up for its nil, one level deep.
    if (now)
        for (const Selection other : selectionOrder)
            if (other != which && selectionField(other))
                select(other, std::nullopt);
    switch (which) {
    case Selection::clip:
    case Selection::mask:
    case Selection::image:
        break;
    case Selection::zoom:
        if (!now)
            setZoomPopover(std::nullopt);
        // Both ends are checked, because leaving a fixed zoom changes what placingZoom returns
        // just as entering one does.
        if (isFixedZoom(old) || isFixedZoom(now))
            refreshPicture();
        break;
    case Selection::scene:
        if (!now)
            setScenePopover(std::nullopt);
        break;
    case Selection::text:
        // The typing target survives only if it is the item now selected; clearing the selection
        // clears it too.
        if (textToType_ && textToType_ != now)
            setTextToType(std::nullopt);
        // Typing under way is closed as one change here, before the next item can be edited.
        if (typing_)
            endChange();
        break;
    case Selection::caption:
        if (captionToType_ && captionToType_ != now)
            setCaptionToType(std::nullopt);
        if (typing_)
            endChange();
        if (now)
            openTab(RecordingEditorSidebar::captions);
        break;
    case Selection::key:
        if (now)
            openTab(RecordingEditorSidebar::keys);
        break;
    }
}

// Nothing while playing, even if a fixed zoom is selected.
std::optional<QUuid> RecordingEditorModel::placingZoom() const
{
    const std::optional<QUuid> zoom = selected(Selection::zoom);
    if (playing_ || !isFixedZoom(zoom))
        return std::nullopt;
    return zoom;
}

// Looks the id up in the current items, so an id whose zoom was deleted gives false.
bool RecordingEditorModel::isFixedZoom(const std::optional<QUuid>& id) const
{
    if (!id)
        return false;
    for (const QJsonValue& item : state_.effects.zoom.items) {
        const QJsonObject zoom = item.toObject();
        if (QUuid::fromString(zoom.value("id").toString()) == *id &&
            zoom.value("mode").toString() == QLatin1String("fixedPoint"))
            return true;
    }
    return false;
}

// Searches selectionOfFamily backwards, so that mapping is kept in one place. A selection that
// belongs to no family gives nothing.
std::optional<RecordingEffects::Family> RecordingEditorModel::familyOf(Selection which)
{
    for (const Family family : RecordingEffects::families)
        if (RecordingEditorModelParts::selectionOfFamily(family) == which)
            return family;
    return std::nullopt;
}

// Shares popoverChanged with setScenePopover, and emits it even when the key stays the same; a
// listener has to read both keys.
void RecordingEditorModel::setZoomPopover(const std::optional<QString>& key)
{
    zoomPopover_ = key;
    emit popoverChanged();
}

void RecordingEditorModel::setScenePopover(const std::optional<QString>& key)
{
    scenePopover_ = key;
    emit popoverChanged();
}

void RecordingEditorModel::setTextToType(const std::optional<QUuid>& id)
{
    textToType_ = id;
    emit typingTargetChanged();
}

void RecordingEditorModel::setCaptionToType(const std::optional<QUuid>& id)
{
    captionToType_ = id;
    emit typingTargetChanged();
}

// Found afresh at each call, since the selection holds an id and positions shift as clips are
// added or removed. An id without a clip gives nothing.
std::optional<int> RecordingEditorModel::selectedIndex() const
{
    const std::optional<QUuid>& id = selections_[std::size_t(Selection::clip)];
    if (!id)
        return std::nullopt;
    for (std::size_t i = 0; i < state_.clips.size(); ++i)
        if (state_.clips[i].id == *id)
            return int(i);
    return std::nullopt;
}

bool RecordingEditorModel::hasAudioTab() const
{
    using Kind = RecordingProject::Track::Kind;
    // Music lives in the edits, not in the recorded media, so it brings the tab even before any
    // media is loaded.
    if (musicShown())
        return true;
    return media_ && std::any_of(media_->sounds.begin(), media_->sounds.end(), [](const RecordingMedia::Sound& sound) {
               const Kind kind = sound.kind;
               return kind == Kind::microphone || kind == Kind::sound || kind == Kind::audio;
           });
}

bool RecordingEditorModel::musicShown() const
{
    // A missing or null entry isn't an object and counts as no music.
    return state_.effects.audio.value(QStringLiteral("music")).isObject();
}

bool RecordingEditorModel::hasKeys() const
{
    if (!media_ || !media_->keys)
        return false;
    const std::vector<RecordingKeysTrack::Press>& presses = media_->keys->presses;
    // Only presses going down count; a track holding nothing but releases has no keys to show.
    return std::any_of(presses.begin(), presses.end(),
                       [](const RecordingKeysTrack::Press& press) { return press.down; });
}

void RecordingEditorModel::setSplitMode(bool on)
{
    splitMode_ = on;
    emit splitModeChanged();
}

// While the export panel shows, it stays and the tab is only remembered: selecting a caption then
// makes closeExport land on captions. setSidebar, by contrast, replaces the panel at once.
void RecordingEditorModel::openTab(RecordingEditorSidebar tab)
{
    if (sidebar_ == RecordingEditorSidebar::exportPanel)
        lastTab_ = tab;
    else
        sidebar_ = tab;
    emit sidebarChanged();
}

void RecordingEditorModel::setSidebar(RecordingEditorSidebar tab)
{
    sidebar_ = tab;
    emit sidebarChanged();
}

void RecordingEditorModel::showExport()
{
    if (!project_)
        return;
    const bool shown = sidebar_ == RecordingEditorSidebar::exportPanel;
    // Remembered only when coming from a tab. Storing the export panel itself would make
    // closeExport return to the panel it is closing.
    if (!shown)
        lastTab_ = sidebar_;
    sidebar_ = RecordingEditorSidebar::exportPanel;
    emit sidebarChanged();
    // Asked for again while it shows: the panel measures and makes its still anew.
    if (shown)
        emit exportAskedAgain();
}

void RecordingEditorModel::closeExport()
{
    if (sidebar_ != RecordingEditorSidebar::exportPanel)
        return;
    sidebar_ = lastTab_;
    emit sidebarChanged();
}

// Stored values are laid over the project defaults, so keys missing from the package are filled
// in. If the result still can't be read as a memory, a default one is used.
RecordingExportMemory RecordingEditorModel::exportMemory() const
{
    if (!project_)
        return {};
    return RecordingExportMemory::fromJson(
               RecordingJSON::merge(RecordingProject::defaultExport(), project_->exportMemory))
        .value_or(RecordingExportMemory());
}

void RecordingEditorModel::rememberExport(const RecordingExportSettings& settings)
{
    if (!project_)
        return;
    // Nothing comes back when the choice equals what is remembered, which spares the package a
    // needless write.
    const std::optional<RecordingExportMemory> changed = exportMemory().remembering(settings);
    if (!changed)
        return;
    project_->exportMemory = changed->toJson();
    scheduleSave();
}
