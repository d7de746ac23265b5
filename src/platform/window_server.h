#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace platform {

// The window server's list of windows and its optional private calls. An entry of the list is
// an info record keyed by the system's window-list keys: "kCGWindowNumber" (qint64),
// "kCGWindowOwnerPID" (qint64), "kCGWindowOwnerName", "kCGWindowName", "kCGWindowLayer"
// (qint64), "kCGWindowAlpha" (double), "kCGWindowIsOnscreen" (bool) and "kCGWindowBounds" (a
// rectangle dictionary with "X", "Y", "Width", "Height", in the accessibility space: origin at
// the top-left corner of the primary display, y down, points). Main thread, unless a backend
// says otherwise.
class WindowServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(WindowServer)

    // The windows front to back; with `onScreenOnly`, those of minimised, hidden programs and
    // other desktops are left out.
    virtual QList<QVariantMap> copyWindowInfo(bool onScreenOnly) = 0;

    // The desktops (spaces) calls.
    class Spaces {
    public:
        virtual ~Spaces() = default;
        virtual int mainConnectionID() = 0;
        // The desktops that hold any of the windows, for a space mask (7: all kinds).
        virtual QList<qint64> copySpacesForWindows(int connection, int mask,
                                                   const QList<quint32>& windows) = 0;
        // One dictionary per display: "Display Identifier", "Spaces" (a list of dictionaries
        // with "ManagedSpaceID") and "Current Space" (one such dictionary).
        virtual QVariantList copyManagedDisplaySpaces(int connection) = 0;
    };
    // The front-process calls: a program's serial number, bringing one of its windows to the
    // front (options 0x200), posting an event record to it. Statuses are 0 on success.
    class FrontProcess {
    public:
        virtual ~FrontProcess() = default;
        virtual int getProcessForPID(qint64 pid, quint64* serialNumber) = 0;
        virtual int setFrontProcessWithOptions(quint64 serialNumber, quint32 window,
                                               quint32 options) = 0;
        virtual int postEventRecordTo(quint64 serialNumber, const QByteArray& record) = 0;
    };
    // The menu bar's visibility forced per display, and the display identifier texts (UUIDs)
    // those calls speak.
    class MenuBars {
    public:
        virtual ~MenuBars() = default;
        virtual int mainConnectionID() = 0;
        virtual void setMenuBarVisibilityOverride(int connection, quint32 display,
                                                  bool visible) = 0;
        // The identifier text of the display that holds the active menu bar.
        virtual std::optional<QString> activeMenuBarDisplayIdentifier(int connection) = 0;
        virtual std::optional<QString> displayIdentifier(quint32 display) = 0;
        virtual std::optional<quint32> displayForIdentifier(const QString& identifier) = 0;
    };
    // Each null when the system lacks it: the step that needs it is skipped.
    virtual Spaces* spaces() { return nullptr; }
    virtual FrontProcess* frontProcess() { return nullptr; }
    virtual MenuBars* menuBars() { return nullptr; }

    // The rectangle dictionary of the window list, and back (nothing when unreadable).
    static QVariantMap boundsDictionary(const QRectF& rect);
    static std::optional<QRectF> rectFromDictionary(const QVariant& value);

signals:
    // Windows appeared, went, moved, changed state or order.
    void windowListChanged();
};

} // namespace platform
