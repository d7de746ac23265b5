/*
 * Turns questions about another program into accessibility requests on an element made from its
 * pid, with every failure folded into an empty optional or false. Single attributes are mostly
 * read through attr, which leaves the type check to valueOf. A window is looked up by number in
 * the program's own list first, then by trying remote-token identifiers in turn; lastHit carries
 * the last success over to the next search, and a SearchBudget ends the full scan. The menu
 * presses share one walk of the menu bar that stops at the first match. Lookup by point takes the
 * owner from the window server's list, then asks only that program.
 */
#include "windows/ax.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/window_server.h"
#include "windows/plist_numbers.h"

#include <QCoreApplication>
#include <QPointF>
#include <QSizeF>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace AX {

namespace {

platform::Accessibility& accessibility()
{
    return platform::Platform::current().accessibility();
}

constexpr quint32 remoteTokenMagic = 0x636F636F;
constexpr quint64 neighbourhoodBelow = 2000;
constexpr quint64 neighbourhoodAbove = 20000;
constexpr quint64 scanLimit = 2000000;

// An element whose number cannot be read matches nothing, and since windowNumber refuses 0,
// neither does a windowID of 0.
bool matches(const AXElement& element, quint32 windowID)
{
    const std::optional<quint32> number = windowNumber(element);
    return number && *number == windowID;
}

// Walks every menu of the menu bar (submenus left out); `visit` answers whether to stop.
template <typename Visit> void forEachMenu(qint64 pid, Visit visit)
{
    const std::optional<AXElement> bar =
        attr<AXElement>(application(pid), QStringLiteral("AXMenuBar"));
    if (!bar)
        return;
    const QList<AXElement> barItems =
        attr<QList<AXElement>>(*bar, QStringLiteral("AXChildren")).value_or(QList<AXElement>{});
    for (const AXElement& barItem : barItems) {
        const QList<AXElement> menus = attr<QList<AXElement>>(barItem, QStringLiteral("AXChildren"))
                                           .value_or(QList<AXElement>{});
        if (menus.isEmpty())
            continue;
        const QList<AXElement> items =
            attr<QList<AXElement>>(menus.first(), QStringLiteral("AXChildren"))
                .value_or(QList<AXElement>{});
        // A true answer ends the walk, which spares the requests for the remaining menus.
        if (visit(items))
            return;
    }
}

// Command alone: no modifiers, or none readable.
bool commandAlone(const AXElement& item)
{
    // The mask tells what differs from plain Command (1 adds Shift, 8 takes Command away), so only
    // 0 is Command by itself.
    const std::optional<qint64> modifiers =
        attr<qint64>(item, QStringLiteral("AXMenuItemCmdModifiers"));
    return !modifiers || *modifiers == 0;
}

bool press(const AXElement& element)
{
    return accessibility().performAction(element, QStringLiteral("AXPress")) ==
           platform::AXError::success;
}

} // namespace

AXElement application(qint64 pid, double timeout)
{
    AXElement element = platform::Accessibility::createApplication(pid);
    platform::Accessibility::setMessagingTimeout(element, timeout);
    return element;
}

// The stored type must be exactly T: a number held as an int gives nothing for qint64, it is not
// converted.
template <typename T> std::optional<T> attr(const AXElement& element, const QString& name)
{
    return valueOf<T>(accessibility().copyAttributeValue(element, name));
}

QList<platform::AXValueResult> attrs(const AXElement& element, const QList<QString>& names,
                                     std::optional<quint32>* number)
{
    // 0 doubles as "no number", so a request that leaves this untouched gives nothing.
    quint32 read = 0;
    QList<platform::AXValueResult> values =
        accessibility().copyMultipleAttributeValues(element, names, number ? &read : nullptr);
    if (number)
        *number = read != 0 ? std::optional<quint32>(read) : std::nullopt;
    return values;
}

// The body of attr stands in this file, so other files can link only against the types listed
// here; a new type needs its own line.
template std::optional<QList<AXElement>> attr(const AXElement&, const QString&);
template std::optional<AXElement> attr(const AXElement&, const QString&);
template std::optional<QPointF> attr(const AXElement&, const QString&);
template std::optional<QSizeF> attr(const AXElement&, const QString&);
template std::optional<bool> attr(const AXElement&, const QString&);
template std::optional<QString> attr(const AXElement&, const QString&);
template std::optional<qint64> attr(const AXElement&, const QString&);

// Falls from the focused window to the main one, then to the first in the window list; each
// request is sent only when the one before gave nothing.
std::optional<AXElement> focusedWindow(qint64 pid)
{
    const AXElement app = application(pid);
    if (auto window = attr<AXElement>(app, QStringLiteral("AXFocusedWindow")))
        return window;
    if (auto window = attr<AXElement>(app, QStringLiteral("AXMainWindow")))
        return window;
    const std::optional<QList<AXElement>> windows =
        attr<QList<AXElement>>(application(pid), QStringLiteral("AXWindows"));
    if (!windows || windows->isEmpty())
        return std::nullopt;
    return windows->first();
}

// Both halves must be readable: a position without a size gives nothing rather than an empty
// rectangle.
std::optional<QRectF> frame(const AXElement& window)
{
    const std::optional<QPointF> position = attr<QPointF>(window, QStringLiteral("AXPosition"));
    if (!position)
        return std::nullopt;
    const std::optional<QSizeF> size = attr<QSizeF>(window, QStringLiteral("AXSize"));
    if (!size)
        return std::nullopt;
    return QRectF(*position, *size);
}

void setFrame(const AXElement& window, const QRectF& frame)
{
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()))
        return; // no point or size value can be made of it
    platform::Accessibility& ax = accessibility();
    const AXElement app = application(window.pid);
    const QString enhanced = QStringLiteral("AXEnhancedUserInterface");
    // Some programs animate or hold back frame changes while this attribute is on, so it is
    // switched off for the duration. Unreadable counts as off and is left alone.
    const bool wasEnhanced = attr<bool>(app, enhanced).value_or(false);
    if (wasEnhanced)
        ax.setAttributeValue(app, enhanced, false);
    // In one request where the system has one; otherwise the size first (so that the move is
    // not held back by the screen's edge), the position, and the size again (which the move
    // may have let grow).
    if (!ax.setFrame(window, frame)) {
        ax.setAttributeValue(window, QStringLiteral("AXSize"), frame.size());
        ax.setAttributeValue(window, QStringLiteral("AXPosition"), frame.topLeft());
        ax.setAttributeValue(window, QStringLiteral("AXSize"), frame.size());
    }
    // Put back only after the last size request. A return added between the two switches would
    // leave the attribute off in the other program.
    if (wasEnhanced)
        ax.setAttributeValue(app, enhanced, true);
}

bool isStandard(const AXElement& element)
{
    return isStandardSubrole(attr<QString>(element, QStringLiteral("AXSubrole")));
}

// A missing subrole counts as not standard, so a window that does not answer is treated like a
// panel.
bool isStandardSubrole(const std::optional<QString>& subrole)
{
    return subrole &&
           (*subrole == QLatin1String("AXStandardWindow") || *subrole == QLatin1String("AXDialog"));
}

std::optional<quint32> windowNumber(const AXElement& element)
{
    quint32 number = 0;
    if (accessibility().getWindow(element, &number) != platform::AXError::success || number == 0)
        return std::nullopt;
    return number;
}

void SearchBudget::start()
{
    if (!start_)
        start_ = platform::Platform::current().clock().now();
}

// A budget not yet started is never spent, whatever its limit. The limit itself counts as spent: 3
// s started at 10 s is over at 13 s.
bool SearchBudget::spent() const
{
    return start_ && platform::Platform::current().clock().now() - *start_ >= limit_;
}

// Each call here gets a full new limit; a caller looking for several windows shares one budget
// through the other overload.
std::optional<AXElement> windowOnAnySpace(qint64 pid, quint32 windowID)
{
    SearchBudget budget;
    return windowOnAnySpace(pid, windowID, budget);
}

std::optional<AXElement> windowOnAnySpace(qint64 pid, quint32 windowID, SearchBudget& budget)
{
    const QList<AXElement> windows =
        attr<QList<AXElement>>(application(pid), QStringLiteral("AXWindows"))
            .value_or(QList<AXElement>{});
    for (const AXElement& window : windows) {
        if (matches(window, windowID))
            return window;
    }
    // Without remote tokens the window list is the whole search, and the budget stays untouched.
    platform::Accessibility::RemoteTokens* tokens = accessibility().remoteTokens();
    if (!tokens)
        return std::nullopt;
    // A budget spent by earlier searches of the same operation leaves no room for another.
    if (budget.spent())
        return std::nullopt;
    // Started only once the list has failed, so windows found there cost nothing.
    budget.start();
    // One buffer serves all the tries: only the identifier at byte 12 is rewritten, while the pid
    // and the fixed fields stay. If a copy of the array is still held elsewhere, data() detaches
    // first, so that copy keeps its bytes.
    QByteArray token = remoteToken(pid, 0);
    const auto tryIdentifier = [&](quint64 identifier) -> std::optional<AXElement> {
        qToLittleEndian<quint64>(identifier, token.data() + 12);
        const std::optional<AXElement> element = tokens->createWithRemoteToken(token);
        // An identifier may lead to no element or to another window, so only the window number
        // decides.
        if (element && matches(*element, windowID)) {
            lastHit().setHit(pid, identifier);
            return element;
        }
        return std::nullopt;
    };
    // Tries the surroundings of the last hit first: 5000 gives 3000 to 25000, and 1500 starts at 0
    // because the unsigned subtraction would wrap. A hit of 0 needs no pass of its own, as the
    // full scan begins there.
    if (const std::optional<quint64> hit = lastHit().hit(pid); hit && *hit != 0) {
        const quint64 from = *hit < neighbourhoodBelow ? 0 : *hit - neighbourhoodBelow;
        for (quint64 identifier = from; identifier <= *hit + neighbourhoodAbove; ++identifier) {
            if (auto element = tryIdentifier(identifier))
                return element;
        }
    }
    // Goes through 0 to 1999999, asking the budget before each try.
    for (quint64 identifier = 0; identifier < scanLimit; ++identifier) {
        if (budget.spent())
            break;
        if (auto element = tryIdentifier(identifier))
            return element;
    }
    // Reached after a complete scan and also when the budget ran out midway, so the message does
    // not prove that the window is gone.
    Log::error(
        QStringLiteral("Window %1 of pid %2 not found on any desktop").arg(windowID).arg(pid));
    return std::nullopt;
}

std::optional<qint64> frontOwner(const QPointF& point, const QList<QVariantMap>& windows)
{
    for (const QVariantMap& entry : windows) {
        // An entry without a readable alpha counts as visible.
        const std::optional<double> alpha =
            PlistNumbers::real(entry.value(QStringLiteral("kCGWindowAlpha")));
        if (alpha && *alpha <= 0)
            continue;
        const QVariant owner = entry.value(QStringLiteral("kCGWindowOwnerName"));
        if (owner.typeId() == QMetaType::QString &&
            owner.toString() == QLatin1String("Window Server"))
            continue;
        const std::optional<QRectF> bounds = platform::WindowServer::rectFromDictionary(
            entry.value(QStringLiteral("kCGWindowBounds")));
        if (!bounds)
            continue;
        // Left and top edges in, right and bottom edges out.
        if (point.x() >= bounds->left() && point.x() < bounds->right() &&
            point.y() >= bounds->top() && point.y() < bounds->bottom()) {
            // The first window holding the point settles the answer. If its pid is unusable the
            // result is nothing, not the window behind it. The value must be whole and fit qint32
            // before the cast; NaN fails the floor comparison.
            const QVariant pid = entry.value(QStringLiteral("kCGWindowOwnerPID"));
            const std::optional<double> value = PlistNumbers::real(pid);
            if (!value || *value != std::floor(*value) ||
                *value < std::numeric_limits<qint32>::min() ||
                *value > std::numeric_limits<qint32>::max())
                return std::nullopt;
            return qint64(*value);
        }
    }
    return std::nullopt;
}

std::optional<std::pair<AXElement, qint64>> windowAt(const QPointF& point)
{
    const std::optional<qint64> owner =
        frontOwner(point, platform::Platform::current().windowServer().copyWindowInfo(true));
    if (!owner || *owner == QCoreApplication::applicationPid())
        return std::nullopt;
    // Asks the owner's element rather than the whole system, with the shorter hit-test time-out.
    AXElement element;
    if (accessibility().copyElementAtPosition(application(*owner, hitTestTimeout), float(point.x()),
                                              float(point.y()),
                                              &element) != platform::AXError::success)
        return std::nullopt;
    if (attr<QString>(element, QStringLiteral("AXRole")) == QStringLiteral("AXWindow"))
        return std::make_pair(element, *owner);
    // The element hit is often a control inside the window; its AXWindow attribute leads to the
    // window itself.
    if (const auto window = attr<AXElement>(element, QStringLiteral("AXWindow")))
        return std::make_pair(*window, *owner);
    return std::nullopt;
}

bool focusedElementIsTextInput(qint64 pid)
{
    if (pid == 0)
        return false;
    const std::optional<AXElement> focused =
        attr<AXElement>(application(pid), QStringLiteral("AXFocusedUIElement"));
    if (!focused)
        return false;
    // The role is compared where the answer holds it, without a copy of the string.
    const platform::AXValueResult role =
        accessibility().copyAttributeValue(*focused, QStringLiteral("AXRole"));
    // The cast below reads raw storage, so the type must be proven first. The reference stays
    // valid only as long as `role` lives.
    if (!role.ok() || role.value.metaType() != QMetaType::fromType<QString>())
        return false;
    const QString& name = *static_cast<const QString*>(role.value.constData());
    return name == QLatin1String("AXTextField") || name == QLatin1String("AXTextArea") ||
           name == QLatin1String("AXComboBox");
}

bool pressMenuItem(qint64 pid, const QString& commandChar)
{
    std::optional<bool> pressed;
    forEachMenu(pid, [&](const QList<AXElement>& items) {
        for (const AXElement& item : items) {
            if (attr<QString>(item, QStringLiteral("AXMenuItemCmdChar")) == commandChar &&
                commandAlone(item)) {
                // The first match ends the search even if its press fails; no later item is tried.
                pressed = press(item);
                return true;
            }
        }
        return false;
    });
    return pressed.value_or(false);
}

bool pressHistoryItem(qint64 pid, bool forward)
{
    if (pressMenuItem(pid, forward ? QStringLiteral("]") : QStringLiteral("[")))
        return true;
    // Also reached when a bracket item was found but its press failed.
    std::optional<bool> pressed;
    forEachMenu(pid, [&](const QList<AXElement>& items) {
        // Guarantees that items[1] exists, and leaves out menus too short to hold Back, Forward
        // and the Command+Up item.
        if (items.size() < 3)
            return false;
        for (const AXElement& item : items) {
            // A menu may describe the up arrow by key code or by glyph; either is enough.
            const bool up = attr<qint64>(item, QStringLiteral("AXMenuItemCmdVirtualKey")) == 126 ||
                            attr<qint64>(item, QStringLiteral("AXMenuItemCmdGlyph")) == 104;
            if (up && commandAlone(item)) {
                // The Command+Up item only identifies the menu. What is pressed is its first item
                // for Back or its second for Forward, whatever their titles.
                pressed = press(items[forward ? 1 : 0]);
                return true;
            }
        }
        return false;
    });
    return pressed.value_or(false);
}

// Little-endian layout: pid in bytes 0 to 3, zero in 4 to 7, the constant in 8 to 11, the
// identifier in 12 to 19. Identifier 258 puts 2 in byte 12 and 1 in byte 13. windowOnAnySpace
// writes at offset 12 itself, so the two must change together.
QByteArray remoteToken(qint64 pid, quint64 identifier)
{
    QByteArray token(20, '\0');
    qToLittleEndian<qint32>(qint32(pid), token.data());
    qToLittleEndian<quint32>(0, token.data() + 4);
    qToLittleEndian<quint32>(remoteTokenMagic, token.data() + 8);
    qToLittleEndian<quint64>(identifier, token.data() + 12);
    return token;
}

// Hands out a copy made under the lock, which is not held during a search. The value is a mere
// hint: a stale one costs time but cannot give a wrong window, as each element is checked by
// number.
std::optional<quint64> LockedHits::hit(qint64 pid) const
{
    std::lock_guard guard(lock_);
    const auto found = hits_.constFind(qint32(pid));
    if (found == hits_.cend())
        return std::nullopt;
    return *found;
}

void LockedHits::setHit(qint64 pid, quint64 identifier)
{
    std::lock_guard guard(lock_);
    hits_.insert(qint32(pid), identifier);
}

// A function-local static is built once even when several threads arrive together.
LockedHits& lastHit()
{
    static LockedHits hits;
    return hits;
}

} // namespace AX
