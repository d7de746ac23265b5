#pragma once

#include "platform/application_policy.h"

#include <QList>
#include <QPointer>
#include <QWindow>

namespace platform {

// Remembers the policy the program chose and the panels kept out of the window lists, for tests
// to read.
class SimApplicationPolicy final : public ApplicationPolicy {
public:
    // Recorded, and followed by the application like on the desktop, so that a simulated
    // shell does not end with its last window either.
    void setActivationPolicy(ActivationPolicy policy) override
    {
        policy_ = policy;
        applyToApplication(policy);
    }
    ActivationPolicy activationPolicy() const override { return policy_; }

    struct KeptOut {
        QPointer<QWindow> panel;
        bool wasVisible = false; // whether it already showed then
    };
    void keepOutOfWindowLists(QWindow& panel) override
    {
        keptOut_.append({&panel, panel.isVisible()});
    }
    const QList<KeptOut>& keptOutOfWindowLists() const { return keptOut_; }

private:
    QList<KeptOut> keptOut_;
    ActivationPolicy policy_ = ActivationPolicy::regular;
};

} // namespace platform
