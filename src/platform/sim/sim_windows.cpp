#include "platform/sim/sim_windows.h"

#include "platform/ax_notification_observer.h"
#include "platform/privacy.h"
#include "platform/scheduler.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_workspace.h"

#include <QMetaObject>
#include <QtEndian>

namespace platform {

namespace {

// Kinds of element handles, in the handle's upper half.
enum class Kind : quint64 {
    application = 0,
    window = 1,
    closeButton = 2,
    menuBar = 3,
    menuBarItem = 4,
    menu = 5,
    menuItem = 6,
    focusedElement = 7,
    other = 8,
};

constexpr quint64 handleOf(Kind kind, quint64 low)
{
    return (quint64(kind) << 32) | (low & 0xFFFFFFFFu);
}
Kind kindOf(quint64 handle)
{
    return Kind(handle >> 32);
}
quint32 lowOf(quint64 handle)
{
    return quint32(handle & 0xFFFFFFFFu);
}

constexpr quint32 remoteTokenMagic = 0x636F636F;
constexpr int maximumRecordedIdentifiers = 50000;

QRectF closeButtonRect(const QRectF& frame)
{
    return QRectF(frame.x() + 8, frame.y() + 4, 14, 14);
}

QString describe(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
    }
    case QMetaType::QSizeF: {
        const QSizeF size = value.toSizeF();
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        if (value.userType() == qMetaTypeId<AXElement>())
            return QStringLiteral("window %1").arg(lowOf(value.value<AXElement>().handle));
        return value.toString();
    }
}

AXValueResult found(QVariant value)
{
    return {AXError::success, std::move(value)};
}
AXValueResult missing(AXError error = AXError::noValue)
{
    return {error, {}};
}

} // namespace

// The window list and the desktop calls on the model.
class SimWindows::Server final : public WindowServer,
                                 public WindowServer::Spaces,
                                 public WindowServer::FrontProcess,
                                 public WindowServer::MenuBars {
public:
    explicit Server(SimWindows& windows) : windows_(windows) {}

    QList<QVariantMap> copyWindowInfo(bool onScreenOnly) override
    {
        std::lock_guard lock(windows_.mutex_);
        QList<QVariantMap> list;
        for (const SimWindow& window : windows_.windows_) {
            const bool shown = windows_.onScreen(window);
            if (onScreenOnly && !shown)
                continue;
            QString owner;
            for (const SimApplication& application : windows_.applications_) {
                if (application.pid == window.pid)
                    owner = application.name;
            }
            list.append({
                {QStringLiteral("kCGWindowNumber"), qint64(window.number)},
                {QStringLiteral("kCGWindowOwnerPID"), window.pid},
                {QStringLiteral("kCGWindowOwnerName"), owner},
                {QStringLiteral("kCGWindowName"), window.title},
                {QStringLiteral("kCGWindowLayer"), window.layer},
                {QStringLiteral("kCGWindowAlpha"), window.alpha},
                {QStringLiteral("kCGWindowIsOnscreen"), shown},
                {QStringLiteral("kCGWindowBounds"), boundsDictionary(window.frame)},
            });
        }
        return list;
    }
    WindowServer::Spaces* spaces() override
    {
        std::lock_guard lock(windows_.mutex_);
        return windows_.spacesAvailable_ ? this : nullptr;
    }
    WindowServer::FrontProcess* frontProcess() override
    {
        std::lock_guard lock(windows_.mutex_);
        return windows_.frontProcessAvailable_ ? this : nullptr;
    }

    WindowServer::MenuBars* menuBars() override
    {
        std::lock_guard lock(windows_.mutex_);
        return windows_.menuBarsAvailable_ ? this : nullptr;
    }

    int mainConnectionID() override { return 1; }
    void setMenuBarVisibilityOverride(int, quint32 display, bool visible) override
    {
        std::lock_guard lock(windows_.mutex_);
        windows_.menuBarOverrides_.append({display, visible});
    }
    std::optional<QString> activeMenuBarDisplayIdentifier(int) override
    {
        std::lock_guard lock(windows_.mutex_);
        return windows_.activeMenuBarDisplay_;
    }
    std::optional<QString> displayIdentifier(quint32 display) override
    {
        if (display == 0)
            return std::nullopt;
        return QStringLiteral("SIM-DISPLAY-%1").arg(display);
    }
    std::optional<quint32> displayForIdentifier(const QString& identifier) override
    {
        static const QString prefix = QStringLiteral("SIM-DISPLAY-");
        if (!identifier.startsWith(prefix))
            return std::nullopt;
        bool ok = false;
        const quint32 display = identifier.mid(prefix.size()).toUInt(&ok);
        return ok ? std::optional<quint32>(display) : std::nullopt;
    }
    QList<qint64> copySpacesForWindows(int, int, const QList<quint32>& numbers) override
    {
        std::lock_guard lock(windows_.mutex_);
        QList<qint64> spaces;
        for (const quint32 number : numbers) {
            if (const SimWindow* window = windows_.findWindow(number)) {
                if (!spaces.contains(window->space))
                    spaces.append(window->space);
            }
        }
        return spaces;
    }
    QVariantList copyManagedDisplaySpaces(int) override
    {
        std::lock_guard lock(windows_.mutex_);
        QVariantList spaces;
        for (const qint64 space : windows_.spaces_)
            spaces.append(QVariantMap{{QStringLiteral("ManagedSpaceID"), space}});
        QVariantList displays{QVariantMap{
            {QStringLiteral("Display Identifier"), QStringLiteral("Main")},
            {QStringLiteral("Spaces"), spaces},
            {QStringLiteral("Current Space"),
             QVariantMap{{QStringLiteral("ManagedSpaceID"), windows_.currentSpace_}}},
        }};
        for (const SimDisplaySpaces& display : std::as_const(windows_.otherDisplaySpaces_)) {
            QVariantList more;
            for (const qint64 space : display.spaces)
                more.append(QVariantMap{{QStringLiteral("ManagedSpaceID"), space}});
            displays.append(QVariantMap{
                {QStringLiteral("Display Identifier"), display.identifier},
                {QStringLiteral("Spaces"), more},
                {QStringLiteral("Current Space"),
                 QVariantMap{{QStringLiteral("ManagedSpaceID"), display.current}}},
            });
        }
        return displays;
    }

    int getProcessForPID(qint64 pid, quint64* serialNumber) override
    {
        std::lock_guard lock(windows_.mutex_);
        if (!windows_.findApplication(pid))
            return -600; // no such process
        *serialNumber = quint64(pid);
        return 0;
    }
    int setFrontProcessWithOptions(quint64 serialNumber, quint32 number, quint32) override
    {
        std::lock_guard lock(windows_.mutex_);
        SimWindow* window = windows_.findWindow(number);
        if (!window || window->pid != qint64(serialNumber))
            return -50;
        windows_.showSpace(window->space);
        windows_.raise(number);
        return 0;
    }
    int postEventRecordTo(quint64 serialNumber, const QByteArray& record) override
    {
        std::lock_guard lock(windows_.mutex_);
        windows_.posted_.append({qint64(serialNumber), record});
        return 0;
    }

    void emitChanged()
    {
        QMetaObject::invokeMethod(
            this, [this] { emit windowListChanged(); }, Qt::QueuedConnection);
    }

private:
    SimWindows& windows_;
};

class SimWindows::Tokens final : public Accessibility::RemoteTokens {
public:
    explicit Tokens(SimWindows& windows) : windows_(windows) {}

    std::optional<AXElement> createWithRemoteToken(const QByteArray& token) override
    {
        std::unique_lock lock(windows_.mutex_);
        ++windows_.remoteTokenCreations_;
        const Duration cost = windows_.remoteTokenCost_;
        if (token.size() != 20)
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const uchar*>(token.constData());
        const qint64 pid = qFromLittleEndian<qint32>(bytes);
        const quint32 zero = qFromLittleEndian<quint32>(bytes + 4);
        const quint32 magic = qFromLittleEndian<quint32>(bytes + 8);
        const quint64 identifier = qFromLittleEndian<quint64>(bytes + 12);
        if (windows_.tokenIdentifiers_.size() < maximumRecordedIdentifiers)
            windows_.tokenIdentifiers_.append(identifier);
        if (cost > Duration::zero()) {
            lock.unlock();
            windows_.wait_(cost);
            lock.lock();
        }
        if (zero != 0 || magic != remoteTokenMagic || !windows_.findApplication(pid))
            return std::nullopt;
        for (const SimWindow& window : windows_.windows_) {
            const quint64 own =
                window.elementIdentifier ? window.elementIdentifier : quint64(window.number) + 1000;
            if (window.pid == pid && own == identifier)
                return AXElement{pid, windowHandle(window.number), 0};
        }
        // Any identifier gives some element of the program; most are not windows.
        return AXElement{pid, handleOf(Kind::other, identifier), 0};
    }

private:
    SimWindows& windows_;
};

SimWindows::SimWindows(std::function<void(Duration)> wait, std::shared_ptr<Scheduler> scheduler,
                       std::shared_ptr<SimPrivacy> privacy)
    : wait_(std::move(wait)), scheduler_(std::move(scheduler)), privacy_(std::move(privacy)),
      windowServer_(std::make_unique<Server>(*this)), tokens_(std::make_unique<Tokens>(*this))
{}

SimWindows::~SimWindows() = default;

WindowServer& SimWindows::windowServer()
{
    return *windowServer_;
}

quint64 SimWindows::windowHandle(quint32 number)
{
    return handleOf(Kind::window, number);
}

bool SimWindows::isProcessTrusted() const
{
    return privacy_->isGranted(PrivacyAccess::accessibility);
}

void SimWindows::setGlobalMessagingTimeout(double seconds)
{
    std::lock_guard lock(mutex_);
    globalTimeout_ = seconds;
}

double SimWindows::globalMessagingTimeout() const
{
    std::lock_guard lock(mutex_);
    return globalTimeout_;
}

Duration SimWindows::timeoutOf(const AXElement& element) const
{
    return seconds(element.messagingTimeout > 0 ? element.messagingTimeout : globalTimeout_);
}

bool SimWindows::answers(const AXElement& element, std::unique_lock<std::recursive_mutex>& lock)
{
    const SimApplication* application = findApplication(element.pid);
    if (!application)
        return false;
    if (!application->hung)
        return true;
    const Duration timeout = timeoutOf(element);
    lock.unlock();
    wait_(timeout);
    lock.lock();
    return false;
}

SimWindow* SimWindows::findWindow(quint32 number)
{
    for (SimWindow& window : windows_) {
        if (window.number == number)
            return &window;
    }
    return nullptr;
}

const SimWindow* SimWindows::findWindow(quint32 number) const
{
    return const_cast<SimWindows*>(this)->findWindow(number);
}

SimApplication* SimWindows::findApplication(qint64 pid)
{
    for (SimApplication& application : applications_) {
        if (application.pid == pid)
            return &application;
    }
    return nullptr;
}

bool SimWindows::onScreen(const SimWindow& window) const
{
    return !window.minimized && !hidden_.contains(window.pid) && isSpaceShown(window.space);
}

QList<AXElement> SimWindows::accessibleWindows(qint64 pid) const
{
    QList<AXElement> list;
    for (const SimWindow& window : windows_) {
        if (window.pid == pid && !window.missingFromAccessibility && isSpaceShown(window.space))
            list.append({pid, windowHandle(window.number), 0});
    }
    return list;
}

std::optional<quint32> SimWindows::focusedNumber(qint64 pid) const
{
    for (const SimWindow& window : windows_) {
        if (window.pid == pid && !window.missingFromAccessibility && onScreen(window))
            return window.number;
    }
    return std::nullopt;
}

std::optional<qint64> SimWindows::frontPid() const
{
    std::lock_guard lock(mutex_);
    for (const SimWindow& window : windows_) {
        if (onScreen(window) && window.layer == 0)
            return window.pid;
    }
    return std::nullopt;
}

AXValueResult SimWindows::windowAttribute(const SimWindow& window, const QString& attribute) const
{
    if (attribute == QLatin1String("AXRole"))
        return found(QStringLiteral("AXWindow"));
    if (attribute == QLatin1String("AXSubrole"))
        return window.subrole.isEmpty() ? missing() : found(window.subrole);
    if (attribute == QLatin1String("AXTitle"))
        return found(window.title);
    if (attribute == QLatin1String("AXIdentifier"))
        return window.identifier ? found(*window.identifier) : missing();
    if (attribute == QLatin1String("AXPosition"))
        return found(window.frame.topLeft());
    if (attribute == QLatin1String("AXSize"))
        return found(window.frame.size());
    if (attribute == QLatin1String("AXMinimized"))
        return found(window.minimized);
    if (attribute == QLatin1String("AXFullScreen"))
        return found(window.fullScreen);
    if (attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused"))
        return found(focusedNumber(window.pid) == window.number);
    if (attribute == QLatin1String("AXParent"))
        return found(QVariant::fromValue(AXElement{window.pid, 0, 0}));
    if (attribute == QLatin1String("AXCloseButton"))
        return found(QVariant::fromValue(
            AXElement{window.pid, handleOf(Kind::closeButton, window.number), 0}));
    if (attribute == QLatin1String("AXChildren"))
        return found(QVariant::fromValue(
            QList<AXElement>{{window.pid, handleOf(Kind::closeButton, window.number), 0}}));
    return missing(AXError::attributeUnsupported);
}

AXValueResult SimWindows::menuAttribute(const AXElement& element, const QString& attribute) const
{
    const SimApplication* application = const_cast<SimWindows*>(this)->findApplication(element.pid);
    const quint32 low = lowOf(element.handle);
    const qint64 pid = element.pid;
    switch (kindOf(element.handle)) {
    case Kind::menuBar:
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXMenuBar"));
        if (attribute == QLatin1String("AXChildren")) {
            QList<AXElement> items;
            for (int i = 0; i < application->menuBar.size(); ++i)
                items.append({pid, handleOf(Kind::menuBarItem, quint32(i)), 0});
            return found(QVariant::fromValue(items));
        }
        break;
    case Kind::menuBarItem:
        if (low >= quint32(application->menuBar.size()))
            return missing(AXError::invalidElement);
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXMenuBarItem"));
        if (attribute == QLatin1String("AXTitle"))
            return found(application->menuBar[low].title);
        if (attribute == QLatin1String("AXPosition") && application->menuBar[low].frame)
            return found(application->menuBar[low].frame->topLeft());
        if (attribute == QLatin1String("AXSize") && application->menuBar[low].frame)
            return found(application->menuBar[low].frame->size());
        if (attribute == QLatin1String("AXChildren"))
            return found(
                QVariant::fromValue(QList<AXElement>{{pid, handleOf(Kind::menu, low), 0}}));
        break;
    case Kind::menu:
        if (low >= quint32(application->menuBar.size()))
            return missing(AXError::invalidElement);
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXMenu"));
        if (attribute == QLatin1String("AXChildren")) {
            QList<AXElement> items;
            for (int j = 0; j < application->menuBar[low].items.size(); ++j)
                items.append({pid, handleOf(Kind::menuItem, (low << 16) | quint32(j)), 0});
            return found(QVariant::fromValue(items));
        }
        break;
    case Kind::menuItem: {
        const quint32 i = low >> 16;
        const quint32 j = low & 0xFFFF;
        if (i >= quint32(application->menuBar.size()) ||
            j >= quint32(application->menuBar[i].items.size()))
            return missing(AXError::invalidElement);
        const SimMenuItem& item = application->menuBar[i].items[j];
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXMenuItem"));
        if (attribute == QLatin1String("AXTitle"))
            return found(item.title);
        if (attribute == QLatin1String("AXMenuItemCmdChar"))
            return item.commandChar ? found(*item.commandChar) : missing();
        if (attribute == QLatin1String("AXMenuItemCmdModifiers"))
            return item.commandModifiers ? found(*item.commandModifiers) : missing();
        if (attribute == QLatin1String("AXMenuItemCmdVirtualKey"))
            return item.commandVirtualKey ? found(*item.commandVirtualKey) : missing();
        if (attribute == QLatin1String("AXMenuItemCmdGlyph"))
            return item.commandGlyph ? found(*item.commandGlyph) : missing();
        break;
    }
    default:
        break;
    }
    return missing(AXError::attributeUnsupported);
}

AXValueResult SimWindows::copyAttributeValue(const AXElement& element, const QString& attribute)
{
    std::unique_lock lock(mutex_);
    if (!answers(element, lock))
        return missing(findApplication(element.pid) ? AXError::cannotComplete
                                                    : AXError::invalidElement);
    if (controlCentre_ && element.pid == SimControlCentre::processId) {
        if (!isProcessTrusted())
            return missing(AXError::apiDisabled);
        return controlCentre_->attribute(element.handle, attribute);
    }
    const SimApplication& application = *findApplication(element.pid);
    const quint32 low = lowOf(element.handle);
    switch (kindOf(element.handle)) {
    case Kind::application:
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXApplication"));
        if (attribute == QLatin1String("AXTitle"))
            return found(application.name);
        if (attribute == QLatin1String("AXWindows"))
            return found(QVariant::fromValue(accessibleWindows(element.pid)));
        if (attribute == QLatin1String("AXFocusedWindow") ||
            attribute == QLatin1String("AXMainWindow")) {
            const bool reports = attribute == QLatin1String("AXFocusedWindow")
                                     ? application.reportsFocusedWindow
                                     : application.reportsMainWindow;
            const std::optional<quint32> number = focusedNumber(element.pid);
            if (!reports || !number)
                return missing();
            return found(QVariant::fromValue(AXElement{element.pid, windowHandle(*number), 0}));
        }
        if (attribute == QLatin1String("AXMenuBar"))
            return application.menuBar.isEmpty()
                       ? missing()
                       : found(QVariant::fromValue(
                             AXElement{element.pid, handleOf(Kind::menuBar, 0), 0}));
        if (attribute == QLatin1String("AXEnhancedUserInterface"))
            return application.enhancedUserInterface ? found(*application.enhancedUserInterface)
                                                     : missing(AXError::attributeUnsupported);
        if (attribute == QLatin1String("AXFocusedUIElement"))
            return application.focusedElementRole
                       ? found(QVariant::fromValue(
                             AXElement{element.pid, handleOf(Kind::focusedElement, 0), 0}))
                       : missing();
        if (attribute == QLatin1String("AXHidden"))
            return found(hidden_.contains(element.pid));
        return missing(AXError::attributeUnsupported);
    case Kind::window: {
        const SimWindow* found = findWindow(low);
        if (!found || found->pid != element.pid)
            return missing(AXError::invalidElement);
        return windowAttribute(*found, attribute);
    }
    case Kind::closeButton: {
        const SimWindow* owner = findWindow(low);
        if (!owner)
            return missing(AXError::invalidElement);
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXButton"));
        if (attribute == QLatin1String("AXSubrole"))
            return found(QStringLiteral("AXCloseButton"));
        if (attribute == QLatin1String("AXWindow") || attribute == QLatin1String("AXParent"))
            return found(QVariant::fromValue(AXElement{element.pid, windowHandle(low), 0}));
        return missing(AXError::attributeUnsupported);
    }
    case Kind::focusedElement:
        if (attribute == QLatin1String("AXRole") && application.focusedElementRole)
            return found(*application.focusedElementRole);
        return missing();
    case Kind::other:
        return missing(AXError::attributeUnsupported);
    default:
        return menuAttribute(element, attribute);
    }
}

QList<AXValueResult> SimWindows::copyMultipleAttributeValues(const AXElement& element,
                                                             const QList<QString>& attributes,
                                                             quint32* windowNumber)
{
    std::unique_lock lock(mutex_);
    if (kindOf(element.handle) != Kind::window)
        return Accessibility::copyMultipleAttributeValues(element, attributes, windowNumber);
    // The number is the window server's: it does not wait for the program.
    const SimWindow* window = findWindow(lowOf(element.handle));
    const bool owned = window && window->pid == element.pid;
    if (windowNumber)
        *windowNumber = owned && !window->numberUnreadable ? window->number : 0;
    QList<AXValueResult> values;
    values.reserve(attributes.size());
    // A hung program makes the request wait once, for all of it.
    if (!answers(element, lock)) {
        const AXError error =
            findApplication(element.pid) ? AXError::cannotComplete : AXError::invalidElement;
        for (qsizetype i = 0; i < attributes.size(); ++i)
            values.append(missing(error));
        return values;
    }
    // An answering program was read under the lock held all along.
    for (const QString& attribute : attributes)
        values.append(owned ? windowAttribute(*window, attribute)
                            : missing(AXError::invalidElement));
    return values;
}

AXError SimWindows::setAttributeValue(const AXElement& element, const QString& attribute,
                                      const QVariant& value)
{
    std::unique_lock lock(mutex_);
    if (!answers(element, lock))
        return findApplication(element.pid) ? AXError::cannotComplete : AXError::invalidElement;
    SimApplication& application = *findApplication(element.pid);
    const Kind kind = kindOf(element.handle);
    if (kind == Kind::application) {
        writes_.append(
            QStringLiteral("app %1 %2=%3").arg(element.pid).arg(attribute, describe(value)));
        if (attribute == QLatin1String("AXEnhancedUserInterface")) {
            application.enhancedUserInterface = value.toBool();
            return AXError::success;
        }
        if (attribute == QLatin1String("AXFrontmost") && value.toBool()) {
            if (const std::optional<quint32> number = focusedNumber(element.pid))
                raise(*number);
            return AXError::success;
        }
        if (attribute == QLatin1String("AXHidden")) {
            hideApplication(element.pid, value.toBool());
            return AXError::success;
        }
        if (attribute == QLatin1String("AXFocusedWindow")) {
            const AXElement window = value.value<AXElement>();
            const SimWindow* focused = findWindow(lowOf(window.handle));
            if (kindOf(window.handle) != Kind::window || !focused || focused->pid != element.pid)
                return AXError::illegalArgument;
            raise(focused->number);
            return AXError::success;
        }
        return AXError::attributeUnsupported;
    }
    if (kind != Kind::window)
        return AXError::attributeUnsupported;
    SimWindow* target = findWindow(lowOf(element.handle));
    if (!target || target->pid != element.pid)
        return AXError::invalidElement;
    writes_.append(QStringLiteral("%1 %2=%3").arg(target->number).arg(attribute, describe(value)));
    const quint32 number = target->number;
    if (attribute == QLatin1String("AXPosition")) {
        if (value.typeId() != QMetaType::QPointF)
            return AXError::illegalArgument;
        if (!target->ignoresWrites && target->frame.topLeft() != value.toPointF()) {
            target->frame.moveTopLeft(value.toPointF());
            notify(element.pid, element.handle, QStringLiteral("AXWindowMoved"));
            changed();
        }
        return AXError::success;
    }
    if (attribute == QLatin1String("AXSize")) {
        if (value.typeId() != QMetaType::QSizeF)
            return AXError::illegalArgument;
        if (target->ignoresWrites)
            return AXError::success;
        const QSizeF size = value.toSizeF().expandedTo(target->minimumSize);
        if (target->frame.size() != size) {
            target->frame.setSize(size);
            notify(element.pid, element.handle, QStringLiteral("AXWindowResized"));
            changed();
        }
        if (target->lateSize) {
            scheduler_->after(seconds(0.1), [this, number] {
                std::lock_guard inner(mutex_);
                SimWindow* late = findWindow(number);
                if (!late || !late->lateSize || late->frame.size() == *late->lateSize)
                    return;
                late->frame.setSize(*late->lateSize);
                notify(late->pid, windowHandle(number), QStringLiteral("AXWindowResized"));
                changed();
            });
        }
        return AXError::success;
    }
    if (attribute == QLatin1String("AXMinimized")) {
        const bool minimized = value.toBool();
        if (target->minimized != minimized) {
            target->minimized = minimized;
            notify(element.pid, element.handle,
                   minimized ? QStringLiteral("AXWindowMiniaturized")
                             : QStringLiteral("AXWindowDeminiaturized"));
            changed();
        }
        return AXError::success;
    }
    if (attribute == QLatin1String("AXFullScreen")) {
        target->fullScreen = value.toBool();
        changed();
        return AXError::success;
    }
    if (attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused")) {
        if (value.toBool())
            raise(number);
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

AXError SimWindows::performAction(const AXElement& element, const QString& action)
{
    std::unique_lock lock(mutex_);
    if (!answers(element, lock))
        return findApplication(element.pid) ? AXError::cannotComplete : AXError::invalidElement;
    if (controlCentre_ && element.pid == SimControlCentre::processId)
        return isProcessTrusted() ? controlCentre_->perform(element.handle, action)
                                  : AXError::apiDisabled;
    SimApplication& application = *findApplication(element.pid);
    const quint32 low = lowOf(element.handle);
    switch (kindOf(element.handle)) {
    case Kind::window:
        if (action != QLatin1String("AXRaise"))
            return AXError::actionUnsupported;
        if (!findWindow(low))
            return AXError::invalidElement;
        raise(low);
        return AXError::success;
    case Kind::closeButton:
        if (action != QLatin1String("AXPress"))
            return AXError::actionUnsupported;
        if (!findWindow(low))
            return AXError::invalidElement;
        removeWindow(low);
        return AXError::success;
    case Kind::menuBarItem:
        if (action != QLatin1String("AXPress"))
            return AXError::actionUnsupported;
        if (low >= quint32(application.menuBar.size()))
            return AXError::invalidElement;
        pressed_.append(application.menuBar[low].title);
        return AXError::success;
    case Kind::menuItem: {
        if (action != QLatin1String("AXPress"))
            return AXError::actionUnsupported;
        const quint32 i = low >> 16;
        const quint32 j = low & 0xFFFF;
        if (i >= quint32(application.menuBar.size()) ||
            j >= quint32(application.menuBar[i].items.size()))
            return AXError::invalidElement;
        const SimMenuItem& item = application.menuBar[i].items[j];
        if (item.pressFails)
            return AXError::cannotComplete;
        pressed_.append(application.menuBar[i].title + QLatin1Char('/') + item.title);
        return AXError::success;
    }
    default:
        return AXError::actionUnsupported;
    }
}

AXError SimWindows::copyElementAtPosition(const AXElement& applicationElement, float x, float y,
                                          AXElement* element)
{
    std::unique_lock lock(mutex_);
    if (!answers(applicationElement, lock))
        return findApplication(applicationElement.pid) ? AXError::cannotComplete
                                                       : AXError::invalidElement;
    const QPointF point(x, y);
    for (const SimWindow& window : windows_) {
        if (!onScreen(window) || !window.frame.contains(point))
            continue;
        if (window.pid != applicationElement.pid || window.missingFromAccessibility)
            return AXError::noValue;
        *element = closeButtonRect(window.frame).contains(point)
                       ? AXElement{window.pid, handleOf(Kind::closeButton, window.number), 0}
                       : AXElement{window.pid, windowHandle(window.number), 0};
        return AXError::success;
    }
    return AXError::noValue;
}

AXError SimWindows::getWindow(const AXElement& element, quint32* windowNumber)
{
    std::lock_guard lock(mutex_);
    if (kindOf(element.handle) != Kind::window)
        return AXError::failure;
    const SimWindow* found = findWindow(lowOf(element.handle));
    if (!found || found->pid != element.pid)
        return AXError::invalidElement;
    if (found->numberUnreadable)
        return AXError::failure;
    *windowNumber = found->number;
    return AXError::success;
}

Accessibility::RemoteTokens* SimWindows::remoteTokens()
{
    std::lock_guard lock(mutex_);
    return remoteTokensAvailable_ ? tokens_.get() : nullptr;
}

std::unique_ptr<AXObserver> SimWindows::createObserver(qint64 pid)
{
    std::lock_guard lock(mutex_);
    if (!findApplication(pid))
        return nullptr;
    auto observer = std::make_unique<AXNotificationObserver>(pid, Qt::QueuedConnection);
    observer->setRefusedOnApplication(findApplication(pid)->refusedNotifications);
    observers_.append(observer.get());
    ++observersMade_;
    return observer;
}

void SimWindows::notify(qint64 pid, quint64 handle, const QString& notification)
{
    observers_.removeAll(nullptr);
    for (const QPointer<AXNotificationObserver>& observer : std::as_const(observers_))
        observer->deliver(pid, handle, notification);
}

void SimWindows::changed()
{
    windowServer_->emitChanged();
}

void SimWindows::raise(quint32 number)
{
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        if (windows_[i].number != number)
            continue;
        const SimWindow window = windows_.takeAt(i);
        windows_.prepend(window);
        notify(window.pid, 0, QStringLiteral("AXFocusedWindowChanged"));
        changed();
        if (workspace_)
            workspace_->noteActivated(window.pid);
        return;
    }
}

void SimWindows::addSampleApplications()
{
    const auto item = [](QString title, QString key, qint64 modifiers = 0) {
        SimMenuItem made;
        made.title = std::move(title);
        made.commandChar = std::move(key);
        made.commandModifiers = modifiers;
        return made;
    };
    const SimMenu file{QStringLiteral("File"),
                       {item(QStringLiteral("New"), QStringLiteral("n")),
                        item(QStringLiteral("Save"), QStringLiteral("s")),
                        item(QStringLiteral("Save As…"), QStringLiteral("s"), 1),
                        item(QStringLiteral("Close"), QStringLiteral("w"))}};
    const auto program = [](qint64 pid, QString name, QString identifier, QList<SimMenu> menus) {
        SimApplication made;
        made.pid = pid;
        made.name = std::move(name);
        made.bundleIdentifier = std::move(identifier);
        made.menuBar = std::move(menus);
        return made;
    };
    SimApplication notes =
        program(501, QStringLiteral("Notes"), QStringLiteral("com.example.notes"), {file});
    notes.focusedElementRole = QStringLiteral("AXTextArea");
    SimApplication browser =
        program(502, QStringLiteral("Browser"), QStringLiteral("com.example.browser"),
                {file,
                 {QStringLiteral("History"),
                  {item(QStringLiteral("Back"), QStringLiteral("[")),
                   item(QStringLiteral("Forward"), QStringLiteral("]"))}}});
    browser.enhancedUserInterface = true;
    const SimApplication terminal =
        program(503, QStringLiteral("Terminal"), QStringLiteral("com.example.terminal"), {file});
    for (const SimApplication& application : {notes, browser, terminal})
        addApplication(application);

    SimWindow notesWindow;
    notesWindow.pid = 501;
    notesWindow.title = QStringLiteral("Shopping list");
    notesWindow.frame = QRectF(80, 120, 560, 420);
    SimWindow page;
    page.pid = 502;
    page.title = QStringLiteral("Start page");
    page.frame = QRectF(200, 60, 900, 700);
    SimWindow second = page;
    second.title = QStringLiteral("News");
    second.frame = QRectF(260, 100, 900, 700);
    SimWindow shell;
    shell.pid = 503;
    shell.title = QStringLiteral("~ — bash");
    shell.frame = QRectF(700, 400, 600, 380);
    shell.minimumSize = QSizeF(300, 200);
    shell.lateSize = QSizeF(596, 378);
    for (const SimWindow& window : {notesWindow, page, second, shell})
        addWindow(window);
}

void SimWindows::addApplication(const SimApplication& application)
{
    std::lock_guard lock(mutex_);
    applications_.append(application);
    if (workspace_) {
        const QList<RunningApplication> running = workspace_->runningApplications();
        const bool listed = std::any_of(running.begin(), running.end(), [&](const auto& app) {
            return app.processId == application.pid;
        });
        if (!listed)
            workspace_->addRunning({application.pid, application.bundleIdentifier, application.name,
                                    QString(), application.activationPolicy});
    }
}

void SimWindows::removeApplication(qint64 pid)
{
    std::lock_guard lock(mutex_);
    applications_.removeIf(
        [&](const SimApplication& application) { return application.pid == pid; });
    windows_.removeIf([&](const SimWindow& window) { return window.pid == pid; });
    hidden_.removeAll(pid);
    changed();
    if (workspace_)
        workspace_->removeRunning(pid);
}

quint32 SimWindows::addWindow(SimWindow window)
{
    std::lock_guard lock(mutex_);
    if (window.number == 0)
        window.number = nextNumber_++;
    else
        nextNumber_ = std::max(nextNumber_, window.number + 1);
    windows_.prepend(window);
    notify(window.pid, 0, QStringLiteral("AXWindowCreated"));
    changed();
    return window.number;
}

void SimWindows::removeWindow(quint32 number)
{
    std::lock_guard lock(mutex_);
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        if (windows_[i].number == number) {
            const SimWindow gone = windows_.takeAt(i);
            notify(gone.pid, windowHandle(number), QStringLiteral("AXUIElementDestroyed"));
            changed();
            return;
        }
    }
}

void SimWindows::changeWindow(quint32 number, const std::function<void(SimWindow&)>& change)
{
    std::lock_guard lock(mutex_);
    if (SimWindow* window = findWindow(number)) {
        change(*window);
        changed();
    }
}

void SimWindows::changeApplication(qint64 pid, const std::function<void(SimApplication&)>& change)
{
    std::lock_guard lock(mutex_);
    if (SimApplication* application = findApplication(pid))
        change(*application);
}

std::optional<SimWindow> SimWindows::window(quint32 number) const
{
    std::lock_guard lock(mutex_);
    const SimWindow* found = findWindow(number);
    return found ? std::optional<SimWindow>(*found) : std::nullopt;
}

std::optional<SimApplication> SimWindows::application(qint64 pid) const
{
    std::lock_guard lock(mutex_);
    const SimApplication* found = const_cast<SimWindows*>(this)->findApplication(pid);
    return found ? std::optional<SimApplication>(*found) : std::nullopt;
}

QList<quint32> SimWindows::order() const
{
    std::lock_guard lock(mutex_);
    QList<quint32> numbers;
    for (const SimWindow& window : windows_)
        numbers.append(window.number);
    return numbers;
}

void SimWindows::bringToFront(quint32 number)
{
    std::lock_guard lock(mutex_);
    raise(number);
}

void SimWindows::setRemoteTokensAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    remoteTokensAvailable_ = available;
}

void SimWindows::setRemoteTokenCost(Duration cost)
{
    std::lock_guard lock(mutex_);
    remoteTokenCost_ = cost;
}

void SimWindows::setSpaces(QList<qint64> spaces, qint64 current)
{
    std::lock_guard lock(mutex_);
    spaces_ = std::move(spaces);
    currentSpace_ = current;
    changed();
}

qint64 SimWindows::currentSpace() const
{
    std::lock_guard lock(mutex_);
    return currentSpace_;
}

void SimWindows::setSpacesAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    spacesAvailable_ = available;
}

void SimWindows::setFrontProcessAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    frontProcessAvailable_ = available;
}

void SimWindows::setMenuBarsAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    menuBarsAvailable_ = available;
}

void SimWindows::setActiveMenuBarDisplay(std::optional<QString> identifier)
{
    std::lock_guard lock(mutex_);
    activeMenuBarDisplay_ = std::move(identifier);
}

QList<SimMenuBarOverride> SimWindows::menuBarOverrides() const
{
    std::lock_guard lock(mutex_);
    return menuBarOverrides_;
}

void SimWindows::announce(qint64 pid, quint64 handle, const QString& notification)
{
    std::lock_guard lock(mutex_);
    notify(pid, handle, notification);
}

int SimWindows::observersMade() const
{
    std::lock_guard lock(mutex_);
    return observersMade_;
}

void SimWindows::setOtherDisplaySpaces(QList<SimDisplaySpaces> displays)
{
    std::lock_guard lock(mutex_);
    otherDisplaySpaces_ = std::move(displays);
    changed();
}

bool SimWindows::isSpaceShown(qint64 space) const
{
    std::lock_guard lock(mutex_);
    return space == currentSpace_ ||
           std::any_of(
               otherDisplaySpaces_.begin(), otherDisplaySpaces_.end(),
               [space](const SimDisplaySpaces& display) { return display.current == space; });
}

void SimWindows::showSpace(qint64 space)
{
    for (SimDisplaySpaces& display : otherDisplaySpaces_) {
        if (!spaces_.contains(space) && display.spaces.contains(space)) {
            display.current = space;
            return;
        }
    }
    currentSpace_ = space;
}

void SimWindows::hideApplication(qint64 pid, bool hidden)
{
    std::lock_guard lock(mutex_);
    if (hidden == hidden_.contains(pid))
        return;
    if (hidden)
        hidden_.append(pid);
    else
        hidden_.removeAll(pid);
    changed();
}

bool SimWindows::isHidden(qint64 pid) const
{
    std::lock_guard lock(mutex_);
    return hidden_.contains(pid);
}

QStringList SimWindows::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void SimWindows::clearWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
    tokenIdentifiers_.clear();
    remoteTokenCreations_ = 0;
}

QStringList SimWindows::pressedMenuItems() const
{
    std::lock_guard lock(mutex_);
    return pressed_;
}

qint64 SimWindows::remoteTokenCreations() const
{
    std::lock_guard lock(mutex_);
    return remoteTokenCreations_;
}

QList<quint64> SimWindows::remoteTokenIdentifiers() const
{
    std::lock_guard lock(mutex_);
    return tokenIdentifiers_;
}

QList<SimWindows::PostedRecord> SimWindows::postedRecords() const
{
    std::lock_guard lock(mutex_);
    return posted_;
}

SimDisplays::SimDisplays()
{
    Display primary;
    primary.frame = QRectF(0, 0, 1440, 900);
    primary.visibleFrame = QRectF(0, 0, 1440, 875);
    primary.number = 1;
    primary.name = QStringLiteral("Built-in Display");
    primary.scale = 2;
    primary.builtIn = true;
    screens_ = {primary};
}

std::optional<Display> SimDisplays::mainScreen() const
{
    if (screens_.isEmpty())
        return std::nullopt;
    return screens_.value(main_, screens_.first());
}

void SimDisplays::setScreens(QList<Display> screens, int main)
{
    screens_ = std::move(screens);
    main_ = main;
    emit screensChanged();
}

} // namespace platform

namespace platform {

AXError SimWindows::copyActionNames(const AXElement& element, QStringList* names)
{
    std::unique_lock lock(mutex_);
    if (!answers(element, lock))
        return findApplication(element.pid) ? AXError::cannotComplete : AXError::invalidElement;
    if (controlCentre_ && element.pid == SimControlCentre::processId)
        return isProcessTrusted() ? controlCentre_->actionNames(element.handle, names)
                                  : AXError::apiDisabled;
    return AXError::actionUnsupported;
}

void SimWindows::setControlCentre(std::optional<SimControlCentre::Script> script)
{
    {
        std::lock_guard lock(mutex_);
        controlCentre_.reset();
    }
    removeApplication(SimControlCentre::processId);
    if (!script)
        return;
    SimApplication application;
    application.pid = SimControlCentre::processId;
    application.name = QStringLiteral("Control Centre");
    application.bundleIdentifier = QStringLiteral("com.apple.controlcenter");
    application.activationPolicy = ActivationPolicy::accessory;
    {
        std::lock_guard lock(mutex_);
        controlCentre_ = std::make_unique<SimControlCentre>(std::move(*script));
    }
    addApplication(application);
}

bool SimWindows::withControlCentre(const std::function<void(SimControlCentre&)>& use)
{
    std::lock_guard lock(mutex_);
    if (!controlCentre_)
        return false;
    use(*controlCentre_);
    return true;
}

} // namespace platform
