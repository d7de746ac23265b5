#include "tray/menu_bar_reveal.h"

#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/user_defaults.h"
#include "platform/window_server.h"
#include "settings/prefs_store.h"
#include "tray/mac_menu_bar.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The system status bar's thickness, the least a menu bar is high.
constexpr double statusBarThickness = 22;
// Window levels between which a menu hangs: the status windows' and the screen saver's.
constexpr qint64 statusWindowLevel = 25;
constexpr qint64 screenSaverWindowLevel = 1000;

MenuBarRevealTracker*& installedTracker()
{
    static MenuBarRevealTracker* tracker = nullptr;
    return tracker;
}

QString displayKeyText()
{
    return QString::fromLatin1(MenuBarRevealTracker::displayKey);
}

bool holds(const QRectF& rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

} // namespace

MenuBarRevealTracker::MenuBarRevealTracker(platform::Platform& platform) : platform_(platform) {}

MenuBarRevealTracker::~MenuBarRevealTracker()
{
    if (installedTracker() == this)
        install(nullptr);
    platform_.scheduler().cancel(recheck_);
}

MenuBarRevealTracker* MenuBarRevealTracker::installed()
{
    return installedTracker();
}

void MenuBarRevealTracker::install(MenuBarRevealTracker* tracker)
{
    installedTracker() = tracker;
    MenuBarReveal::install(tracker);
}

QRectF MenuBarRevealTracker::globalRect(const platform::Display& screen, double primaryHeight)
{
    // Screen space has y up from the primary display's bottom: its top is y + height.
    return QRectF(screen.frame.x(), primaryHeight - (screen.frame.y() + screen.frame.height()),
                  screen.frame.width(), screen.frame.height());
}

double MenuBarRevealTracker::stripBottom(const platform::Display& screen, double primaryHeight)
{
    const double bar =
        std::max(statusBarThickness, (screen.frame.y() + screen.frame.height()) -
                                         (screen.visibleFrame.y() + screen.visibleFrame.height()));
    return globalRect(screen, primaryHeight).top() + std::max(30.0, bar) + 6;
}

double MenuBarRevealTracker::primaryHeight() const
{
    const QList<platform::Display> screens = platform_.displays().screens();
    return screens.isEmpty() ? 0 : screens.front().frame.height();
}

std::optional<platform::Display> MenuBarRevealTracker::screenWithID(quint32 display) const
{
    for (const platform::Display& screen : platform_.displays().screens()) {
        if (screen.number.value_or(0) == display)
            return screen;
    }
    return std::nullopt;
}

void MenuBarRevealTracker::apply()
{
    if (!observing_) {
        observing_ = true;
        giveBackLeftover();
        connect(&platform_.displays(), &platform::Displays::screensChanged, this,
                &MenuBarRevealTracker::apply);
    }
    const AppPrefs& config = PrefsStore::shared().config();
    const bool armed = config.pcMode && config.menuBar.hidesMacMenuBar &&
                       platform_.displays().screens().size() >= 2 &&
                       platform_.windowServer().menuBars() != nullptr;
    armed_.setValue(armed);
    if (!armed)
        hide();
}

void MenuBarRevealTracker::pointerMoved(QPointF point)
{
    if (!armed_.value())
        return;
    bool wasEmpty = false;
    {
        std::lock_guard lock(lock_);
        wasEmpty = !latest_.has_value();
        latest_ = point;
    }
    // One pass at a time: a pass already queued takes the newest point.
    if (wasEmpty)
        QMetaObject::invokeMethod(this, [this] { track(); }, Qt::QueuedConnection);
}

void MenuBarRevealTracker::track()
{
    std::optional<QPointF> taken;
    {
        std::lock_guard lock(lock_);
        taken.swap(latest_);
    }
    if (!taken || !armed_.value())
        return;
    const QPointF point = *taken;
    const double height = primaryHeight();
    const QList<platform::Display> screens = platform_.displays().screens();
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](const auto& candidate) {
        return holds(globalRect(candidate, height), point);
    });
    if (screen == screens.end())
        return;
    const quint32 display = screen->number.value_or(0);
    if (shown_) {
        if (display == *shown_ && point.y() <= stripBottom(*screen, height)) {
            platform_.scheduler().cancel(recheck_);
            recheck_ = platform::TimerId::none;
            return;
        }
        leave();
        return;
    }
    const double top = globalRect(*screen, height).top();
    if (point.y() > top + 1)
        return;
    // Another display directly above: this is not the top of the desktop.
    const QPointF above(point.x(), top - 1);
    if (std::any_of(screens.begin(), screens.end(),
                    [&](const auto& other) { return holds(globalRect(other, height), above); }))
        return;
    platform::WindowServer::MenuBars* bars = platform_.windowServer().menuBars();
    if (!bars)
        return;
    const std::optional<QString> identifier = bars->displayIdentifier(display);
    const std::optional<QString> active =
        bars->activeMenuBarDisplayIdentifier(bars->mainConnectionID());
    if (identifier == active)
        return; // this display holds the active menu bar (or neither is known)
    if (MacMenuBar::systemHides())
        show(display);
}

bool MenuBarRevealTracker::menuOpenBelow(const platform::Display& screen) const
{
    const double height = primaryHeight();
    const QRectF area = globalRect(screen, height);
    const double bottom = stripBottom(screen, height);
    const qint64 own = QCoreApplication::applicationPid();
    for (const QVariantMap& window : platform_.windowServer().copyWindowInfo(true)) {
        const qint64 layer = window.value(QStringLiteral("kCGWindowLayer")).toLongLong();
        if (layer < statusWindowLevel || layer >= screenSaverWindowLevel)
            continue;
        if (window.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong() == own ||
            window.value(QStringLiteral("kCGWindowOwnerName")).toString() ==
                QLatin1String("Window Server"))
            continue;
        const std::optional<QRectF> bounds = platform::WindowServer::rectFromDictionary(
            window.value(QStringLiteral("kCGWindowBounds")));
        if (bounds && bounds->intersects(area) && bounds->bottom() > bottom)
            return true;
    }
    return false;
}

void MenuBarRevealTracker::show(quint32 display)
{
    platform::WindowServer::MenuBars* bars = platform_.windowServer().menuBars();
    if (!bars)
        return;
    bars->setMenuBarVisibilityOverride(bars->mainConnectionID(), display, true);
    shown_ = display;
    if (const std::optional<QString> identifier = bars->displayIdentifier(display))
        platform_.defaults().setValue(displayKeyText(), *identifier);
    else
        platform_.defaults().removeValue(displayKeyText());
}

void MenuBarRevealTracker::leave()
{
    const std::optional<platform::Display> screen =
        shown_ ? screenWithID(*shown_) : std::nullopt;
    if (!screen || !menuOpenBelow(*screen)) {
        hide();
        return;
    }
    // A menu hangs from the bar: it stays until the pointer is out of its strip and the menu
    // is gone.
    if (recheck_ != platform::TimerId::none)
        return;
    // The timer tests the screen as it was when the pointer left, even once it is gone.
    recheck_ = platform_.scheduler().every(recheckInterval, [this, shownOn = *screen] {
        const double height = primaryHeight();
        const QPointF point = platform_.pointer().location();
        const bool outside =
            !holds(globalRect(shownOn, height), point) || point.y() > stripBottom(shownOn, height);
        if (outside && !menuOpenBelow(shownOn))
            hide();
    });
}

void MenuBarRevealTracker::hide()
{
    platform_.scheduler().cancel(recheck_);
    recheck_ = platform::TimerId::none;
    if (!shown_)
        return;
    const quint32 display = *shown_;
    shown_.reset();
    if (platform::WindowServer::MenuBars* bars = platform_.windowServer().menuBars())
        bars->setMenuBarVisibilityOverride(bars->mainConnectionID(), display, false);
    platform_.defaults().removeValue(displayKeyText());
}

void MenuBarRevealTracker::giveBackLeftover()
{
    const QVariant stored = platform_.defaults().value(displayKeyText());
    if (stored.typeId() != QMetaType::QString)
        return;
    platform_.defaults().removeValue(displayKeyText());
    platform::WindowServer::MenuBars* bars = platform_.windowServer().menuBars();
    if (!bars)
        return;
    const std::optional<quint32> display = bars->displayForIdentifier(stored.toString());
    if (display && *display != 0)
        bars->setMenuBarVisibilityOverride(bars->mainConnectionID(), *display, false);
}
