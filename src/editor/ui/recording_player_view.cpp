/*
 * Draws a player's current picture and an optional problem text. The setters store the new value
 * and ask for a repaint; paintEvent then takes the picture from the player, so several changes in
 * a row can end in one paint of the latest state. pictureRect does the placing for it.
 */
#include "editor/ui/recording_player_view.h"

#include <QPainter>

RecordingPlayerView::RecordingPlayerView(RecordingPreviewPlayer* player, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 36);
    setPlayer(player);
}

void RecordingPlayerView::setPlayer(RecordingPreviewPlayer* player)
{
    if (player_ == player)
        return;
    // Must come before the new connection overwrites the handle, or the former player would go on
    // repainting this view.
    disconnect(shown_);
    player_ = player;
    if (player)
        shown_ = connect(player, &RecordingPreviewPlayer::pictureChanged, this,
                         qOverload<>(&QWidget::update));
    update();
}

void RecordingPlayerView::setProblem(const std::optional<QString>& problem)
{
    if (problem_ == problem)
        return;
    problem_ = problem;
    update();
}

QRectF RecordingPlayerView::pictureRect(QSize picture) const
{
    if (picture.isEmpty() || width() <= 0 || height() <= 0)
        return {};
    // A 1920x1080 picture in an 800x600 view becomes 800x450, placed at (0, 75).
    const QSizeF fitted = QSizeF(picture).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                  fitted);
}

void RecordingPlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent stops Qt from clearing the widget first, so the whole area has to be
    // filled here.
    painter.fillRect(rect(), palette().window());
    const QImage picture = player_ ? player_->picture() : QImage();
    if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(picture.size()), picture);
    }
    if (!problem_)
        return;
    const int inset = 40;
    QRect area = rect().adjusted(inset, inset, -inset, -inset);
    if (!picture.isNull()) {
        // A band at the bottom, so the last good picture stays in sight above it.
        const QRect needed =
            painter.fontMetrics().boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, *problem_);
        // Text 20 high gives a band of 44, which leaves 12 above and below the centred lines.
        area = QRect(0, height() - needed.height() - 24, width(), needed.height() + 24);
        QColor band = palette().color(QPalette::Window);
        band.setAlphaF(0.85f);
        painter.fillRect(area, band);
        area.adjust(inset, 0, -inset, 0);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, *problem_);
}
