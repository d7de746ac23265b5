#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class VolumeOverlay;

// Draws the volume overlay: a speaker symbol, a level bar in the brand accent over a faint
// track, and the level in percent, on a rounded panel. Paints whatever it is given; used by
// VolumeOverlayWindow and for pictures of the overlay.
class VolumeOverlayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 10;

    explicit VolumeOverlayView(QWidget* parent = nullptr);

    void setState(double level, bool muted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = 0;
    bool muted_ = false;
};

// The overlay's panel: a frameless window above the others that never takes the focus and lets
// the pointer's clicks through (outside the window manager on X11), shown where and while the
// VolumeOverlay says, fading out as it fades. Its window keeps room round the overlay for a soft
// shadow where translucent windows blend; where they do not, it is shaped to the rounded panel.
class VolumeOverlayWindow final : public QObject {
    Q_OBJECT
public:
    // The room round the overlay its window keeps for the shadow, in points.
    static constexpr int shadowMargin = 12;

    explicit VolumeOverlayWindow(VolumeOverlay& overlay);
    ~VolumeOverlayWindow() override;

    // The panel; created at the first showing.
    QWidget* panel() const { return panel_; }
    // What it draws.
    VolumeOverlayView* view() const { return view_; }

private:
    void present();
    void follow();

    VolumeOverlay& overlay_;
    QPointer<QWidget> panel_;
    VolumeOverlayView* view_ = nullptr;
    QPointer<QPropertyAnimation> fade_;
};
