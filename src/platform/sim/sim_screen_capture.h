#pragma once

#include "platform/screen_capture.h"

#include <QColor>
#include <QHash>
#include <QList>

#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class SimPointer;
class SimPrivacy;
class SimWindows;

// Pictures of the simulated desktop's windows: each is its frame filled with a colour of its
// own number, a darker title band and its title, drawn at the size asked (the same picture for
// the same window and size every time). A display's picture is grey with each shown window's
// frame filled with its colour, back to front, at the display's scale; the pointer, when asked,
// is a black square of 8 x 8 points with a white edge whose top-left corner (its hot spot) lies
// at the pointer. The displays are those of SimDisplays at start (one of 1440 x 900 points at
// scale 2) unless a test sets others. Nothing is shared while screen recording is not granted.
// Any thread.
class SimScreenCapture final : public ScreenCapture {
public:
    SimScreenCapture(std::shared_ptr<SimWindows> windows, std::shared_ptr<SimPrivacy> privacy);

    ShareableContent shareableContent() override;
    WindowCapture captureWindow(quint32 window, int width, int height, bool showsCursor = false,
                                bool ignoresShadows = true) override;
    QList<GrabDisplay> grabDisplays() override;
    ScreenGrab captureArea(const QRectF& area, bool showsCursor = false) override;
    QImage desktopPicture() override;
    // A new name for each picture set; empty without one.
    QString desktopPictureSource() override;
    // The picture set, while `source` is still its name.
    QImage desktopPicture(const QString& source) override;

    // The side of the drawn pointer, in points.
    static constexpr double pointerSide = 8;

    // The colour a window's picture is filled with.
    static QColor colorOf(quint32 window);

    // Scripting: every content request fails with `error` (nothing: they work again); a window's
    // captures fail with `error` (nothing: they work again).
    void setContentError(std::optional<QString> error);
    void setCaptureError(quint32 window, std::optional<QString> error);
    // The displays read; the pointer drawn into pictures that ask for it.
    void setGrabDisplays(QList<GrabDisplay> displays);
    void setPointer(std::shared_ptr<SimPointer> pointer);
    // The desktop's background picture (none at start).
    void setDesktopPicture(QImage picture);
    // How often the desktop's picture was read.
    int desktopPictureReads() const
    {
        std::lock_guard lock(mutex_);
        return desktopPictureReads_;
    }

    // Records.
    int contentRequests() const;
    struct Capture {
        quint32 window = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Capture&) const = default;
    };
    // Every capture asked for, in the order they came (captures run on several threads).
    QList<Capture> captures() const;
    // Every area asked for.
    QList<QRectF> areaCaptures() const;
    void clearRecords();

private:
    std::shared_ptr<SimWindows> windows_;
    std::shared_ptr<SimPrivacy> privacy_;
    mutable std::mutex mutex_; // guards what follows
    std::optional<QString> contentError_;
    QHash<quint32, QString> captureErrors_;
    int contentRequests_ = 0;
    QList<Capture> captures_;
    QList<QRectF> areaCaptures_;
    QList<GrabDisplay> displays_{{QRectF(0, 0, 1440, 900), 2}};
    std::shared_ptr<SimPointer> pointer_;
    QImage desktopPicture_;
    int desktopPictureNumber_ = 0;
    int desktopPictureReads_ = 0;
};

} // namespace platform
