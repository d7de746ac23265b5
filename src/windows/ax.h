#pragma once

#include "platform/accessibility.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <optional>
#include <utility>

// How other programs' windows and menus are read and driven, through the installed platform's
// accessibility interface. Geometry is in the accessibility space (Coords). Failures are never
// errors: a missing attribute, a refused call or a program that does not answer in time gives
// nothing (or false). Any thread.
namespace AX {

using platform::AXElement;

// Messaging time-outs of the application elements made here.
inline constexpr double messagingTimeout = 0.25;
inline constexpr double hitTestTimeout = 0.15;

// An application element with its messaging time-out.
AXElement application(qint64 pid, double timeout = messagingTimeout);

// An attribute's value when it can be read and has the type asked for: QList<AXElement>,
// AXElement, QPointF, QSizeF, bool, QString or qint64.
template <typename T> std::optional<T> attr(const AXElement& element, const QString& name);
// Several attributes of one element in one request, in the order asked: read each with
// valueOf, which gives what attr would. With `number`, the window number too, as
// windowNumber gives it.
QList<platform::AXValueResult> attrs(const AXElement& element, const QList<QString>& names,
                                     std::optional<quint32>* number = nullptr);
template <typename T> std::optional<T> valueOf(const platform::AXValueResult& result)
{
    if (!result.ok() || result.value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return result.value.value<T>();
}

std::optional<AXElement> focusedWindow(qint64 pid);
std::optional<QRectF> frame(const AXElement& window);
void setFrame(const AXElement& window, const QRectF& frame);
bool isStandard(const AXElement& element);
// Whether a window of that subrole (as "AXSubrole" reads) is a standard window or a dialog.
bool isStandardSubrole(const std::optional<QString>& subrole);
// The window server's number of a window element; nothing for a failure or 0.
std::optional<quint32> windowNumber(const AXElement& element);

// What one caller operation may spend on searches through remote tokens, however many windows
// it looks for: 3 s by default, counted on the platform's clock from the first search.
class SearchBudget {
public:
    explicit SearchBudget(platform::Duration limit = platform::seconds(3)) : limit_(limit) {}

    // Starts the count at the first call.
    void start();
    bool spent() const;

private:
    platform::Duration limit_;
    std::optional<platform::TimePoint> start_;
};

// The window with that number, on this desktop or any other. The search through remote
// tokens (for windows of other desktops) spends from `budget`; once it is spent, only the
// program's own window list is read.
std::optional<AXElement> windowOnAnySpace(qint64 pid, quint32 windowID, SearchBudget& budget);
// The same with a budget of its own.
std::optional<AXElement> windowOnAnySpace(qint64 pid, quint32 windowID);

// The owner of the front window in `windows` (window-list entries, front to back) that holds
// the point; transparent windows and the window server's own are skipped.
std::optional<qint64> frontOwner(const QPointF& point, const QList<QVariantMap>& windows);
// The window under the point and its program's id; nothing over this program's own windows.
std::optional<std::pair<AXElement, qint64>> windowAt(const QPointF& point);
bool focusedElementIsTextInput(qint64 pid);
// Presses the first item of the program's menus whose shortcut is Command alone with that
// character. True when one was found and its press succeeded.
bool pressMenuItem(qint64 pid, const QString& commandChar);
// Back (forward: Forward) through Command+[ / Command+], else through the menu holding the
// Command+Up item.
bool pressHistoryItem(qint64 pid, bool forward);

// The 20-byte remote token of an element of a program.
QByteArray remoteToken(qint64 pid, quint64 identifier);

// The element identifier of the last window found through a remote token, per program.
class LockedHits {
public:
    std::optional<quint64> hit(qint64 pid) const;
    void setHit(qint64 pid, quint64 identifier);

private:
    mutable std::mutex lock_;
    QHash<qint32, quint64> hits_;
};
LockedHits& lastHit();

} // namespace AX
