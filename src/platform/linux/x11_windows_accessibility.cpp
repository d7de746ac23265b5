// The X11 windows' accessibility elements: attributes read and set, actions performed,
// elements at a point, observers and remote tokens.
#include "platform/linux/x11_windows_parts.h"

#include <chrono>
#include <thread>

namespace platform {

using namespace x11_windows_parts;

namespace {

// The longest a frame waits for the manager to end a window's maximised state: a few
// milliseconds as a rule, longer on a loaded desktop.
constexpr std::chrono::milliseconds maximiseEndWait{1000};

AXValueResult found(QVariant value)
{
    return {AXError::success, std::move(value)};
}
AXValueResult missing(AXError error = AXError::noValue)
{
    return {error, {}};
}

} // namespace

AXValueResult X11Windows::copyAttributeValue(const AXElement& element, const QString& attribute)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return missing(AXError::apiDisabled);
    if (element.isApplication()) {
        const QList<xcb_window_t> windows = x.windowsOf(element.pid);
        if (windows.isEmpty())
            return missing(AXError::invalidElement);
        const auto elementOf = [&](xcb_window_t window) {
            return QVariant::fromValue(AXElement{element.pid, windowHandle(window), 0});
        };
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXApplication"));
        if (attribute == QLatin1String("AXTitle"))
            return found(x.classOf(windows.first()));
        if (attribute == QLatin1String("AXWindows")) {
            // As on the Mac, the current desktop's: the others' come through remote tokens.
            QList<AXElement> list;
            for (const xcb_window_t window : windows) {
                const std::optional<Impl::Facts> facts = x.factsOf(window);
                if (facts ? facts->onCurrentDesktop() : x.onCurrentDesktop(window))
                    list.append({element.pid, windowHandle(window), 0});
            }
            return found(QVariant::fromValue(list));
        }
        if (attribute == QLatin1String("AXFocusedWindow") ||
            attribute == QLatin1String("AXMainWindow")) {
            const xcb_window_t active = x.active();
            return windows.contains(active) ? found(elementOf(active)) : missing();
        }
        if (attribute == QLatin1String("AXFrontmost"))
            return found(windows.contains(x.active()));
        if (attribute == QLatin1String("AXHidden"))
            return found(isHidden(element.pid));
        return missing(AXError::attributeUnsupported);
    }
    if (element.handle & closeButtonKind) {
        const auto window = xcb_window_t(element.handle & 0xFFFFFFFFu);
        if (!x.isClient(window))
            return missing(AXError::invalidElement);
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXButton"));
        if (attribute == QLatin1String("AXSubrole"))
            return found(QStringLiteral("AXCloseButton"));
        if (attribute == QLatin1String("AXWindow") || attribute == QLatin1String("AXParent"))
            return found(QVariant::fromValue(AXElement{element.pid, windowHandle(window), 0}));
        return missing(AXError::attributeUnsupported);
    }
    const auto window = xcb_window_t(element.handle);
    if (!x.isClient(window) || x.pidOf(window) != element.pid)
        return missing(AXError::invalidElement);
    if (attribute == QLatin1String("AXRole"))
        return found(QStringLiteral("AXWindow"));
    // The switcher asks these of every window: read in one batch for all of them.
    if (attribute == QLatin1String("AXSubrole")) {
        const std::optional<Impl::Facts> facts = x.factsOf(window);
        return found(facts ? facts->subrole : x.subroleOf(window));
    }
    if (attribute == QLatin1String("AXTitle")) {
        const std::optional<Impl::Facts> facts = x.factsOf(window);
        return found(facts ? facts->title : x.titleOf(window));
    }
    if (attribute == QLatin1String("AXPosition") || attribute == QLatin1String("AXSize")) {
        const std::optional<QRectF> frame = x.frameOf(window);
        if (!frame)
            return missing(AXError::cannotComplete);
        return attribute == QLatin1String("AXPosition") ? found(frame->topLeft())
                                                        : found(frame->size());
    }
    if (attribute == QLatin1String("AXMinimized")) {
        const std::optional<Impl::Facts> facts = x.factsOf(window);
        return found(facts ? facts->states.contains(x.ewmh_._NET_WM_STATE_HIDDEN)
                           : x.hasState(window, x.ewmh_._NET_WM_STATE_HIDDEN));
    }
    if (attribute == QLatin1String("AXFullScreen"))
        return found(x.hasState(window, x.ewmh_._NET_WM_STATE_FULLSCREEN));
    if (attribute == QLatin1String("AXZoomed")) {
        const QList<xcb_atom_t> states = x.statesOf(window);
        return found(states.contains(x.ewmh_._NET_WM_STATE_MAXIMIZED_HORZ) &&
                     states.contains(x.ewmh_._NET_WM_STATE_MAXIMIZED_VERT));
    }
    if (attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused"))
        return found(x.active() == window);
    if (attribute == QLatin1String("AXParent"))
        return found(QVariant::fromValue(AXElement{element.pid, 0, 0}));
    if (attribute == QLatin1String("AXCloseButton"))
        return found(QVariant::fromValue(AXElement{element.pid, closeButtonKind | window, 0}));
    return missing(AXError::attributeUnsupported);
}

QList<AXValueResult> X11Windows::copyMultipleAttributeValues(const AXElement& element,
                                                             const QList<QString>& attributes,
                                                             quint32* windowNumber)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    const auto window = xcb_window_t(element.handle);
    if (!x.available() || element.isApplication() || (element.handle >> 32) != 0)
        return Accessibility::copyMultipleAttributeValues(element, attributes, windowNumber);
    // A window's number is its id, as getWindow gives it.
    if (windowNumber)
        *windowNumber = window;
    QList<AXValueResult> values;
    values.reserve(attributes.size());
    if (!x.isClient(window) || x.pidOf(window) != element.pid) {
        for (qsizetype i = 0; i < attributes.size(); ++i)
            values.append(missing(AXError::invalidElement));
        return values;
    }
    const auto asked = [&attributes](const char* name) {
        return attributes.contains(QLatin1String(name));
    };
    // The frame's requests go out first; the facts of every client (kept, or read in one
    // batch) come while the server answers them.
    const bool wantsFrame = asked("AXPosition") || asked("AXSize");
    std::optional<Impl::FrameRequest> frameRequest;
    if (wantsFrame)
        frameRequest = x.askFrame(window);
    std::optional<Impl::Facts> facts;
    if (asked("AXSubrole") || asked("AXTitle") || asked("AXMinimized"))
        facts = x.factsOf(window);
    std::optional<QRectF> frame;
    if (frameRequest)
        frame = x.frameFrom(*frameRequest);
    for (const QString& attribute : attributes) {
        if (facts && attribute == QLatin1String("AXSubrole"))
            values.append(found(facts->subrole));
        else if (facts && attribute == QLatin1String("AXTitle"))
            values.append(found(facts->title));
        else if (facts && attribute == QLatin1String("AXMinimized"))
            values.append(found(facts->states.contains(x.ewmh_._NET_WM_STATE_HIDDEN)));
        else if (attribute == QLatin1String("AXPosition") || attribute == QLatin1String("AXSize"))
            values.append(!frame ? missing(AXError::cannotComplete)
                          : attribute == QLatin1String("AXPosition") ? found(frame->topLeft())
                                                                      : found(frame->size()));
        else
            values.append(copyAttributeValue(element, attribute));
    }
    return values;
}

AXError X11Windows::setAttributeValue(const AXElement& element, const QString& attribute,
                                      const QVariant& value)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    if (element.isApplication()) {
        if (attribute == QLatin1String("AXFrontmost") && value.toBool())
            return activate(element.pid) ? AXError::success : AXError::invalidElement;
        if (attribute == QLatin1String("AXHidden"))
            return setHidden(element.pid, value.toBool()) ? AXError::success
                                                          : AXError::invalidElement;
        return AXError::attributeUnsupported;
    }
    const auto window = xcb_window_t(element.handle);
    if ((element.handle >> 32) != 0 || !x.isClient(window) || x.pidOf(window) != element.pid)
        return AXError::invalidElement;
    // Its changes are reported from now on, even before the client list's change is read.
    x.watch(window);
    if (attribute == QLatin1String("AXPosition")) {
        if (value.typeId() != QMetaType::QPointF)
            return AXError::illegalArgument;
        x.moveFrame(window, value.toPointF());
        return AXError::success;
    }
    if (attribute == QLatin1String("AXSize")) {
        if (value.typeId() != QMetaType::QSizeF)
            return AXError::illegalArgument;
        x.resizeFrame(window, value.toSizeF());
        return AXError::success;
    }
    if (attribute == QLatin1String("AXMinimized")) {
        if (value.toBool())
            x.minimize(window);
        else
            x.activateWindow(window);
        return AXError::success;
    }
    if (attribute == QLatin1String("AXFullScreen")) {
        x.setFullScreen(window, value.toBool());
        return AXError::success;
    }
    if (attribute == QLatin1String("AXZoomed")) {
        x.setMaximized(window, value.toBool());
        return AXError::success;
    }
    if ((attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused")) &&
        value.toBool()) {
        x.raiseWindow(window);
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

std::optional<AXError> X11Windows::setFrame(const AXElement& element, const QRectF& frame)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    const auto window = xcb_window_t(element.handle);
    if (element.isApplication() || (element.handle >> 32) != 0 || !x.isClient(window) ||
        x.pidOf(window) != element.pid)
        return AXError::invalidElement;
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()))
        return AXError::illegalArgument;
    x.watch(window);
    // A frame of its own ends a maximised state, which the manager would otherwise keep over it.
    const auto maximised = [&x, window] {
        const QList<xcb_atom_t> states = x.statesOf(window);
        return states.contains(x.ewmh_._NET_WM_STATE_MAXIMIZED_VERT) ||
               states.contains(x.ewmh_._NET_WM_STATE_MAXIMIZED_HORZ);
    };
    if (maximised()) {
        QMargins maximisedExtents = x.extentsOf(window).margins();
        std::optional<QRectF> maximisedFrame = x.frameOf(window);
        x.setMaximized(window, false);
        const auto deadline = std::chrono::steady_clock::now() + maximiseEndWait;
        // The client size is worked out with the borders the manager gives the window back as
        // the state ends: wait a short while at most for it to have ended. A manager that
        // answers a request sent after the end has carried it out, and a maximise still under
        // way before it, whose borders could otherwise be taken for the end's (openbox sets
        // the state first, then the size, then the borders).
        if (!x.managerCaughtUp(deadline)) {
            // One that does not answer is watched: the state may go before the rest (openbox):
            // the borders must have changed, or the frame where the manager keeps the borders
            // of a maximised window (icewm, which puts them off the screen); one that took the
            // side borders away gives them back (openbox, fluxbox), and may move the window
            // before it does. A maximise may still be under way as its state shows: the
            // borders and the frame of the state are the last ones read while it holds, each
            // read before the state.
            const auto ended = [&] {
                const QMargins extents = x.extentsOf(window).margins();
                const std::optional<QRectF> now = x.frameOf(window);
                if (maximised()) {
                    maximisedExtents = extents;
                    maximisedFrame = now;
                    return false;
                }
                if (extents != maximisedExtents)
                    return true;
                const bool bordersTaken =
                    maximisedExtents.left() == 0 && maximisedExtents.right() == 0;
                return !bordersTaken && now != maximisedFrame;
            };
            while (!ended() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    x.setFrame(window, frame);
    return AXError::success;
}

AXError X11Windows::performAction(const AXElement& element, const QString& action)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    const auto window = xcb_window_t(element.handle & 0xFFFFFFFFu);
    if (element.isApplication() || !x.isClient(window))
        return AXError::invalidElement;
    if ((element.handle & closeButtonKind) && action == QLatin1String("AXPress")) {
        x.close(window);
        return AXError::success;
    }
    if (!(element.handle & closeButtonKind) && action == QLatin1String("AXRaise")) {
        x.raiseWindow(window);
        return AXError::success;
    }
    return AXError::actionUnsupported;
}

AXError X11Windows::copyElementAtPosition(const AXElement& application, float px, float py,
                                          AXElement* element)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    const QList<xcb_window_t> order = x.stacking();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (x.hasState(*it, x.ewmh_._NET_WM_STATE_HIDDEN) || !x.onCurrentDesktop(*it))
            continue;
        const std::optional<QRectF> frame = x.frameOf(*it);
        if (!frame || !frame->contains(QPointF(px, py)))
            continue;
        if (x.pidOf(*it) != application.pid)
            return AXError::noValue;
        *element = AXElement{application.pid, windowHandle(*it), 0};
        return AXError::success;
    }
    return AXError::noValue;
}

AXError X11Windows::getWindow(const AXElement& element, quint32* windowNumber)
{
    if (!impl_->available() || element.isApplication() || (element.handle >> 32) != 0)
        return AXError::failure;
    *windowNumber = quint32(element.handle);
    return AXError::success;
}

std::unique_ptr<AXObserver> X11Windows::createObserver(qint64 pid)
{
    if (!impl_->available())
        return nullptr;
    auto observer = std::make_unique<AXNotificationObserver>(pid, Qt::DirectConnection);
    std::lock_guard guard(impl_->mutex_);
    impl_->observers_.append(observer.get());
    return observer;
}

Accessibility::RemoteTokens* X11Windows::remoteTokens()
{
    return impl_->available() ? impl_->tokens_.get() : nullptr;
}

} // namespace platform
