/*
 * Sizes and paints the two kinds of taskbar button. The setters and the pointer's enter and leave
 * handlers only store state and ask for a repaint; the look is worked out afresh from that state
 * in paintEvent. In the icon button, sizeHint and paintEvent both derive the padding from whether
 * title() gives a text, so a change to one measure has to be made in the other. Painting runs from
 * back to front, because the badge and the marker may lie over the icon.
 */
#include "taskbar/ui/taskbar_buttons.h"

#include "brand/brand.h"
#include "taskbar/bar_chrome.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Replaces the alpha rather than multiplying it: a content colour at 0.5 asked for 0.12 comes out
// at 0.12. The colour is taken by value, so the caller's stays as it was.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

const QColor badgeRed = QColor::fromRgbF(0.86f, 0.15f, 0.13f);
const QColor attentionOrange(255, 149, 0);

// Draws a pill around the text, or a plain dot when badgeText gives no text. With a 32 pixel icon
// the text is round(9.6) = 10 pixels high, the pill at least 14.4 each way and the dot 9.6 across.
void paintBadge(QPainter& painter, const QRectF& button, const QString& label, double iconSize)
{
    const std::optional<QString> text = BarChrome::badgeText(label);
    QRectF shape;
    QFont font = painter.font();
    if (text) {
        font.setBold(true);
        // The floor of 9 pixels takes over for icons under 30, where 0.3 of the size would be too
        // small to read.
        font.setPixelSize(int(std::round(std::max(0.3 * iconSize, 9.0))));
        const QFontMetricsF metrics(font);
        const double least = 0.45 * iconSize;
        const double width = std::max(metrics.horizontalAdvance(*text) + 8, least);
        const double height = std::max(metrics.height(), least);
        shape = QRectF(button.right() - width, button.top(), width, height);
    } else {
        const double side = 0.3 * iconSize;
        shape = QRectF(button.right() - side, button.top(), side, side);
    }
    // Moves the badge in from the corner; a widget's painting is clipped to its own rectangle.
    shape.translate(-2, 3);
    const double radius = shape.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeRed);
    painter.drawRoundedRect(shape, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 204), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards keeps the one pixel ring within the red shape instead of astride its
    // edge; the radius shrinks by the same amount so the curves stay parallel.
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    if (text) {
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(shape, Qt::AlignCenter, *text);
    }
}

} // namespace

// The label is painted, not set as text, so `help` also serves as the accessible name.
// `paintLabel` is called on every paint and must hold a function.
TaskbarButton::TaskbarButton(const QString& help, std::optional<double> width, double labelWidth,
                             LabelPainter paintLabel, QWidget* parent)
    : QAbstractButton(parent), width_(width), labelWidth_(labelWidth),
      paintLabel_(std::move(paintLabel))
{
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TaskbarButton::setContentColor(const QColor& color)
{
    content_ = color;
    update();
}

QSize TaskbarButton::sizeHint() const
{
    // A given width replaces the label's, but the minimum of 40 holds for both: a label of 20
    // gives 36 and so 40, a label of 30 gives 46.
    const double width = std::max(width_.value_or(labelWidth_ + 16), 40.0);
    return QSize(int(std::ceil(width)), 40);
}

void TaskbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (hovering_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(content_, 0.12));
        painter.drawRoundedRect(area, 6, 6);
    }
    // The painter still carries the highlight's brush and no pen after a hovered paint, so the
    // label painter has to set its own pen.
    const QRectF label(area.center().x() - labelWidth_ / 2, area.top(), labelWidth_, area.height());
    paintLabel_(painter, label, content_);
}

void TaskbarButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TaskbarButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

TaskbarIconButton::TaskbarIconButton(const TaskbarApp& app, std::optional<double> labelWidth,
                                     double iconSize, QWidget* parent)
    : QAbstractButton(parent), app_(app), labelWidth_(labelWidth), iconSize_(iconSize)
{
    setToolTip(app.windowTitle.value_or(app.name));
    setAccessibleName(app.windowTitle.value_or(app.name));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

// An entry that is not running and has no window title gets none even with a title column, so its
// button shrinks to the icon alone. A value returned here implies that labelWidth_ is set, which
// sizeHint and paintEvent rely on when they dereference it.
std::optional<QString> TaskbarIconButton::title() const
{
    if (!labelWidth_)
        return std::nullopt;
    if (app_.windowTitle)
        return app_.windowTitle;
    if (app_.running)
        return app_.name;
    return std::nullopt;
}

// Only nullopt removes the badge: painting tests whether a label is present, so an empty one still
// draws a shape.
void TaskbarIconButton::setBadge(const std::optional<QString>& label)
{
    badge_ = label;
    // The badge reads as its whole label, not the shortened text it shows.
    setAccessibleDescription(label ? tr("%1 notifications").arg(*label) : QString());
    update();
}

void TaskbarIconButton::setAttention(bool asks)
{
    if (attention_ == asks)
        return;
    attention_ = asks;
    update();
}

void TaskbarIconButton::setContentColor(const QColor& color)
{
    content_ = color;
    update();
}

QSize TaskbarIconButton::sizeHint() const
{
    const bool titled = title().has_value();
    const double padding = titled ? 8 : std::max(iconSize_ * 0.22, 4.0);
    // An icon of 32 without a title gives 2 × 7.04 + 32, rounded to 46; with a title column of 120
    // it is 16 + 32 + 6 + 120 = 174.
    const double width = 2 * padding + iconSize_ + (titled ? 6 + *labelWidth_ : 0);
    return QSize(int(std::round(width)), int(std::round(iconSize_ + 12)));
}

void TaskbarIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    // The tint goes first and the highlight is translucent, so an active or hovered button still
    // shows that it asks for attention.
    if (attention_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(attentionOrange, 0.45));
        painter.drawRoundedRect(area, 6, 6);
    }
    const double highlight = app_.isActive ? 0.16 : hovering_ ? 0.1 : 0;
    if (highlight > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(content_, highlight));
        painter.drawRoundedRect(area, 6, 6);
    }
    const std::optional<QString> text = title();
    const double padding = text ? 8 : std::max(iconSize_ * 0.22, 4.0);
    const QRectF icon(area.left() + padding, area.center().y() - iconSize_ / 2, iconSize_,
                      iconSize_);
    if (!app_.icon.isNull()) {
        painter.drawImage(icon, app_.icon);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(content_, 0.3));
        painter.drawRoundedRect(icon, iconSize_ * 0.22, iconSize_ * 0.22);
    }
    if (text) {
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(content_);
        // The column has its fixed width whatever the title's length; a longer title is cut with
        // an ellipsis.
        const QRectF column(icon.right() + 6, area.top(), *labelWidth_, area.height());
        painter.drawText(column, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(*text, Qt::ElideRight, column.width()));
    }
    if (badge_)
        paintBadge(painter, area, *badge_, iconSize_);
    if (const std::optional<double> marker = BarChrome::markerWidth(app_)) {
        // Leaves one pixel free under the marker: in a button 44 high it spans 40 to 43.
        const QRectF shape(area.center().x() - *marker / 2, area.bottom() - 1 - 3, *marker, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(app_.isActive ? Brand::accent() : withAlpha(content_, 0.5));
        painter.drawRoundedRect(shape, 1.5, 1.5);
    }
}

void TaskbarIconButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TaskbarIconButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
