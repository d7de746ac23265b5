// The X11 windows' client list: the stacking order, the window server's listings, and each
// window's program.
#include "platform/linux/x11_windows_parts.h"

namespace platform {

using namespace x11_windows_parts;

QList<xcb_window_t> X11Windows::Impl::stacking() const
{
    QList<xcb_window_t> list;
    if (!ewmhReady_)
        return list;
    const_cast<Impl*>(this)->takeEvents();
    quint64 before = 0;
    {
        std::lock_guard guard(cacheMutex_);
        if (clients_)
            return *clients_;
        before = eventsTaken_;
    }
    // The manager's list, and the server's own stacking of the root's children asked with it:
    // some managers raise a window without moving it in their list.
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    const auto listCookie = xcb_ewmh_get_client_list_stacking(ewmh, screen_);
    const auto treeCookie = xcb_query_tree(connection_, root_);
    xcb_ewmh_get_windows_reply_t reply;
    if (xcb_ewmh_get_client_list_stacking_reply(ewmh, listCookie, &reply, nullptr)) {
        for (uint32_t i = 0; i < reply.windows_len; ++i)
            list.append(reply.windows[i]);
        xcb_ewmh_get_windows_reply_wipe(&reply);
    } else {
        xcb_discard_reply(connection_, treeCookie.sequence);
        return list; // not kept: asked again next time
    }
    list = inServerOrder(list, treeCookie);
    // Kept only when nothing came from the server while it was read: the root's list and its
    // children's stacking are watched from the start, so what came before, which forgot the
    // list, need not have been gone through on the main thread yet.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (eventsTaken_ == before)
        clients_ = list;
    // A window that is no longer a client forgets its program (its number may come again).
    for (auto known = pids_.begin(); known != pids_.end();)
        known = list.contains(known.key()) ? std::next(known) : pids_.erase(known);
    for (auto known = unownedClasses_.begin(); known != unownedClasses_.end();)
        known = pids_.contains(known.key()) ? std::next(known) : unownedClasses_.erase(known);
    for (auto known = seen_.begin(); known != seen_.end();)
        known = list.contains(known.key()) ? std::next(known) : seen_.erase(known);
    for (const xcb_window_t window : std::as_const(list)) {
        if (!seen_.contains(window))
            seen_.insert(window, ++seenCount_);
    }
    return list;
}

QList<xcb_window_t> X11Windows::Impl::inServerOrder(const QList<xcb_window_t>& clients,
                                                   xcb_query_tree_cookie_t rootTree) const
{
    QHash<xcb_window_t, qsizetype> height; // each of the root's children, bottom to top
    if (const auto tree = Reply::own(xcb_query_tree_reply(connection_, rootTree, nullptr))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i)
            height.insert(children[i], i);
    }
    if (height.isEmpty())
        return clients;
    // Each client's frame is the root's child it is, or lies in: walked up a level at a time,
    // every client's request of a level sent before the first reply is awaited.
    QList<xcb_window_t> at = clients;
    QList<std::optional<qsizetype>> frameHeight(clients.size());
    QList<qsizetype> climbing;
    quint64 dropped = 0;
    {
        std::lock_guard guard(cacheMutex_);
        dropped = framesDropped_;
        for (qsizetype i = 0; i < clients.size(); ++i) {
            const xcb_window_t frame = frames_.value(clients[i], clients[i]);
            if (const auto found = height.constFind(frame); found != height.cend()) {
                at[i] = frame;
                frameHeight[i] = *found;
            } else {
                climbing.append(i);
            }
        }
    }
    constexpr int deepest = 8; // no manager nests a client deeper than this
    for (int level = 0; level < deepest && !climbing.isEmpty(); ++level) {
        QList<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(climbing.size());
        for (const qsizetype i : std::as_const(climbing))
            cookies.append(xcb_query_tree(connection_, at[i]));
        QList<qsizetype> still;
        for (qsizetype k = 0; k < climbing.size(); ++k) {
            const qsizetype i = climbing[k];
            const auto tree = Reply::own(xcb_query_tree_reply(connection_, cookies[k], nullptr));
            if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == root_)
                continue; // gone, or a child of the root not in its list: no frame found
            at[i] = tree->parent;
            if (const auto found = height.constFind(at[i]); found != height.cend())
                frameHeight[i] = *found;
            else
                still.append(i);
        }
        climbing = std::move(still);
    }
    // Kept only when no window was reparented or destroyed while they were found.
    const_cast<Impl*>(this)->takeEvents();
    if (std::lock_guard guard(cacheMutex_); framesDropped_ == dropped) {
        QHash<xcb_window_t, xcb_window_t> frames;
        for (qsizetype i = 0; i < clients.size(); ++i)
            if (frameHeight[i])
                frames.insert(clients[i], at[i]);
        frames_ = std::move(frames);
    }
    // The clients whose frames were found take the places such clients hold in the manager's
    // list, in their frames' order (the manager's among clients of one frame); the others keep
    // theirs.
    QList<qsizetype> placed;
    for (qsizetype i = 0; i < clients.size(); ++i)
        if (frameHeight[i])
            placed.append(i);
    QList<qsizetype> byFrame = placed;
    std::stable_sort(byFrame.begin(), byFrame.end(),
                     [&](qsizetype a, qsizetype b) { return *frameHeight[a] < *frameHeight[b]; });
    QList<xcb_window_t> ordered = clients;
    for (qsizetype k = 0; k < placed.size(); ++k)
        ordered[placed[k]] = clients[byFrame[k]];
    return ordered;
}

QList<X11Windows::Impl::Listing>
X11Windows::Impl::listings(const QList<xcb_window_t>& windows) const
{
    const_cast<Impl*>(this)->takeEvents();
    QList<Listing> listed(windows.size());
    QList<xcb_window_t> unknown;
    QList<qsizetype> places;
    quint64 before = 0;
    {
        std::lock_guard guard(cacheMutex_);
        before = eventsTaken_;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const auto kept = listed_.constFind(windows[i]);
            if (kept != listed_.cend()) {
                listed[i] = *kept;
            } else {
                unknown.append(windows[i]);
                places.append(i);
            }
        }
    }
    if (unknown.isEmpty())
        return listed;
    const QList<Listing> read = readListings(unknown);
    // Kept only when nothing came from the server while they were read: each window was
    // watched before its requests, so that a change after its reading is heard of even when
    // the main thread has not yet gone through the client list's last change.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    const bool keep = eventsTaken_ == before && clients_;
    for (qsizetype k = 0; k < read.size(); ++k) {
        listed[places[k]] = read[k];
        if (keep && clients_->contains(read[k].window))
            listed_.insert(read[k].window, read[k]);
    }
    return listed;
}

QList<X11Windows::Impl::Listing>
X11Windows::Impl::readListings(const QList<xcb_window_t>& windows) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    struct Cookies {
        xcb_get_property_cookie_t pid, machine, className, title, oldTitle, state, type, desktop,
            extents;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t place;
        bool pidKnown = false;
    };
    QList<Listing> listed(windows.size());
    QList<Cookies> cookies(windows.size());
    {
        std::lock_guard guard(cacheMutex_);
        for (qsizetype i = 0; i < windows.size(); ++i) {
            listed[i].window = windows[i];
            const auto known = pids_.constFind(windows[i]);
            if (known != pids_.cend()) {
                listed[i].pid = *known;
                cookies[i].pidKnown = true;
            }
        }
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const xcb_window_t window = windows[i];
        Cookies& c = cookies[i];
        const_cast<Impl*>(this)->watch(window);
        if (!c.pidKnown) {
            c.pid = xcb_ewmh_get_wm_pid(ewmh, window);
            c.machine = xcb_icccm_get_wm_client_machine(connection_, window);
        }
        c.className = xcb_icccm_get_wm_class(connection_, window);
        c.title = xcb_ewmh_get_wm_name(ewmh, window);
        c.oldTitle = xcb_icccm_get_wm_name(connection_, window);
        c.state = xcb_ewmh_get_wm_state(ewmh, window);
        c.type = xcb_ewmh_get_wm_window_type(ewmh, window);
        c.desktop = xcb_ewmh_get_wm_desktop(ewmh, window);
        c.extents = xcb_ewmh_get_frame_extents(ewmh, window);
        c.geometry = xcb_get_geometry(connection_, window);
        c.place = xcb_translate_coordinates(connection_, window, root_, 0, 0);
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        Listing& listing = listed[i];
        Cookies& c = cookies[i];
        if (!c.pidKnown)
            listing.pid = programOf(listing.window, c.pid, c.machine);
        xcb_icccm_get_wm_class_reply_t classes;
        if (xcb_icccm_get_wm_class_reply(connection_, c.className, &classes, nullptr)) {
            listing.className = QString::fromLocal8Bit(classes.class_name);
            xcb_icccm_get_wm_class_reply_wipe(&classes);
        }
        xcb_ewmh_get_utf8_strings_reply_t name;
        xcb_icccm_get_text_property_reply_t text;
        if (xcb_ewmh_get_wm_name_reply(ewmh, c.title, &name, nullptr)) {
            listing.title = QString::fromUtf8(name.strings, int(name.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            xcb_discard_reply(connection_, c.oldTitle.sequence);
        } else if (xcb_icccm_get_wm_name_reply(connection_, c.oldTitle, &text, nullptr)) {
            listing.title = QString::fromLocal8Bit(text.name, int(text.name_len));
            xcb_icccm_get_text_property_reply_wipe(&text);
        }
        QList<xcb_atom_t> states;
        QList<xcb_atom_t> types;
        xcb_ewmh_get_atoms_reply_t atoms;
        if (xcb_ewmh_get_wm_state_reply(ewmh, c.state, &atoms, nullptr)) {
            for (uint32_t s = 0; s < atoms.atoms_len; ++s)
                states.append(atoms.atoms[s]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        if (xcb_ewmh_get_wm_window_type_reply(ewmh, c.type, &atoms, nullptr)) {
            for (uint32_t t = 0; t < atoms.atoms_len; ++t)
                types.append(atoms.atoms[t]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        listing.hidden = states.contains(ewmh_._NET_WM_STATE_HIDDEN);
        listing.layer = layerFrom(types, states);
        uint32_t desktop = 0;
        if (xcb_ewmh_get_wm_desktop_reply(ewmh, c.desktop, &desktop, nullptr))
            listing.desktop = desktop;
        xcb_ewmh_get_extents_reply_t extents{};
        const bool hasExtents =
            xcb_ewmh_get_frame_extents_reply(ewmh, c.extents, &extents, nullptr);
        auto geometry = Reply::own(xcb_get_geometry_reply(connection_, c.geometry, nullptr));
        auto place = Reply::own(xcb_translate_coordinates_reply(connection_, c.place, nullptr));
        if (geometry && place) {
            const Extents e = hasExtents ? Extents{int(extents.left), int(extents.right),
                                                   int(extents.top), int(extents.bottom)}
                                         : Extents{};
            listing.frame =
                QRectF(place->dst_x - e.left, place->dst_y - e.top,
                       geometry->width + e.left + e.right, geometry->height + e.top + e.bottom);
        }
    }
    return listed;
}

std::optional<qint64> X11Windows::Impl::pidOf(xcb_window_t window) const
{
    if (window == 0)
        return std::nullopt;
    bool client = false;
    quint64 forgotten = 0;
    {
        std::lock_guard guard(cacheMutex_);
        const auto known = pids_.constFind(window);
        if (known != pids_.cend())
            return *known;
        client = clients_ && clients_->contains(window);
        forgotten = pidsForgotten_;
    }
    // A client is watched before its properties are read: a program may name its process only
    // once its window is listed and shown (the X toolkit's do), and a change after the reading
    // must be heard of to be read again.
    if (client)
        const_cast<Impl*>(this)->watch(window);
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    const auto pidCookie = xcb_ewmh_get_wm_pid(ewmh, window);
    const auto machineCookie = xcb_icccm_get_wm_client_machine(connection_, window);
    const qint64 pid = programOf(window, pidCookie, machineCookie);
    // Only a client's is kept: it is forgotten when the client goes, or is destroyed (its
    // number may come again), which its structure events tell, or names another process. What
    // was forgotten while this read is not kept: the change that made it forget may have come
    // after the reading, and it was heard of before this could keep it.
    std::lock_guard guard(cacheMutex_);
    if (client && pidsForgotten_ == forgotten && clients_ && clients_->contains(window))
        pids_.insert(window, pid);
    return pid;
}

qint64 X11Windows::Impl::programOf(xcb_window_t window, xcb_get_property_cookie_t pidCookie,
                                   xcb_get_property_cookie_t machineCookie) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    uint32_t pid = 0;
    const bool hasPid = xcb_ewmh_get_wm_pid_reply(ewmh, pidCookie, &pid, nullptr) && pid != 0;
    bool local = true;
    xcb_icccm_get_text_property_reply_t machine;
    if (xcb_icccm_get_wm_client_machine_reply(connection_, machineCookie, &machine, nullptr)) {
        local = isThisMachine(QByteArray(machine.name, int(machine.name_len)));
        xcb_icccm_get_text_property_reply_wipe(&machine);
    }
    // A process id of another machine names nothing here.
    return hasPid && local ? qint64(pid) : unownedProgramOf(window);
}

qint64 X11Windows::Impl::unownedProgramOf(xcb_window_t window) const
{
    const auto [instance, className] = classesOf(window);
    const QString key = instance.isEmpty() && className.isEmpty()
                            ? QString()
                            : instance + QLatin1Char('\n') + className;
    std::lock_guard guard(cacheMutex_);
    if (!key.isEmpty()) {
        for (auto it = unownedClasses_.cbegin(); it != unownedClasses_.cend(); ++it) {
            if (it.key() == window || it.value() != key)
                continue;
            if (const auto known = pids_.constFind(it.key()); known != pids_.cend())
                return *known;
        }
        if (clients_ && clients_->contains(window))
            unownedClasses_.insert(window, key);
    }
    return X11Windows::unownedProgram(window);
}

quint64 X11Windows::Impl::seenOrder(xcb_window_t window) const
{
    std::lock_guard guard(cacheMutex_);
    return seen_.value(window, std::numeric_limits<quint64>::max());
}

QList<xcb_window_t> X11Windows::Impl::windowsOf(qint64 pid) const
{
    QList<xcb_window_t> windows;
    const QList<xcb_window_t> order = stacking();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (pidOf(*it) == pid)
            windows.append(*it);
    }
    return windows;
}

} // namespace platform
