// The pre-recording overlay's window: placed over its display, kept out of the recording,
// holding the keyboard while it is shown and giving it back when it goes.
#include "recorder/ui/recording_live_views.h"

#include "platform/platform.h"
#include "recorder/recording_overlay.h"
#include "recorder/recording_privacy.h"
#include "settings/prefs_store.h"

#include <QAccessible>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

RecordingOverlayWindow::RecordingOverlayWindow(
    RecordingOverlayController& controller, std::function<QRect(const platform::Display&)> frame,
    PrefsStore* store, std::function<QImage(const platform::Display&)> backdrop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::BypassWindowManagerHint),
      controller_(&controller), frame_(std::move(frame)), backdrop_(std::move(backdrop))
{
    setObjectName(QStringLiteral("recordingOverlay"));
    setWindowTitle(RecordingOverlayView::tr("Choose what to record"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new RecordingOverlayView(&controller, store, this);
    layout->addWidget(view_);
    setFocusProxy(view_);
    connect(&controller, &RecordingOverlayController::movedToScreen, this,
            &RecordingOverlayWindow::place);
    connect(&controller, &RecordingOverlayController::closed, this,
            &RecordingOverlayWindow::takeDown);
    connect(&controller, &QObject::destroyed, this, &RecordingOverlayWindow::takeDown);
    connect(&controller, &RecordingOverlayController::focusHeld, this,
            &RecordingOverlayWindow::holdFocus);
    place();
}

RecordingOverlayWindow::~RecordingOverlayWindow()
{
    if (keyboardHeld_)
        if (QWindow* window = windowHandle())
            window->setKeyboardGrabEnabled(false);
}

void RecordingOverlayWindow::place()
{
    if (!controller_)
        return;
    // Taken before the overlay stands over that display.
    if (backdrop_)
        view_->setBackdrop(backdrop_(controller_->screen()));
    if (frame_)
        setGeometry(frame_(controller_->screen()));
}

void RecordingOverlayWindow::present()
{
    if (takenDown_)
        return;
    show();
    raise();
    activateWindow();
    view_->setFocus();
    RecordingPrivacy::hide(windowHandle());
    takeKeyboard();
    // Told to screen readers as the description of the overlay now in front.
    const bool area = controller_ && controller_->kind() == RecordingKind::area;
    view_->setAccessibleDescription(
        area ? tr("Drag to choose an area, or click to record the whole screen.")
             : tr("Press Return to start recording, Esc to cancel."));
    if (QAccessible::isActive()) {
        QAccessibleEvent event(view_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void RecordingOverlayWindow::holdFocus(bool take)
{
    if (takenDown_)
        return;
    if (!take) {
        lent_ = true;
        if (QWindow* window = windowHandle(); window && keyboardHeld_)
            window->setKeyboardGrabEnabled(false);
        keyboardHeld_ = false;
        return;
    }
    lent_ = false;
    raise();
    activateWindow();
    view_->setFocus();
    takeKeyboard();
}

void RecordingOverlayWindow::takeKeyboard()
{
    if (takenDown_ || keyboardHeld_ || lent_)
        return;
    // The window must be on screen for the grab, and another program may hold the keyboard
    // for a moment: tried again a few times a second while the overlay is up.
    QWindow* window = windowHandle();
    if (window && window->isExposed() && window->setKeyboardGrabEnabled(true)) {
        keyboardHeld_ = true;
        return;
    }
    QTimer::singleShot(50, this, &RecordingOverlayWindow::takeKeyboard);
}

void RecordingOverlayWindow::takeDown()
{
    if (std::exchange(takenDown_, true))
        return;
    if (QWindow* window = windowHandle()) {
        if (keyboardHeld_)
            window->setKeyboardGrabEnabled(false);
        RecordingPrivacy::unhide(window);
    }
    keyboardHeld_ = false;
    hide();
    // Released on a later turn: the overlay may be in its own event handling.
    deleteLater();
}
