/*
 * Reads the front application's menu titles, shows a letter under each and presses the title whose
 * letter is typed. start fills the item list, shows the strip and raises the mode flag; press
 * looks a letter up in that list, and cancel undoes what start did. Activating another application
 * also cancels, so letters do not outlive the menus they were read from.
 */
#include "tray/ui/menu_keys.h"

#include "brand/brand.h"
#include "brand/soft_shadow.h"
#include "platform/accessibility.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// Returned by reference so that install can assign through it; a null pointer means that none is
// installed.
MenuKeys*& installedMenuKeys()
{
    static MenuKeys* installed = nullptr;
    return installed;
}

// The screen that holds the largest part of `rect` (global coordinates).
QRectF screenFor(const QRectF& rect)
{
    QRectF best;
    // Below zero, so the first screen wins even when `rect` touches none. Ties keep the earlier
    // screen, and without screens the result is a null rectangle.
    double bestArea = -1;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRectF common = QRectF(screen->geometry()).intersected(rect);
        const double area = common.isValid() ? common.width() * common.height() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = screen->geometry();
        }
    }
    return best;
}

} // namespace

MenuLettersStrip::MenuLettersStrip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void MenuLettersStrip::setBadges(QList<MenuLetters::Badge> badges)
{
    badges_ = std::move(badges);
    update();
}

void MenuLettersStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    constexpr double size = MenuLetters::badgeSize;
    constexpr double middle = MenuLetters::stripHeight / 2;
    for (const MenuLetters::Badge& badge : std::as_const(badges_)) {
        const QRectF box(badge.x - size / 2, middle - size / 2, size, size);
        QPainterPath shape;
        shape.addRoundedRect(box, 5, 5);
        SoftShadow::paint(painter, shape, QColor::fromRgbF(0, 0, 0, 0.25f), 2, QPointF(0, 1));
        painter.fillPath(shape, Brand::accent());
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, badge.key);
    }
}

MenuKeys& MenuKeys::shared()
{
    if (MenuKeys* installed = installedMenuKeys())
        return *installed;
    static MenuKeys fallback;
    return fallback;
}

void MenuKeys::install(MenuKeys* instance)
{
    // Both registrations change together, so shared() and the event tap reach the same object.
    installedMenuKeys() = instance;
    MenuKeyMode::install(instance);
}

MenuKeys::MenuKeys() = default;

MenuKeys::MenuKeys(platform::Accessibility& accessibility, platform::Workspace& workspace)
    : accessibility_(&accessibility), workspace_(&workspace)
{
}

MenuKeys::~MenuKeys()
{
    cancel();
    // Only the installed instance takes itself out; the end of another one must leave the
    // registration alone.
    if (installedMenuKeys() == this)
        install(nullptr);
}

platform::Accessibility& MenuKeys::accessibility() const
{
    // Asked at each call, so an instance made without services follows whichever platform is
    // installed at the time.
    return accessibility_ ? *accessibility_ : platform::Platform::current().accessibility();
}

platform::Workspace& MenuKeys::workspace() const
{
    return workspace_ ? *workspace_ : platform::Platform::current().workspace();
}

void MenuKeys::start()
{
    const std::optional<platform::RunningApplication> front = workspace().frontmostApplication();
    if (!front)
        return;
    QList<MenuKeyItem> items = MenuLetters::read(accessibility(), front->processId);
    if (items.isEmpty())
        return;
    // Set before showLetters, which reads the list and returns at once when it is empty.
    items_ = std::move(items);
    showLetters();
    active().setValue(true);
    // One observer at a time, however often Alt is tapped.
    QObject::disconnect(appObserver_);
    appObserver_ = connect(&workspace(), &platform::Workspace::applicationActivated, this,
                           [this] { cancel(); });
}

void MenuKeys::cancel()
{
    active().setValue(false);
    if (strip_)
        strip_->hide();
    items_.clear();
    QObject::disconnect(appObserver_);
    appObserver_ = {};
}

bool MenuKeys::press(const QString& typed)
{
    const MenuKeyItem* item = MenuLetters::find(items_, typed);
    if (!item)
        return false;
    // Copied because `item` points into items_, which cancel empties; used after that, the pointer
    // would dangle.
    const platform::AXElement element = item->element;
    cancel();
    accessibility().performAction(element, QStringLiteral("AXPress"));
    return true;
}

void MenuKeys::showLetters()
{
    if (items_.isEmpty())
        return;
    const QRectF first = items_.front().frame;
    const QRectF area = MenuLetters::strip(screenFor(first), first);
    if (!strip_)
        strip_ = std::make_unique<MenuLettersStrip>();
    // Titles have global frames but badges are painted in the strip's own coordinates, hence the
    // strip's left edge.
    strip_->setBadges(MenuLetters::badges(items_, area.left()));
    strip_->setGeometry(area.toAlignedRect());
    strip_->show();
    strip_->raise();
}
