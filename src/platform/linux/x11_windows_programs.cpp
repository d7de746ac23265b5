// The X11 windows' programs: the front program, activating, hiding and closing a program's
// windows, and the programs that ask for attention.
#include "platform/linux/x11_windows_parts.h"

namespace platform {

using namespace x11_windows_parts;

// The number can be negative: a client that names no process of this machine goes by a negated
// window number, so the result is not necessarily a process id. The same holds for each pid taken
// or returned below.
std::optional<qint64> X11Windows::activePid() const
{
    // Declared first, so destroyed last: its destructor runs once the replies of this call are
    // read, and so also covers the events those replies pulled into the connection's queue.
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    return impl_->pidOf(impl_->active());
}

std::optional<QString> X11Windows::applicationClass(qint64 pid) const
{
    const std::optional<WindowClass> names = windowClass(pid);
    return names ? std::optional<QString>(names->className) : std::nullopt;
}

std::optional<X11Windows::WindowClass> X11Windows::windowClass(qint64 pid) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    // The list runs front to back, so the program's front window speaks for all of them.
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    if (windows.isEmpty())
        return std::nullopt;
    const auto [instance, className] = impl_->classesOf(windows.first());
    return WindowClass{instance, className};
}

std::optional<QStringList> X11Windows::windowCommand(qint64 pid) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    // Not each window need carry a command, so the search goes on from the front window backwards
    // until one gives it.
    for (const xcb_window_t window : impl_->windowsOf(pid)) {
        if (std::optional<QStringList> command = impl_->commandOf(window))
            return command;
    }
    return std::nullopt;
}

bool X11Windows::stepDesktop(int step)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    // Signed 64-bit arithmetic turns a step of -1 from desktop 0 into -1, which the range check
    // refuses. Nothing wraps around: with 4 desktops, a step of 1 from desktop 3 gives 4 and
    // returns false.
    const qint64 target = qint64(impl_->currentDesktop()) + step;
    if (step == 0 || target < 0 || target >= qint64(impl_->desktopCount()))
        return false;
    impl_->switchDesktop(quint32(target));
    return true;
}

bool X11Windows::activate(qint64 pid)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    if (windows.isEmpty())
        return false;
    // The front window stands only if none lies on the current desktop. With A on desktop 1 in
    // front of B on desktop 0, and desktop 0 current, B is taken.
    xcb_window_t target = windows.first();
    for (const xcb_window_t window : windows) {
        if (impl_->onCurrentDesktop(window)) {
            target = window;
            break;
        }
    }
    impl_->activateWindow(target);
    return true;
}

bool X11Windows::setHidden(qint64 pid, bool hidden)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    if (windows.isEmpty())
        return false;
    // Back to front: for windows A, B, C from the front, C is activated first and A last, so
    // showing them again keeps their order and leaves A on top.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (hidden)
            impl_->minimize(*it);
        else
            impl_->activateWindow(*it);
    }
    return true;
}

bool X11Windows::closeWindows(qint64 pid)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    for (const xcb_window_t window : windows)
        impl_->close(window);
    // True says that the program had windows to ask, not that they have closed.
    return !windows.isEmpty();
}

bool X11Windows::isHidden(qint64 pid) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    // The states come from the facts the switcher reads of every client, kept while nothing
    // changes.
    const xcb_atom_t hiddenState = impl_->ewmh_._NET_WM_STATE_HIDDEN;
    // all_of holds for an empty list, so without the first test a program with no windows would
    // count as hidden. One window that is not hidden makes the answer false.
    return !windows.isEmpty() &&
           std::all_of(windows.begin(), windows.end(), [&](xcb_window_t window) {
               const std::optional<Impl::Facts> facts = impl_->factsOf(window);
               // A window that has left the client list since windowsOf has no facts, so its
               // states are read directly.
               return facts ? facts->states.contains(hiddenState)
                            : impl_->hasState(window, hiddenState);
           });
}

QList<qint64> X11Windows::pids() const
{
    const Impl::Pump pump{*impl_};
    // In the order their first windows came: raising a window reorders nothing.
    QList<std::pair<quint64, qint64>> firsts;
    for (const xcb_window_t window : impl_->stacking()) {
        const std::optional<qint64> pid = impl_->pidOf(window);
        if (!pid)
            continue;
        const quint64 seen = impl_->seenOrder(window);
        // Each program keeps the smallest order among its windows. If stacking meets order 5 of
        // program 10, then 2 of program 20, then 1 of program 10, the entry for 10 drops from 5 to
        // 1 and the result is 10, 20.
        const auto known = std::find_if(firsts.begin(), firsts.end(),
                                        [&](const auto& first) { return first.second == *pid; });
        if (known == firsts.end())
            firsts.append({seen, *pid});
        else
            known->first = std::min(known->first, seen);
    }
    // Windows not seen in the client list share the largest number; a stable sort leaves such ties
    // in the order met.
    std::stable_sort(firsts.begin(), firsts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<qint64> list;
    list.reserve(firsts.size());
    for (const auto& first : std::as_const(firsts))
        list.append(first.second);
    return list;
}

QList<qint64> X11Windows::pidsAskingForAttention() const
{
    const Impl::Pump pump{*impl_};
    QList<qint64> list;
    for (const xcb_window_t window : impl_->stacking()) {
        // The states of every client come in one batch, kept until the server sends anything.
        const std::optional<Impl::Facts> facts = impl_->factsOf(window);
        const xcb_atom_t asking = impl_->ewmh_._NET_WM_STATE_DEMANDS_ATTENTION;
        if (facts ? !facts->states.contains(asking) : !impl_->hasState(window, asking))
            continue;
        // A program with several asking windows is listed once, at the place of its lowest one, as
        // stacking runs bottom to top.
        if (const std::optional<qint64> pid = impl_->pidOf(window); pid && !list.contains(*pid))
            list.append(*pid);
    }
    return list;
}

bool X11Windows::activateAllWindows(qint64 pid)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    QList<xcb_window_t> shown;
    for (const xcb_window_t window : windows) {
        // Minimized windows and those of other desktops are left as they are.
        if (impl_->onCurrentDesktop(window) &&
            !impl_->hasState(window, impl_->ewmh_._NET_WM_STATE_HIDDEN))
            shown.append(window);
    }
    // With nothing shown, a single window is activated instead, which may be a minimized one; the
    // result is false if the program has no windows.
    if (shown.isEmpty())
        return activate(pid);
    // Back to front, so that the front one ends on top and focused.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        impl_->activateWindow(*it);
    return true;
}

} // namespace platform
