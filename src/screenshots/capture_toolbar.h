#pragma once

#include "screenshots/capture_kind.h"

#include <QWidget>

#include <functional>
#include <map>

class QToolButton;

// The small dark bar at the top of every capture overlay: one button per capture kind, the
// chosen one tinted, then a divider and the cancel button. A button tells `chose`; the bar
// follows whatever kind it is then given. Main thread.
class CaptureToolbar final : public QWidget {
    Q_OBJECT
public:
    // The bar's size and its distance from the top of the screen, in points.
    static constexpr int barWidth = 500;
    static constexpr int barHeight = 54;
    static constexpr int topGap = 36;

    CaptureToolbar(CaptureKind mode, std::function<void(CaptureKind)> chose,
                   std::function<void()> cancel, QWidget* parent = nullptr);

    CaptureKind mode() const { return mode_; }
    // Tints the button of `mode`.
    void setMode(CaptureKind mode);
    // The kind's button (for the tests and the overlay's pictures).
    QToolButton* button(CaptureKind kind) const;
    QToolButton* cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaptureKind mode_;
    std::function<void(CaptureKind)> chose_;
    std::map<CaptureKind, QToolButton*> buttons_;
    QToolButton* cancel_ = nullptr;
};
