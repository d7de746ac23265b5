/*
 * Draws the button for the current input source and turns a click into a menu that blocks until it
 * closes. The constructor and both model signals go through refresh, which sets visibility and
 * tooltip and asks for a new size and a repaint, while sizeHint and paintEvent each read the label
 * afresh. A choice in the menu goes to the model alone; the button follows when the model signals
 * back.
 */
#include "tray/ui/keyboard_language_button.h"

#include "brand/brand_fonts.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"
#include "tray/keyboard_languages.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double languageFontSize = 11.5;
constexpr int languagePadding = 8;

} // namespace

KeyboardLanguageButton::KeyboardLanguageButton(KeyboardLanguages& keyboards, QWidget* parent)
    : QAbstractButton(parent), keyboards_(keyboards)
{
    setObjectName(QStringLiteral("KeyboardLanguageButton"));
    connect(&keyboards_, &KeyboardLanguages::currentChanged, this,
            &KeyboardLanguageButton::refresh);
    connect(&keyboards_, &KeyboardLanguages::sourcesChanged, this,
            &KeyboardLanguageButton::refresh);
    connect(this, &QAbstractButton::clicked, this, &KeyboardLanguageButton::showMenu);
    refresh();
}

KeyboardLanguageButton::~KeyboardLanguageButton() = default;

QFont KeyboardLanguageButton::codeFont(const QFont& base)
{
    return BrandFonts::system(languageFontSize, QFont::Normal, base);
}

void KeyboardLanguageButton::refresh()
{
    setVisible(keyboards_.showsButton());
    setToolTip(keyboards_.current() ? keyboards_.current()->name : QString());
    // The label decides the width in sizeHint, so the layout has to be told too; update alone
    // would repaint the new code at the old width.
    updateGeometry();
    update();
}

QSize KeyboardLanguageButton::sizeHint() const
{
    const QFontMetrics metrics(codeFont(font()));
    const std::optional<KeyboardLanguages::Label> label = keyboards_.label();
    int width = 0;
    if (label) {
        width = metrics.horizontalAdvance(label->code);
        if (label->variant)
            width = std::max(width, metrics.horizontalAdvance(*label->variant));
    }
    // The wider text sets the width, with the bar's height as the least: a 20 pixel code gives 20
    // + 16 = 36, raised to 40, and a 30 pixel one gives 46.
    return {std::max(barButtonHeight, width + 2 * languagePadding), barButtonHeight};
}

void KeyboardLanguageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    if (hovering_ || isDown()) {
        QColor highlight = primary;
        highlight.setAlphaF(0.12);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(plate, highlight);
    }
    const std::optional<KeyboardLanguages::Label> label = keyboards_.label();
    if (!label)
        return;
    painter.setFont(codeFont(font()));
    painter.setPen(primary);
    const QFontMetrics metrics(painter.font());
    const int lines = label->variant ? 2 : 1;
    const int lineHeight = metrics.height();
    // Centres the lines as one block with a pixel between them: at height 40 and line height 14,
    // two lines start at (40 - 28 - 1) / 2 = 5 and at 20, a single line at 13.
    const int top = (height() - lines * lineHeight - (lines - 1)) / 2;
    painter.drawText(QRect(0, top, width(), lineHeight), Qt::AlignCenter, label->code);
    if (label->variant)
        painter.drawText(QRect(0, top + lineHeight + 1, width(), lineHeight), Qt::AlignCenter,
                         *label->variant);
}

void KeyboardLanguageButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KeyboardLanguageButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QMenu* KeyboardLanguageButton::makeMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("KeyboardLanguageMenu"));
    for (const KeyboardLanguages::MenuItem& item : keyboards_.menuItems()) {
        QAction* action = menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setData(item.id);
        // The id is copied into the handler, since `item` refers into a list that is gone once the
        // loop ends.
        connect(action, &QAction::triggered, this, [this, id = item.id] { keyboards_.choose(id); });
    }
    menu->addSeparator();
    QAction* settings = menu->addAction(tr("Keyboard Settings…"));
    connect(settings, &QAction::triggered, this, [this] { keyboards_.openSettings(); });
    return menu;
}

void KeyboardLanguageButton::showMenu()
{
    QMenu* menu = makeMenu();
    const platform::Displays& displays = platform::Platform::current().displays();
    const QList<platform::Display> screens = displays.screens();
    const double primaryHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    // The pointer in the screen space, which is flipped about the primary screen.
    const QPoint cursor = QCursor::pos();
    // Turns Qt's downward y into the upward one: 1060 on a primary screen 1080 high becomes 20.
    // The same subtraction turns the corner back for exec.
    const QPointF pointer(cursor.x(), primaryHeight - cursor.y());
    QList<QRectF> frames;
    for (const platform::Display& screen : screens)
        frames.append(screen.frame);
    const std::optional<platform::Display> main = displays.mainScreen();
    const QPointF corner = KeyboardLanguages::menuTopLeft(
        pointer, frames, main ? std::optional(main->frame) : std::nullopt,
        PrefsStore::shared().config().taskbar, QSizeF(menu->sizeHint()));
    menu->exec(QPoint(int(corner.x()), int(primaryHeight - corner.y())));
    // The button is the menu's parent, so without this each click would leave one more menu alive
    // until the button goes.
    menu->deleteLater();
}
