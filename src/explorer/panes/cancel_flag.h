#pragma once

#include <mutex>

// A one-way "stop" for background work: the owner cancels, the worker polls between steps
// and returns early. A new job gets a new flag. Safe from any thread.
class CancelFlag final {
public:
    CancelFlag() = default;
    CancelFlag(const CancelFlag&) = delete;
    CancelFlag& operator=(const CancelFlag&) = delete;

    void cancel();
    bool isCancelled() const;

private:
    mutable std::mutex lock_;
    bool value_ = false;
};
