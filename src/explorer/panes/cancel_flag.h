#pragma once

#include <stop_token>

// A one-way "stop" for background work: the owner cancels, the worker polls between steps
// and returns early. A new job gets a new flag. Safe from any thread.
class CancelFlag final {
public:
    CancelFlag() = default;
    CancelFlag(const CancelFlag&) = delete;
    CancelFlag& operator=(const CancelFlag&) = delete;

    void cancel();
    bool isCancelled() const;
    // The same stop for work that takes a stop token (the archive index, extraction).
    std::stop_token token() const { return source_.get_token(); }

private:
    std::stop_source source_;
};
