#pragma once

#include <atomic>

// One Boolean read and written from any thread. Lock-free: the event tap's thread reads several
// of these for every key press and wheel notch.
class AtomicFlag final {
public:
    explicit AtomicFlag(bool value) : value_(value) {}
    AtomicFlag(const AtomicFlag&) = delete;
    AtomicFlag& operator=(const AtomicFlag&) = delete;

    bool value() const { return value_.load(std::memory_order_acquire); }
    void setValue(bool value) { value_.store(value, std::memory_order_release); }

private:
    std::atomic<bool> value_;
};
