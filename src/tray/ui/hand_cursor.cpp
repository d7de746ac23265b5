/*
 * Shows the pointing hand while the pointer is over a widget, by filtering its events. The
 * override cursor is a stack shared by the whole application, so `pushed_` pairs each push with
 * one pop.
 */
#include "tray/ui/hand_cursor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

HandCursor* HandCursor::apply(QWidget* widget)
{
    return new HandCursor(widget);
}

HandCursor::HandCursor(QWidget* widget) : QObject(widget)
{
    widget->installEventFilter(this);
}

HandCursor::~HandCursor()
{
    // Covers a widget destroyed under the pointer, which would otherwise leave the hand behind.
    pop();
}

bool HandCursor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        push();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        pop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HandCursor::push()
{
    if (pushed_)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    pushed_ = true;
}

void HandCursor::pop()
{
    if (!pushed_)
        return;
    QGuiApplication::restoreOverrideCursor();
    pushed_ = false;
}
