// The editor model's saved looks: saving the open project's look, applying a saved one,
// renaming and deleting them.
#include "editor/recording_editor_model.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "editor/recording_canvas_pictures.h"
#include "editor/recording_key_looks.h"
#include "platform/platform.h"
#include "platform/screen_capture.h"
#include "settings/prefs_store.h"

#include <QDir>

namespace {

// Decodes the library's stored looks and hands out the one with this id. An unknown id gives none,
// on which applyLook leaves the project as it is.
std::optional<RecordingLook> savedLook(const RecordingLookLibrary& library, const QUuid& id)
{
    for (RecordingLook& look : RecordingLook::saved(library))
        if (look.id == id)
            return std::move(look);
    return std::nullopt;
}

// Only a picture that decodes within the limits is taken: a damaged or huge file is refused.
bool readable(const QString& path)
{
    return !path.isEmpty() && RecordingCanvasPictures::usable(path);
}

} // namespace

RecordingEditorModel::LookServices RecordingEditorModel::standardLookServices()
{
    // Each service goes back to its source on every call instead of holding a copy, so a read
    // after another editor's write gets the newer library. The write replaces only
    // `recording.looks` within the preferences.
    return {[] { return PrefsStore::shared().config().recording.looks; },
            [](const RecordingLookLibrary& library) {
                PrefsStore::shared().update([&library](AppPrefs& prefs) { prefs.recording.looks = library; });
            },
            [] { return RecordingLookPictures::standard(); },
            [](const QString& message) { CaptureToast::shared().show(message); }};
}

void RecordingEditorModel::setLooks(const RecordingLookLibrary& library)
{
    // An equal library sends no signal. The look operations call this after writing the settings,
    // so `looks_` follows what was stored.
    if (looks_ == library)
        return;
    looks_ = library;
    emit looksChanged();
}

std::optional<QUuid> RecordingEditorModel::saveLook(const QString& name)
{
    if (!project_)
        return std::nullopt;
    RecordingLookLibrary library = lookServices_.looksSetting();

    // The look of the project, never what belongs to this recording alone.
    RecordingCanvas canvas = state_.canvas.cleaned();
    canvas.crop.reset();
    canvas.backgroundChosen = false;
    canvas.frameChosen = false;
    canvas.wallpaperFile.reset();
    canvas.frame.title.clear();
    canvas.frame.address.clear();
    std::optional<QString> kept;
    // The name is checked before it is joined to the package's path, since QDir::filePath returns
    // an absolute name unchanged and keeps any ".." in it. A name that isn't plain is left out
    // without a log line; only an unreadable picture is logged.
    if (canvas.background == RecordingCanvas::Background::image && canvas.imageFile &&
        RecordingLookPictures::isPlain(*canvas.imageFile)) {
        const QString picture = QDir(url_).filePath(*canvas.imageFile);
        if (readable(picture))
            kept = lookServices_.lookPictures().keep(picture);
        else
            Log::error(QStringLiteral("Looks: the background picture wasn't kept: not a picture that can be read: ") +
                       picture);
    }
    // From here the name is one in the look pictures, no longer one in the package. With none
    // kept, the look is still saved with its image background, and applyLook then reports
    // missingPicture and falls back to no background.
    canvas.imageFile = kept;

    RecordingLook look;
    look.id = QUuid::createUuid();
    look.name = RecordingLookEdits::uniqueName(name, library, std::nullopt);
    look.canvas = canvas.toJson();
    // A part without its track stays unset, which applyLook reads as "leave the project's own", so
    // a look saved without a camera doesn't reset another project's camera.
    if (hasCameraTrack())
        look.camera = state_.effects.camera;
    if (hasPointerTrack())
        look.pointer = RecordingPointerStyle::stored(state_.effects.pointer).cleaned().toJson();
    // Stored whether or not there are captions; a missing or non-object value becomes an empty
    // object, and applying the look writes that empty object too.
    look.captions = state_.effects.captions.more.value(QLatin1String("look")).toObject();
    if (hasKeys())
        look.keys = state_.effects.keys.more.value(QLatin1String("look")).toObject();
    library.saved.append(look.toJson());
    lookServices_.saveLooksSetting(library);
    setLooks(library);
    return look.id;
}

void RecordingEditorModel::applyLook(const QUuid& id)
{
    if (!project_)
        return;
    const std::optional<RecordingLook> look = savedLook(lookServices_.looksSetting(), id);
    if (!look)
        return;

    // A reference into the live state, so it must be read for the last time before endChange and
    // changeLook run below.
    const RecordingCanvas& current = state_.canvas;
    const RecordingCanvas given = RecordingCanvas::fromJson(look->canvas).cleaned();
    // The project keeps its crop, its frame's words and its pictures unless the look brings one.
    RecordingCanvas canvas = given;
    canvas.crop = current.crop;
    canvas.frame.title = current.frame.title;
    canvas.frame.address = current.frame.address;
    canvas.imageFile = current.imageFile;
    canvas.wallpaperFile = current.wallpaperFile;
    std::optional<RecordingLookApply::Problem> problem;
    if (canvas.background == RecordingCanvas::Background::image) {
        const RecordingLookPictures pictures = lookServices_.lookPictures();
        std::optional<QString> placed;
        // The look's file name belongs to the look pictures, so it is checked there and then
        // placed in the package, and the canvas takes the name that placing returns. A failure in
        // any of these steps ends as missingPicture.
        if (given.imageFile && readable(pictures.pathOf(*given.imageFile)))
            placed = pictures.place(*given.imageFile, url_);
        if (placed)
            canvas.imageFile = placed;
        else
            problem = RecordingLookApply::Problem::missingPicture;
    } else if (canvas.background == RecordingCanvas::Background::wallpaper) {
        // Stays a null image when there is neither a replacement reader nor an installed platform,
        // which ends as unreadableWallpaper just as a failed write does.
        QImage desktop;
        if (wallpaperNow_)
            desktop = wallpaperNow_();
        else if (platform::Platform::isInstalled())
            desktop = platform::Platform::current().screenCapture().desktopPicture();
        const std::optional<QString> placed =
            desktop.isNull() ? std::nullopt : RecordingLookApply::write(desktop, url_, QStringLiteral("wallpaper"));
        if (placed)
            canvas.wallpaperFile = placed;
        else
            problem = RecordingLookApply::Problem::unreadableWallpaper;
    }
    // Only the kind is dropped: the project's own picture names, copied above, stay in the canvas,
    // and the rest of the look is still applied.
    if (problem)
        canvas.background = RecordingCanvas::Background::none;
    // Applying a look can set these flags but never clears them. With the flag false and an
    // unreadable wallpaper, the background is none by now, so the flag stays false.
    canvas.backgroundChosen = current.backgroundChosen || canvas.background != RecordingCanvas::Background::none;
    canvas.frameChosen = current.frameChosen || given.frame.kind != RecordingFrameStyle::Kind::none;

    // An open typing session of the frame's words is closed first, so that the look becomes a step
    // of its own instead of joining the typing.
    if (typing_ == frameWords())
        endChange();
    const bool camera = hasCameraTrack(), pointer = hasPointerTrack(), keys = hasKeys();
    const double recording = media_ ? media_->length : 0;
    // All parts go through one commit, which makes the look a single undo step. The files were
    // copied beforehand, so `change` only assigns values.
    changeLook(false, [&](RecordingEditState& state) {
        state.canvas = canvas;
        if (camera && look->camera)
            state.effects.camera = *look->camera;
        if (pointer && look->pointer)
            state.effects.pointer = RecordingPointerStyle::stored(*look->pointer).cleaned().toJson();
        // Replaces just the "look" entry; whatever else `more` holds for the captions stays.
        state.effects.captions.more.insert(QStringLiteral("look"), look->captions);
        if (keys && look->keys)
            RecordingKeyLooks::give(state.effects.keys, *look->keys, recording);
    });
    if (problem)
        lookServices_.lookNotice(RecordingLookApply::text(*problem));
}

void RecordingEditorModel::renameLook(const QUuid& id, const QString& name)
{
    RecordingLookLibrary library = lookServices_.looksSetting();
    for (QJsonObject& stored : library.saved)
        if (QUuid::fromString(stored.value(QLatin1String("id")).toString()) == id) {
            // The id goes along because this look is already in the library, unlike in saveLook,
            // which passes none. An id not found changes no name, yet the library is still written
            // back and published.
            stored.insert(QStringLiteral("name"), RecordingLookEdits::uniqueName(name, library, id));
            break;
        }
    lookServices_.saveLooksSetting(library);
    setLooks(library);
}

void RecordingEditorModel::deleteLook(const QUuid& id)
{
    const RecordingLookLibrary library =
        RecordingLookEdits::deleted(lookServices_.looksSetting(), id, lookServices_.lookPictures());
    lookServices_.saveLooksSetting(library);
    setLooks(library);
}
