#pragma once

#include "app/onboarding_step.h"
#include "core/app_language.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AccessWatcher;
class PrefsStore;
namespace platform {
enum class TimerId : quint64;
} // namespace platform

// The state of the first-run guide's view and what its controls do: the current step and the
// movement between steps, the footer's buttons, the automatic advance 0.8 s after the shown
// permission is granted, the language choice with its restart question, and the finish.
// Main thread.
class OnboardingViewState final : public QObject {
    Q_OBJECT
public:
    static constexpr auto autoAdvanceDelay = std::chrono::milliseconds(800);

    // The footer's primary button.
    struct PrimaryButton {
        QString label;
        // The window's default button, triggered by the Return key.
        bool isDefault = false;
        bool operator==(const PrimaryButton&) const = default;
    };

    // `onFinish` runs once, when the user finishes on the last step.
    OnboardingViewState(PrefsStore& store, AccessWatcher& permissions,
                        std::function<void()> onFinish, QObject* parent = nullptr);
    ~OnboardingViewState() override;

    PrefsStore& store() const { return store_; }
    AccessWatcher& permissions() const { return permissions_; }

    OnboardingStep::Value step() const { return step_; }
    bool openAtLogin() const { return openAtLogin_; }
    void setOpenAtLogin(bool on);
    AppLanguage::Value language() const { return language_; }
    // A choice of the language picker: a language other than the stored one is stored at once
    // and the restart question is asked.
    void setLanguage(AppLanguage::Value language);
    bool askRestart() const { return askRestart_; }

    // Whether the permission is granted; a missing entry counts as not granted.
    bool isGranted(Permission::Value permission) const;

    // The permission page's button: asks the system for the permission (it may show its own
    // request, record the user's agreement, or have nothing to ask) and opens its settings
    // pane. Where the system has no pane to finish in, it then polls the permissions at once,
    // so that its answer shows on the page without waiting for the next poll.
    void requestAccess(Permission::Value permission);

    // One step forward or back; nothing beyond either end.
    void move(int delta);
    bool hasBack() const { return step_ != OnboardingStep::welcome; }
    PrimaryButton primaryButton() const;
    // The primary button's action: the next step, or the finish on the last one.
    void triggerPrimary();

    // The answers to the restart question. "Restart Now" starts a new copy and quits; when
    // the new copy cannot be started this one keeps running and restartFailed is emitted.
    void restartNow();
    void restartLater();
    using Relauncher = std::function<bool()>;
    void setRelauncher(Relauncher relauncher) { relauncher_ = std::move(relauncher); }

    // The finish: applies the open-at-login choice where it differs from the system's, then
    // calls onFinish. A failed change of the login item does not stop the finish; its
    // description is kept here for the user to be told.
    void finish();

signals:
    void stepChanged();
    void openAtLoginChanged();
    void languageChanged();
    void askRestartChanged();
    void restartFailed();
    // After requestAccess: what the page shows of the permission may have changed.
    void accessRequested(Permission::Value permission);

private:
    void setStep(OnboardingStep::Value step);
    void setAskRestart(bool ask);
    void grantedChanged();

    PrefsStore& store_;
    AccessWatcher& permissions_;
    std::function<void()> onFinish_;
    Relauncher relauncher_;
    OnboardingStep::Value step_ = OnboardingStep::welcome;
    bool openAtLogin_ = true;
    AppLanguage::Value language_;
    bool askRestart_ = false;
    bool finished_ = false;
    // The answers last published, to tell which permission was just granted.
    std::vector<platform::TimerId> advances_;
};
