#include "recorder/ui/recording_prompter_panel.h"

#include "platform/platform.h"
#include "recorder/live_recorder.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_panel_controller.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_prompter.h"
#include "recorder/ui/recording_live_views_parts.h"
#include "recorder/ui/recording_prompter_reading.h"
#include "recorder/ui/recording_prompter_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWindow>

// --- The panel -------------------------------------------------------------------------------

RecordingPrompterPanel::RecordingPrompterPanel(RecordingPrompterModel& model,
                                               platform::Scheduler& scheduler)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(tr("Prompter"));
    // Shown without taking the focus, and clicks on the bar leave it where it is: only a click
    // into the text editor or the reading page gives it (`takeKeyboard`).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(int(RecordingPrompterPlacement::minimumWidth),
                   int(RecordingPrompterPlacement::minimumHeight));
    resize(560, 240);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    view_ = new RecordingPrompterView(model, scheduler, this);
    column->addWidget(view_);
    view_->editor()->viewport()->installEventFilter(this);
    view_->reading()->installEventFilter(this);
}

bool RecordingPrompterPanel::takesKeyboard() const
{
    const QWindow* window = windowHandle();
    return window && !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

void RecordingPrompterPanel::takeKeyboard()
{
    QWindow* window = windowHandle();
    if (!window)
        return;
    window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    window->requestActivate();
}

void RecordingPrompterPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Left for another window: the next click on the bar keeps the focus there again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        if (QWindow* window = windowHandle())
            window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

void RecordingPrompterPanel::place(const QRect& frame)
{
    wanted_ = frame;
    placed_ = frame;
    fitFrame();
}

void RecordingPrompterPanel::fitFrame()
{
    if (!wanted_)
        return;
    // The frame is the whole window, the manager's title bar included: the panel's top edge,
    // not its content's, stands where it was placed. Until the manager has framed the window
    // its margins are unknown; the frame is fitted again once they are.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect content = wanted_->marginsRemoved(margins);
    if (margins.isNull() && isVisible()) {
        // Shown without a frame so far: moved by someone else, it stays there.
        if (geometry() != content)
            wanted_.reset();
        return;
    }
    if (!margins.isNull())
        wanted_.reset();
    if (geometry() != content) {
        fitting_ = true;
        setGeometry(content);
        fitting_ = false;
    }
}

void RecordingPrompterPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWindow* window = windowHandle(); window && !watchingExposure_) {
        window->installEventFilter(this);
        watchingExposure_ = true;
    }
}

bool RecordingPrompterPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched != windowHandle() && !isActiveWindow())
        takeKeyboard();
    // Exposed means mapped, and by then the manager has framed the window.
    if (watched == windowHandle() && event->type() == QEvent::Expose && wanted_)
        QMetaObject::invokeMethod(this, &RecordingPrompterPanel::fitFrame, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void RecordingPrompterPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    wanted_.reset();
}

void RecordingPrompterPanel::closeEvent(QCloseEvent* event)
{
    // The controller only ever hides the panel: a close is the user's (or the window manager's).
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closedByUser();
}

void RecordingPrompterPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    frameMoved();
}

void RecordingPrompterPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    frameMoved();
}

void RecordingPrompterPanel::frameMoved()
{
    if (fitting_)
        return;
    const bool fitting = wanted_.has_value();
    fitFrame();
    // A move while the placement is still being fitted to the manager's frame, or one that
    // leaves the panel where it was placed, is the placement's own.
    if ((fitting && wanted_) || (placed_ && frameGeometry() == *placed_))
        return;
    placed_.reset();
    emit frameChanged();
}

// --- The controller --------------------------------------------------------------------------

RecordingPrompterPanelController::RecordingPrompterPanelController(RecordingPrompterModel& model,
                                                                   Services services,
                                                                   QObject* parent)
    : QObject(parent), model_(model), services_(std::move(services))
{}

RecordingPrompterPanelController::~RecordingPrompterPanelController()
{
    watchKeys(false);
    delete panel_.data();
}

void RecordingPrompterPanelController::show()
{
    if (!panel_) {
        panel_ = new RecordingPrompterPanel(model_, *services_.scheduler);
        connect(panel_, &RecordingPrompterPanel::closedByUser, this,
                &RecordingPrompterPanelController::closedByUser);
        connect(panel_, &RecordingPrompterPanel::frameChanged, this,
                &RecordingPrompterPanelController::rememberPlace);
        // Its window exists from now on and keeps its number for the life of the process.
        panel_->winId();
        RecordingPrivacy::hide(panel_->windowHandle());
        // On every desktop, as the recording it helps with.
        RecordingLiveViewsParts::recordingKeepOnEveryDesktop(*panel_);
    }
    if (!panel_->isVisible())
        place();
    panel_->show();
    panel_->raise();
    setVisible(true);
    watchKeys(true);
}

void RecordingPrompterPanelController::hide()
{
    if (panel_)
        panel_->hide();
    closedByUser();
}

// What hiding does besides taking the panel off the screen, which the window system does
// itself when the user closes it.
void RecordingPrompterPanelController::closedByUser()
{
    model_.pause();
    model_.setPage(RecordingPrompterModel::Page::reading);
    setVisible(false);
    watchKeys(false);
    model_.saveNow(false);
}

void RecordingPrompterPanelController::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    emit visibilityChanged(visible);
    emit notifier().visibilityChanged();
}

void RecordingPrompterPanelController::place()
{
    std::optional<platform::Display> screen;
    if (services_.targetDisplay) {
        if (const std::optional<quint32> target = services_.targetDisplay())
            screen = RecordingDisplays::screen(*target);
    }
    if (!screen && services_.setupScreen)
        screen = services_.setupScreen();
    if (!screen)
        screen = RecordingDisplays::underPointer();
    if (!screen)
        return;
    const quint32 main = platform::Platform::current().displays().mainDisplayID();
    const QString key = RecordingDisplays::key(screen->number.value_or(main));
    placing_ = true;
    const QRectF frame =
        RecordingPrompterPlacement::frame(model_.place(key, screen->frame), screen->visibleFrame);
    panel_->place(RecordingDisplays::flipped(frame).toRect());
    placing_ = false;
}

void RecordingPrompterPanelController::rememberPlace()
{
    if (placing_ || !panel_ || !panel_->isVisible())
        return;
    const QRectF frame = RecordingDisplays::flipped(QRectF(panel_->frameGeometry()));
    const std::optional<platform::Display> screen = RecordingDisplays::screenOf(frame);
    if (!screen || !screen->frame.intersects(frame))
        return;
    const quint32 main = platform::Platform::current().displays().mainDisplayID();
    model_.remember(frame, RecordingDisplays::key(screen->number.value_or(main)), screen->frame);
}

void RecordingPrompterPanelController::recorderChanged(RecordingBarState state)
{
    // Delivered on a later turn, with whether the panel is shown then.
    services_.scheduler->after(platform::Duration::zero(),
                               [self = QPointer<RecordingPrompterPanelController>(this), state] {
                                   if (self)
                                       self->model_.follow(state.phase, state.restarting,
                                                           self->visible_);
                               });
}

void RecordingPrompterPanelController::watchKeys(bool on)
{
    if (on == watchingKeys_ || !qApp)
        return;
    watchingKeys_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool RecordingPrompterPanelController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !panel_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != panel_)
        return false;
    if (model_.page() == RecordingPrompterModel::Page::reading)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::NoModifier || key->key() != Qt::Key_Escape)
        return false;
    model_.setPage(RecordingPrompterModel::Page::reading);
    return true;
}

// --- In the capture role ---------------------------------------------------------------------

RecordingPrompterSetup::RecordingPrompterSetup(LiveRecorder& recorder,
                                               RecordingPanelController& setupPanel)
{
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    model_ =
        std::make_unique<RecordingPrompterModel>(RecordingPrompterStore::standard(), scheduler);
    RecordingPrompterPanelController::Services services;
    services.scheduler = &scheduler;
    services.targetDisplay = [&recorder]() -> std::optional<quint32> {
        if (const std::optional<RecordingTarget>& target = recorder.target())
            return target->displayID;
        return std::nullopt;
    };
    services.setupScreen = [&setupPanel] { return setupPanel.screen(); };
    controller_ = std::make_unique<RecordingPrompterPanelController>(*model_, std::move(services));
    RecordingPrompterPanelController* controller = controller_.get();
    QObject::connect(&recorder, &LiveRecorder::changed, controller,
                     [controller, &recorder] { controller->recorderChanged(recorder.bar()); });
    controller->recorderChanged(recorder.bar());
    RecordingPrompterController::install(controller);
}

RecordingPrompterSetup::~RecordingPrompterSetup()
{
    RecordingPrompterController::install(nullptr);
    if (controller_->isVisible())
        controller_->hide();
    controller_.reset();
    RecordingPrompterModel::waitForSaves();
}
