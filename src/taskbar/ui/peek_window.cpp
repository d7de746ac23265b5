/*
 * Draws a dimmed layer with a window's picture at its place, and runs two separate animations: the
 * opacity of the whole layer, and a cross-fade between two pictures inside it. During a cross-fade
 * the old content is kept until the new one has fully come in. Starting or ending a fade deletes
 * the one in progress, and the guarded pointers keep that harmless when it has already deleted
 * itself.
 */
#include "taskbar/ui/peek_window.h"

#include "brand/soft_shadow.h"
#include "windows/ui/alt_tab_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVariantAnimation>

// Kept from the window manager: a frame it put around the window would take the pointer that
// the window itself lets through, so the card under the pointer would see it leave, end the peek
// and see it come back.
PeekWindow::PeekWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                           Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("tavelin-window-peek"));
}

void PeekWindow::setScreen(const QRectF& frame)
{
    const QRect wanted = frame.toAlignedRect();
    if (geometry() != wanted)
        setGeometry(wanted);
}

void PeekWindow::setContent(const PeekContent& content, bool crossFade)
{
    const bool sameWindow = content_ && content_->id == content.id;
    // The first content has nothing to fade from and is shown at full strength.
    if (crossFade && content_ && !sameWindow) {
        // A deleted animation does not emit finished, so the old handler cannot clear the content
        // set to leave next. If a third window comes midway, the second one leaves from full
        // opacity and the first is dropped.
        delete crossFadeAnimation_.data();
        leaving_ = content_;
        crossFade_ = 0;
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(int(TaskbarPeek::fade.count()));
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // With this curve a quarter of the time gives 0.125, so the old picture is painted at
            // 0.875.
            crossFade_ = value.toReal();
            update();
        });
        connect(animation, &QVariantAnimation::finished, this, [this] {
            leaving_.reset();
            crossFade_ = 1;
            update();
        });
        crossFadeAnimation_ = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (!sameWindow) {
        delete crossFadeAnimation_.data();
        leaving_.reset();
        crossFade_ = 1;
    }
    // A new picture of the same window takes the old one's place, a cross-fade going on.
    content_ = content;
    update();
}

void PeekWindow::animateOpacity(double to, std::function<void()> done)
{
    // Deleting the running fade also drops its `done`: a fade-out overtaken by a fade-in never
    // calls it.
    delete fade_.data();
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(int(TaskbarPeek::fade.count()));
    // No start value is set, so the fade begins at the current opacity: one that reached 0.4 on
    // the way in goes from 0.4 to 0.
    fade->setEndValue(to);
    if (done)
        connect(fade, &QPropertyAnimation::finished, this, [done] { done(); });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PeekWindow::fadeIn()
{
    delete fade_.data();
    // Set before showing, so the layer does not flash at full strength.
    setWindowOpacity(0);
    show();
    raise();
    // The cards that drive the peek (the hover card, the switcher) stay above it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() &&
            window->property("tavelinAbovePeek").toBool())
            window->raise();
    animateOpacity(1, nullptr);
}

void PeekWindow::fadeOut(std::function<void()> done)
{
    animateOpacity(0, std::move(done));
}

void PeekWindow::orderOut()
{
    delete fade_.data();
    hide();
    // Restored only after hiding, so that a faded window does not reappear for a moment and the
    // next plain show is visible.
    setWindowOpacity(1);
}

void PeekWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.45 * 255)));
    // The leaving picture is painted first and so lies under the one coming in.
    if (leaving_)
        paintWindow(painter, *leaving_, 1 - crossFade_);
    if (content_)
        paintWindow(painter, *content_, leaving_ ? crossFade_ : 1.0);
}

void PeekWindow::paintWindow(QPainter& painter, const PeekContent& content, qreal opacity) const
{
    if (opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(opacity);
    const QRectF place = content.rect;
    QPainterPath shape;
    shape.addRoundedRect(place, 10, 10);
    // The shadow spreads outside the shape, so it is painted before the clip, which would cut it
    // off.
    SoftShadow::paintReduced(painter, shape, QColor::fromRgbF(0, 0, 0, 0.5f), 24, QPointF());
    painter.setClipPath(shape);
    if (content.image && !content.image->isNull()) {
        painter.drawImage(place, *content.image);
    } else {
        painter.fillRect(place, AltTabStyle::regularMaterial(palette()));
        // For a place of 400 by 300 at (100, 100) the centre is (300, 250) and the icon starts at
        // (252, 202).
        const QRectF icon(place.center() - QPointF(48, 48), QSizeF(96, 96));
        if (!content.icon.isNull())
            painter.drawImage(icon, content.icon);
    }
    // Takes back the clip and the opacity, which would otherwise apply to the second picture of a
    // cross-fade.
    painter.restore();
}
