#pragma once

#include <QPointer>

class AccessWatcher;
class OnboardingView;
class PrefsStore;

// The first-run guide's window, made on the first show and kept (hidden) when the user closes
// it, until the guide is finished. Main thread.
class OnboardingController {
public:
    virtual ~OnboardingController();
    OnboardingController(const OnboardingController&) = delete;
    OnboardingController& operator=(const OnboardingController&) = delete;

    // The installed instance (a test's fake), else the process's one guide.
    static OnboardingController& shared();
    // Installs `instance` (nullptr: the real guide again); the caller keeps it.
    static void install(OnboardingController* instance);

    // Makes the window if there is none, then brings it to the front.
    virtual void show();

    // The guide's window while there is one.
    OnboardingView* window() const;

    // The store and watcher a new window uses; the shared ones when not set (tests set them).
    void setSources(PrefsStore* store, AccessWatcher* permissions);

protected:
    OnboardingController() = default;

private:
    // Marks the guide as done and closes the window; reached only through the view's finish.
    void finish();

    QPointer<OnboardingView> window_;
    PrefsStore* store_ = nullptr;
    AccessWatcher* permissions_ = nullptr;
};
