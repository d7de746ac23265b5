// The editor model's canvas operations: the canvas's entry, pictures behind the recording,
// the frame's words and the overlays' pictures.
#include "editor/recording_editor_model.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "editor/recording_canvas_pictures.h"
#include "platform/platform.h"
#include "platform/screen_capture.h"
#include "platform/serial_queue.h"

#include <QCoreApplication>

namespace {

// The log gets the exact reason, which may hold the file's path; the user sees one of two general
// texts.
void pictureRefused(const QString& why, bool tooLarge = false)
{
    Log::error(QStringLiteral("Editor: background picture not copied: ") + why);
    CaptureToast::shared().show(tooLarge ? RecordingCanvasPictures::tooLargeText()
                                         : QCoreApplication::translate("RecordingEditorModel", "This picture can't be used."));
}

// The picture laid into the package as `file` names it, then behind the recording.
void placeBehind(RecordingEditorModel& model, const QString& name, RecordingCanvas::Background kind)
{
    // The file's name and the kind go into one change, so a single undo takes both back and the
    // canvas isn't left with a kind whose file is unset.
    model.changeCanvas(false, [&](RecordingCanvas& canvas) {
        (kind == RecordingCanvas::Background::image ? canvas.imageFile : canvas.wallpaperFile) = name;
        canvas.choose(kind);
    });
}

} // namespace

QUuid RecordingEditorModel::frameWords()
{
    // The key `typing_` holds while the frame's title or address is typed. It is made once per
    // process and is random, so it doesn't match the id of a text or caption, which `typing_` can
    // hold as well.
    static const QUuid key = QUuid::createUuid();
    return key;
}

void RecordingEditorModel::changeCanvas(bool live, const std::function<void(RecordingCanvas&)>& change)
{
    // Another canvas change ends typing in the frame first, so the words and, say, a new
    // background are undone separately.
    if (typing_ == frameWords())
        endChange();
    changeLook(live, [&change](RecordingEditState& state) { change(state.canvas); });
}

void RecordingEditorModel::typeFrame(FrameWords field, const QString& text)
{
    // The first keystroke closes whatever change was open. `typing_` is set after `endChange`,
    // which clears it. Title and address share the key, so moving from one field to the other goes
    // on with the same undo step.
    if (typing_ != frameWords()) {
        endChange();
        typing_ = frameWords();
    }
    // Live, so the keystrokes gather until `endChange` records them as one step.
    changeLook(true, [&](RecordingEditState& state) {
        (field == FrameWords::title ? state.canvas.frame.title : state.canvas.frame.address) = text;
    });
}

void RecordingEditorModel::useBackgroundImage(const QString& file)
{
    if (!project_)
        return;
    // Decoding and copying run on the save queue and may outlast the editor, so the work carries a
    // ticket in place of `this`. The package's path is copied now, as `url_` belongs to the main
    // thread's model.
    const std::shared_ptr<Ticket> model = ticket();
    RecordingEditorFiles::saveQueue().async([model, file, package = url_] {
        QString why;
        std::optional<QString> name;
        // Only a picture that decodes within the limits is taken into the package.
        const RecordingCanvasPictures::Verdict verdict = RecordingCanvasPictures::check(file);
        const bool tooLarge = verdict == RecordingCanvasPictures::Verdict::tooLarge;
        if (tooLarge)
            why = QStringLiteral("too large a picture: ") + file;
        else if (verdict != RecordingCanvasPictures::Verdict::usable)
            why = QStringLiteral("not a picture that can be read: ") + file;
        else
            name = RecordingEditorFiles::copyIntoPackage(file, package, QStringLiteral("background"), &why);
        // The model and the toast are touched on the main thread alone. A missing `name` stands
        // for both kinds of refusal, and `tooLarge` picks the text shown.
        onMainThread(model, [name, why, tooLarge](RecordingEditorModel& editor) {
            if (!name)
                pictureRefused(why, tooLarge);
            else
                placeBehind(editor, *name, RecordingCanvas::Background::image);
        });
    });
}

void RecordingEditorModel::useWallpaper()
{
    if (!project_)
        return;
    // Reading the desktop's picture may wait on the display server: it is read where it is
    // written into the package, on the save queue.
    std::function<QImage()> read = wallpaperNow_;
    // A reader set in `wallpaperNow_` goes before the platform's. With neither, `read` stays
    // empty, the picture is null, and the user is told that the wallpaper can't be read.
    if (!read && platform::Platform::isInstalled())
        read = [capture = &platform::Platform::current().screenCapture()] { return capture->desktopPicture(); };
    const std::shared_ptr<Ticket> model = ticket();
    RecordingEditorFiles::saveQueue().async([model, read, package = url_] {
        const QImage picture = read ? read() : QImage();
        if (picture.isNull()) {
            onMainThread(model, [](RecordingEditorModel&) {
                CaptureToast::shared().show(tr("Your wallpaper can't be read."));
            });
            return;
        }
        QString why;
        const std::optional<QString> name =
            RecordingEditorFiles::writeIntoPackage(picture, package, QStringLiteral("wallpaper"), &why);
        // The background changes once the file is written, so a failed write leaves the canvas as
        // it was.
        onMainThread(model, [name, why](RecordingEditorModel& editor) {
            if (!name)
                pictureRefused(why);
            else
                placeBehind(editor, *name, RecordingCanvas::Background::wallpaper);
        });
    });
}

void RecordingEditorModel::openPicture(const QString& message, PictureKinds kinds,
                                       std::function<void(const QString&)> chosen)
{
    // Without a chooser the request ends quietly and `chosen` is not called.
    if (!pictureChooser_)
        return;
    const std::shared_ptr<Ticket> model = ticket();
    pictureChooser_(message, kinds, [model, chosen = std::move(chosen)](const QString& file) {
        // An empty path means that nothing was chosen.
        if (file.isEmpty())
            return;
        onMainThread(model, [chosen, file](RecordingEditorModel&) { chosen(file); });
    });
}

void RecordingEditorModel::chooseBackgroundImage()
{
    // The chooser may answer after the editor is gone, so the model is held by a guarded pointer.
    const QPointer<RecordingEditorModel> model(this);
    openPicture(tr("Choose a picture for the background"), PictureKinds::any, [model](const QString& file) {
        if (model)
            model->useBackgroundImage(file);
    });
}

// A picture or wallpaper without a file in the package is fetched first, and the kind then changes
// in `placeBehind`. Until that succeeds the old background stays. Anything else is switched at
// once, as a step of its own.
void RecordingEditorModel::chooseBackground(RecordingCanvas::Background kind)
{
    const RecordingCanvas& now = canvas();
    if (kind == RecordingCanvas::Background::image && !now.imageFile)
        chooseBackgroundImage();
    else if (kind == RecordingCanvas::Background::wallpaper && !now.wallpaperFile)
        useWallpaper();
    else
        changeCanvas(false, [kind](RecordingCanvas& c) { c.choose(kind); });
}

// Gives the timeline moment at which the picture has finished fading in. At speed 2 with both
// fades 0.5, start 10 and a span of 8, `in` is 1 and the result is 1 / 2 + 10 = 10.5.
double RecordingEditorModel::shownInFull(const ImagePiece& piece)
{
    // A speed of zero or less counts as 1, which keeps the division below valid.
    const double s = piece.speed > 0 ? piece.speed : 1;
    const double in = piece.fadeIn * s, out = piece.fadeOut * s;
    const double span = piece.imageEnd - piece.imageStart;
    // Fades longer than the span share it in proportion: with `in` 1, `out` 1 and a span of 1, the
    // fade in ends at 0.5.
    const double t = in + out > 0 && span < in + out ? in * span / (in + out) : in;
    const double time = t / s + piece.start;
    // A fade in that fills the whole piece would give its very end, where it is no longer shown,
    // so the middle is taken: a piece from 4 to 5 with a fade in of 1 gives 4.5.
    return time < piece.end ? time : (piece.start + piece.end) * 0.5;
}
