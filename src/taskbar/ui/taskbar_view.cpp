#include "taskbar/ui/taskbar_view.h"

#include "brand/brand.h"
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
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

void paintStartSymbol(QPainter& painter, const QRectF& rect, const QColor&)
{
    const double side = 18;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const double half = (side - 2) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::startGradient(square));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawRoundedRect(QRectF(square.left() + column * (half + 2),
                                           square.top() + row * (half + 2), half, half),
                                    2, 2);
}

void paintSearchSymbol(QPainter& painter, const QRectF& rect, const QColor& content)
{
    painter.setPen(QPen(content, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = rect.center() - QPointF(2, 2);
    painter.drawEllipse(centre, 6, 6);
    painter.drawLine(centre + QPointF(4.5, 4.5), centre + QPointF(9, 9));
}

void paintMoreSymbol(QPainter& painter, const QRectF& rect, const QColor& content)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(content);
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(rect.center().x() + i * 6, rect.center().y()), 1.6, 1.6);
}

// The show-desktop corner: invisible, it takes the clicks at the bar's right end (the view
// draws its line).
class ShowDesktopCorner final : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

TaskbarView::TaskbarView(TaskbarModel& model, bool isPrimary, const QString& panelKey,
                         quint32 displayID, QWidget* parent)
    : QWidget(parent), model_(model), isPrimary_(isPrimary), panelKey_(panelKey),
      displayID_(displayID)
{
    setAttribute(Qt::WA_TranslucentBackground);
    tray_ = new TrayView(PrefsStore::shared(), NotificationFeed::shared(),
                         platform::Platform::current().scheduler(), this);
    connect(tray_, &TrayView::widthChanged, this, &TaskbarView::trayWidthChanged);
    showDesktop_ = new ShowDesktopCorner(this);
    showDesktop_->setToolTip(tr("Show desktop"));
    showDesktop_->setAccessibleName(tr("Show desktop"));
    showDesktop_->setFocusPolicy(Qt::NoFocus);
    showDesktop_->hide();
    connect(showDesktop_, &QAbstractButton::clicked, this, [this] {
        BarHoverCard::shared().hide();
        model_.toggleShowDesktop();
    });
    connect(&model_, &TaskbarModel::appsChanged, this, &TaskbarView::rebuild);
    connect(&PrefsStore::shared(), &PrefsStore::configChanged, this, &TaskbarView::rebuild);
    AppButtonDrag::attachToBar(*this, model_);
    rebuild();
}

void TaskbarView::setScreen(double width, bool severalScreens)
{
    screenWidth_ = width;
    severalScreens_ = severalScreens;
    rebuild();
}

void TaskbarView::setTranslucent(bool translucent, const QColor& desktop)
{
    translucent_ = translucent;
    desktop_ = desktop;
    update();
}

void TaskbarView::setBadges(const QHash<QString, QString>& badges)
{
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
    QList<TaskbarIconButton*> buttons;
    for (QWidget* item : items_)
        if (auto* button = qobject_cast<TaskbarIconButton*>(item))
            buttons.append(button);
    return buttons;
}

QList<TaskbarApp> TaskbarView::visibleApps() const
{
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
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
    const std::optional<BarLooks::Scheme> scheme = BarLooks::contentScheme(prefs);
    if (scheme)
        return *scheme == BarLooks::Scheme::dark ? QColor(Qt::white) : QColor(Qt::black);
    // The glass looks: their tone decides.
    return prefs.look == TaskbarLook::dockGlass ? QColor(Qt::black) : QColor(Qt::white);
}

void TaskbarView::rebuild()
{
    // A button held down keeps its press: a new button in its place would never see it, and the
    // release would click nothing. The bar is made again once the button is let go.
    const bool held = (QGuiApplication::mouseButtons() & Qt::LeftButton) &&
                      std::any_of(items_.cbegin(), items_.cend(), [](QWidget* item) {
                          const auto* button = qobject_cast<QAbstractButton*>(item);
                          return button && button->isDown();
                      });
    rebuildOnRelease_ = held;
    if (held)
        return;
    // A rebuild may come from one of these buttons' own click: they go on the next turn.
    for (QWidget* item : std::as_const(items_)) {
        item->hide();
        item->deleteLater();
    }
    items_.clear();
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const QColor content = contentColor(prefs);

    const auto addButton = [&](const QString& help, double width, double labelWidth,
                               TaskbarButton::LabelPainter painter) {
        auto* button = new TaskbarButton(help, width, labelWidth, std::move(painter), this);
        button->installEventFilter(this);
        button->setContentColor(content);
        items_.append(button);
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
    trayWidth_ = tray_->sizeHint().width();
    const QList<TaskbarApp> visible = visibleApps();
    const double room =
        BarMetrics::appsRoom(screenWidth_, trayWidth_, prefs) - (prefs.pinnedDivider ? 9 : 0);
    metrics_ = BarMetrics::fit(visible, groupedTaskbarApps(visible), room, prefs.iconSize,
                               prefs.showsTitles);
    for (const TaskbarApp& app : metrics_.shown) {
        auto* button = new TaskbarIconButton(app, metrics_.labelWidth, prefs.iconSize, this);
        button->installEventFilter(this);
        button->setContentColor(content);
        const auto badge = badges_.constFind(app.appID());
        if (badge != badges_.cend())
            button->setBadge(*badge);
        button->setAttention(attention_.contains(app.appID()));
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
        auto* more = addButton(tr("More applications"), 30, 20, paintMoreSymbol);
        const QList<TaskbarApp> overflow = metrics_.overflow;
        connect(more, &QAbstractButton::clicked, this, [this, more, overflow] {
            QMenu menu(this);
            for (const TaskbarApp& app : overflow) {
                QAction* action = menu.addAction(QIcon(QPixmap::fromImage(app.icon)),
                                                 app.windowTitle.value_or(app.name));
                connect(action, &QAction::triggered, this, [this, app] { model_.click(app); });
            }
            menu.exec(more->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu.sizeHint().height()));
        });
        overflowButton_ = more;
    }
    QSet<QString> shownIDs;
    for (const TaskbarApp& app : std::as_const(metrics_.shown))
        shownIDs.insert(app.id);
    HoverTracker::shared().setShown(panelKey_, shownIDs);
    layOut();
    update();
}

void TaskbarView::trayWidthChanged()
{
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const double trayWidth = tray_->sizeHint().width();
    const QList<TaskbarApp> visible = visibleApps();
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
    if (fit.labelWidth != metrics_.labelWidth || ids(fit.shown) != ids(metrics_.shown) ||
        ids(fit.overflow) != ids(metrics_.overflow)) {
        rebuild();
        return;
    }
    trayWidth_ = trayWidth;
    layOut();
    update();
}

void TaskbarView::layOut()
{
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const double bar = BarGeometry::thickness(prefs);
    // The pinned entries come first; the divider stands after the last of them.
    int pinnedCount = 0;
    for (const TaskbarApp& app : metrics_.shown)
        if (app.isPinned)
            ++pinnedCount;
    double width = 0;
    int startItems = (prefs.showStartButton ? 1 : 0) + (prefs.showSearchButton ? 1 : 0);
    for (int i = 0; i < items_.size(); ++i) {
        width += items_.at(i)->sizeHint().width() + 2;
        if (i + 1 == startItems)
            width += 10;
    }
    const bool dividerShown =
        prefs.pinnedDivider && pinnedCount > 0 && pinnedCount < metrics_.shown.size();
    if (dividerShown)
        width += 9;
    double x = 0;
    double top = 0;
    if (prefs.floating) {
        const double padding = 12;
        const double content = width + 2 * padding + trayWidth_;
        const bool changed = content != contentWidth_;
        contentWidth_ = content;
        const double pillWidth = std::min(contentWidth_, double(this->width()));
        pill_ = QRectF((this->width() - pillWidth) / 2, 8, pillWidth, bar);
        x = pill_.left() + padding;
        top = pill_.top();
        if (changed)
            emit contentWidthChanged(contentWidth_, panelKey_);
    } else {
        contentWidth_ = 0;
        pill_ = QRectF();
        x = prefs.centered ? std::max((this->width() - width) / 2, 12.0) : 12;
        top = 0;
    }
    // The tray stands at the right end: of the pill, else before the show-desktop corner.
    const double trayRight =
        prefs.floating ? pill_.right() - 12 : this->width() - (prefs.showDesktopCorner ? 8 : 0);
    tray_->setGeometry(int(std::round(trayRight - trayWidth_)), int(std::round(top)),
                       int(trayWidth_), int(bar));
    const bool corner = !prefs.floating && prefs.showDesktopCorner;
    showDesktop_->setVisible(corner);
    if (corner)
        showDesktop_->setGeometry(this->width() - 8, 0, 8, this->height());
    dividerX_ = -1;
    int appIndex = 0;
    for (int i = 0; i < items_.size(); ++i) {
        QWidget* item = items_.at(i);
        const QSize size = item->sizeHint();
        item->setGeometry(int(std::round(x)), int(std::round(top + (bar - size.height()) / 2)),
                          size.width(), size.height());
        x += size.width() + 2;
        if (i + 1 == startItems)
            x += 10;
        if (qobject_cast<TaskbarIconButton*>(item)) {
            ++appIndex;
            if (dividerShown && appIndex == pinnedCount) {
                dividerX_ = x + 3.5;
                x += 9;
            }
        }
    }
}

bool TaskbarView::eventFilter(QObject* watched, QEvent* event)
{
    // After the release's own click.
    if (rebuildOnRelease_ && event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, &TaskbarView::rebuild, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TaskbarView::resizeEvent(QResizeEvent*)
{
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
    if (dividerX_ >= 0)
        painter.fillRect(QRectF(dividerX_, top + bar * 0.25, 1, bar * 0.5), faint);
    if (!prefs.floating && prefs.showDesktopCorner) {
        // The show-desktop corner: a thin line before the bar's last few points.
        painter.fillRect(QRectF(width() - 8, bar * 0.2, 1, bar * 0.6), faint);
    }
}
