#pragma once

#include <QWidget>

// The anchor of autoscroll: a round badge (a light disc with a faint outline) holding arrows to
// the four sides, in a window that casts a soft shadow round it. Where nothing composites
// translucent windows (X11 without a compositing manager) no shadow can show: the window is
// shaped to the disc, so that no dark square shows around it.
class AutoscrollBadge final : public QWidget {
    Q_OBJECT
public:
    explicit AutoscrollBadge(QWidget* parent = nullptr);

    // The room round the badge its window keeps for the shadow, in points.
    static constexpr int shadowMargin = 6;

    // A borderless window above everything, on every desktop, that takes no focus and lets
    // every click through, holding a badge `side` points wide in the middle of its shadow's
    // room.
    static QWidget* makePanel(int side);

protected:
    void paintEvent(QPaintEvent* event) override;
};
