#include "editor/tracks/text/ui/recording_text_rows.h"

#include "brand/brand.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/tracks/text/recording_text_layout.h"
#include "editor/tracks/text/recording_text_picture.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <map>

namespace RecordingTextThumbnails {

std::optional<QImage> image(RecordingTextStyle style)
{
    static std::map<RecordingTextStyle, QImage> made;
    if (const auto found = made.find(style); found != made.end())
        return found->second;
    RecordingTextLook look = RecordingTextStyles::look(style);
    look.size = 44;
    const RecordingTextLayout layout(RecordingTextStyles::label(style), look, QSizeF(1080, 1080));
    const std::optional<RecordingTextPicture> drawn = RecordingTextPicture::draw(layout);
    if (!drawn || drawn->image.isNull())
        return std::nullopt;
    QImage half = drawn->image.scaled(drawn->image.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    made.emplace(style, half);
    return half;
}

} // namespace RecordingTextThumbnails

bool recordingTextHelp(QWidget* widget, QEvent* event, const std::function<QString(QPointF)>& helpAt)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = helpAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, widget);
    return true;
}

RecordingTextChoice::RecordingTextChoice(Face face, QWidget* parent) : QToolButton(parent), face_(face)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (face_ == Face::tile || face_ == Face::style)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RecordingTextChoice::setColours(const RecordingColour& from, const RecordingColour& to)
{
    from_ = from;
    to_ = to;
    update();
}

QSize RecordingTextChoice::sizeHint() const
{
    switch (face_) {
    case Face::colour:
        return {22, 22};
    case Face::gradient:
        return {34, 24};
    case Face::tile:
        return {60, 44};
    case Face::style:
        return {110, 46};
    }
    return {};
}

QSize RecordingTextChoice::minimumSizeHint() const
{
    return face_ == Face::tile || face_ == Face::style ? QSize(10, sizeHint().height()) : sizeHint();
}

void RecordingTextChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    const bool chosen = isChecked();
    QColor faint = ink;
    switch (face_) {
    case Face::colour: {
        const QRectF circle(QPointF((width() - 20) / 2.0, (height() - 20) / 2.0), QSizeF(20, 20));
        QColor fill = from_.toColor();
        painter.setBrush(fill);
        faint.setAlphaF(0.2);
        painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        return;
    }
    case Face::gradient: {
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, from_.toColor());
        fill.setColorAt(1, to_.toColor());
        faint.setAlphaF(0.15);
        painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 6, 6);
        return;
    }
    case Face::style: {
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        faint.setAlphaF(0.1);
        painter.setBrush(QColor::fromRgbF(0.22f, 0.22f, 0.22f));
        painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
        painter.drawRoundedRect(box, 7, 7);
        if (picture_.isNull()) {
            QFont font = this->font();
            font.setPointSizeF(12);
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, text());
            return;
        }
        const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(std::min(108.0, box.width() - 6), 34),
                                                             Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), picture_);
        return;
    }
    case Face::tile:
        break;
    }
    SidebarParts::paintTileFace(painter, rect(), chosen, ink);
    // One line, shrunk down to 70 % before it is cut short.
    const QFont font = SidebarParts::tileLabelFont(this->font(), text(), width() - 4, 0.7);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double side = 16;
    const double top = (height() - side - 3 - metrics.height()) / 2;
    Symbols::paint(painter, QRectF((width() - side) / 2, top, side, side), symbol_, ink);
    painter.setPen(ink);
    const QRectF line(2, top + side + 3, width() - 4, metrics.height());
    painter.drawText(line, Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, line.width()));
}
