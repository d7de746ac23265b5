#pragma once

#include "platform/scheduler.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class CaptureImages;

// The large preview of a screenshot in the middle of the screen while the pointer rests on one
// of the recent screenshots: it waits 0.08 s before the first preview, so a pointer passing
// over the thumbnails shows nothing, switches at once while a preview is on show, fades in
// and out over 0.15 s, and shows the large pictures that `CaptureImages` decodes ahead of
// time (one not decoded yet is decoded on the spot and kept). The window that shows it
// (CapturePeekWindow) is its presenter. Main thread.
class CapturePeek final : public QObject {
    Q_OBJECT
public:
    static constexpr platform::Duration showDelay = std::chrono::milliseconds(80);
    static constexpr platform::Duration fadeFor = std::chrono::milliseconds(150);
    static constexpr double screenShare = 0.68;
    static constexpr double margin = 8;

    // The screen a preview stands on: its free area (window coordinates) and pixels per point.
    struct Screen {
        QRectF visible;
        double scale = 1;
    };
    // What the peek asks of its window.
    struct Presenter {
        // Whether the window is on screen (also while fading out).
        std::function<bool()> visible;
        // The screen under the pointer, else the main one.
        std::function<Screen()> screen;
        // Shows `image` in `frame`, fading in when it was not fully shown.
        std::function<void(const QImage& image, const QRectF& frame)> present;
        // Fades the window out, then runs `done` (which may order it out).
        std::function<void(std::function<void()> done)> fadeOut;
        std::function<void()> orderOut;
    };

    CapturePeek(platform::Scheduler& scheduler, CaptureImages& images, QObject* parent = nullptr);
    ~CapturePeek() override;

    // The installed peek, or none.
    static CapturePeek* shared();
    static void install(CapturePeek* instance);

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    // The pointer entered the thumbnail of `path`.
    void show(const QString& path);
    // It left (or the thumbnail was clicked or went away): withdraws that preview only.
    void hide(const QString& path);
    // Decodes the large picture ahead of time.
    void prepare(const QString& path);

    QString current() const { return current_; }
    bool pending() const { return showWork_ != platform::TimerId::none; }

    // The preview's frame for a picture of `pixels` on `screen`: its natural size in points,
    // scaled down (never up) to fit 68 % of the free area either way, plus 8 points around,
    // centred in the free area.
    static QRectF frameFor(QSize pixels, const Screen& screen);

private:
    void present(const QString& path);

    platform::Scheduler& scheduler_;
    CaptureImages& images_;
    Presenter presenter_;
    QString current_;
    // A preview asked for whose large picture is still being decoded.
    platform::TimerId showWork_ = platform::TimerId::none;
};
