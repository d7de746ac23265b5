// The X11 windows' properties: titles, classes, icons, states, types, layers and desktops.
#include "platform/linux/x11_windows_parts.h"

#include "platform/file_system.h"

namespace platform {

using namespace x11_windows_parts;

QString X11Windows::Impl::titleOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (xcb_ewmh_get_wm_name_reply(ewmh, xcb_ewmh_get_wm_name(ewmh, window), &name, nullptr)) {
        const QString title = QString::fromUtf8(name.strings, int(name.strings_len));
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        return title;
    }
    xcb_icccm_get_text_property_reply_t text;
    if (xcb_icccm_get_wm_name_reply(connection_, xcb_icccm_get_wm_name(connection_, window), &text,
                                    nullptr)) {
        const QString title = QString::fromLocal8Bit(text.name, int(text.name_len));
        xcb_icccm_get_text_property_reply_wipe(&text);
        return title;
    }
    return {};
}

QString X11Windows::Impl::classOf(xcb_window_t window) const
{
    return classesOf(window).second;
}

std::pair<QString, QString> X11Windows::Impl::classesOf(xcb_window_t window) const
{
    xcb_icccm_get_wm_class_reply_t reply;
    if (!xcb_icccm_get_wm_class_reply(connection_, xcb_icccm_get_wm_class(connection_, window),
                                      &reply, nullptr))
        return {};
    std::pair<QString, QString> names{QString::fromLocal8Bit(reply.instance_name),
                                      QString::fromLocal8Bit(reply.class_name)};
    xcb_icccm_get_wm_class_reply_wipe(&reply);
    return names;
}

std::optional<QStringList> X11Windows::Impl::commandOf(xcb_window_t window) const
{
    // A command of another machine starts nothing here.
    xcb_icccm_get_text_property_reply_t machine;
    if (xcb_icccm_get_wm_client_machine_reply(
            connection_, xcb_icccm_get_wm_client_machine(connection_, window), &machine, nullptr)) {
        const bool local = isThisMachine(QByteArray(machine.name, int(machine.name_len)));
        xcb_icccm_get_text_property_reply_wipe(&machine);
        if (!local)
            return std::nullopt;
    }
    // At most 64 KiB of words; a command is far shorter.
    constexpr quint32 maxWords = 1u << 14;
    const auto read = [this](xcb_window_t from) -> std::optional<QStringList> {
        auto reply = Reply::own(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, from, XCB_ATOM_WM_COMMAND, XCB_ATOM_STRING, 0,
                             maxWords),
            nullptr));
        if (!reply || reply->format != 8 || reply->type != XCB_ATOM_STRING ||
            reply->bytes_after != 0)
            return std::nullopt;
        const QStringList words = commandWords(
            QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       xcb_get_property_value_length(reply.get())));
        if (words.isEmpty() || words.first().isEmpty())
            return std::nullopt;
        return words;
    };
    if (std::optional<QStringList> own = read(window))
        return own;
    // A program under a session manager writes it once, on its client leader.
    const auto leaderAtom = Reply::own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, 16, "WM_CLIENT_LEADER"), nullptr));
    if (!leaderAtom || leaderAtom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto leader = Reply::own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, leaderAtom->atom, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!leader || leader->format != 32 || leader->type != XCB_ATOM_WINDOW ||
        xcb_get_property_value_length(leader.get()) != 4)
        return std::nullopt;
    const xcb_window_t leaderWindow =
        *static_cast<const xcb_window_t*>(xcb_get_property_value(leader.get()));
    if (leaderWindow == 0 || leaderWindow == window)
        return std::nullopt;
    return read(leaderWindow);
}

std::optional<QImage> X11Windows::Impl::iconOf(xcb_window_t window, int side) const
{
    // At most 4 MB of pictures are read; a program's icons are far smaller.
    constexpr quint32 maxWords = 1u << 20;
    auto reply = Reply::own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, ewmh_._NET_WM_ICON, XCB_ATOM_CARDINAL, 0,
                         maxWords),
        nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
        return std::nullopt;
    const auto* words = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const quint64 count = quint64(xcb_get_property_value_length(reply.get())) / 4;
    // Each picture: width, height, then width x height pixels of non-premultiplied ARGB.
    std::optional<std::pair<quint64, QSize>> best; // where its pixels start, and its size
    for (quint64 at = 0; at + 2 <= count;) {
        const quint64 width = words[at], height = words[at + 1];
        if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
            width * height > count - at - 2)
            break;
        const QSize size{int(width), int(height)};
        const auto fits = [side](QSize s) { return std::max(s.width(), s.height()) >= side; };
        const auto bigger = [](QSize a, QSize b) { return a.width() * a.height() > b.width() * b.height(); };
        if (!best || (fits(size) && (!fits(best->second) || bigger(best->second, size))) ||
            (!fits(size) && !fits(best->second) && bigger(size, best->second)))
            best = std::pair{at + 2, size};
        at += 2 + width * height;
    }
    if (!best)
        return std::nullopt;
    QImage image(best->second, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = words[best->first + quint64(y) * quint64(image.width()) + quint64(x)];
    }
    return image;
}

QList<xcb_atom_t> X11Windows::Impl::statesOf(xcb_window_t window) const
{
    QList<xcb_atom_t> states;
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_atoms_reply_t reply;
    if (xcb_ewmh_get_wm_state_reply(ewmh, xcb_ewmh_get_wm_state(ewmh, window), &reply, nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            states.append(reply.atoms[i]);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    return states;
}

QString X11Windows::Impl::subroleOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_atoms_reply_t reply;
    QList<xcb_atom_t> types;
    // Both asked at once: one wait for the two.
    const xcb_get_property_cookie_t typeCookie = xcb_ewmh_get_wm_window_type(ewmh, window);
    const xcb_get_property_cookie_t ownerCookie =
        xcb_icccm_get_wm_transient_for(connection_, window);
    if (xcb_ewmh_get_wm_window_type_reply(ewmh, typeCookie, &reply, nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            types.append(reply.atoms[i]);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    if (!types.isEmpty()) {
        xcb_discard_reply(connection_, ownerCookie.sequence);
        return subroleFrom(types, false);
    }
    xcb_window_t owner = 0;
    const bool transient =
        xcb_icccm_get_wm_transient_for_reply(connection_, ownerCookie, &owner, nullptr) &&
        owner != 0;
    return subroleFrom(types, transient);
}

QString X11Windows::Impl::subroleFrom(const QList<xcb_atom_t>& types, bool transient) const
{
    if (types.isEmpty())
        return transient ? QStringLiteral("AXDialog") : QStringLiteral("AXStandardWindow");
    const xcb_atom_t type = types.first();
    if (type == ewmh_._NET_WM_WINDOW_TYPE_NORMAL)
        return QStringLiteral("AXStandardWindow");
    if (type == ewmh_._NET_WM_WINDOW_TYPE_DIALOG)
        return QStringLiteral("AXDialog");
    if (type == ewmh_._NET_WM_WINDOW_TYPE_UTILITY || type == ewmh_._NET_WM_WINDOW_TYPE_TOOLBAR ||
        type == ewmh_._NET_WM_WINDOW_TYPE_MENU)
        return QStringLiteral("AXFloatingWindow");
    return QStringLiteral("AXUnknown");
}

std::optional<X11Windows::Impl::Facts> X11Windows::Impl::factsOf(xcb_window_t window) const
{
    // Takes what the server sent first, which drops kept facts that may be out of date.
    const QList<xcb_window_t> clients = stacking();
    if (!clients.contains(window))
        return std::nullopt;
    quint64 before = 0;
    {
        std::lock_guard guard(cacheMutex_);
        if (facts_) {
            const auto kept = facts_->constFind(window);
            if (kept != facts_->cend())
                return *kept;
        }
        before = eventsTaken_;
    }
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    struct Cookies {
        xcb_get_property_cookie_t desktop, type, owner, state, title, oldTitle;
    };
    // Every request goes out before the first reply is awaited. Each client is watched first,
    // so that a change after its reading is heard of (a new client may not be yet).
    const xcb_get_property_cookie_t currentCookie = xcb_ewmh_get_current_desktop(ewmh, screen_);
    QList<Cookies> cookies(clients.size());
    for (qsizetype i = 0; i < clients.size(); ++i) {
        const xcb_window_t client = clients[i];
        const_cast<Impl*>(this)->watch(client);
        cookies[i] = {xcb_ewmh_get_wm_desktop(ewmh, client),
                      xcb_ewmh_get_wm_window_type(ewmh, client),
                      xcb_icccm_get_wm_transient_for(connection_, client),
                      xcb_ewmh_get_wm_state(ewmh, client),
                      xcb_ewmh_get_wm_name(ewmh, client),
                      xcb_icccm_get_wm_name(connection_, client)};
    }
    uint32_t current = 0;
    xcb_ewmh_get_current_desktop_reply(ewmh, currentCookie, &current, nullptr);
    QHash<xcb_window_t, Facts> all;
    all.reserve(clients.size());
    for (qsizetype i = 0; i < clients.size(); ++i) {
        Cookies& c = cookies[i];
        Facts facts;
        facts.currentDesktop = current;
        uint32_t desktop = 0;
        if (xcb_ewmh_get_wm_desktop_reply(ewmh, c.desktop, &desktop, nullptr))
            facts.desktop = desktop;
        QList<xcb_atom_t> types;
        xcb_ewmh_get_atoms_reply_t atoms;
        if (xcb_ewmh_get_wm_window_type_reply(ewmh, c.type, &atoms, nullptr)) {
            for (uint32_t t = 0; t < atoms.atoms_len; ++t)
                types.append(atoms.atoms[t]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        xcb_window_t owner = 0;
        const bool transient =
            xcb_icccm_get_wm_transient_for_reply(connection_, c.owner, &owner, nullptr) &&
            owner != 0;
        facts.subrole = subroleFrom(types, transient);
        if (xcb_ewmh_get_wm_state_reply(ewmh, c.state, &atoms, nullptr)) {
            for (uint32_t s = 0; s < atoms.atoms_len; ++s)
                facts.states.append(atoms.atoms[s]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        xcb_ewmh_get_utf8_strings_reply_t name;
        xcb_icccm_get_text_property_reply_t text;
        if (xcb_ewmh_get_wm_name_reply(ewmh, c.title, &name, nullptr)) {
            facts.title = QString::fromUtf8(name.strings, int(name.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            xcb_discard_reply(connection_, c.oldTitle.sequence);
        } else if (xcb_icccm_get_wm_name_reply(connection_, c.oldTitle, &text, nullptr)) {
            facts.title = QString::fromLocal8Bit(text.name, int(text.name_len));
            xcb_icccm_get_text_property_reply_wipe(&text);
        }
        all.insert(clients[i], std::move(facts));
    }
    const Facts asked = all.value(window);
    // Kept only when nothing came from the server while they were read, whichever thread took
    // it.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (eventsTaken_ == before)
        facts_ = std::move(all);
    return asked;
}

QList<xcb_atom_t> X11Windows::Impl::typesOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_atoms_reply_t reply;
    QList<xcb_atom_t> types;
    if (xcb_ewmh_get_wm_window_type_reply(ewmh, xcb_ewmh_get_wm_window_type(ewmh, window), &reply,
                                          nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            types.append(reply.atoms[i]);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    return types;
}

qint64 X11Windows::Impl::layerFrom(const QList<xcb_atom_t>& types,
                                   const QList<xcb_atom_t>& states) const
{
    // The first type this backend knows decides, as the manager's does.
    for (const xcb_atom_t type : types) {
        if (type == ewmh_._NET_WM_WINDOW_TYPE_DESKTOP)
            return desktopLayer;
        if (type == ewmh_._NET_WM_WINDOW_TYPE_DOCK)
            return dockLayer;
        if (type == ewmh_._NET_WM_WINDOW_TYPE_NOTIFICATION)
            return statusLayer;
        if (type == ewmh_._NET_WM_WINDOW_TYPE_NORMAL || type == ewmh_._NET_WM_WINDOW_TYPE_DIALOG ||
            type == ewmh_._NET_WM_WINDOW_TYPE_UTILITY ||
            type == ewmh_._NET_WM_WINDOW_TYPE_TOOLBAR || type == ewmh_._NET_WM_WINDOW_TYPE_MENU ||
            type == ewmh_._NET_WM_WINDOW_TYPE_SPLASH)
            break;
    }
    // A full-screen window is an ordinary one, at the normal level, whatever else its state
    // says: fluxbox marks every window it puts in full screen as kept above.
    if (states.contains(ewmh_._NET_WM_STATE_FULLSCREEN))
        return 0;
    if (states.contains(ewmh_._NET_WM_STATE_ABOVE))
        return floatingLayer;
    if (states.contains(ewmh_._NET_WM_STATE_BELOW))
        return backstopLayer;
    if (states.contains(ewmh_._NET_WM_STATE_MODAL))
        return modalPanelLayer;
    return 0;
}

std::optional<quint32> X11Windows::Impl::desktopOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    uint32_t desktop = 0;
    if (!xcb_ewmh_get_wm_desktop_reply(ewmh, xcb_ewmh_get_wm_desktop(ewmh, window), &desktop,
                                       nullptr))
        return std::nullopt;
    return desktop;
}

quint32 X11Windows::Impl::currentDesktop() const
{
    return keptValue(currentDesktop_, [this] {
        auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
        uint32_t desktop = 0;
        xcb_ewmh_get_current_desktop_reply(ewmh, xcb_ewmh_get_current_desktop(ewmh, screen_),
                                           &desktop, nullptr);
        return quint32(desktop);
    });
}

quint32 X11Windows::Impl::desktopCount() const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    uint32_t count = 1;
    if (!xcb_ewmh_get_number_of_desktops_reply(ewmh, xcb_ewmh_get_number_of_desktops(ewmh, screen_),
                                               &count, nullptr))
        return 1;
    return std::max<uint32_t>(count, 1);
}

xcb_window_t X11Windows::Impl::active() const
{
    if (!ewmhReady_)
        return 0;
    // The manager's changes of it come as events: it is read again only after one.
    return keptValue(active_, [this] {
        auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
        xcb_window_t window = 0;
        if (!xcb_ewmh_get_active_window_reply(ewmh, xcb_ewmh_get_active_window(ewmh, screen_),
                                              &window, nullptr))
            return xcb_window_t(0);
        return window;
    });
}

std::optional<QImage> X11Windows::windowIcon(qint64 pid, int side) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    for (const xcb_window_t window : impl_->windowsOf(pid)) {
        if (std::optional<QImage> icon = impl_->iconOf(window, side))
            return icon;
    }
    return std::nullopt;
}

} // namespace platform
