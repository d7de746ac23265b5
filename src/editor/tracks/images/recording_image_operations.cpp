/*
 * Adds, replaces, moves, resizes and removes the image overlays of the open recording, and works
 * out which of them show at a given time. Edits to overlays go through changeImages, which reads
 * the stored items into a list, lets a callback return a new list or nothing, and hands the result
 * back to the model. A picture is first stored by importPicture on a pool thread, and the edit
 * follows in a callback on the main thread, so the editor is held weakly and looked at again
 * there. Overlay spans are in seconds of the recording, while the playhead and clip placements are
 * in timeline time. Positions are fractions of the canvas's width and height, sizes fractions of
 * its shorter side.
 */
#include "editor/tracks/images/recording_image_operations.h"

#include "core/capture_toast.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

using ImageSelection = RecordingEditorModel::Selection;

// A zero size stands for no layout; code that divides by the canvas has to check for it first.
QSizeF imageCanvas(const RecordingEditorModel& editor)
{
    const std::optional<RecordingCanvasLayout> layout = editor.canvasLayout();
    return layout ? layout->size : QSizeF(0, 0);
}

// Times outside the clip are held to its nearest end: for a clip placed at 10 with length 5, time
// 18 is read as 15.
double imageSourceTime(const RecordingCut::Placed& placed, double time)
{
    return placed.sourceTime(std::clamp(time, placed.start, placed.start + placed.length));
}

void noRoomForImage()
{
    CaptureToast::shared().show(
        QCoreApplication::translate("RecordingImageOperations", "There's no room for an image here."));
}

// The overlay's span from a span drawn on the row: inside the clip under its first end.
std::optional<std::pair<double, double>> imageSpanOf(const RecordingEditorModel& editor, std::pair<double, double> range,
                                                     double length, bool* tried)
{
    *tried = false;
    // `tried` is still false here, so addImage falls back to a span at the given time or the
    // playhead.
    if (!std::isfinite(range.first) || !std::isfinite(range.second))
        return std::nullopt;
    // Only the first end picks the clip. A second end that lies in another clip is clamped to this
    // one's edge by imageSourceTime. Once a clip is found the range counts as tried, and a span
    // too short is refused instead of being placed elsewhere.
    const RecordingCut::Placed* placed = editor.cut().clip(range.first);
    if (!placed)
        return std::nullopt;
    *tried = true;
    const double a = imageSourceTime(*placed, range.first);
    const double b = imageSourceTime(*placed, range.second);
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    const RecordingClip& clip = placed->clip;
    // The ends may come in either order, as when a span is drawn from right to left: 6 and 4 in a
    // clip from 2 to 10 give 4 to 6.
    const double start = std::max({clip.start, 0.0, std::min(a, b)});
    const double end = std::min({std::max(a, b), clip.end, length});
    // An overlay lasts at least 0.3 seconds; the limit sits a hair lower so that rounding doesn't
    // refuse exactly 0.3. Written as a negation, the test also refuses NaN.
    if (!(end - start >= 0.299999999))
        return std::nullopt;
    return std::pair{start, end};
}

// Three seconds of output from timeline time `time`, inside its clip.
std::optional<std::pair<double, double>> imageSpanAt(const RecordingEditorModel& editor, double time, double length)
{
    const RecordingCut::Placed* placed = editor.cut().clip(time);
    if (!placed)
        return std::nullopt;
    const double s = imageSourceTime(*placed, time);
    const RecordingClip& clip = placed->clip;
    // Output seconds turned into recording seconds: at speed 2, three seconds of output take up 6
    // of the recording.
    const double d = 3 * clip.speed;
    if (!std::isfinite(s) || !std::isfinite(d))
        return std::nullopt;
    // Near the clip's end the span slides back to keep its length: with a clip from 0 to 20, s at
    // 18 and d of 3, the end is held to 20 and the start becomes 17. A clip shorter than d is
    // covered whole.
    const double end = std::min({clip.end, length, s + d});
    const double start = std::max(std::max(clip.start, 0.0), std::min(end - d, s));
    if (!(end - start >= 0.299999999))
        return std::nullopt;
    return std::pair{start, end};
}

// Where a new overlay goes: on `centre`, kept on the canvas, else the top right corner.
QPointF imageNewPlace(const RecordingImage& image, QSizeF canvas, std::optional<QPointF> centre)
{
    const double w = canvas.width();
    const double h = canvas.height();
    if (centre && w > 0 && h > 0) {
        const QPointF c = RecordingImageLayout::inside(*centre, RecordingImageLayout::size(image, canvas), 0, canvas);
        return {c.x() / w, c.y() / h};
    }
    return RecordingImageLayout::aligned(image, 1, -1, canvas);
}

} // namespace

namespace RecordingImageOperations {

RecordingImageTrack track(const RecordingEditorModel& editor)
{
    return RecordingImageTrack::fromTrack(editor.effects().images);
}

// Zero without media, which leaves no room for a new overlay in either span function.
double recording(const RecordingEditorModel& editor)
{
    return editor.media() ? editor.media()->length : 0;
}

// `change` gets the current list and returns the whole new one, or nothing to leave the track as
// it is. `live` is passed on to the model; in this code only placeImage and resizeImage set it.
bool changeImages(RecordingEditorModel& editor, bool live,
                  const std::function<std::optional<RecordingImageList>(const RecordingImageList&)>& change)
{
    return editor.changeItems(RecordingEffects::Family::images, live, std::nullopt,
                              [&](const QJsonArray& items) -> std::optional<QJsonArray> {
                                  // Only the items travel through these temporary tracks; their
                                  // other fields, such as the hidden flag, are not written back.
                                  RecordingTrack stored;
                                  stored.items = items;
                                  const std::optional<RecordingImageList> next =
                                      change(RecordingImageTrack::fromTrack(stored).images);
                                  if (!next)
                                      return std::nullopt;
                                  RecordingImageTrack written;
                                  written.images = *next;
                                  return written.toTrack().items;
                              });
}

// Works on a copy of the list. An id that isn't found and a change that alters nothing both end
// without an edit, so callers may clamp freely and needn't check whether anything moved.
bool changeImage(RecordingEditorModel& editor, const QUuid& id, bool live, const std::function<void(RecordingImage&)>& change)
{
    return changeImages(editor, live, [&](const RecordingImageList& images) -> std::optional<RecordingImageList> {
        RecordingImageList next = images;
        const auto found = std::find_if(next.begin(), next.end(), [&id](const RecordingImage& image) { return image.id == id; });
        if (found == next.end())
            return std::nullopt;
        change(*found);
        if (next == images)
            return std::nullopt;
        return next;
    });
}

// `done` runs at once, before this returns, when there is no project or the extension is refused;
// otherwise it runs later from the event loop. It isn't called when the editor has closed in the
// meantime.
void importPicture(RecordingEditorModel& editor, const QString& file,
                   std::function<void(std::optional<RecordingImageFiles::Stored>)> done)
{
    const auto refuse = [&done] {
        Log::error(QStringLiteral("Editor: picture not added"));
        CaptureToast::shared().show(RecordingImageFiles::refusal());
        if (done)
            done(std::nullopt);
    };
    if (!editor.project()) {
        if (done)
            done(std::nullopt);
        return;
    }
    // A cheap look at the extension, before a thread is used; the content is checked by
    // RecordingImageFiles::add.
    if (!RecordingImageFiles::isPicture(file)) {
        refuse();
        return;
    }
    // Held weakly: reached again on the main thread only, and only while the editor is open.
    const QPointer<RecordingEditorModel> model(&editor);
    // The package path is read here, on the calling thread, so the worker never touches the
    // editor. The lambda is mutable so that `done` can be moved on to the next one.
    QThreadPool::globalInstance()->start([model, file, package = editor.url(), done = std::move(done)]() mutable {
        QString why;
        bool tooLarge = false;
        std::optional<RecordingImageFiles::Stored> stored = RecordingImageFiles::add(file, package, &why, &tooLarge);
        // Queued on the application object, not the editor, which may be destroyed while the
        // picture is being stored.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, stored = std::move(stored), why, tooLarge, done = std::move(done)] {
                if (!model)
                    return;
                if (!stored) {
                    Log::error(QStringLiteral("Editor: picture not added"));
                    CaptureToast::shared().show(RecordingImageFiles::refusal(tooLarge));
                }
                if (done)
                    done(stored);
            },
            Qt::QueuedConnection);
    });
}

// A `range` that starts on a clip decides the span; failing that `at` does, and failing that the
// playhead. `centre` is in canvas units.
void addImage(RecordingEditorModel& editor, const QString& file, std::optional<double> at,
              std::optional<std::pair<double, double>> range, std::optional<QPointF> centre,
              std::function<void(std::optional<QUuid>)> done)
{
    const auto finish = [done](std::optional<QUuid> id) {
        if (done)
            done(id);
    };
    if (!editor.project()) {
        finish(std::nullopt);
        return;
    }
    const QPointer<RecordingEditorModel> model(&editor);
    importPicture(editor, file, [model, file, at, range, centre, finish](std::optional<RecordingImageFiles::Stored> stored) {
        if (!model || !stored) {
            finish(std::nullopt);
            return;
        }
        RecordingEditorModel& editor = *model;
        // Canvas, length and cut are read only now, since the project can be edited while the
        // picture is being stored.
        const QSizeF canvas = imageCanvas(editor);
        const double length = recording(editor);
        QSet<QUuid> before;
        for (const RecordingImage& image : track(editor).images)
            before.insert(image.id);

        bool tried = false;
        std::optional<std::pair<double, double>> span;
        if (range)
            span = imageSpanOf(editor, *range, length, &tried);
        if (!tried)
            span = imageSpanAt(editor, at.value_or(editor.playhead()), length);
        if (!span) {
            noRoomForImage();
            finish(std::nullopt);
            return;
        }

        RecordingImage image;
        image.start = span->first;
        image.end = span->second;
        image.file = stored->file;
        image.name = QFileInfo(file).fileName();
        // At least 1, so that ratios of the pixel size never divide by zero.
        image.pixelWidth = std::max(stored->pixels.width(), 1);
        image.pixelHeight = std::max(stored->pixels.height(), 1);
        const QSizeF size = RecordingImage::addedSize({image.pixelWidth, image.pixelHeight});
        image.width = size.width();
        image.height = size.height();
        // Placed after width and height are set, because keeping the overlay on the canvas depends
        // on its size.
        const QPointF place = imageNewPlace(image, canvas, centre);
        image.x = place.x();
        image.y = place.y();
        changeImages(editor, false, [&image](const RecordingImageList& images) {
            RecordingImageList next = images;
            next.push_back(image);
            return std::optional(next);
        });

        // The new overlay is recognised as the one whose id wasn't in the track before. Reading it
        // back also shows whether the change was taken.
        for (const RecordingImage& added : track(editor).images) {
            if (before.contains(added.id))
                continue;
            editor.select(ImageSelection::image, added.id);
            // The playhead moves only when some of the overlay survives the cut; it then goes to
            // the first piece.
            const std::vector<RecordingImagePiece> pieces = RecordingImagePiece::pieces({added}, editor.cut());
            if (!pieces.empty())
                editor.seek(shownInFull(pieces.front()));
            finish(added.id);
            return;
        }
        noRoomForImage();
        finish(std::nullopt);
    });
}

// `done` gets true only when the model took the change; a failed import or a missing overlay gives
// false.
void replaceImage(RecordingEditorModel& editor, const QUuid& id, const QString& file, std::function<void(bool)> done)
{
    const auto finish = [done](bool changed) {
        if (done)
            done(changed);
    };
    // Nothing is stored for an overlay that is not there.
    const RecordingImageList images = track(editor).images;
    if (std::none_of(images.begin(), images.end(), [&id](const RecordingImage& image) { return image.id == id; })) {
        finish(false);
        return;
    }
    const QPointer<RecordingEditorModel> model(&editor);
    importPicture(editor, file, [model, id, file, finish](std::optional<RecordingImageFiles::Stored> stored) {
        if (!model || !stored) {
            finish(false);
            return;
        }
        // Looked up again now: the overlay may have gone while the picture was stored.
        const bool changed = changeImages(*model, false, [&](const RecordingImageList& images) {
            return RecordingImageEdits::replace(images, id, stored->file, QFileInfo(file).fileName(), QSizeF(stored->pixels));
        });
        finish(changed);
    });
}

void chooseImage(RecordingEditorModel& editor, std::optional<std::pair<double, double>> range)
{
    // Timed from where the playhead stands now, not when the picture is chosen.
    const double at = editor.playhead();
    const QPointer<RecordingEditorModel> model(&editor);
    // The editor may close before a file is chosen, hence the weak pointer.
    editor.openPicture(
        QCoreApplication::translate("RecordingImageOperations", "Choose a picture to add (PNG, JPEG, HEIC or GIF)"),
        RecordingEditorModel::PictureKinds::overlay, [model, at, range](const QString& file) {
            if (model)
                addImage(*model, file, at, range, std::nullopt);
        });
}

void chooseReplacement(RecordingEditorModel& editor, const QUuid& id)
{
    const QPointer<RecordingEditorModel> model(&editor);
    editor.openPicture(
        QCoreApplication::translate("RecordingImageOperations", "Choose the picture to put in its place"),
        RecordingEditorModel::PictureKinds::overlay, [model, id](const QString& file) {
            if (model)
                replaceImage(*model, id, file);
        });
}

// The playhead stays put when it is already within the piece. The end is exclusive: for a piece
// from 4 to 7, a playhead at 4 stays and one at 7 moves.
void selectImage(RecordingEditorModel& editor, const QUuid& id, const RecordingImagePiece& piece)
{
    editor.select(ImageSelection::image, id);
    const double playhead = editor.playhead();
    if (playhead < piece.start || playhead >= piece.end)
        editor.seek(shownInFull(piece));
}

void moveImage(RecordingEditorModel& editor, const QUuid& id, double delta)
{
    if (!std::isfinite(delta))
        return;
    const double length = recording(editor);
    changeImage(editor, id, false, [&](RecordingImage& image) {
        // Held so that both ends stay in the recording and the length is kept: an overlay from 2
        // to 5 in a recording of 6 moves by 1 when asked for 3, and by -2 when asked for -4.
        const double d = std::min(length - image.end, std::max(delta, -image.start));
        // Rounding noise is dropped, as it would otherwise make the list differ and count as an
        // edit.
        if (std::abs(d) > 1e-9) {
            image.start += d;
            image.end += d;
        }
    });
}

void trimImage(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double delta)
{
    if (!std::isfinite(delta))
        return;
    const double length = recording(editor);
    changeImage(editor, id, false, [&](RecordingImage& image) {
        // The minimum of 0.3 seconds is applied last and so wins: the end of an overlay from 2 to
        // 5 trimmed by -4 stops at 2.3.
        if (edge == RecordingClipEdits::Edge::end)
            image.end = std::max(image.start + 0.3, std::min(length, image.end + delta));
        else
            image.start = std::min(image.end - 0.3, std::max(0.0, image.start + delta));
    });
}

void showImageForWholeVideo(RecordingEditorModel& editor, const QUuid& id)
{
    const double length = recording(editor);
    changeImage(editor, id, false, [&](RecordingImage& image) {
        image.start = 0;
        image.end = std::max(0.3, length);
    });
}

// `across` 1 with `down` -1 is the top right corner, where new overlays go by default.
void alignImage(RecordingEditorModel& editor, const QUuid& id, int across, int down)
{
    const QSizeF canvas = imageCanvas(editor);
    changeImage(editor, id, false, [&](RecordingImage& image) {
        const QPointF place = RecordingImageLayout::aligned(image, across, down, canvas);
        image.x = place.x();
        image.y = place.y();
    });
}

void keepImageRatio(RecordingEditorModel& editor, const QUuid& id, bool on)
{
    changeImage(editor, id, false, [&](RecordingImage& image) {
        image.keepRatio = on;
        // Width and height share one unit, so the pixel ratio applies directly: width 0.5 of a
        // 1600 x 900 picture gives height 0.28125. Switching the ratio off leaves the height
        // alone.
        if (on)
            image.height = std::clamp(image.width * image.pixelHeight / std::max(image.pixelWidth, 1.0), 0.01, 4.0);
    });
}

// The id is a copy, so it stays valid even if the caller passed a reference to the selection that
// is cleared here.
void deleteImage(RecordingEditorModel& editor, QUuid id)
{
    if (editor.selected(ImageSelection::image) == id)
        editor.select(ImageSelection::image, std::nullopt);
    changeImages(editor, false, [&id](const RecordingImageList& images) { return RecordingImageEdits::remove(images, id); });
}

void hideImages(RecordingEditorModel& editor, bool hidden)
{
    editor.hide(RecordingEffects::Family::images, hidden);
}

void deleteImageTrack(RecordingEditorModel& editor)
{
    editor.select(ImageSelection::image, std::nullopt);
    editor.deleteTrack(RecordingEffects::Family::images);
}

std::vector<RecordingImagePlacement> imageBoxes(const RecordingEditorModel& editor, double time)
{
    if (!editor.project())
        return {};
    const RecordingImageTrack images = track(editor);
    if (images.hidden)
        return {};
    const RecordingCut::Placed* placed = editor.cut().clip(time);
    // No overlay is listed between clips or where the clip has a hold.
    if (!placed || placed->hold(time))
        return {};
    const double s = imageSourceTime(*placed, time);
    const QSizeF canvas = imageCanvas(editor);
    std::vector<RecordingImagePlacement> boxes;
    for (const RecordingImage& image : images.images) {
        // The end is exclusive, so of two overlays that meet at 5 seconds only the later one shows
        // there.
        if (!(image.start <= s && s < image.end))
            continue;
        const QSizeF size = RecordingImageLayout::size(image, canvas);
        // The box is kept on the canvas for this result only; the stored position doesn't change.
        boxes.push_back({image, RecordingImageLayout::inside({image.x * canvas.width(), image.y * canvas.height()}, size,
                                                             image.rotation, canvas),
                         size});
    }
    return boxes;
}

// `centre` is in canvas units. Without a canvas nothing is done, since the position is stored by
// dividing by its size.
void placeImage(RecordingEditorModel& editor, const QUuid& id, QPointF centre)
{
    const QSizeF canvas = imageCanvas(editor);
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !(canvas.width() > 0 && canvas.height() > 0))
        return;
    changeImage(editor, id, true, [&](RecordingImage& image) {
        const QPointF c = RecordingImageLayout::inside(centre, RecordingImageLayout::size(image, canvas), image.rotation, canvas);
        image.x = c.x() / canvas.width();
        image.y = c.y() / canvas.height();
    });
}

void resizeImage(RecordingEditorModel& editor, const QUuid& id, QSizeF size, QPointF centre)
{
    const QSizeF canvas = imageCanvas(editor);
    // Sizes are stored against the shorter side: on a 1920 x 1080 canvas, 540 wide becomes 0.5.
    const double m = std::min(canvas.width(), canvas.height());
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || !std::isfinite(centre.x()) ||
        !std::isfinite(centre.y()) || !(m > 0))
        return;
    // The new size is set first because the centre is then held to the canvas using it. keepRatio
    // isn't consulted: both sides are taken as given, so the caller has to keep the ratio.
    changeImage(editor, id, true, [&](RecordingImage& image) {
        image.width = std::clamp(size.width() / m, 0.01, 4.0);
        image.height = std::clamp(size.height() / m, 0.01, 4.0);
        const QPointF c = RecordingImageLayout::inside(centre, RecordingImageLayout::size(image, canvas), image.rotation, canvas);
        image.x = c.x() / canvas.width();
        image.y = c.y() / canvas.height();
    });
}

// Combines the piece's timeline span and speed with the overlay's own span and fades, which are in
// the recording's time.
double shownInFull(const RecordingImagePiece& piece)
{
    return RecordingEditorModel::shownInFull({piece.start, piece.end, piece.speed, piece.image.start, piece.image.end,
                                              piece.image.fadeIn, piece.image.fadeOut});
}

} // namespace RecordingImageOperations
