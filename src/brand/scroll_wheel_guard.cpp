/*
 * One event filter on the application object sees the events of its widgets, and guards() picks
 * the controls it acts on. On Polish it takes away focus by wheel; on Wheel it withholds the event
 * from a control without focus.
 */
#include "brand/scroll_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>

namespace ScrollWheelGuard {

namespace {

class Watch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because every event delivered in the application's thread
        // passes here.
        if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* control = static_cast<QWidget*>(watched);
        if (!guards(control))
            return false;
        if (event->type() == QEvent::Polish) {
            // StrongFocus still accepts Tab and clicks, just not the wheel.
            if (control->focusPolicy() == Qt::WheelFocus)
                control->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (control->hasFocus())
            return false;
        // Ignored, the wheel goes on to the control's parents: the scroll area takes it.
        event->ignore();
        return true;
    }
};

// The QPointer clears itself when the application object deletes the watch, so install() works
// again with a new application.
QPointer<Watch>& installed()
{
    static QPointer<Watch> watch;
    return watch;
}

} // namespace

bool guards(const QWidget* widget)
{
    if (!widget)
        return false;
    // The scroll bars are how the panel scrolls.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    if (!qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QAbstractSpinBox*>(widget) &&
        !qobject_cast<const QComboBox*>(widget) && !qobject_cast<const QTabBar*>(widget))
        return false;
    // The search ends at the control's own window, which is itself still tested.
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return true;
        if (up->isWindow())
            break;
    }
    return false;
}

void install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || installed())
        return;
    installed() = new Watch(application);
    application->installEventFilter(installed());
}

} // namespace ScrollWheelGuard
