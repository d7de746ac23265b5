#pragma once

#include "platform/displays.h"
#include "screenshots/capture.h"
#include "screenshots/capture_files.h"
#include "screenshots/capture_kind.h"
#include "screenshots/overlay_model.h"
#include "settings/capture_prefs.h"

#include <QImage>
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Screenshots as the shell's actions reach them: an interactive capture of a kind, the screen
// under the pointer, the last region again. The installed instance is the CaptureController;
// without one the stand-in logs "Screenshots: not available yet". Main thread only.
class ScreenshotController {
public:
    ScreenshotController() = default;
    virtual ~ScreenshotController() = default;
    Q_DISABLE_COPY_MOVE(ScreenshotController)

    // The installed instance, else the stand-in.
    static ScreenshotController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(ScreenshotController* instance);

    virtual void start(CaptureKind mode);
    virtual void captureFullScreen();
    virtual void captureLastRegion();
};

// One capture overlay as its controller steers it: the window over one screen.
class CaptureOverlay {
public:
    CaptureOverlay() = default;
    CaptureOverlay(const CaptureOverlay&) = delete;
    CaptureOverlay& operator=(const CaptureOverlay&) = delete;
    virtual ~CaptureOverlay() = default;

    // Shows the overlay above every other window; the `key` one takes the keyboard.
    virtual void present(bool key) = 0;
    // The kind changed: no selection, nothing hovered, drawn again.
    virtual void modeChanged() = 0;
    // Gives back what the overlay holds (keyboard, a parked pointer, its timer) and closes.
    virtual void takeDown() = 0;
};

// What an overlay is made from.
struct OverlaySetup {
    platform::Display screen;
    // The screen's frame in the global top-left space (points).
    QRectF globalFrame;
    QImage picture;
    QList<Capture::WindowEntry> windows;
};

// The screenshots' spine. An interactive capture freezes every screen into a picture and covers
// each with an overlay; the overlay hands back the user's choice through `finish`, or ends it
// all through `cancel`. Every finished picture goes through `deliver`, which runs the
// after-capture steps in one order: framing look, pasteboard, history, markup document,
// automatic save, reveal, text copy, and last the editor or the toast. A grab that gives
// nothing is said in the toast and writes nothing. Main thread only.
class CaptureController final : public QObject, public ScreenshotController {
    Q_OBJECT
public:
    // What the controller reads and whom it asks.
    struct Context {
        std::function<CapturePrefs()> prefs;
        // The screens, primary first, frames in the bottom-left screen space.
        std::function<QList<platform::Display>()> screens;
        // The screen that has the keyboard's focus; the first screen when unset or none.
        std::function<std::optional<platform::Display>()> mainScreen;
        // The pointer in the global top-left space.
        std::function<QPointF()> pointer;
        // Whether the screen may be read; else `requestAccess` asks for it.
        std::function<bool()> screenAccess;
        std::function<void()> requestAccess;
        std::function<std::optional<QImage>(const platform::Display&, bool showsCursor)>
            grabDisplay;
        // A global top-left rectangle, never with the pointer.
        std::function<std::optional<QImage>(const QRectF&)> grabRect;
        std::function<std::optional<QImage>(quint32 windowID)> grabWindow;
        std::function<QList<Capture::WindowEntry>()> windowRects;
        std::function<std::unique_ptr<CaptureOverlay>(const OverlaySetup&)> makeOverlay;
        // Runs `then` after `seconds` (0: on a later turn).
        std::function<void(qint64 seconds, std::function<void()> then)> after;
        // The stored last region, as "{{x, y}, {w, h}}"; nothing when none is stored.
        std::function<std::optional<QString>()> lastRegion;
        std::function<void(const QString&)> setLastRegion;
        // The main screen's device pixels per point.
        std::function<double()> mainScale;
        // Puts a picture, a text, or both together on the pasteboard.
        std::function<void(const std::optional<QImage>&, const std::optional<QString>&)> copy;
        // Adds the picture to the history and saves it when the settings say so; `historyStored`
        // hears of the history's file before the save, `done` at the end. May call back later.
        std::function<void(const QImage&, const CapturePrefs&,
                           std::function<void(const std::optional<QString>&)> historyStored,
                           std::function<void(CaptureFiles::Stored)> done)>
            store;
        // Shows a saved file in the file manager.
        std::function<void(const QString&)> reveal;
        // The scrolling screenshot of a global area.
        std::function<void(const QRectF&)> scrollingCapture;
        // Hides the program's own windows while the overlays are up, and brings them back.
        std::function<void()> setAside;
        std::function<void()> bringBack;
    };

    // The installed platform's screens, grabs, pointer, defaults and pasteboard; the history's
    // store into `history`; the overlays as real windows.
    static Context platformContext(class CaptureHistory& history);

    explicit CaptureController(Context context, QObject* parent = nullptr);
    ~CaptureController() override;

    void start(CaptureKind mode) override;
    void captureFullScreen() override;
    void captureLastRegion() override;

    // The interactive capture's kind; it stays after the capture, for the next toolbar.
    CaptureKind mode() const { return mode_; }
    // The toolbar's choice: the kind of every overlay.
    void setMode(CaptureKind mode);
    // Whether overlays are up.
    bool busy() const { return !overlays_.empty(); }
    std::size_t overlayCount() const { return overlays_.size(); }
    // Takes every overlay down.
    void cancel();
    // An overlay's hand-back: what the release over `screen`'s frozen `picture` gave.
    void finish(const platform::Display& screen, const QImage& picture,
                const OverlayModel::Outcome& outcome);
    // The screens changed: the overlays of screens that are gone close, the others stay; when
    // none is left the capture ends.
    void screensChanged();
    // A region grown by scrolling: `produce` is given the answer to call with its picture (or
    // nothing), perhaps later; a picture is delivered.
    void finishExtended(
        std::function<void(std::function<void(std::optional<QImage>)> answer)> produce);
    // Runs the after-capture steps for a finished picture.
    void deliver(const QImage& picture);
    // The text found in a picture, onto the pasteboard (with the picture when `alsoImage`).
    void copyText(const QString& text, bool alsoImage);

    // "{{x, y}, {w, h}}", and back (what does not read gives the empty rectangle).
    static QString rectText(const QRectF& rect);
    static QRectF rectFromText(const QString& text);
    // The pixels of `picture` under `rect` (overlay points) at `scale`, widened to whole pixels.
    static std::optional<QImage> cut(const QImage& picture, const QRectF& rect, double scale);

signals:
    // The kind changed (toolbars follow).
    void modeChangedTo(CaptureKind mode);

private:
    struct Shown {
        platform::Display screen;
        std::unique_ptr<CaptureOverlay> overlay;
    };

    void freeze(const CapturePrefs& prefs);
    QRectF globalFrame(const platform::Display& screen) const;
    void failed();

    Context context_;
    std::vector<Shown> overlays_;
    CaptureKind mode_ = CaptureKind::region;
    bool starting_ = false;
    bool setAside_ = false;
    // The picture last put on the pasteboard, which a text copied after it joins.
    QImage lastCopied_;
};
