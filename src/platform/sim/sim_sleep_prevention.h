#pragma once

#include "platform/sleep_prevention.h"

#include <QStringList>

namespace platform {

// The simulated desktop's sleep prevention: the user in front, a lid that stays open, every
// hold granted until a test refuses them; holds, releases and sleeps are recorded.
class SimSleepPrevention final : public SleepPrevention {
public:
    bool userInFront() override { return inFront_; }
    bool hold(const QString& reason, QString* error) override
    {
        if (refusal_) {
            if (error)
                *error = *refusal_;
            return false;
        }
        if (!held_)
            events_.append(QStringLiteral("hold ") + reason);
        held_ = true;
        return true;
    }
    void release() override
    {
        if (held_)
            events_.append(QStringLiteral("release"));
        held_ = false;
    }
    bool isHeld() const override { return held_; }
    std::optional<Lid> lid() override { return lid_; }
    bool sleepNow(QString*) override
    {
        events_.append(QStringLiteral("sleep"));
        return true;
    }

    // Scripting.
    void setUserInFront(bool inFront) { inFront_ = inFront; }
    void setRefusal(std::optional<QString> reason) { refusal_ = std::move(reason); }
    void setLid(std::optional<Lid> lid) { lid_ = std::move(lid); }
    // "hold <reason>", "release" and "sleep", in order.
    const QStringList& events() const { return events_; }

private:
    bool inFront_ = true;
    bool held_ = false;
    std::optional<QString> refusal_;
    std::optional<Lid> lid_ = Lid{};
    QStringList events_;
};

} // namespace platform
