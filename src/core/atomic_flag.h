#pragma once

#include <mutex>

// One Boolean guarded by its own lock, read and written from any thread.
class AtomicFlag final {
public:
    explicit AtomicFlag(bool value) : value_(value) {}
    AtomicFlag(const AtomicFlag&) = delete;
    AtomicFlag& operator=(const AtomicFlag&) = delete;

    bool value() const
    {
        std::lock_guard guard(lock_);
        return value_;
    }
    void setValue(bool value)
    {
        std::lock_guard guard(lock_);
        value_ = value;
    }

private:
    mutable std::mutex lock_;
    bool value_;
};
