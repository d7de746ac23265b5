#pragma once

#include <QWidget>

// The anchor of autoscroll: a round badge (a light disc with a faint outline) holding arrows to
// the four sides. It shapes its window to the disc, so that where nothing composites
// translucent windows (X11 without a compositing manager) no dark square shows around it.
class AutoscrollBadge final : public QWidget {
    Q_OBJECT
public:
    explicit AutoscrollBadge(QWidget* parent = nullptr);

    // A borderless window above everything, on every desktop, that takes no focus and lets
    // every click through, holding a badge `side` points wide.
    static QWidget* makePanel(int side);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
