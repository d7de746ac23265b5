/*
 * Defines how element handles are packed and gives the simulated windows their window server and
 * remote token interfaces. A handle holds a kind in its upper 32 bits and a window number, index
 * or identifier in the lower 32, so elements need no table of their own. Server and Tokens keep
 * just a reference to SimWindows: their calls lock its mutex_, then read its lists or record what
 * was asked of them. Programs are known by pid throughout, and the process serial number is simply
 * that pid. SimWindows must outlive both objects.
 */
#pragma once

// What the simulated windows' sources share: the window server and remote tokens on the
// model, and the helpers for element handles and answers. Private to those sources.

#include "platform/ax_notification_observer.h"
#include "platform/privacy.h"
#include "platform/scheduler.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"

#include <QMetaObject>
#include <QtEndian>

namespace platform {

namespace sim_windows_parts {

// Kinds of element handles, in the handle's upper half.
enum class Kind : quint64 {
    // Must stay 0: application elements are written as handle 0 elsewhere.
    application = 0,
    window = 1,
    closeButton = 2,
    menuBar = 3,
    menuBarItem = 4,
    menu = 5,
    // The low half packs the menu's index above the item's, 16 bits each.
    menuItem = 6,
    focusedElement = 7,
    other = 8,
};

// Window 7 becomes 0x100000007. The mask matters for remote tokens, whose 64-bit identifiers would
// otherwise spill into the kind.
inline constexpr quint64 handleOf(Kind kind, quint64 low)
{
    return (quint64(kind) << 32) | (low & 0xFFFFFFFFu);
}
// The upper half is cast unchecked, so the result may be no listed kind and a switch over it needs
// a default.
inline Kind kindOf(quint64 handle)
{
    return Kind(handle >> 32);
}
inline quint32 lowOf(quint64 handle)
{
    return quint32(handle & 0xFFFFFFFFu);
}

// The third field of a token has to equal this, or createWithRemoteToken gives no element.
inline constexpr quint32 remoteTokenMagic = 0x636F636F;
// Bounds the list when a caller tries very many identifiers; later attempts are still counted but
// their identifiers are not kept.
inline constexpr int maximumRecordedIdentifiers = 50000;

} // namespace sim_windows_parts

// The window list and the desktop calls on the model.
class SimWindows::Server final : public WindowServer,
                                 public WindowServer::Spaces,
                                 public WindowServer::FrontProcess,
                                 public WindowServer::MenuBars {
public:
    explicit Server(SimWindows& windows) : windows_(windows) {}

    // Lists the windows in the order of windows_, under the key names of the system's window list.
    // With onScreenOnly, windows that are not shown are left out; otherwise they are included and
    // marked. The owner's name stays empty if no application has the window's pid.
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
    // Null tells the caller that these calls do not exist here. Server implements the interface
    // itself, so it hands out itself; the two getters below work the same way.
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

    // A fixed connection: the calls that take one ignore it.
    int mainConnectionID() override { return 1; }
    // Only records the request for menuBarOverrides(); no other state changes.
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
    // The reverse of displayIdentifier: SIM-DISPLAY-3 gives 3. The ok flag is needed because
    // toUInt returns 0 for text that is no number.
    std::optional<quint32> displayForIdentifier(const QString& identifier) override
    {
        static const QString prefix = QStringLiteral("SIM-DISPLAY-");
        if (!identifier.startsWith(prefix))
            return std::nullopt;
        bool ok = false;
        const quint32 display = identifier.mid(prefix.size()).toUInt(&ok);
        return ok ? std::optional<quint32>(display) : std::nullopt;
    }
    // Unknown window numbers are skipped and each space appears once, in the order first met:
    // windows on spaces 1, 2 and 1 give 1 and 2.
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
    // The main display comes first, built from spaces_ and currentSpace_, then the others in their
    // set order, in the same nested form.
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

    // On failure the serial number is left untouched, so callers must look at the result first.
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
        // The number alone is not enough: the window must belong to the process named, or nothing
        // is shown or raised.
        if (!window || window->pid != qint64(serialNumber))
            return -50;
        // showSpace takes no lock of its own and relies on the one held here.
        windows_.showSpace(window->space);
        windows_.raise(number);
        return 0;
    }
    // Keeps the record unread for postedRecords() and accepts any serial number, even of an
    // unknown process.
    int postEventRecordTo(quint64 serialNumber, const QByteArray& record) override
    {
        std::lock_guard lock(windows_.mutex_);
        windows_.posted_.append({qint64(serialNumber), record});
        return 0;
    }

    // Queued, so the signal goes out from the event loop of this object's thread and not inside
    // the caller, who may still hold mutex_. Listeners hear nothing until that loop runs.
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
        // A unique_lock, because the wait below has to let go of it.
        std::unique_lock lock(windows_.mutex_);
        ++windows_.remoteTokenCreations_;
        const Duration cost = windows_.remoteTokenCost_;
        // The layout is 4 bytes of pid, 4 of zero, 4 of magic and 8 of identifier, 20 in all. The
        // check protects the fixed offsets read below; a token of another length is counted but
        // costs no wait.
        if (token.size() != 20)
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const uchar*>(token.constData());
        const qint64 pid = qFromLittleEndian<qint32>(bytes);
        const quint32 zero = qFromLittleEndian<quint32>(bytes + 4);
        const quint32 magic = qFromLittleEndian<quint32>(bytes + 8);
        const quint64 identifier = qFromLittleEndian<quint64>(bytes + 12);
        // Recorded before the other fields are judged, so identifiers from refused tokens are
        // listed too.
        if (windows_.tokenIdentifiers_.size() < sim_windows_parts::maximumRecordedIdentifiers)
            windows_.tokenIdentifiers_.append(identifier);
        if (cost > Duration::zero()) {
            // Other threads can use the model during the wait. Nothing looked up before it would
            // still hold, so the application and window searches come after.
            lock.unlock();
            windows_.wait_(cost);
            lock.lock();
        }
        if (zero != 0 || magic != sim_windows_parts::remoteTokenMagic ||
            !windows_.findApplication(pid))
            return std::nullopt;
        for (const SimWindow& window : windows_.windows_) {
            // An elementIdentifier of 0 means that none was set, and the number plus 1000 takes
            // its place: window 7 answers to 1007.
            const quint64 own =
                window.elementIdentifier ? window.elementIdentifier : quint64(window.number) + 1000;
            if (window.pid == pid && own == identifier)
                return AXElement{pid, windowHandle(window.number), 0};
        }
        // Any identifier gives some element of the program; most are not windows.
        return AXElement{
            pid, sim_windows_parts::handleOf(sim_windows_parts::Kind::other, identifier), 0};
    }

private:
    SimWindows& windows_;
};

} // namespace platform
