/*
 * Draws the tray's strip of status icons and turns pointer input on it into calls to
 * platform::StatusIcons, MenuBarHider and the strip. Slots are worked out anew from strip_.shown()
 * for each paint and hit test, so drawing and clicks agree with the strip as it stands. A press
 * stores the slot's key, and the release acts on it or ends a drag. A menu comes in two steps: the
 * release notes the icon and place and asks for the entries, then menuArrived() builds and opens a
 * QMenu from them. stripChanged() follows the strip and emits widthChanged() when the width
 * differs.
 */
#include "tray/ui/status_icons_view.h"

#include "brand/symbols.h"
#include "core/system_words.h"
#include "tray/menu_bar_hider.h"

#include <QActionGroup>
#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// Room for the mark, not its drawn width: paintEvent() insets it by 1 on each side, so the bar
// comes out 2 wide.
constexpr int statusGuideMarkWidth = 4;
constexpr int statusGuideMarkHeight = 14;

// Icons and the chevron take a full slot. A divider takes its own length up to dividerGuide and
// nothing beyond it: with a guide of 16, a length of 16 gives 16 and one of 17 gives 0.
int statusEntryWidth(const StatusIconStrip::Entry& entry, double dividerLength)
{
    if (entry.kind != StatusIconStrip::Entry::Kind::divider)
        return StatusIconsView::slotWidth;
    // Collapsed, its length is spent pushing the icons left of it out: nothing of it shows.
    return dividerLength > 0 && dividerLength <= StatusIconStrip::dividerGuide ? int(dividerLength)
                                                                               : 0;
}

} // namespace

StatusIconsView::StatusIconsView(StatusIconStrip& strip, QWidget* parent)
    : QWidget(parent), strip_(strip)
{
    setObjectName(QStringLiteral("statusIcons"));
    // The bar's window never becomes active, so Qt would show no tooltip in it: the view
    // shows its own a moment after the pointer rests on a slot.
    setMouseTracking(true);
    toolTipWait_.setSingleShot(true);
    toolTipWait_.setInterval(toolTipDelay);
    // hoverAt_ is read when the wait ends, so the tooltip belongs to where the pointer is by then,
    // not to where it entered the slot.
    connect(&toolTipWait_, &QTimer::timeout, this, [this] { showToolTip(hoverAt_); });
    connect(&strip_, &StatusIconStrip::changed, this, &StatusIconsView::stripChanged);
    if (platform::StatusIcons* icons = strip_.icons())
        connect(icons, &platform::StatusIcons::menuReady, this, &StatusIconsView::menuArrived);
    // lastWidth_ starts at -1, so this first call always emits widthChanged(), before a creator
    // can connect to it. Whoever makes the view reads sizeHint() itself, as TrayView does.
    stripChanged();
}

StatusIconsView::~StatusIconsView()
{
    // A closed menu deletes itself, which makes this QPointer null.
    if (menu_)
        menu_->deleteLater();
}

bool StatusIconsView::drawnInBlackAlone(const QImage& picture)
{
    // Plain ARGB32 gives the colours undivided by alpha. In a premultiplied format, white at alpha
    // 40 would read as 40, 40, 40 and pass for black below.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    bool any = false;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = line[x];
            // Pixels too faint to see have no say, whatever their colour.
            if (qAlpha(pixel) < 16)
                continue;
            // Edges blended with the background stay dark too.
            if (qRed(pixel) > 48 || qGreen(pixel) > 48 || qBlue(pixel) > 48)
                return false;
            any = true;
        }
    }
    return any;
}

QImage StatusIconsView::shownPicture(const QImage& picture) const
{
    // Images sharing the same data share a cache key, and changed pixels get a new one, so a
    // picture is scanned once rather than at each paint.
    const qint64 key = picture.cacheKey();
    auto known = blackAlone_.constFind(key);
    if (known == blackAlone_.constEnd()) {
        // Icons that keep changing their picture would make the table grow without end. Dropping
        // it whole costs just one new scan for each picture still shown.
        if (blackAlone_.size() > 64)
            blackAlone_.clear();
        known = blackAlone_.insert(key, drawnInBlackAlone(picture));
    }
    if (!*known)
        return picture;
    QImage tinted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // SourceIn replaces the colour and keeps the picture's alpha: a black edge pixel at half
    // opacity becomes the content colour at half opacity, so the shape stays smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), content_);
    return tinted;
}

void StatusIconsView::setContentColor(const QColor& color)
{
    // The table holds no colours, only whether a picture is black, so it outlives a change of
    // colour and a repaint is enough.
    content_ = color;
    update();
}

QList<StatusIconsView::Slot> StatusIconsView::slotsNow() const
{
    QList<Slot> found;
    int x = 0;
    for (const StatusIconStrip::Entry& entry : strip_.shown()) {
        const int width = statusEntryWidth(entry, strip_.dividerLength());
        // A divider of width 0 still gets a slot, but its right edge lies left of its left one, so
        // slotAt() never finds it. Icon, such a divider and chevron start at 0, 26 and 26. The
        // height is at least 1 even before the view has a size.
        found << Slot{entry, QRect(x, 0, width, std::max(height(), 1))};
        x += width;
    }
    return found;
}

// Adds up the same widths as slotsNow(); if the two differed, the last slots would fall outside
// the view or leave a gap.
QSize StatusIconsView::sizeHint() const
{
    int width = 0;
    for (const StatusIconStrip::Entry& entry : strip_.shown())
        width += statusEntryWidth(entry, strip_.dividerLength());
    return {width, 40};
}

void StatusIconsView::stripChanged()
{
    // Menus of icons that went close.
    if (menu_ && !menuFor_.isEmpty()) {
        bool there = false;
        for (const StatusIconStrip::Entry& entry : strip_.shown())
            there = there || entry.icon.id == menuFor_;
        if (!there)
            menu_->close();
    }
    // The chevron's description, and the drag mark's while it shows.
    QString description = strip_.chevronExpanded() ? tr("Hide icons") : tr("Show hidden icons");
    if (strip_.hasHiderItems() && strip_.dividerLength() == StatusIconStrip::dividerGuide)
        description += QLatin1Char('\n') + tr("Hidden icons start here");
    setAccessibleDescription(description);
    const int width = sizeHint().width();
    // The parent lays its items out again on widthChanged(), so it goes out only for a real
    // change. lastWidth_ is stored first, so a listener that leads back here finds nothing new.
    if (width != lastWidth_) {
        lastWidth_ = width;
        updateGeometry();
        emit widthChanged();
    }
    update();
}

void StatusIconsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Slot& slot : slotsNow()) {
        // QRect::center() rounds down, hence the 1 added. A slot at 0, 26 wide, has its center at
        // 12, so the middle is 13 and the box runs from 4 to 22, with 4 free on each side.
        const QRectF box(slot.rect.center().x() + 1 - iconSide / 2.0,
                         slot.rect.center().y() + 1 - iconSide / 2.0, iconSide, iconSide);
        switch (slot.entry.kind) {
        case StatusIconStrip::Entry::Kind::icon: {
            const platform::StatusIcon& icon = slot.entry.icon;
            // The theme's icon comes first and keeps its own colours; only the icon's own picture
            // goes through the tinting. With neither, a question mark holds the place so the icon
            // can still be clicked.
            if (!icon.iconName.isEmpty() && QIcon::hasThemeIcon(icon.iconName))
                QIcon::fromTheme(icon.iconName).paint(&painter, box.toRect());
            else if (!icon.pixmap.isNull())
                painter.drawImage(box, shownPicture(icon.pixmap));
            else
                Symbols::paint(painter, box.adjusted(2, 2, -2, -2),
                               QStringLiteral("questionmark.app"), content_);
            if (icon.status == platform::StatusIcon::Status::needsAttention) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(255, 69, 58));
                painter.drawEllipse(QPointF(box.right() - 1, box.top() + 2), 3, 3);
            }
            break;
        }
        case StatusIconStrip::Entry::Kind::divider:
            if (slot.rect.width() >= statusGuideMarkWidth) {
                // For a divider at 26 that is 16 wide, the middle is 34 and the mark spans 32 to
                // 36, drawn as 33 to 35 after the inset.
                const QRectF mark(slot.rect.center().x() + 1 - statusGuideMarkWidth / 2.0,
                                  slot.rect.center().y() + 1 - statusGuideMarkHeight / 2.0,
                                  statusGuideMarkWidth, statusGuideMarkHeight);
                QPainterPath path;
                path.addRoundedRect(mark.adjusted(1, 0, -1, 0), 1, 1);
                painter.fillPath(path, content_);
            }
            break;
        case StatusIconStrip::Entry::Kind::chevron:
            Symbols::paint(painter, box.adjusted(3, 3, -3, -3),
                           strip_.chevronExpanded() ? QStringLiteral("chevron.right")
                                                    : QStringLiteral("chevron.left"),
                           content_);
            break;
        }
    }
    if (dragging_) {
        // Where the dragged icon lands.
        int x = sizeHint().width() - 1;
        // When no slot has the key, the line stays at the right end.
        for (const Slot& slot : slotsNow())
            if (slot.entry.key == dropBefore_)
                x = slot.rect.left();
        painter.fillRect(QRect(x, 8, 2, height() - 16), content_);
    }
}

// Only x counts, so a point above or below the view still finds a slot. right() is the last column
// inside, which keeps neighbours apart: one slot takes 0 to 25, the next 26 to 51.
std::optional<StatusIconsView::Slot> StatusIconsView::slotAt(QPoint point) const
{
    for (const Slot& slot : slotsNow())
        if (point.x() >= slot.rect.left() && point.x() <= slot.rect.right())
            return slot;
    return std::nullopt;
}

QString StatusIconsView::dropBefore(int x) const
{
    // The middle of a slot decides: over a slot from 26 to 51, an x of 38 lands left of it, while
    // 39 goes on to the next slot.
    for (const Slot& slot : slotsNow())
        if (x < slot.rect.center().x() + 1 && slot.entry.key != pressed_)
            return slot.entry.key;
    return {};
}

void StatusIconsView::mousePressEvent(QMouseEvent* event)
{
    toolTipWait_.stop();
    QToolTip::hideText();
    const std::optional<Slot> slot = slotAt(event->position().toPoint());
    // The key is kept, not the position, so a strip that changes before the release cannot make
    // another icon take the click.
    pressed_ = slot ? slot->entry.key : QString();
    pressAt_ = event->position().toPoint();
    dragging_ = false;
    // Command on the Mac is Control to Qt.
    if (slot && slot->entry.kind == StatusIconStrip::Entry::Kind::icon &&
        event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        dragging_ = true;
        // The hider hears of the drag first, as it may show the divider's mark and so shift the
        // slots that dropBefore() measures next. The release pairs this with stripDrag(false).
        MenuBarHider::shared().stripDrag(true);
        dropBefore_ = dropBefore(pressAt_.x());
        update();
    }
    event->accept();
}

void StatusIconsView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        hoverAt_ = event->position().toPoint();
        const std::optional<Slot> slot = slotAt(hoverAt_);
        const QString key = slot ? slot->entry.key : QString();
        // Small moves within a slot do not start the wait again. Once a tooltip is up, the next
        // slot's follows without a wait, and a slot without text hides it.
        if (key != hovered_) {
            hovered_ = key;
            if (QToolTip::isVisible())
                showToolTip(event->position().toPoint());
            else
                toolTipWait_.start();
        }
    }
    if (!dragging_)
        return;
    dropBefore_ = dropBefore(event->position().toPoint().x());
    update();
}

void StatusIconsView::mouseReleaseEvent(QMouseEvent* event)
{
    const QString pressed = std::exchange(pressed_, QString());
    if (dragging_) {
        dragging_ = false;
        // The landing place is read while the slots still stand as the user saw them, since ending
        // the drag may take the divider's mark away and shift them.
        const QString before = dropBefore(event->position().toPoint().x());
        MenuBarHider::shared().stripDrag(false);
        strip_.move(pressed, before);
        update();
        return;
    }
    // A click counts only when press and release fall on the same entry.
    const std::optional<Slot> slot = slotAt(event->position().toPoint());
    if (!slot || slot->entry.key != pressed)
        return;
    if (slot->entry.kind == StatusIconStrip::Entry::Kind::chevron) {
        if (event->button() == Qt::LeftButton)
            MenuBarHider::shared().toggle();
        return;
    }
    platform::StatusIcons* icons = strip_.icons();
    if (slot->entry.kind != StatusIconStrip::Entry::Kind::icon || !icons)
        return;
    // This refers into the local copy of the entry, so it stays valid even if a call below changes
    // the strip.
    const platform::StatusIcon& icon = slot->entry.icon;
    const QPoint at = event->globalPosition().toPoint();
    // An icon that calls itself a menu but has none is still activated by a left click.
    const bool menuOnly = icon.itemIsMenu && icon.hasMenu;
    if (event->button() == Qt::LeftButton && !menuOnly) {
        icons->activate(icon.id, at);
    } else if (event->button() == Qt::MiddleButton) {
        icons->secondaryActivate(icon.id, at);
    } else if (event->button() == Qt::RightButton || event->button() == Qt::LeftButton) {
        if (!icon.hasMenu) {
            icons->contextMenu(icon.id, at);
            return;
        }
        // menuArrived() drops answers for any icon but menuFor_, so both fields are set before the
        // request, in case it is answered at once. The place is the slot's left edge at the top of
        // the view, not the pointer.
        menuFor_ = icon.id;
        menuAt_ = mapToGlobal(QPoint(slot->rect.left(), 0));
        icons->requestMenu(icon.id);
    }
}

void StatusIconsView::wheelEvent(QWheelEvent* event)
{
    const std::optional<Slot> slot = slotAt(event->position().toPoint());
    platform::StatusIcons* icons = strip_.icons();
    if (!slot || slot->entry.kind != StatusIconStrip::Entry::Kind::icon || !icons)
        return;
    const QPoint delta = event->angleDelta();
    // The vertical turn wins when both are present. Qt's angle goes on unscaled: 120 for one notch
    // of a common wheel.
    if (delta.y() != 0)
        icons->scroll(slot->entry.icon.id, delta.y(), Qt::Vertical);
    else if (delta.x() != 0)
        icons->scroll(slot->entry.icon.id, delta.x(), Qt::Horizontal);
    event->accept();
}

void StatusIconsView::leaveEvent(QEvent* event)
{
    toolTipWait_.stop();
    // Without this, coming back to the same slot would not count as a change and no tooltip would
    // show.
    hovered_.clear();
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

void StatusIconsView::showToolTip(QPoint at)
{
    // The view may have become narrower during the wait.
    if (!rect().contains(at)) {
        QToolTip::hideText();
        return;
    }
    // Goes through event() like a tooltip request from Qt itself, so the text is chosen in one
    // place.
    QHelpEvent help(QEvent::ToolTip, at, mapToGlobal(at));
    event(&help);
}

bool StatusIconsView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<Slot> slot = slotAt(help->pos());
        QString text;
        if (slot && slot->entry.kind == StatusIconStrip::Entry::Kind::icon)
            text = slot->entry.icon.toolTip.isEmpty() ? slot->entry.icon.title
                                                      : slot->entry.icon.toolTip;
        else if (slot && slot->entry.kind == StatusIconStrip::Entry::Kind::chevron)
            text = SystemWords::onMac() ? tr("Show or hide menu bar icons")
                                        : tr("Show or hide tray icons");
        if (text.isEmpty())
            QToolTip::hideText();
        else
            // The owners' texts are plain: never read as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text), this, slot->rect);
        // Handled even without a text, so QWidget does not go on to look for a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

void StatusIconsView::menuArrived(const QString& id,
                                  const QList<platform::StatusMenuEntry>& entries)
{
    // Another icon may have been asked since, or the menu closed: with A asked and then B, A's
    // late answer opens nothing.
    if (id != menuFor_)
        return;
    const QPoint at = menuAt_;
    platform::StatusIcons* icons = strip_.icons();
    if (entries.isEmpty()) {
        menuFor_.clear();
        // Nothing served here: its owner may open a menu of its own.
        if (icons)
            icons->contextMenu(id, at);
        return;
    }
    if (menu_)
        menu_->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("statusIconMenu"));
    fillMenu(*menu, id, entries);
    menu_ = menu;
    // Forgetting the icon here means a later answer for it opens nothing until it is clicked
    // again.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        if (menu_ == menu)
            menuFor_.clear();
    });
    // Above the bar, as the tray's other menus.
    const QSize size = menu->sizeHint();
    // The menu's bottom edge meets the top of the view: with the view's top at 1040 and a menu 200
    // high, it opens at 840.
    menu->popup(QPoint(at.x(), at.y() - size.height()));
}

// Calls itself for each submenu, so the whole tree is built before the menu opens. The items carry
// the icon's id by value, since menuFor_ is emptied when the menu hides.
void StatusIconsView::fillMenu(QMenu& menu, const QString& id,
                               const QList<platform::StatusMenuEntry>& entries)
{
    // Radio entries share one group up to the next separator, which starts a new choice: two
    // radios, a separator and one more radio make groups of two and one. Each submenu has its own
    // groups.
    QActionGroup* radios = nullptr;
    for (const platform::StatusMenuEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            radios = nullptr;
            continue;
        }
        // An entry with children is a submenu whatever its toggle says.
        if (!entry.children.isEmpty()) {
            QMenu* sub = menu.addMenu(entry.label);
            sub->setEnabled(entry.enabled);
            fillMenu(*sub, id, entry.children);
            const int number = entry.id;
            connect(sub, &QMenu::aboutToShow, this, [this, id, number] {
                if (platform::StatusIcons* icons = strip_.icons())
                    icons->menuOpening(id, number);
            });
            continue;
        }
        QAction* action = menu.addAction(entry.label);
        action->setEnabled(entry.enabled);
        if (entry.toggle != platform::StatusMenuEntry::Toggle::none) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
            if (entry.toggle == platform::StatusMenuEntry::Toggle::radio) {
                if (!radios)
                    radios = new QActionGroup(&menu);
                radios->addAction(action);
            }
        }
        const int number = entry.id;
        // The icons are fetched again at the click, as the strip may have none by then.
        connect(action, &QAction::triggered, this, [this, id, number] {
            if (platform::StatusIcons* icons = strip_.icons())
                icons->menuClicked(id, number);
        });
    }
}
