#pragma once

#include "taskbar/taskbar_peek.h"

#include <QPointer>
#include <QWidget>

class QPainter;
class QPropertyAnimation;
class QVariantAnimation;

// The peek's window: one whole screen, black at 45 % over it and the peeked window at its place
// with rounded corners and a shadow (its icon on a plain tile while there is no picture); a
// change of window cross-fades over the peek's fade, a new picture of the same window takes the
// old one's place at once. It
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
    // The window being faded out by a cross-fade, while one runs.
    const std::optional<PeekContent>& leaving() const { return leaving_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateOpacity(double to, std::function<void()> done);
    void paintWindow(QPainter& painter, const PeekContent& content, qreal opacity) const;

    std::optional<PeekContent> content_;
    std::optional<PeekContent> leaving_;
    // 0 as a cross-fade begins, 1 once the new window shows alone.
    qreal crossFade_ = 1;
    QPointer<QPropertyAnimation> fade_;
    QPointer<QVariantAnimation> crossFadeAnimation_;
};
