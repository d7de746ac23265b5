#pragma once

#include "taskbar/taskbar_peek.h"

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

// The peek's window: one whole screen, black at 45 % over it and the peeked window at its place
// with rounded corners and a shadow (its icon on a plain tile while there is no picture). It
// lets every click through, stays above the ordinary windows and never takes the focus; the
// windows marked with the property "tavelinAbovePeek" (the cards that drive it) are raised above
// it as it shows. Fades
// need a compositing manager; without one the window shows and goes at once, and the dimming is
// drawn opaque.
class PeekWindow final : public QWidget, public PeekSurface {
    Q_OBJECT
public:
    PeekWindow();

    bool isVisible() const override { return QWidget::isVisible(); }
    void setScreen(const QRectF& frame) override;
    void setContent(const PeekContent& content, bool crossFade) override;
    void fadeIn() override;
    void fadeOut(std::function<void()> done) override;
    void orderOut() override;

    const std::optional<PeekContent>& content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateOpacity(double to, std::function<void()> done);

    std::optional<PeekContent> content_;
    QPointer<QPropertyAnimation> fade_;
};
