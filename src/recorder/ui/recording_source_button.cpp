/*
 * Lays out, paints and runs one source tile, with a child button in its corner for the picker. A
 * click only runs the action given; which tile is selected is told from outside through
 * setSelected(), which repaints and informs assistive tools. heightForWidth() and paintEvent()
 * both measure the title with titleHeight(), so the room asked for fits what is drawn.
 */
#include "recorder/ui/recording_source_button.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "recorder/recording_saver.h"
#include "recorder/ui/recording_tile_accessible.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>

namespace {

constexpr int symbolSize = 24;
constexpr int itemSpacing = 8;
constexpr int sidePadding = 4;
constexpr int chevronSide = 22;
// Room around the circle on each side: the chevron button is 22 + 2 * 4 = 30 wide and high.
constexpr int chevronPadding = 4;

// The chevron: a small circle holding a bold downward chevron.
class SourceChevronButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.08f);
        const QRectF circle = QRectF(rect()).adjusted(chevronPadding, chevronPadding,
                                                      -chevronPadding, -chevronPadding);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        QPen pen(palette().color(QPalette::WindowText), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const QPointF c = circle.center();
        painter.drawPolyline(QPolygonF{{c.x() - 3.5, c.y() - 1.5}, {c.x(), c.y() + 2}, {c.x() + 3.5, c.y() - 1.5}});
    }
    // Only the circle takes the click; a click beside it, in the padding, goes to the tile.
    bool hitButton(const QPoint& pos) const override
    {
        // The button's centre is (15, 15) and the radius 11: a press at (15, 5) is 10 away and
        // counts, one at (5, 5) is about 14.1 away and does not. QAbstractButton ignores a press
        // that does not count, and Qt then offers it to the parent.
        const QPointF offset = QPointF(pos) - QRectF(rect()).center();
        const double radius = chevronSide / 2.0;
        return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
    }
};

QAccessibleInterface* sourceTileAccessible(const QString& className, QObject* object)
{
    // Qt asks the factory about other classes too; null leaves those to the other factories.
    if (className != QLatin1String("RecordingSourceButton") || !object || !object->isWidgetType())
        return nullptr;
    auto* tile = static_cast<RecordingSourceButton*>(object);
    return new RecordingTileAccessible(tile, {}, [tile] { return tile->isSelected(); });
}

} // namespace

RecordingSourceButton::RecordingSourceButton(RecordingKind kind, const QIcon& symbol,
                                             bool selected, std::optional<QString> pickerHelp,
                                             std::function<void()> action,
                                             std::function<void()> picker, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), symbol_(symbol), selected_(selected)
{
    // The initialiser of a static local runs once, so the factory is installed with the first tile
    // and not again with each later one.
    static const bool installed = [] {
        QAccessible::installFactory(sourceTileAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setText(title(kind));
    setAccessibleName(title(kind));
    // A checkable button would change its state by itself on a click; the selection is kept in
    // selected_ instead.
    setCheckable(false);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action] { action(); });
    // The help text decides whether there is a chevron: a picker function given without it is not
    // connected. As a child widget the chevron takes its own clicks, so opening the picker does
    // not run the tile's action as well.
    if (pickerHelp) {
        picker_ = new SourceChevronButton(this);
        picker_->setFixedSize(chevronSide + 2 * chevronPadding, chevronSide + 2 * chevronPadding);
        picker_->setToolTip(*pickerHelp);
        picker_->setAccessibleName(*pickerHelp);
        if (picker)
            connect(picker_, &QToolButton::clicked, this, [picker] { picker(); });
    }
}

QString RecordingSourceButton::title(RecordingKind kind)
{
    if (kind == RecordingKind::camera)
        return tr("Camera only");
    return RecordingName::kindLabel(kind);
}

void RecordingSourceButton::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
    QAccessible::State changed;
    // The state in this event names the flags that changed, not their new values, so this is true
    // when the tile is deselected too. The value is read from isSelected(), so selected_ has to be
    // set before the event is sent.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QFont RecordingSourceButton::titleFont() const
{
    return BrandFonts::system(12, QFont::Medium, font());
}

int RecordingSourceButton::titleHeight(int width) const
{
    const QFontMetrics metrics(titleFont());
    // A width of 96 leaves 96 - 2 * 4 = 88 for the text, and the floor of 1 keeps the rectangle
    // valid for a tile of 8 or less. The height of 1000 is only room to wrap in.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(1, width - 2 * sidePadding), 1000),
                                              Qt::AlignHCenter | Qt::TextWordWrap, text());
    // A longer title is counted as two lines, and drawText() clips the rest when painting.
    return std::min(bounds.height(), 2 * metrics.lineSpacing());
}

int RecordingSourceButton::heightForWidth(int width) const
{
    const int content = symbolSize + itemSpacing + titleHeight(width);
    // A title 15 high needs 24 + 8 + 15 + 16 = 63, so the tile stays at 86; it grows once the
    // title is higher than 38.
    return std::max(minimumTileHeight, content + 2 * itemSpacing);
}

QSize RecordingSourceButton::sizeHint() const
{
    return {96, heightForWidth(96)};
}

QSize RecordingSourceButton::minimumSizeHint() const
{
    return {60, minimumTileHeight};
}

void RecordingSourceButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RecordingSourceButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RecordingSourceButton::resizeEvent(QResizeEvent* event)
{
    // The chevron is in no layout and is placed by hand: in a tile 96 wide it goes to x = 96 - 30
    // = 66.
    if (picker_)
        picker_->move(width() - picker_->width(), 0);
    QAbstractButton::resizeEvent(event);
}

void RecordingSourceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 1.5 pen, which is centred on the path, so the outline is not cut at the
    // widget's edge.
    const QRectF tile = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(tile, 10, 10);
    QColor fill;
    if (selected_) {
        fill = Brand::accent();
        fill.setAlphaF(0.22f);
    } else {
        fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(hovering_ ? 0.10f : 0.06f);
    }
    painter.fillPath(path, fill);
    if (selected_) {
        painter.setPen(QPen(Brand::accent(), 1.5));
        painter.drawPath(path);
    }

    const int titleHigh = titleHeight(width());
    const int content = symbolSize + itemSpacing + titleHigh;
    // Symbol and title are centred as one block: at a height of 86 with a title 15 high, top is
    // (86 - 47) / 2 = 19 and the title begins at 19 + 24 + 8 = 51.
    const int top = (height() - content) / 2;
    symbol_.paint(&painter, QRect((width() - symbolSize) / 2, top, symbolSize, symbolSize));
    painter.setFont(titleFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(sidePadding, top + symbolSize + itemSpacing, width() - 2 * sidePadding,
                           titleHigh),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}
