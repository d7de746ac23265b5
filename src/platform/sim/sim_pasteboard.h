#pragma once

#include "platform/pasteboard.h"

#include <mutex>

namespace platform {

// The simulated desktop's pasteboard, shared by the programs of one desktop.
class SimPasteboard final : public Pasteboard {
public:
    bool setString(const QString& text) override
    {
        std::lock_guard lock(mutex_);
        text_ = text;
        ++changeCount_;
        return true;
    }
    std::optional<QString> string() const override
    {
        std::lock_guard lock(mutex_);
        return text_;
    }
    qint64 changeCount() const override
    {
        std::lock_guard lock(mutex_);
        return changeCount_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<QString> text_;
    qint64 changeCount_ = 0;
};

} // namespace platform
