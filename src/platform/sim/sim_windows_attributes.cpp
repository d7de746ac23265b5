// The simulated windows' accessibility attributes: those of windows, menus and programs, read
// and set.
#include "platform/sim/sim_windows_parts.h"

namespace platform {

using namespace sim_windows_parts;

namespace {

// Turns a written value into the text that setAttributeValue puts in writes_. A point of 10 and 20
// becomes 10,20, a size of 800 by 600 becomes 800x600, and types without a branch of their own
// fall back on QVariant's string conversion.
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
        // The type id of AXElement is registered at run time, so it cannot be a case label and is
        // tested here. The text holds just the low half of the handle and says window whatever the
        // element's kind.
        if (value.userType() == qMetaTypeId<AXElement>())
            return QStringLiteral("window %1").arg(lowOf(value.value<AXElement>().handle));
        return value.toString();
    }
}

// Marks the answer as a success whatever the value holds, so an empty title is still an answer and
// differs from missing().
AXValueResult found(QVariant value)
{
    return {AXError::success, std::move(value)};
}
// Without an argument this says that the attribute is known but has nothing to give. Callers pass
// attributeUnsupported for a name they do not know and invalidElement when what the handle names
// is gone.
AXValueResult missing(AXError error = AXError::noValue)
{
    return {error, {}};
}

} // namespace

// Takes no lock and does not check who owns the window: copyAttributeValue and
// copyMultipleAttributeValues hold mutex_ and have compared the pid before they call it. The names
// are tried in turn, and one that matches none ends as attributeUnsupported.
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
    // Position and size leave as QPointF and QSizeF, the types that setAttributeValue insists on,
    // so a value read here can be written back as it is.
    if (attribute == QLatin1String("AXPosition"))
        return found(window.frame.topLeft());
    if (attribute == QLatin1String("AXSize"))
        return found(window.frame.size());
    if (attribute == QLatin1String("AXMinimized"))
        return found(window.minimized);
    if (attribute == QLatin1String("AXFullScreen"))
        return found(window.fullScreen);
    if (attribute == QLatin1String("AXZoomed"))
        return found(window.zoomed);
    // Both names give the same answer, whether this is its program's focused window. When the
    // program has none, the empty optional equals no number and the answer is false.
    if (attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused"))
        return found(focusedNumber(window.pid) == window.number);
    // Handle 0 is the application element, since Kind::application is 0 and its low half is 0 too.
    if (attribute == QLatin1String("AXParent"))
        return found(QVariant::fromValue(AXElement{window.pid, 0, 0}));
    // The button's handle carries its window's number: for window 7 it is 0x200000007.
    // copyAttributeValue finds the window again from that low half.
    if (attribute == QLatin1String("AXCloseButton"))
        return found(QVariant::fromValue(
            AXElement{window.pid, handleOf(Kind::closeButton, window.number), 0}));
    if (attribute == QLatin1String("AXChildren"))
        return found(QVariant::fromValue(
            QList<AXElement>{{window.pid, handleOf(Kind::closeButton, window.number), 0}}));
    return missing(AXError::attributeUnsupported);
}

// Answers for the kinds that copyAttributeValue does not handle itself. The caller must hold
// mutex_ and have found the application already, as the pointer is used here without a test. Menu
// handles hold indexes into menuBar, so an element kept while the menus are replaced names
// whatever then stands at its index.
AXValueResult SimWindows::menuAttribute(const AXElement& element, const QString& attribute) const
{
    const SimApplication* application = const_cast<SimWindows*>(this)->findApplication(element.pid);
    // What the low half means depends on the kind: one index for a menu bar item or its menu, two
    // packed indexes for a menu item.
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
        // Indexes come from the caller's handle, so the range is checked before any attribute is
        // looked at; the lines below index menuBar without a further test.
        if (low >= quint32(application->menuBar.size()))
            return missing(AXError::invalidElement);
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXMenuBarItem"));
        if (attribute == QLatin1String("AXTitle"))
            return found(application->menuBar[low].title);
        // An item without a frame falls through to attributeUnsupported, not noValue, for its
        // position and its size.
        if (attribute == QLatin1String("AXPosition") && application->menuBar[low].frame)
            return found(application->menuBar[low].frame->topLeft());
        if (attribute == QLatin1String("AXSize") && application->menuBar[low].frame)
            return found(application->menuBar[low].frame->size());
        // A menu shares the index of the bar item that opens it, so the single child is listed
        // even when the menu has no items.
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
            // The menu's index goes in the upper 16 bits of the low half and the item's in the
            // lower 16: item 5 of menu 2 has the low half 0x00020005. Both indexes must therefore
            // stay below 65536.
            for (int j = 0; j < application->menuBar[low].items.size(); ++j)
                items.append({pid, handleOf(Kind::menuItem, (low << 16) | quint32(j)), 0});
            return found(QVariant::fromValue(items));
        }
        break;
    case Kind::menuItem: {
        // Undoes the packing done for a menu's children: 0x00020005 gives i = 2 and j = 5.
        const quint32 i = low >> 16;
        const quint32 j = low & 0xFFFF;
        // The test of i has to come first, because the second operand already indexes menuBar with
        // it.
        if (i >= quint32(application->menuBar.size()) ||
            j >= quint32(application->menuBar[i].items.size()))
            return missing(AXError::invalidElement);
        const SimMenuItem& item = application->menuBar[i].items[j];
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXMenuItem"));
        if (attribute == QLatin1String("AXTitle"))
            return found(item.title);
        // The four shortcut parts are optional one by one; a part that is not set answers noValue,
        // which tells it apart from an unknown attribute.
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
    // kindOf casts whatever the upper half holds, so a handle with a number outside Kind also ends
    // here and gets attributeUnsupported.
    default:
        break;
    }
    return missing(AXError::attributeUnsupported);
}

// Reads one attribute in three steps: ask whether the program answers, hand the control centre's
// elements to its own model, then choose by the kind in the handle. Windows go on to
// windowAttribute and menus to menuAttribute, all under the same lock.
AXValueResult SimWindows::copyAttributeValue(const AXElement& element, const QString& attribute)
{
    std::unique_lock lock(mutex_);
    // A failed request means cannotComplete while the program is still known and invalidElement
    // once it is not. answers() is given the lock itself, so the application is looked up after it
    // returns, not before.
    if (!answers(element, lock))
        return missing(findApplication(element.pid) ? AXError::cannotComplete
                                                    : AXError::invalidElement);
    // Must come before the handle is split by Kind, since the control centre interprets its
    // handles itself.
    if (controlCentre_ && element.pid == SimControlCentre::processId) {
        if (!isProcessTrusted())
            return missing(AXError::apiDisabled);
        return controlCentre_->attribute(element.handle, attribute);
    }
    // Dereferenced without a test: this relies on answers() having returned false for a pid
    // without an application.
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
        // Both names lead to the same window. The two flags let a program keep quiet about either
        // one, which answers noValue just as having no focused window does.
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
        // A program without menus has no menu bar element at all, rather than one with no
        // children.
        if (attribute == QLatin1String("AXMenuBar"))
            return application.menuBar.isEmpty()
                       ? missing()
                       : found(QVariant::fromValue(
                             AXElement{element.pid, handleOf(Kind::menuBar, 0), 0}));
        // Stays unsupported until a value is set; a write through setAttributeValue, even of
        // false, makes later reads succeed.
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
        // The local pointer hides the found() helper inside this block, so answers here have to be
        // built by windowAttribute or missing().
        const SimWindow* found = findWindow(low);
        // Window numbers are shared by all programs, so a number that exists under another pid
        // must not be answered for this one.
        if (!found || found->pid != element.pid)
            return missing(AXError::invalidElement);
        return windowAttribute(*found, attribute);
    }
    case Kind::closeButton: {
        // The button has no record of its own: it exists as long as a window with the number in
        // its low half does.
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
    // The focused element knows its role and nothing else; other names answer noValue, not
    // attributeUnsupported.
    case Kind::focusedElement:
        if (attribute == QLatin1String("AXRole") && application.focusedElementRole)
            return found(*application.focusedElementRole);
        return missing();
    // Elements that createWithRemoteToken made for identifiers that match no window: they exist
    // but support no attribute.
    case Kind::other:
        return missing(AXError::attributeUnsupported);
    default:
        return menuAttribute(element, attribute);
    }
}

// Returns one answer per requested attribute, in the order asked, so callers can match them by
// position. If the window is gone or belongs to another pid, each of them is invalidElement.
QList<AXValueResult> SimWindows::copyMultipleAttributeValues(const AXElement& element,
                                                             const QList<QString>& attributes,
                                                             quint32* windowNumber)
{
    std::unique_lock lock(mutex_);
    // Elements other than windows take the base class's way, and windowNumber is passed on for it
    // to deal with.
    if (kindOf(element.handle) != Kind::window)
        return Accessibility::copyMultipleAttributeValues(element, attributes, windowNumber);
    // The number is the window server's: it does not wait for the program.
    const SimWindow* window = findWindow(lowOf(element.handle));
    // Worked out before answers() is called. The window pointer is used again only when answers()
    // returns true.
    const bool owned = window && window->pid == element.pid;
    // 0 stands for no number: the window is not this program's or its number is marked unreadable.
    // The caller may pass null when it does not want it.
    if (windowNumber)
        *windowNumber = owned && !window->numberUnreadable ? window->number : 0;
    QList<AXValueResult> values;
    values.reserve(attributes.size());
    // A hung program makes the request wait once, for all of it.
    if (!answers(element, lock)) {
        // The error is repeated for each attribute, to keep the list as long as the request.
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

// Writes to the application or to one of its windows; other kinds refuse. Success means that the
// request was accepted, not that it took effect: a window that ignores writes still reports
// success for position and size, so the result has to be read back.
AXError SimWindows::setAttributeValue(const AXElement& element, const QString& attribute,
                                      const QVariant& value)
{
    std::unique_lock lock(mutex_);
    if (!answers(element, lock))
        return findApplication(element.pid) ? AXError::cannotComplete : AXError::invalidElement;
    SimApplication& application = *findApplication(element.pid);
    const Kind kind = kindOf(element.handle);
    if (kind == Kind::application) {
        // Recorded before the attribute is judged, so refused writes appear too, for example as
        // app 42 AXFrontmost=true. The last two texts go in with one arg() call, so a percent sign
        // and digit inside them is not taken for a placeholder.
        writes_.append(
            QStringLiteral("app %1 %2=%3").arg(element.pid).arg(attribute, describe(value)));
        if (attribute == QLatin1String("AXEnhancedUserInterface")) {
            application.enhancedUserInterface = value.toBool();
            return AXError::success;
        }
        // Brings the program forward by raising its focused window; without one it succeeds and
        // does nothing. Writing false is not handled here and ends as attributeUnsupported.
        if (attribute == QLatin1String("AXFrontmost") && value.toBool()) {
            if (const std::optional<quint32> number = focusedNumber(element.pid))
                raise(*number);
            return AXError::success;
        }
        if (attribute == QLatin1String("AXHidden")) {
            // hideApplication locks mutex_ again on this thread, so mutex_ has to be recursive.
            hideApplication(element.pid, value.toBool());
            return AXError::success;
        }
        if (attribute == QLatin1String("AXFocusedWindow")) {
            const AXElement window = value.value<AXElement>();
            const SimWindow* focused = findWindow(lowOf(window.handle));
            // The kind must be checked as well as the number: the close button of window 7 also
            // has 7 as its low half.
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
    // From here the window is known to be the program's own, so writes to unknown windows leave no
    // record. Moving window 7 to 10 and 20 gives 7 AXPosition=10,20.
    writes_.append(QStringLiteral("%1 %2=%3").arg(target->number).arg(attribute, describe(value)));
    // Copied for the delayed resize below, which must not hold target: the window may be gone when
    // it runs.
    const quint32 number = target->number;
    // A frame of its own ends a maximised state, as the X11 backend has the manager end it.
    if ((attribute == QLatin1String("AXPosition") || attribute == QLatin1String("AXSize")) &&
        !target->ignoresWrites)
        target->zoomed = false;
    if (attribute == QLatin1String("AXPosition")) {
        // The type must match exactly; a QPoint or a string is refused although QVariant could
        // convert some of these.
        if (value.typeId() != QMetaType::QPointF)
            return AXError::illegalArgument;
        // Writing the position the window already has is a success without a notification, so
        // observers hear of real moves only.
        if (!target->ignoresWrites && target->frame.topLeft() != value.toPointF()) {
            // moveTopLeft keeps the size; setTopLeft would leave the opposite corner in place and
            // resize the window.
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
        // Each dimension is raised to the minimum by itself: asking for 100x500 with a minimum of
        // 200x150 gives 200x500. The comparison below uses this result, so a request that is
        // clamped to the present size notifies nobody.
        const QSizeF size = value.toSizeF().expandedTo(target->minimumSize);
        if (target->frame.size() != size) {
            target->frame.setSize(size);
            notify(element.pid, element.handle, QStringLiteral("AXWindowResized"));
            changed();
        }
        // Plays a program that settles on another size a moment later. With lateSize 820x600, a
        // write of 800x600 gives that size first and 820x600 after 0.1 seconds, each with its own
        // AXWindowResized. It is scheduled even when the write itself changed nothing.
        if (target->lateSize) {
            scheduler_->after(seconds(0.1), [this, number] {
                std::lock_guard inner(mutex_);
                SimWindow* late = findWindow(number);
                // By now the window may have closed, lost its lateSize or reached it through an
                // earlier timer; in each case there is nothing to announce.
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
        // Only the flag changes: the frame stays, no notification goes out, and changed() runs
        // even for the value already set.
        target->fullScreen = value.toBool();
        changed();
        return AXError::success;
    }
    if (attribute == QLatin1String("AXZoomed")) {
        // Without a maximised frame there is nothing to zoom to, so writing is unsupported,
        // although the attribute can still be read.
        if (!maximisedFrame_)
            return AXError::attributeUnsupported;
        const bool zoomed = value.toBool();
        // More than a shortcut: a second true would otherwise save the maximised frame over
        // unzoomedFrame, and the frame from before would be lost.
        if (target->zoomed == zoomed)
            return AXError::success;
        // The manager keeps the frame from before and gives it back as the state ends.
        if (zoomed)
            target->unzoomedFrame = target->frame;
        // Has to follow the saving above. A 400x300 window zoomed to 1920x1080 gets its 400x300
        // frame back, position included, when false is written.
        target->frame = zoomed ? *maximisedFrame_ : target->unzoomedFrame;
        target->zoomed = zoomed;
        notify(element.pid, element.handle, QStringLiteral("AXWindowResized"));
        changed();
        return AXError::success;
    }
    if (attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused")) {
        // False is accepted without effect: focus leaves a window only when another one is raised
        // or by other means, not by this write.
        if (value.toBool())
            raise(number);
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

} // namespace platform
