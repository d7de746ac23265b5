#pragma once

#include "core/permission.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AccessWatcher;
class OnboardingViewState;
class PrefsStore;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

// The first-run guide's content, 620 by 520 points: the step indicator, the page of the
// current step (welcome, one per permission, closing), a divider and the footer's buttons.
// Redrawn when the settings or the granted permissions change.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 620;
    static constexpr int contentHeight = 520;
    // A change of step eases out over this time.
    static constexpr int stepAnimationMilliseconds = 200;

    OnboardingView(PrefsStore& store, AccessWatcher& permissions, std::function<void()> onFinish,
                   QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingViewState& state() const { return *state_; }
    // The restart question while it is shown.
    QMessageBox* restartQuestion() const;

    // The localised text explaining a permission.
    static QString explanation(Permission::Value permission);
    // The permission page's button, by what asking does on this system: "Open System
    // Settings", "Allow" (an agreement given here) or "Check Again" (the set-up is outside).
    static QString requestLabel(platform::GrantingWay way);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The guide's controls take the brand's accent for text as their tint.
    void applyTint();
    void rebuildPage();
    // A page shown by a change of step fades in (only on screen).
    void fadeInPage();
    void updateFooter();
    void showRestartQuestion();
    QWidget* welcome();
    QWidget* permissionPage(Permission::Value permission);
    QWidget* ready();

    OnboardingViewState* state_;
    QWidget* progress_;
    QWidget* pageArea_;
    QVBoxLayout* pageLayout_;
    QWidget* page_ = nullptr;
    QPushButton* back_;
    QPushButton* primary_;
    QPointer<QWidget> restartQuestion_;
};
