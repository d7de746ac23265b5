#pragma once

#include <QPointer>

class AccessWatcher;
class OnboardingView;
class PrefsStore;

// The first-run guide's window, made on the first show and kept (hidden) when the user closes
// it, until the guide is finished. Main thread.
class OnboardingController final {
public:
    static OnboardingController& shared();

    // Makes the window if there is none, then brings it to the front.
    void show();

    // The guide's window while there is one.
    OnboardingView* window() const { return window_; }

    // The store and watcher a new window uses; the shared ones when not set (tests set them).
    void setSources(PrefsStore* store, AccessWatcher* permissions);

private:
    OnboardingController() = default;
    // Marks the guide as done and closes the window; reached only through the view's finish.
    void finish();

    QPointer<OnboardingView> window_;
    PrefsStore* store_ = nullptr;
    AccessWatcher* permissions_ = nullptr;
};
