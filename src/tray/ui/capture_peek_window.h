#pragma once

#include "tray/capture_peek.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
namespace platform {
class Platform;
}

// The capture peek's window: frameless, above other windows, never taking the focus nor the
// pointer, with the picture clipped to rounded corners on a rounded translucent surface. It
// fades in and out over 0.15 s; made once and only hidden afterwards. Main thread.
class CapturePeekWindow final : public QWidget {
    Q_OBJECT
public:
    CapturePeekWindow();
    ~CapturePeekWindow() override;

    // Binds `peek` to this window; screens and pointer come from `platform`.
    void attach(CapturePeek& peek, platform::Platform& platform);

    const QImage& image() const { return image_; }
    void present(const QImage& image, const QRectF& frame);
    void fadeOut(std::function<void()> done);
    bool fadingOut() const { return fadingOut_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double opacity, std::function<void()> done);

    QImage image_;
    QPointer<QPropertyAnimation> fade_;
    bool fadingOut_ = false;
};
