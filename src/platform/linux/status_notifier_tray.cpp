/*
 * Answers whether a tray is there from two sources: a flag that follows the owner of a name on the
 * given bus, and an X11 query made only when that flag is false. The constructor subscribes to
 * owner changes before it reads the current owner, and ownerChanged() then keeps the flag and
 * emits presentChanged. Nothing here follows the X11 side, so a change there shows only when
 * present() runs.
 */
#include "platform/linux/status_notifier_tray.h"

#include "platform/linux/status_notifier_icons.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>

#include <xcb/xcb.h>

namespace platform {

namespace {

// Whether a program owns the system tray selection of the display's screen.
bool x11TrayOwned()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    bool owned = false;
    if (!xcb_connection_has_error(connection)) {
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
        // The 1 is only_if_exists: a name nobody has interned gives XCB_ATOM_NONE, which means no
        // owner. Screen 0 asks for _NET_SYSTEM_TRAY_S0.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()),
            nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    // xcb_connect returns an object even when it fails, and that one has to be released too.
    xcb_disconnect(connection);
    return owned;
}

} // namespace

StatusNotifierTray::StatusNotifierTray(QDBusConnection bus, QObject* parent)
    : StatusTray(parent), bus_(std::move(bus))
{
    if (!bus_.isConnected())
        return;
    const QString name = QString::fromLatin1(StatusNotifierIcons::watcherService);
    watcher_ = std::make_unique<QDBusServiceWatcher>(name, bus_,
                                                     QDBusServiceWatcher::WatchForOwnerChange);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { ownerChanged(owner); });
    if (QDBusConnectionInterface* interface = bus_.interface()) {
        const QDBusReply<bool> owned = interface->isServiceRegistered(name);
        // An error reply counts as no owner.
        owned_ = owned.isValid() && owned.value();
    }
}

StatusNotifierTray::~StatusNotifierTray() = default;

bool StatusNotifierTray::present() const
{
    return owned_ || x11TrayOwned();
}

void StatusNotifierTray::ownerChanged(const QString& owner)
{
    // The owner before went; a new one, even straight after, is a tray that comes.
    if (owned_) {
        // Cleared before present() runs, so the value emitted tells whether an X11 tray remains.
        owned_ = false;
        emit presentChanged(present());
    }
    if (!owner.isEmpty()) {
        owned_ = true;
        emit presentChanged(true);
    }
}

} // namespace platform
