/*
 * A single-shot timer paired with an application-wide event filter: schedule() arms both and
 * cancel() takes both down. The filter only observes input and turns the disturbing kinds into a
 * cancel. If none comes, the timer reaches fire(), which checks the window's state again before
 * handing url_ to the callback.
 */
#include "explorer/views/slow_click_rename.h"

#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

SlowClickRename::SlowClickRename(WindowState& state,
                                 std::function<void(const QString&)> beginRename, QObject* parent)
    : QObject(parent), state_(&state), beginRename_(std::move(beginRename))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SlowClickRename::fire);
}

SlowClickRename::~SlowClickRename()
{
    cancel();
}

void SlowClickRename::schedule(const QString& url)
{
    cancel();
    if (!state_ || state_->renameTarget() || state_->activePane()->isInArchive())
        return;
    url_ = url;
    qApp->installEventFilter(this);
    watching_ = true;
    // With a 500 ms double-click interval this waits 600 ms, so the second press of a double click
    // arrives first and cancels.
    timer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
}

void SlowClickRename::cancel()
{
    timer_.stop();
    if (watching_) {
        qApp->removeEventFilter(this);
        watching_ = false;
    }
}

bool SlowClickRename::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() & (Qt::LeftButton | Qt::RightButton))
            cancel();
        break;
    case QEvent::KeyPress:
    case QEvent::Wheel:
        cancel();
        break;
    case QEvent::MouseMove:
        // Tests the buttons held during the move, so plain hovering leaves the rename pending.
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
            cancel();
        break;
    default:
        break;
    }
    // False lets the event go on to its target.
    return false;
}

void SlowClickRename::fire()
{
    // Removes the filter before the callback runs.
    cancel();
    if (!state_ || state_->renameTarget())
        return;
    // The selection may have changed during the wait; it must be exactly this one item.
    if (state_->activePane()->selection() != QSet<QString>{url_})
        return;
    const QWidget* window = state_->window();
    if (window && !window->isActiveWindow())
        return;
    beginRename_(url_);
}
