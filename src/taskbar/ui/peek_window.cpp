#include "taskbar/ui/peek_window.h"

#include "windows/ui/alt_tab_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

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
    Q_UNUSED(crossFade);
    content_ = content;
    update();
}

void PeekWindow::animateOpacity(double to, std::function<void()> done)
{
    delete fade_.data();
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(int(TaskbarPeek::fade.count()));
    fade->setEndValue(to);
    if (done)
        connect(fade, &QPropertyAnimation::finished, this, [done] { done(); });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PeekWindow::fadeIn()
{
    delete fade_.data();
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
    setWindowOpacity(1);
}

void PeekWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.45 * 255)));
    if (!content_)
        return;
    const QRectF place = content_->rect;
    // The shadow: a few widening rings of faint black.
    painter.setPen(Qt::NoPen);
    for (int ring = 12; ring >= 1; --ring) {
        painter.setBrush(QColor(0, 0, 0, int(0.5 * 255 / 12)));
        painter.drawRoundedRect(place.adjusted(-2 * ring, -2 * ring, 2 * ring, 2 * ring),
                                10 + 2 * ring, 10 + 2 * ring);
    }
    QPainterPath clip;
    clip.addRoundedRect(place, 10, 10);
    painter.setClipPath(clip);
    if (content_->image && !content_->image->isNull()) {
        painter.drawImage(place, *content_->image);
        return;
    }
    painter.fillRect(place, AltTabStyle::regularMaterial(palette()));
    const QRectF icon(place.center() - QPointF(48, 48), QSizeF(96, 96));
    if (!content_->icon.isNull())
        painter.drawImage(icon, content_->icon);
}
