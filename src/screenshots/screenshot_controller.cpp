/*
 * Freezes the screens into pictures, lets the user choose from overlays that show them, and hands
 * the chosen picture on. An interactive capture runs through start, a delay, freeze and finish;
 * full-screen and last-region captures skip the overlays. The paths that yield a picture meet in
 * deliver, which frames, copies and stores it, then opens the editor or shows a toast. Clipboard,
 * displays, timer and storage are reached through the functions of a Context. The overlay list,
 * starting_ and setAside_ carry the state between steps, and cancel empties the list before a
 * choice is acted on.
 */
#include "screenshots/screenshot_controller.h"

#include "core/capture_toast.h"
#include "core/markup_editor.h"
#include "core/permission.h"
#include "core/seam.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "screenshots/capture_history.h"
#include "screenshots/capture_overlay_window.h"
#include "settings/prefs_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

ScreenshotController& ScreenshotController::shared()
{
    return Seam<ScreenshotController>::current();
}

void ScreenshotController::install(ScreenshotController* instance)
{
    Seam<ScreenshotController>::install(instance);
}

// The base version takes no picture and ignores the kind; like the two below it only reports that
// screenshots are not available.
void ScreenshotController::start(CaptureKind)
{
    seamNotAvailable("Screenshots");
}

void ScreenshotController::captureFullScreen()
{
    seamNotAvailable("Screenshots");
}

void ScreenshotController::captureLastRegion()
{
    seamNotAvailable("Screenshots");
}

namespace {

// The context name here must match the one in the QT_TRANSLATE_NOOP marks at the callers, or the
// lookup finds no translation and the English text is shown.
QString controllerText(const char* text)
{
    return QCoreApplication::translate("CaptureController", text);
}

} // namespace

// Leaves makeOverlay, setAside, bringBack and scrollingCapture unset. The constructor fills in
// makeOverlay, and the other three are tested before each call.
CaptureController::Context CaptureController::platformContext(CaptureHistory& history)
{
    static const QString lastRegionKey = QStringLiteral("lastCaptureRegion");
    Context context;
    context.prefs = [] { return PrefsStore::shared().config().screenshot; };
    context.screens = [] { return platform::Platform::current().displays().screens(); };
    context.mainScreen = [] { return platform::Platform::current().displays().mainScreen(); };
    context.pointer = [] { return platform::Platform::current().pointer().location(); };
    context.screenAccess = [] { return Permission::isGranted(Permission::screenRecording); };
    context.requestAccess = [] {
        Permission::request(Permission::screenRecording);
        Permission::openSettings(Permission::screenRecording);
    };
    context.grabDisplay = [](const platform::Display& screen, bool showsCursor) {
        return Capture::display(screen, showsCursor);
    };
    context.grabRect = [](const QRectF& rect) { return Capture::rect(rect, false); };
    context.grabWindow = [](quint32 windowID) { return Capture::window(windowID); };
    context.windowRects = [] { return Capture::windowRects(); };
    // Capped at an hour before the multiplication, so the milliseconds (at most 3,600,000) fit an
    // int. The history is the timer's context object: if it is destroyed first, the callback does
    // not run.
    context.after = [&history](qint64 seconds, std::function<void()> then) {
        QTimer::singleShot(int(std::min<qint64>(seconds, 3600) * 1000), &history, std::move(then));
    };
    // A stored value that is not a string counts as none, which makes captureLastRegion fall back
    // to choosing a region.
    context.lastRegion = []() -> std::optional<QString> {
        const QVariant value = platform::Platform::current().defaults().value(lastRegionKey);
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value.toString();
    };
    context.setLastRegion = [](const QString& text) {
        platform::Platform::current().defaults().setValue(lastRegionKey, text);
    };
    context.mainScale = [] {
        const std::optional<platform::Display> main =
            platform::Platform::current().displays().mainScreen();
        return main ? main->scale : 2.0;
    };
    // Picture and text go out in one setData call, as two forms of the same content. A picture
    // that cannot be encoded is left out, and with no form left the pasteboard is not touched.
    context.copy = [](const std::optional<QImage>& picture, const std::optional<QString>& text) {
        QList<platform::Pasteboard::Form> forms;
        if (picture) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (picture->save(&buffer, "PNG"))
                forms.append({QStringLiteral("image/png"), png});
        }
        if (text)
            forms.append({QStringLiteral("text/plain;charset=utf-8"), text->toUtf8()});
        if (!forms.isEmpty())
            platform::Platform::current().pasteboard().setData(forms);
    };
    const QPointer<CaptureHistory> library(&history);
    context.store = [library](const QImage& picture, const CapturePrefs& prefs,
                              std::function<void(const std::optional<QString>&)> historyStored,
                              std::function<void(CaptureFiles::Stored)> done) {
        // With the history gone nothing is stored and neither callback runs, so the steps deliver
        // puts in `done` are skipped too.
        if (!library)
            return;
        CaptureFiles::store(*library, picture, prefs, QDateTime::currentDateTime(), library.data(),
                            std::move(historyStored), std::move(done));
    };
    context.reveal = [](const QString& path) {
        platform::Platform::current().workspace().reveal(path);
    };
    return context;
}

CaptureController::CaptureController(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context))
{
    // Only fills a gap: a factory given in the context is kept. The default one needs `this`,
    // which is why platformContext, a static function, cannot set it.
    if (!context_.makeOverlay)
        context_.makeOverlay = [this](const OverlaySetup& setup) {
            return makeOverlayWindow(this, setup);
        };
}

CaptureController::~CaptureController()
{
    // Quitting mid-capture gives the keyboard and the pointer back.
    cancel();
}

void CaptureController::start(CaptureKind mode)
{
    // One capture at a time: a second start while the first waits out its delay or is on
    // screen is dropped, so no overlay can escape the list.
    if (busy() || starting_)
        return;
    // An unset screenAccess counts as access granted. Without access the start ends here, before
    // starting_ is set, so the next attempt is not blocked.
    if (context_.screenAccess && !context_.screenAccess()) {
        if (context_.requestAccess)
            context_.requestAccess();
        return;
    }
    mode_ = mode;
    emit modeChangedTo(mode_);
    // Read once and passed by value to freeze, so a settings change during the delay does not
    // alter whether the pointer is included. deliver reads the preferences again.
    const CapturePrefs prefs = context_.prefs();
    // Set before `after` is called, because the callback clears it: a timer function that ran the
    // callback at once would otherwise leave it stuck at true.
    starting_ = true;
    const qint64 delay = std::max<qint64>(0, prefs.delaySeconds);
    const QPointer<CaptureController> self(this);
    context_.after(delay, [self, prefs] {
        if (!self)
            return;
        // Cleared before freeze, so a freeze that fails or shows nothing leaves the controller
        // ready for another start.
        self->starting_ = false;
        self->freeze(prefs);
    });
}

// Works in separate passes: grab all screens, build the overlays, then present them. Presenting an
// overlay before the last grab could put it into another screen's picture.
void CaptureController::freeze(const CapturePrefs& prefs)
{
    if (busy())
        return;
    struct Frozen {
        platform::Display screen;
        QImage picture;
    };
    std::vector<Frozen> frozen;
    for (const platform::Display& screen : context_.screens()) {
        std::optional<QImage> picture = context_.grabDisplay(screen, prefs.includesPointer);
        // A screen that gives no picture is skipped and simply gets no overlay; the capture fails
        // only when no screen gave one.
        if (picture && !picture->isNull())
            frozen.push_back({screen, std::move(*picture)});
    }
    if (frozen.empty()) {
        failed();
        return;
    }
    // Read once, before an overlay is presented, and shared by all of them, so the overlays are
    // not among the windows offered.
    const QList<Capture::WindowEntry> windows = context_.windowRects();
    for (Frozen& each : frozen) {
        std::unique_ptr<CaptureOverlay> overlay = context_.makeOverlay(
            {each.screen, globalFrame(each.screen), std::move(each.picture), windows});
        if (overlay)
            overlays_.push_back({each.screen, std::move(overlay)});
    }
    if (overlays_.empty())
        return;
    // Done after the grabs, so whatever is set aside still shows in the frozen pictures. The flag
    // makes cancel or screensChanged call bringBack once.
    if (context_.setAside) {
        context_.setAside();
        setAside_ = true;
    }
    const QPointF pointer = context_.pointer();
    // The overlay on the pointer's screen is presented as the key one; when the pointer is on none
    // of them, the first overlay is.
    std::size_t key = 0;
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        const QRectF frame = globalFrame(overlays_[i].screen);
        // Right and bottom edges are excluded, so a point on a shared edge belongs to one screen:
        // with screens at 0 to 1440 and 1440 to 2880, x = 1440 is on the second.
        if (pointer.x() >= frame.left() && pointer.x() < frame.right() &&
            pointer.y() >= frame.top() && pointer.y() < frame.bottom()) {
            key = i;
            break;
        }
    }
    for (std::size_t i = 0; i < overlays_.size(); ++i)
        overlays_[i].overlay->present(i == key);
}

// Takes the screen under the pointer at once, without delay, overlay or change of mode.
void CaptureController::captureFullScreen()
{
    if (context_.screenAccess && !context_.screenAccess()) {
        if (context_.requestAccess)
            context_.requestAccess();
        return;
    }
    const QList<platform::Display> screens = context_.screens();
    if (screens.isEmpty()) {
        failed();
        return;
    }
    const QPointF pointer = context_.pointer();
    // The pointer off every screen (in a gap between screens of unequal sizes): the main one.
    std::optional<platform::Display> screen =
        context_.mainScreen ? context_.mainScreen() : std::nullopt;
    if (!screen)
        screen = screens.first();
    for (const platform::Display& each : screens) {
        const QRectF frame = globalFrame(each);
        if (pointer.x() >= frame.left() && pointer.x() < frame.right() &&
            pointer.y() >= frame.top() && pointer.y() < frame.bottom()) {
            screen = each;
            break;
        }
    }
    std::optional<QImage> picture =
        context_.grabDisplay(*screen, context_.prefs().includesPointer);
    if (!picture || picture->isNull()) {
        failed();
        return;
    }
    deliver(*picture);
}

// The stored text holds a rectangle in global coordinates, as finish wrote it, so it goes to
// grabRect without conversion. With nothing stored, the user is asked to choose a region.
void CaptureController::captureLastRegion()
{
    const std::optional<QString> stored = context_.lastRegion();
    if (!stored) {
        start(CaptureKind::region);
        return;
    }
    std::optional<QImage> picture = context_.grabRect(rectFromText(*stored));
    if (!picture || picture->isNull()) {
        failed();
        return;
    }
    deliver(*picture);
}

void CaptureController::setMode(CaptureKind mode)
{
    // Set before the overlays are told, since modeChanged carries no mode itself.
    mode_ = mode;
    for (Shown& shown : overlays_)
        shown.overlay->modeChanged();
    emit modeChangedTo(mode_);
}

// Takes down the overlays and brings back what was set aside. It does nothing when no overlay is
// up, so it can be called repeatedly, and it does not stop a start that is still waiting out its
// delay.
void CaptureController::cancel()
{
    if (overlays_.empty())
        return;
    // Taken out of the list first: an overlay that closes may call back.
    std::vector<Shown> shown = std::exchange(overlays_, {});
    for (Shown& each : shown)
        each.overlay->takeDown();
    // Destroys the overlays before bringBack runs. The exchange below clears the flag first, so a
    // nested call cannot bring things back twice.
    shown.clear();
    if (std::exchange(setAside_, false) && context_.bringBack)
        context_.bringBack();
}

// Keeps the overlays whose screen still has the same number and frame. A screen that moved or
// changed size counts as gone, because its frozen picture and frame no longer fit it.
void CaptureController::screensChanged()
{
    if (overlays_.empty())
        return;
    const QList<platform::Display> screens = context_.screens();
    std::vector<Shown> kept;
    for (Shown& shown : overlays_) {
        const bool stays = std::any_of(
            screens.cbegin(), screens.cend(), [&shown](const platform::Display& screen) {
                return screen.frame == shown.screen.frame && screen.number == shown.screen.number;
            });
        if (stays)
            kept.push_back(std::move(shown));
        else
            shown.overlay->takeDown();
    }
    // The overlays not moved into `kept` are destroyed here, after their takeDown. If none remain
    // the capture is over, so what was set aside comes back as in cancel.
    overlays_ = std::move(kept);
    if (overlays_.empty() && std::exchange(setAside_, false) && context_.bringBack)
        context_.bringBack();
}

void CaptureController::finish(const platform::Display& screen, const QImage& picture,
                               const OverlayModel::Outcome& outcome)
{
    const QRectF frame = globalFrame(screen);
    // Pixels per point, taken from the picture itself: 2880 pixels across a frame 1440 points wide
    // give 2. A frame without width gives 1 instead of a division by zero.
    const double scale = frame.width() > 0 ? picture.width() / frame.width() : 1;
    // Copied: the overlay that called may be the one going away.
    const QImage frozen = picture;
    const OverlayModel::Outcome chosen = outcome;
    cancel();
    switch (chosen.kind) {
    case OverlayModel::Outcome::Kind::nothing:
        return;
    case OverlayModel::Outcome::Kind::region: {
        // The chosen rectangle is relative to its screen. It is stored shifted to global
        // coordinates for captureLastRegion, while the cut below uses it unshifted, as the frozen
        // picture starts at the screen's corner.
        if (context_.setLastRegion)
            context_.setLastRegion(rectText(chosen.rect.translated(frame.topLeft())));
        if (std::optional<QImage> part = cut(frozen, chosen.rect, scale))
            deliver(*part);
        return;
    }
    case OverlayModel::Outcome::Kind::window: {
        // The window is grabbed anew by its number rather than cut from the frozen picture, so it
        // may have closed since; that ends in the failure toast.
        std::optional<QImage> window = context_.grabWindow(chosen.windowID);
        if (!window || window->isNull()) {
            failed();
            return;
        }
        deliver(*window);
        return;
    }
    case OverlayModel::Outcome::Kind::fullScreen:
        deliver(frozen);
        return;
    case OverlayModel::Outcome::Kind::scrolling: {
        // An empty rectangle stands for the whole screen. Either way the area is passed on in
        // global coordinates.
        const QRectF area = chosen.rect.isEmpty() ? frame : chosen.rect.translated(frame.topLeft());
        if (context_.scrollingCapture)
            context_.scrollingCapture(area);
        else
            seamNotAvailable("Scrolling screenshots");
        return;
    }
    }
}

// Closes the overlays, then lets `produce` make the picture and answer now or later. An answer
// without a picture, or one that comes after the controller is gone, is dropped without a toast.
void CaptureController::finishExtended(
    std::function<void(std::function<void(std::optional<QImage>)> answer)> produce)
{
    cancel();
    if (!produce)
        return;
    const QPointer<CaptureController> self(this);
    produce([self](std::optional<QImage> picture) {
        if (self && picture && !picture->isNull())
            self->deliver(*picture);
    });
}

// Two pictures run through this method: `framed`, with the default look applied, is copied, stored
// and shown in the toast, while the bare `picture` goes to the editor, the text recognition and
// the written document.
void CaptureController::deliver(const QImage& picture)
{
    const CapturePrefs prefs = context_.prefs();
    const double scale = context_.mainScale ? context_.mainScale() : 2;
    std::optional<SnapLook> look;
    if (prefs.defaultLook) {
        const auto found =
            std::find_if(prefs.looks.cbegin(), prefs.looks.cend(),
                         [&prefs](const SnapLook& each) { return each.id == *prefs.defaultLook; });
        // An id that matches no look leaves `look` empty, and the picture goes out unframed. The
        // same happens to the image when composing fails.
        if (found != prefs.looks.cend())
            look = *found;
    }
    QImage framed = picture;
    if (look) {
        if (std::optional<QImage> composed =
                MarkupEditor::shared().compose(picture, look->framing, scale);
            composed && !composed->isNull())
            framed = *composed;
    }
    const bool copies = prefs.copyAfterCapture || prefs.copyEditedOnClose;
    if (copies && context_.copy) {
        // Kept for copyText, which may run much later and must put the picture out again together
        // with the text.
        lastCopied_ = framed;
        context_.copy(framed, std::nullopt);
    }

    // Runs only with both a look and a history path: the document gets the bare picture and the
    // framing separately, not the composed result.
    auto historyStored = [look, picture, scale](const std::optional<QString>& path) {
        if (look && path)
            MarkupEditor::shared().writeDocument(picture, look->framing, scale, *path);
    };
    // The store may answer after the controller is gone (the program quitting): then nothing more.
    const QPointer<CaptureController> guard(this);
    auto done = [this, guard, prefs, picture, framed, copies](CaptureFiles::Stored stored) {
        if (!guard)
            return;
        if (stored.saved && stored.saved->path && prefs.revealSavedFile && context_.reveal)
            context_.reveal(*stored.saved->path);
        // Recognition answers through its own callback, so it does not hold up the preview or
        // editor below. `copies` tells copyText whether the picture was copied and should
        // accompany the text.
        if (prefs.copyTextAfterCapture) {
            const QPointer<CaptureController> self(this);
            MarkupEditor::shared().recognizeText(picture, [self, copies](const QString& text) {
                if (self)
                    self->copyText(text, copies);
            });
        }
        const std::optional<QString> historyPath = stored.historyPath;
        // A save into the folder that failed has said why in the toast: the preview does not
        // take its place.
        const bool saveFailed = stored.saved && !stored.saved->path;
        // Without an editor to open, the preview says what became of the picture instead.
        const bool editor = MarkupEditor::shared().canOpen();
        // The order decides: an available editor wins even after a failed save, a failed save
        // suppresses the preview, and a wish to edit without an editor falls back to the preview.
        if (prefs.editAfterCapture && editor) {
            MarkupEditor::shared().open(picture, historyPath);
        } else if (saveFailed) {
            return;
        } else if (prefs.previewAfterCapture || prefs.editAfterCapture) {
            // With the picture neither copied nor in the history, there is nothing a success
            // message could truthfully say.
            if (!prefs.copyAfterCapture && !historyPath) {
                failed();
                return;
            }
            const QString message =
                prefs.copyAfterCapture
                    ? controllerText(QT_TRANSLATE_NOOP("CaptureController", "Screenshot copied"))
                    : controllerText(QT_TRANSLATE_NOOP("CaptureController", "Screenshot saved"));
            if (!editor) {
                CaptureToast::shared().show(framed, message);
                return;
            }
            CaptureToast::shared().show(
                framed, message,
                controllerText(QT_TRANSLATE_NOOP("CaptureController", "· Click to annotate")),
                [picture, historyPath] { MarkupEditor::shared().open(picture, historyPath); });
        }
    };
    context_.store(framed, prefs, std::move(historyStored), std::move(done));
}

// Empty text leaves the clipboard as it is, so a picture copied by deliver stays there.
void CaptureController::copyText(const QString& text, bool alsoImage)
{
    if (text.isEmpty()) {
        CaptureToast::shared().show(controllerText(
            QT_TRANSLATE_NOOP("CaptureController", "No text found in the screenshot")));
        return;
    }
    if (context_.copy) {
        // With the picture copied, the text joins it; otherwise it stands alone.
        std::optional<QImage> picture;
        if (alsoImage)
            picture = lastCopied_;
        context_.copy(picture, text);
    }
    CaptureToast::shared().show(
        controllerText(QT_TRANSLATE_NOOP("CaptureController", "Text of the screenshot copied")));
}

// Turns a frame measured upward from the bottom of the first screen into one measured downward
// from its top. With a first screen 900 high, a screen at y = 900 and 1080 high gets 900 - (900 +
// 1080) = -1080, directly above it.
QRectF CaptureController::globalFrame(const platform::Display& screen) const
{
    const QList<platform::Display> screens = context_.screens();
    const double primaryHeight =
        screens.isEmpty() ? screen.frame.height() : screens.first().frame.height();
    return {screen.frame.x(), primaryHeight - (screen.frame.y() + screen.frame.height()),
            screen.frame.width(), screen.frame.height()};
}

void CaptureController::failed()
{
    CaptureToast::shared().show(controllerText(
        QT_TRANSLATE_NOOP("CaptureController", "The screenshot could not be taken")));
}

// Writes the form rectFromText reads, such as {{10, 20}, {300, 200}}. Plain %1 markers ignore the
// locale, so a decimal comma cannot be confused with the separators.
QString CaptureController::rectText(const QRectF& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Returns a null rectangle for text that does not have the form or holds a number that is not
// finite.
QRectF CaptureController::rectFromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return {};
    }
    return {values[0], values[1], values[2], values[3]};
}

std::optional<QImage> CaptureController::cut(const QImage& picture, const QRectF& rect,
                                             double scale)
{
    // Points become pixels, then edges are rounded outward. At scale 2, x = 10.3 and width 5 give
    // 20.6 to 30.6, so columns 20 to 30 are kept. The 1 is subtracted because a QRect built from
    // two points includes its bottom-right one.
    const QRectF pixels(rect.x() * scale, rect.y() * scale, rect.width() * scale,
                        rect.height() * scale);
    // Outward to whole pixels, then within the picture.
    const QRect whole =
        QRect(QPoint(int(std::floor(pixels.left())), int(std::floor(pixels.top()))),
              QPoint(int(std::ceil(pixels.right())) - 1, int(std::ceil(pixels.bottom())) - 1))
            .intersected(picture.rect());
    // A rectangle wholly outside the picture leaves nothing to cut, and finish then delivers
    // nothing.
    if (whole.isEmpty())
        return std::nullopt;
    // The whole picture is shared, not copied.
    if (whole == picture.rect())
        return picture;
    return picture.copy(whole);
}
