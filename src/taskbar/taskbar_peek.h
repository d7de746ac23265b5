#pragma once

#include "platform/scheduler.h"
#include "windows/picture_cache.h"
#include "windows/window_peek.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What the peek draws over its darkened screen: one window's picture (none: its icon on a plain
// tile) at the window's place, relative to the screen's top left.
struct PeekContent {
    QString id;
    std::optional<QImage> image;
    QRectF rect;
    QImage icon;
};

// The peek's window: it covers one screen, ignores the mouse and never takes the focus.
class PeekSurface {
public:
    PeekSurface() = default;
    virtual ~PeekSurface() = default;
    Q_DISABLE_COPY_MOVE(PeekSurface)

    virtual bool isVisible() const = 0;
    // Covers that screen (Qt's space).
    virtual void setScreen(const QRectF& frame) = 0;
    // The window shown; `crossFade` when it replaces another window's, else in place.
    virtual void setContent(const PeekContent& content, bool crossFade) = 0;
    // Comes to the front from transparent, fading in over `PeekFade`.
    virtual void fadeIn() = 0;
    // Fades out, then calls `done`.
    virtual void fadeOut(std::function<void()> done) = 0;
    virtual void orderOut() = 0;
};

// The taskbar's window peek, shared by the hover card, the switcher and the recorder's picker:
// 0.35 s after the pointer came to rest on a window's card (0.05 s while a peek is up) the
// window shows at its place and size over its dimmed screen; 0.08 s after the pointer left the
// card it fades, unless another card took over. Leaving one card and entering the next swap
// the picture in either order: leaving a card drops only its own pending show. The picture is the peek's last fresh capture of
// the window, else the card's, else the window list's; a fresh one is taken off the main thread
// (never of a minimised window) and shown when the peek still stands for that window. Fresh
// captures are kept by their bytes, the least recently used going first, and forgotten while
// window pictures are off. Main thread.
class TaskbarPeek final : public QObject, public WindowPeek {
    Q_OBJECT
public:
    static constexpr auto firstDelay = std::chrono::milliseconds(350);
    static constexpr auto switchDelay = std::chrono::milliseconds(50);
    static constexpr auto leaveDelay = std::chrono::milliseconds(80);
    static constexpr auto fade = std::chrono::milliseconds(150);
    static constexpr qint64 cacheBytes = qint64(64) << 20;

    using SurfaceFactory = std::function<std::unique_ptr<PeekSurface>()>;

    TaskbarPeek();
    ~TaskbarPeek() override;

    // Where a window stands, in the accessibility space, when it can be had.
    static std::optional<QRectF> frameOf(const WindowItem& item);

    void setSurfaceFactory(SurfaceFactory factory) { factory_ = std::move(factory); }

    void hide() override;
    void hoverBegan(const WindowItem& item) override;
    void hoverEnded(const WindowItem& item) override;

    const std::optional<QString>& currentID() const { return currentID_; }
    const std::optional<PeekContent>& content() const { return content_; }
    PeekSurface* surface() const { return surface_.get(); }
    const PictureCache& captures() const { return images_; }
    // Waits for the captures still running (their results come on the next turns).
    void waitForCaptures() { pool_.waitForDone(); }

private:
    void show(const WindowItem& item);
    void capture(const QString& id, quint32 window, QSize pixels);
    void captured(const QString& id, quint32 window, const QImage& picture);
    bool isUp() const;

    SurfaceFactory factory_;
    std::unique_ptr<PeekSurface> surface_;
    platform::TimerId showWork_ = platform::TimerId::none;
    // The window the pending show is for.
    std::optional<QString> pendingID_;
    std::optional<QString> currentID_;
    std::optional<PeekContent> content_;
    PictureCache images_{cacheBytes};
    QThreadPool pool_;
};
