/*
 * Gives out the one controller, builds its window on demand and ends the guide. The view gets
 * finish() as its callback, so control returns here once the user is through. From then on window_
 * is empty, and another show() builds a new window.
 */
#include "app/onboarding_controller.h"

#include "app/onboarding_view.h"
#include "app/onboarding_view_state.h"
#include "core/access_watcher.h"
#include "settings/prefs_store.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
OnboardingController* installedController = nullptr;
}

OnboardingController& OnboardingController::shared()
{
    if (installedController)
        return *installedController;
    // Made on the first call without an installed instance and never deleted, so its destructor
    // does not run at process exit.
    static OnboardingController* controller = new OnboardingController();
    return *controller;
}

OnboardingController::~OnboardingController() = default;

OnboardingView* OnboardingController::window() const
{
    return window_;
}

void OnboardingController::install(OnboardingController* instance)
{
    installedController = instance;
}

void OnboardingController::setSources(PrefsStore* store, AccessWatcher* permissions)
{
    store_ = store;
    permissions_ = permissions;
}

void OnboardingController::show()
{
    if (!window_) {
        PrefsStore& store = store_ ? *store_ : PrefsStore::shared();
        AccessWatcher& permissions = permissions_ ? *permissions_ : AccessWatcher::shared();
        // The controller lives as long as the process, so the callback can always reach it.
        auto* view = new OnboardingView(store, permissions, [this] { finish(); });
        view->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::CustomizeWindowHint);
        view->setWindowTitle(OnboardingView::tr("Welcome to Tavelin"));
        // Closing by the title bar's button only hides the window; its state is kept.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            view->move(screen->availableGeometry().center() - view->rect().center());
        window_ = view;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void OnboardingController::finish()
{
    // A window made from setSources() has its own store, so the mark must go where the guide read
    // its preferences.
    PrefsStore& store = window_ ? window_->state().store() : PrefsStore::shared();
    store.update([](AppPrefs& config) { config.onboardingDone = true; });
    if (window_) {
        window_->close();
        // With delete-on-close off, close() just hides the window. Deletion waits for the event
        // loop because the view's own callback is still running.
        window_->deleteLater();
        window_ = nullptr;
    }
}
