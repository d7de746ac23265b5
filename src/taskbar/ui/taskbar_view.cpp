/*
 * Builds, lays out and paints one bar. Changes to the entries, the settings or the screen lead to
 * rebuild, which fits the entries into the room beside the tray and makes new buttons in items_.
 * layOut then walks items_ by position, so their order (start, search, apps, overflow) is a
 * contract between the two. It also works out the pill and the line positions, which paintEvent
 * merely reads. In the floating form layOut announces the width it needs, and the resize that may
 * follow comes back through resizeEvent to layOut.
 */
#include "taskbar/ui/taskbar_view.h"

#include "brand/brand.h"
#include "brand/soft_shadow.h"
#include "brand/symbols.h"
#include "core/system_words.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"
#include "taskbar/bar_geometry.h"
#include "taskbar/bar_hover_card.h"
#include "taskbar/bar_looks.h"
#include "taskbar/hover_tracking.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/ui/app_button_drag.h"
#include "taskbar/ui/app_button_menu.h"
#include "taskbar/ui/bar_background.h"
#include "taskbar/ui/hover_wiring.h"
#include "taskbar/ui/taskbar_buttons.h"
#include "tray/notification_feed.h"
#include "tray/ui/tray_view.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The start symbol: the three-by-three grid at 19 points in the start colours.
void paintStartSymbol(QPainter& painter, const QRectF& rect, const QColor&)
{
    constexpr double side = 19;
    // The pixmap is rendered at the device's pixel ratio so that it stays sharp on dense screens;
    // without a device the ratio counts as 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap symbol =
        Symbols::filledPixmap(QStringLiteral("square.grid.3x3.fill"), side,
                              Brand::startGradient(QRectF(0, 0, side, side)), ratio);
    painter.drawPixmap(QPointF(rect.center().x() - side / 2, rect.center().y() - side / 2),
                       symbol);
}

// The search symbol: the magnifying glass at 17 points, white over a shadow of black at 35 %
// blurred over 1.5 points and half a point below, on every look.
void paintSearchSymbol(QPainter& painter, const QRectF& rect, const QColor&)
{
    // With these sizes the margin is ceil(2 * 1.5) = 3 points, so the shadow layer is 17 + 6 = 23
    // points wide, or 46 pixels at a ratio of 2. Without the margin the blur would be cut off at
    // the symbol's edges.
    constexpr double side = 17;
    constexpr double blurRadius = 1.5;
    QRectF glass(0, 0, side, side);
    glass.moveCenter(rect.center());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The shadow: the symbol in black on a layer with room for the blur, blurred as the
    // brand's soft shadows are (a Gaussian of half the radius).
    const int margin = int(std::ceil(2 * blurRadius));
    QImage shadow(QSize(int(std::ceil((side + 2 * margin) * ratio)),
                        int(std::ceil((side + 2 * margin) * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    // From here on the layer is painted in points, not pixels; the blur below works on the pixels,
    // hence its factor of the ratio (0.75 * 2 = 1.5 at a ratio of 2).
    shadow.setDevicePixelRatio(ratio);
    shadow.fill(Qt::transparent);
    {
        // The enclosing block ends this painter before the blur changes the image's pixels.
        QPainter layer(&shadow);
        layer.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(layer, QRectF(margin, margin, side, side),
                       QStringLiteral("magnifyingglass"), QColor::fromRgbF(0, 0, 0, 0.35f));
    }
    SoftShadow::blur(shadow, blurRadius / 2 * ratio);
    // Takes the layer's margin back off, so the shadow lies under the glass: 3 points left and 2.5
    // up from its corner, which leaves the half point downwards.
    painter.drawImage(glass.topLeft() + QPointF(-margin, 0.5 - margin), shadow);
    Symbols::paint(painter, glass, QStringLiteral("magnifyingglass"), Qt::white);
}

// The overflow button's double chevron: a 13-point symbol.
constexpr double overflowSymbolSide = 13;

// The overflow button: a double chevron without a border, as high as an app button.
class OverflowButton final : public QAbstractButton {
public:
    // The size and the colour are fixed for the button's life; a change of settings reaches them
    // because rebuild makes a new button.
    OverflowButton(double iconSize, const QColor& content, QWidget* parent)
        : QAbstractButton(parent), iconSize_(iconSize), content_(content)
    {
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        // The 12 points are added to the icon's side: an icon of 28 gives a height of 40.
        return QSize(int(BarMetrics::overflowButtonWidth), int(std::round(iconSize_ + 12)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF symbol(0, 0, overflowSymbolSide, overflowSymbolSide);
        symbol.moveCenter(QRectF(rect()).center());
        Symbols::paint(painter, symbol, QStringLiteral("chevron.right.2"), content_);
    }

private:
    double iconSize_;
    QColor content_;
};

// One set of hooks for all views, made at first use. Each hook may be empty, so callers test it
// before the call.
TaskbarView::MenuHooks& menuHooks()
{
    static TaskbarView::MenuHooks hooks;
    return hooks;
}

// The show-desktop corner: invisible, it takes the clicks at the bar's right end (the view
// draws its line).
class ShowDesktopCorner final : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required even to draw
    // nothing.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

// The tray and the corner are made once and outlive the rebuilds. Both must exist before the first
// rebuild, which measures the tray and places the two. Until setScreen is called, that fitting
// uses the default screen width.
TaskbarView::TaskbarView(TaskbarModel& model, bool isPrimary, const QString& panelKey,
                         quint32 displayID, QWidget* parent)
    : QWidget(parent), model_(model), isPrimary_(isPrimary), panelKey_(panelKey),
      displayID_(displayID)
{
    // Keeps the area around the floating pill see-through, as paintEvent draws nothing there.
    setAttribute(Qt::WA_TranslucentBackground);
    tray_ = new TrayView(PrefsStore::shared(), NotificationFeed::shared(),
                         platform::Platform::current().scheduler(), this);
    connect(tray_, &TrayView::widthChanged, this, &TaskbarView::trayWidthChanged);
    showDesktop_ = new ShowDesktopCorner(this);
    showDesktop_->setToolTip(tr("Show desktop"));
    showDesktop_->setAccessibleName(tr("Show desktop"));
    showDesktop_->setFocusPolicy(Qt::NoFocus);
    showDesktop_->hide();
    connect(showDesktop_, &QAbstractButton::clicked, this, [this] { model_.toggleShowDesktop(); });
    connect(&model_, &TaskbarModel::appsChanged, this, &TaskbarView::rebuild);
    connect(&PrefsStore::shared(), &PrefsStore::configChanged, this, &TaskbarView::rebuild);
    AppButtonDrag::attachToBar(*this, model_);
    rebuild();
}

// Needs a full rebuild: the width decides how many entries fit, and the number of screens decides
// whether they are filtered by display.
void TaskbarView::setScreen(double width, bool severalScreens)
{
    screenWidth_ = width;
    severalScreens_ = severalScreens;
    rebuild();
}

// A repaint is enough, since these values go into the background alone and move no button.
void TaskbarView::setTranslucent(bool translucent, const QColor& desktop)
{
    translucent_ = translucent;
    desktop_ = desktop;
    update();
}

void TaskbarView::setBadges(const QHash<QString, QString>& badges)
{
    // Kept as well as handed out, because rebuild makes new buttons that take their badges from
    // here. A button whose application is not in the map gets nullopt, which takes an earlier
    // badge away.
    badges_ = badges;
    for (TaskbarIconButton* button : appButtons()) {
        const auto badge = badges_.constFind(button->app().appID());
        button->setBadge(badge == badges_.cend() ? std::nullopt : std::optional<QString>(*badge));
    }
}

void TaskbarView::setAttention(const QSet<QString>& attention)
{
    attention_ = attention;
    for (TaskbarIconButton* button : appButtons())
        button->setAttention(attention_.contains(button->app().appID()));
}

QList<TaskbarIconButton*> TaskbarView::appButtons() const
{
    // The cast drops the start, search and overflow buttons, which are in items_ too but stand for
    // no single entry.
    QList<TaskbarIconButton*> buttons;
    for (QWidget* item : items_)
        if (auto* button = qobject_cast<TaskbarIconButton*>(item))
            buttons.append(button);
    return buttons;
}

QList<TaskbarApp> TaskbarView::visibleApps() const
{
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    // With a single bar the setting is ignored: entries that belong to another display would have
    // no bar to appear on.
    if (!prefs.onlyThisDisplayApps || !severalScreens_)
        return model_.apps();
    QList<TaskbarApp> apps;
    for (const TaskbarApp& app : model_.apps())
        if (app.belongs(displayID_, isPrimary_))
            apps.append(app);
    return apps;
}

double TaskbarView::thickness() const
{
    return BarGeometry::thickness(PrefsStore::shared().config().taskbar);
}

QColor TaskbarView::contentColor(const BarPrefs& prefs) const
{
    // A scheme given by the settings wins: white content on dark, black on light. Without one the
    // look itself decides.
    const std::optional<BarLooks::Scheme> scheme = BarLooks::contentScheme(prefs);
    if (scheme)
        return *scheme == BarLooks::Scheme::dark ? QColor(Qt::white) : QColor(Qt::black);
    // The glass looks: their tone decides.
    return prefs.look == TaskbarLook::dockGlass ? QColor(Qt::black) : QColor(Qt::white);
}

// Replaces the contents of items_ in the order layOut relies on, then lays them out. If a button
// is held down it changes nothing but the flag, so the old buttons, metrics_ and tray width stay
// together until the release.
void TaskbarView::rebuild()
{
    // A button held down keeps its press: a new button in its place would never see it, and the
    // release would click nothing. The bar is made again once the button is let go.
    const bool held = (QGuiApplication::mouseButtons() & Qt::LeftButton) &&
                      std::any_of(items_.cbegin(), items_.cend(), [](QWidget* item) {
                          const auto* button = qobject_cast<QAbstractButton*>(item);
                          return button && button->isDown();
                      });
    // Written on each call: eventFilter reads it at the release, and a rebuild that goes through
    // clears it. Several requests during one press thus end in one fresh build from the latest
    // state.
    rebuildOnRelease_ = held;
    if (held)
        return;
    // A rebuild may come from one of these buttons' own click: they go on the next turn.
    for (QWidget* item : std::as_const(items_)) {
        // Hidden at once, since the deletion comes later and the old buttons would otherwise show
        // among the new ones.
        item->hide();
        item->deleteLater();
    }
    items_.clear();
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const QColor content = contentColor(prefs);

    const auto addButton = [&](const QString& help, double width, double labelWidth,
                               TaskbarButton::LabelPainter painter) {
        auto* button = new TaskbarButton(help, width, labelWidth, std::move(painter), this);
        // The filter is how the view learns of the release when a rebuild had to wait, so each
        // kind of button in items_ needs it.
        button->installEventFilter(this);
        button->setContentColor(content);
        items_.append(button);
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        button->show();
        return button;
    };
    if (prefs.showStartButton)
        connect(addButton(tr("Start"), 40, 24, paintStartSymbol), &QAbstractButton::clicked, this,
                &TaskbarView::startRequested);
    if (prefs.showSearchButton)
        connect(addButton(tr("Search"), 40, 24, paintSearchSymbol), &QAbstractButton::clicked, this,
                &TaskbarView::searchRequested);

    tray_->setContentColor(content);
    // Read afresh here, so callers need not store a new tray width before they ask for a rebuild.
    trayWidth_ = tray_->sizeHint().width();
    const QList<TaskbarApp> visible = visibleApps();
    // The 9 points are the divider's 7 and its gap of 2 in layOut. They are set aside whenever the
    // setting is on, even if no divider ends up being drawn, because which entries are shown is
    // known only after the fitting.
    const double room =
        BarMetrics::appsRoom(screenWidth_, trayWidth_, prefs) - (prefs.pinnedDivider ? 9 : 0);
    metrics_ = BarMetrics::fit(visible, groupedTaskbarApps(visible), room, prefs.iconSize,
                               prefs.showsTitles);
    for (const TaskbarApp& app : metrics_.shown) {
        auto* button = new TaskbarIconButton(app, metrics_.labelWidth, prefs.iconSize, this);
        button->installEventFilter(this);
        button->setContentColor(content);
        // Badges and attention go by appID(), while the hover calls and the comparison in
        // trayWidthChanged go by id; the two keys are not interchangeable.
        const auto badge = badges_.constFind(app.appID());
        if (badge != badges_.cend())
            button->setBadge(*badge);
        button->setAttention(attention_.contains(app.appID()));
        // The entry is captured by value, so the click does not depend on metrics_, which the next
        // rebuild replaces.
        connect(button, &QAbstractButton::clicked, this, [this, app] {
            BarHoverCard::shared().hide();
            model_.click(app);
        });
        AppButtonMenu::attach(*button, model_);
        AppButtonDrag::attach(*button, *this, model_);
        items_.append(button);
        button->show();
        TaskbarHover::follow(button, app.id, panelKey_);
    }
    if (!metrics_.overflow.isEmpty()) {
        auto* more = new OverflowButton(prefs.iconSize, content, this);
        more->setToolTip(tr("%n more", nullptr, int(metrics_.overflow.size())));
        more->setAccessibleName(more->toolTip());
        more->installEventFilter(this);
        items_.append(more);
        more->show();
        // A copy for the menu, which is built at the click and must not read a list that a later
        // rebuild has changed.
        const QList<TaskbarApp> overflow = metrics_.overflow;
        connect(more, &QAbstractButton::clicked, this, [this, more, overflow] {
            QMenu menu(this);
            for (const TaskbarApp& app : overflow) {
                QAction* action = menu.addAction(QIcon(QPixmap::fromImage(app.icon)),
                                                 app.windowTitle.value_or(app.name));
                connect(action, &QAction::triggered, this, [this, app] { model_.click(app); });
            }
            // The position given is the menu's top left corner, so its height is taken off to make
            // it end at the button's upper edge. The call returns when the menu closes, which is
            // why the menu can live on the stack.
            menu.exec(more->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu.sizeHint().height()));
        });
        // No code clears this when a later rebuild has no overflow: the QPointer becomes null by
        // itself once the old button is deleted.
        overflowButton_ = more;
    }
    QSet<QString> shownIDs;
    for (const TaskbarApp& app : std::as_const(metrics_.shown))
        shownIDs.insert(app.id);
    HoverTracker::shared().setShown(panelKey_, shownIDs);
    layOut();
    update();
}

// Makes a trial fitting with the new width and compares it with the one on show. Keeping the
// buttons when nothing differs spares them from being replaced each time the tray grows or shrinks
// a little.
void TaskbarView::trayWidthChanged()
{
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const double trayWidth = tray_->sizeHint().width();
    const QList<TaskbarApp> visible = visibleApps();
    // Must be the same sum as in rebuild; otherwise the trial could differ from metrics_ when the
    // tray made no difference.
    const double room =
        BarMetrics::appsRoom(screenWidth_, trayWidth, prefs) - (prefs.pinnedDivider ? 9 : 0);
    const BarMetrics fit = BarMetrics::fit(visible, groupedTaskbarApps(visible), room,
                                           prefs.iconSize, prefs.showsTitles);
    const auto ids = [](const QList<TaskbarApp>& apps) {
        QStringList list;
        for (const TaskbarApp& app : apps)
            list << app.id;
        return list;
    };
    // The ids are compared in order, so entries that change places count as a difference as well.
    if (fit.labelWidth != metrics_.labelWidth || ids(fit.shown) != ids(metrics_.shown) ||
        ids(fit.overflow) != ids(metrics_.overflow)) {
        rebuild();
        return;
    }
    // Stored only when the buttons stay. On the other path rebuild reads the width itself, and if
    // it has to wait, the old width remains with the old buttons.
    trayWidth_ = trayWidth;
    layOut();
    update();
}

// Works in two passes: first it adds up the widths to find where the row starts, then it places
// each item with a running cursor. Both passes must use the same gaps, or the row drifts from the
// pill, the separator and the tray.
void TaskbarView::layOut()
{
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const double bar = BarGeometry::thickness(prefs);
    // The pinned entries come first; the divider stands after the last of them.
    int pinnedCount = 0;
    for (const TaskbarApp& app : metrics_.shown)
        if (app.isPinned)
            ++pinnedCount;
    // A divider needs entries on both sides: 3 pinned of 8 shown gives one, 3 of 3 or 0 of 8 none.
    const bool dividerShown =
        prefs.pinnedDivider && pinnedCount > 0 && pinnedCount < metrics_.shown.size();
    // The divider: a line of 1 point with 3 points on either side.
    constexpr double dividerWidth = 7;
    const int startItems = (prefs.showStartButton ? 1 : 0) + (prefs.showSearchButton ? 1 : 0);
    // The start and search buttons, 2 points apart.
    double startWidth = 0;
    // Two buttons 40 points wide give 40 + 2 + 40 = 82. The bound on items_.size() keeps the index
    // inside the list.
    for (int i = 0; i < startItems && i < items_.size(); ++i)
        startWidth += items_.at(i)->sizeHint().width() + (i > 0 ? 2 : 0);
    // The app area: an empty mark, then each button (the divider after the pinned ones) and the
    // overflow button, each 2 points after the one before.
    double appsWidth = 0;
    // Each item brings its own leading gap: three of 40 points make 3 * 42 = 126, and a divider
    // adds 9.
    for (int i = startItems; i < items_.size(); ++i)
        appsWidth += 2 + items_.at(i)->sizeHint().width();
    if (dividerShown)
        appsWidth += 2 + dividerWidth;
    // Where the app area follows the start buttons within one row, 2 points apart; the
    // full-width bar that is not centred has them in rows of their own, side by side.
    bool joined = true;
    double x = 0;
    double top = 0;
    double trayRight = 0;
    separatorX_ = -1;
    if (prefs.floating) {
        // The pill: 10 points inside each end, 6 between the buttons, the separator and the
        // tray; the panel holds it with 8 points around it.
        const double pillWidth = 10 + startWidth + 2 + appsWidth + 6 + 1 + 6 + trayWidth_ + 10;
        // With 82 for the start buttons, 126 for the apps and 160 for the tray, the pill is 10 +
        // 82 + 2 + 126 + 6 + 1 + 6 + 160 + 10 = 403 points and the announced width 419. In a panel
        // of that width the pill starts at 8, the row at 18, the separator stands at 234 and the
        // tray runs from 241 to 401.
        const double content = pillWidth + 16;
        const bool changed = content != contentWidth_;
        // Stored before the signal goes out: if a receiver resizes the view, the nested layOut
        // finds the same width and does not announce it again.
        contentWidth_ = content;
        pill_ = QRectF((this->width() - pillWidth) / 2, 8, pillWidth, bar);
        x = pill_.left() + 10;
        top = pill_.top();
        separatorX_ = x + startWidth + 2 + appsWidth + 6;
        trayRight = pill_.right() - 10;
        if (changed)
            emit contentWidthChanged(contentWidth_, panelKey_);
    } else {
        // The zero also makes a later return to the floating form announce its width, even if it
        // is the same as before.
        contentWidth_ = 0;
        pill_ = QRectF();
        const double corner = prefs.showDesktopCorner ? 8 : 0;
        trayRight = this->width() - corner;
        if (prefs.centered) {
            // Centred in the width left of the tray, after the 8 points at the left end.
            const double group = startWidth + 2 + appsWidth;
            // In a view 1440 points wide with a corner, a tray of 160 and a group of 210, 1054
            // points are free and the group starts at 8 + 527 = 535. When the group is too wide,
            // the floor of 0 keeps it at the left end instead of pushing it off the bar.
            const double free = this->width() - 8 - trayWidth_ - corner - group;
            x = 8 + std::max(free, 0.0) / 2;
        } else {
            joined = false;
            x = 8;
        }
    }
    tray_->setGeometry(int(std::round(trayRight - trayWidth_)), int(std::round(top)),
                       int(trayWidth_), int(bar));
    // The corner's 8 points appear three times: here, in the space kept right of the tray above,
    // and in the line paintEvent draws. They have to change together.
    const bool corner = !prefs.floating && prefs.showDesktopCorner;
    showDesktop_->setVisible(corner);
    if (corner)
        showDesktop_->setGeometry(this->width() - 8, 0, 8, this->height());
    // Centres the item vertically in the bar and returns its width for the cursor. Just the final
    // position is rounded, so rounding errors do not add up along the row.
    const auto place = [&](QWidget* item, double left) {
        const QSize size = item->sizeHint();
        item->setGeometry(int(std::round(left)), int(std::round(top + (bar - size.height()) / 2)),
                          size.width(), size.height());
        return double(size.width());
    };
    double cursor = x;
    for (int i = 0; i < startItems && i < items_.size(); ++i) {
        if (i > 0)
            cursor += 2;
        cursor += place(items_.at(i), cursor);
    }
    cursor = x + startWidth + (joined ? 2 : 0);
    // Any negative value means no line; paintEvent tests for it.
    dividerX_ = -1;
    int appIndex = 0;
    for (int i = startItems; i < items_.size(); ++i) {
        QWidget* item = items_.at(i);
        cursor += 2;
        cursor += place(item, cursor);
        // The overflow button takes part in the placing but not in the count, which has to match
        // pinnedCount.
        if (qobject_cast<TaskbarIconButton*>(item)) {
            ++appIndex;
            if (dividerShown && appIndex == pinnedCount) {
                // If the last pinned button ends at 200, the line stands at 205 and the cursor
                // moves to 209, so the next button begins at 211.
                dividerX_ = cursor + 2 + 3;
                cursor += 2 + dividerWidth;
            }
        }
    }
}

void TaskbarView::setMenuHooks(MenuHooks hooks)
{
    // Replaces all three hooks at once, for existing views too, as the menu looks them up when it
    // is filled or clicked.
    menuHooks() = std::move(hooks);
}

void TaskbarView::fillBarMenu(QMenu& menu)
{
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    QMenu* sizes = menu.addMenu(tr("Icon size"));
    const std::pair<QString, double> choices[] = {
        {tr("Small"), 22}, {tr("Medium"), 28}, {tr("Large"), 36}, {tr("Extra large"), 44}};
    for (const auto& [title, side] : choices) {
        // A plain variable for the lambda: before C++20 a structured binding cannot be captured.
        const double value = side;
        // The tick needs an exact match, so a stored size outside these four, such as 30, ticks
        // none.
        const QString shown = prefs.iconSize == value ? QStringLiteral("\u2713 ") + title : title;
        connect(sizes->addAction(shown), &QAction::triggered, this, [value] {
            PrefsStore::shared().update([value](AppPrefs& config) { config.taskbar.iconSize = value; });
        });
    }
    const QString floating =
        SystemWords::onMac() ? tr("Floating taskbar (Dock style)") : tr("Floating taskbar");
    connect(menu.addAction(prefs.floating ? tr("Full-width taskbar") : floating),
            &QAction::triggered, this, [] {
                PrefsStore::shared().update(
                    [](AppPrefs& config) { config.taskbar.floating = !config.taskbar.floating; });
            });
    const MenuHooks& hooks = menuHooks();
    // Without a hook the icons count as shown, and the entry offers to hide them.
    const bool iconsHidden = hooks.desktopIconsHidden && hooks.desktopIconsHidden();
    connect(menu.addAction(iconsHidden ? tr("Show the desktop icons") : tr("Hide the desktop icons")),
            &QAction::triggered, this, [] {
                // The state is asked for again at the click, since it may have changed while the
                // menu was open.
                const MenuHooks& now = menuHooks();
                if (now.setDesktopIconsHidden)
                    now.setDesktopIconsHidden(!(now.desktopIconsHidden && now.desktopIconsHidden()));
            });
    connect(menu.addAction(tr("Taskbar settings…")), &QAction::triggered, this, [] {
        if (menuHooks().openTaskbarSettings)
            menuHooks().openTaskbarSettings();
    });
}

void TaskbarView::contextMenuEvent(QContextMenuEvent* event)
{
    // On the heap because popup returns at once while the menu is still open; the attribute
    // deletes it when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Filled before it is positioned, as its height depends on its entries.
    fillBarMenu(*menu);
    // Opened upwards from the bar, at the pointer.
    menu->popup(event->globalPos() - QPoint(0, menu->sizeHint().height()));
    event->accept();
}

// A filter sees the release before the button does, so rebuilding directly would hide the button
// before it could click. The queued call runs afterwards, and if a button is still held then,
// rebuild puts itself off again.
bool TaskbarView::eventFilter(QObject* watched, QEvent* event)
{
    // After the release's own click.
    if (rebuildOnRelease_ && event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, &TaskbarView::rebuild, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TaskbarView::resizeEvent(QResizeEvent*)
{
    // New positions suffice: the fitting depends on the screen's width, not on the view's own.
    layOut();
}

void TaskbarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const double bar = BarGeometry::thickness(prefs);
    const QColor content = contentColor(prefs);
    if (prefs.floating)
        paintBarBackground(painter, pill_, prefs, 20, translucent_, desktop_);
    else
        paintBarBackground(painter, QRectF(0, 0, width(), height()), prefs, 0, translucent_,
                           desktop_);
    QColor faint = content;
    faint.setAlphaF(0.25f);
    const double top = prefs.floating ? pill_.top() : 0;
    // The divider and the floating bar's separator: as tall as an icon, fainter.
    QColor line = content;
    line.setAlphaF(0.2f);
    // With the pill at 8, a bar of 48 and icons of 28, the lines start at 8 + 10 = 18.
    const double iconTop = top + (bar - prefs.iconSize) / 2;
    if (dividerX_ >= 0)
        painter.fillRect(QRectF(dividerX_, iconTop, 1, prefs.iconSize), line);
    if (separatorX_ >= 0)
        painter.fillRect(QRectF(separatorX_, iconTop, 1, prefs.iconSize), line);
    if (!prefs.floating && prefs.showDesktopCorner) {
        // The show-desktop corner: a line over its left edge, as tall as the bar.
        painter.fillRect(QRectF(width() - 8, 0, 1, height()), faint);
    }
}
