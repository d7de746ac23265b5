#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

// A reference to an accessibility element of a program: the program's own element (handle 0)
// or one of its windows, buttons, menus, items... The handle means something only to the
// backend that gave it. The messaging time-out travels with the reference, as it does with the
// system's element objects; 0 stands for the system's default.
struct AXElement {
    qint64 pid = 0;
    quint64 handle = 0;
    double messagingTimeout = 0;

    bool isApplication() const { return handle == 0; }
    // The same element, whatever the time-out.
    bool operator==(const AXElement& other) const
    {
        return pid == other.pid && handle == other.handle;
    }
};

// The accessibility interface's result codes.
enum class AXError {
    success,
    failure,
    illegalArgument,
    invalidElement,
    cannotComplete, // the program did not answer within the messaging time-out
    attributeUnsupported,
    actionUnsupported,
    noValue,
    apiDisabled, // this program is not trusted
};

// An attribute's value as read. Values are held as: QPointF (a point), QSizeF (a size), QRectF,
// bool, QString, qint64 (numbers), AXElement, QList<AXElement> (element lists).
struct AXValueResult {
    AXError error = AXError::failure;
    QVariant value;
    bool ok() const { return error == AXError::success; }
};

// Notifications of one program's elements, by the system's names ("AXWindowCreated",
// "AXFocusedWindowChanged", "AXWindowMoved", "AXWindowResized", "AXUIElementDestroyed",
// "AXWindowMiniaturized", "AXWindowDeminiaturized", "AXTitleChanged"...), delivered on the
// thread the observer lives on (the main thread).
class AXObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(AXObserver)

    virtual AXError addNotification(const AXElement& element, const QString& notification) = 0;
    virtual AXError removeNotification(const AXElement& element, const QString& notification) = 0;

signals:
    void notified(const platform::AXElement& element, const QString& notification);
};

// The accessibility interface through which other programs' windows, menus and controls are
// read and driven. Attribute and action names are the system's ("AXPosition", "AXSize",
// "AXTitle", "AXRole", "AXSubrole", "AXMinimized", "AXFullScreen", "AXFocusedWindow",
// "AXMainWindow", "AXWindows", "AXChildren", "AXParent", "AXMenuBar", "AXEnhancedUserInterface",
// "AXMenuItemCmdChar", "AXMenuItemCmdModifiers", "AXPress", "AXRaise"...). Every call may run on
// any thread and blocks at most for the element's messaging time-out.
class Accessibility {
public:
    Accessibility() = default;
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;
    virtual ~Accessibility() = default;

    // The messaging time-out of every element whose own is 0 (the system-wide element's).
    virtual void setGlobalMessagingTimeout(double seconds) { Q_UNUSED(seconds); }

    // Whether this program may use the interface at all.
    virtual bool isProcessTrusted() const = 0;

    // The element of a program by its process id (it is not checked to exist).
    static AXElement createApplication(qint64 pid) { return AXElement{pid, 0, 0}; }
    // Sets how long a request through this element may wait for its program's answer.
    static void setMessagingTimeout(AXElement& element, double seconds)
    {
        element.messagingTimeout = seconds;
    }

    virtual AXValueResult copyAttributeValue(const AXElement& element,
                                             const QString& attribute) = 0;
    // Several attributes of one element, the results in the order asked, each as
    // copyAttributeValue gives it, and when `windowNumber` is given, the element's window
    // number as getWindow gives it (0 for none). A backend that can asks for all of it in one
    // request (one wait for the program, one round trip set to the server); by default each is
    // read apart.
    virtual QList<AXValueResult> copyMultipleAttributeValues(const AXElement& element,
                                                             const QList<QString>& attributes,
                                                             quint32* windowNumber)
    {
        QList<AXValueResult> values;
        values.reserve(attributes.size());
        for (const QString& attribute : attributes)
            values.append(copyAttributeValue(element, attribute));
        if (windowNumber && getWindow(element, windowNumber) != AXError::success)
            *windowNumber = 0;
        return values;
    }
    virtual AXError setAttributeValue(const AXElement& element, const QString& attribute,
                                      const QVariant& value) = 0;
    virtual AXError performAction(const AXElement& element, const QString& action) = 0;
    // The names of the actions the element offers, in the program's order; by default none can
    // be read.
    virtual AXError copyActionNames(const AXElement& element, QStringList* names)
    {
        Q_UNUSED(element);
        Q_UNUSED(names);
        return AXError::failure;
    }
    // The element of that program at a point of the accessibility space.
    virtual AXError copyElementAtPosition(const AXElement& application, float x, float y,
                                          AXElement* element) = 0;
    // The window server's number of a window element (the private call that gives it); a
    // failure, or 0, means "no number".
    virtual AXError getWindow(const AXElement& element, quint32* windowNumber) = 0;

    // The optional private call that builds an element of another program from a 20-byte
    // remote token (see AX::remoteToken); absent where the system does not have it.
    class RemoteTokens {
    public:
        virtual ~RemoteTokens() = default;
        virtual std::optional<AXElement> createWithRemoteToken(const QByteArray& token) = 0;
    };
    // Null when the call is absent.
    virtual RemoteTokens* remoteTokens() { return nullptr; }

    // Sets a window's whole frame (position and size, as "AXPosition" and "AXSize" read it) in
    // one request, where the system can: a manager that answers a move and a resize one after
    // the other may apply the second against the frame before the first. Absent (nullopt)
    // where a position and a size are written apart.
    virtual std::optional<AXError> setFrame(const AXElement& window, const QRectF& frame)
    {
        Q_UNUSED(window);
        Q_UNUSED(frame);
        return std::nullopt;
    }

    // An observer of the program's notifications, or null when it cannot be made.
    virtual std::unique_ptr<AXObserver> createObserver(qint64 pid) = 0;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::AXElement)
