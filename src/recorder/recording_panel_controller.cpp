/*
 * Runs one panel window, made on the first show and kept from then on, in step with the model.
 * Showing places the window and brings it forward, then tells the model that it appeared and which
 * page to take. A page change in the model comes back through onPageChange and resizes the window.
 * Work set off by a key may go through the scheduler, guarded by alive_ in case the controller is
 * gone by then.
 */
#include "recorder/recording_panel_controller.h"

#include "recorder/recording_area_editor.h"

RecordingPanelController::RecordingPanelController(Services services,
                                                   RecordingPanelModel::Services modelServices,
                                                   QObject* parent)
    : QObject(parent), services_(std::move(services)), model_(std::move(modelServices), this)
{
    model_.onPageChange = [this](RecordingPanelPage page) { pageChanged(page); };
}

RecordingPanelController::~RecordingPanelController()
{
    *alive_ = false;
}

// Since y grows upwards, the top edge is y plus height. On a visible frame at (0, 0) of 1440 by
// 900 the panel gets x = 1440 - 360 - 12 = 1068 and y = 900 - 500 - 12 = 388.
QRectF RecordingPanelController::placement(const QRectF& visibleFrame)
{
    const double top = visibleFrame.y() + visibleFrame.height();
    return RecordingAreaEditor::clamp(QRectF(visibleFrame.right() - narrowWidth - margin,
                                             top - height - margin, narrowWidth, height),
                                      visibleFrame);
}

QRectF RecordingPanelController::resized(const QRectF& current, RecordingPanelPage page,
                                         const QRectF& visibleFrame)
{
    // From x 1068, y 388, 360 by 500, the right edge is 1428 and the top 888; the windows page
    // then starts at x = 1428 - 580 = 848 with y still 388.
    const double width = page == RecordingPanelPage::windows ? wideWidth : narrowWidth;
    const double top = current.y() + current.height();
    return RecordingAreaEditor::clamp(QRectF(current.right() - width, top - height, width, height),
                                      visibleFrame);
}

bool RecordingPanelController::isShown() const
{
    return window_ && window_->isVisible();
}

std::optional<platform::Display> RecordingPanelController::screen() const
{
    if (!isShown() || !services_.screenOf)
        return std::nullopt;
    return services_.screenOf(window_->frame());
}

void RecordingPanelController::show(RecordingPanelPage page)
{
    if (!window_ && services_.makeWindow)
        window_ = services_.makeWindow(model_);
    if (!window_)
        return;
    // A panel already on screen keeps its page and place; a hidden one starts over on the main
    // page.
    if (!window_->isVisible()) {
        model_.reset();
        if (const std::optional<platform::Display> under =
                services_.screenUnderPointer ? services_.screenUnderPointer() : std::nullopt)
            window_->setFrame(placement(under->visibleFrame), false);
    }
    // Read before bringForward puts this program in front. Its own process is not remembered, so
    // an earlier frontApp survives a second show.
    if (const std::optional<qint64> front =
            services_.frontmostProcess ? services_.frontmostProcess() : std::nullopt;
        front && *front != services_.ownPID)
        frontApp = *front;
    window_->bringForward();
    window_->hideFromCapture();
    // This comes before setPage because it sets the model's visible flag, which the previews and
    // the meter check.
    model_.appeared();
    model_.setPage(page);
    watchingKeys_ = true;
    if (services_.panelMoved)
        services_.panelMoved();
}

void RecordingPanelController::hide()
{
    if (!isShown())
        return;
    watchingKeys_ = false;
    model_.disappeared();
    window_->orderOut();
    if (services_.panelMoved)
        services_.panelMoved();
}

void RecordingPanelController::close(bool restoringFocus)
{
    if (isShown()) {
        watchingKeys_ = false;
        model_.disappeared();
        window_->orderOut();
        if (services_.panelMoved)
            services_.panelMoved();
    }
    // Done for a hidden panel too, so a close after hide still clears the page and can hand back
    // the focus.
    model_.reset();
    const std::optional<qint64> remembered = frontApp;
    frontApp.reset();
    if (!restoringFocus || !remembered)
        return;
    // Only while this program is still in front: the user may have gone elsewhere since.
    const std::optional<qint64> front =
        services_.frontmostProcess ? services_.frontmostProcess() : std::nullopt;
    // An unknown front process compares unequal to ownPID, so nothing is activated then.
    if (front == services_.ownPID && services_.activate)
        services_.activate(*remembered);
}

void RecordingPanelController::pageChanged(RecordingPanelPage page)
{
    if (!window_)
        return;
    // A hidden panel, or a frame on no display, has no screen of its own; the one under the
    // pointer stands in.
    std::optional<platform::Display> target = screen();
    if (!target && services_.screenUnderPointer)
        target = services_.screenUnderPointer();
    if (!target)
        return;
    window_->setFrame(resized(window_->frame(), page, target->visibleFrame),
                      window_->isVisible());
}

bool RecordingPanelController::keyPressed(Key key)
{
    if (!watchingKeys_ || !isShown())
        return false;
    // Without a scheduler the work runs at once, inside the key press.
    const auto later = [this](std::function<void()> work) {
        if (!services_.scheduler) {
            work();
            return;
        }
        services_.scheduler->after(platform::Duration::zero(),
                                   [alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
                                       if (const auto held = alive.lock(); held && *held)
                                           work();
                                   });
    };
    switch (key) {
    case Key::enter: {
        if (model_.page() != RecordingPanelPage::main || !model_.screenGranted() ||
            (services_.isRecording && services_.isRecording()))
            return false;
        // The source is settled at the key press, not when the scheduled work runs.
        const RecordingKind source = services_.source ? services_.source() : RecordingKind::screen;
        later([this, source] {
            if (services_.panelSource)
                services_.panelSource(source);
        });
        return true;
    }
    case Key::escape:
        if (model_.page() != RecordingPanelPage::main) {
            model_.setPage(RecordingPanelPage::main);
            return true;
        }
        later([this] { close(true); });
        return true;
    case Key::other:
        return false;
    }
    return false;
}
