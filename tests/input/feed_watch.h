/*
 * Registers a callback with the shared recording key feed on construction and takes it away on
 * destruction, copying each press into a list under a mutex.
 */
#pragma once

#include "core/recording_key_feed.h"

#include <QList>

#include <mutex>

namespace input_testing {

// Collects what the recording key feed hands on, for the watch's lifetime.
class FeedWatch {
public:
    FeedWatch()
    {
        RecordingKeyFeed::shared().start(this, [this](const RecordingKeyFeed::Press& press) {
            std::lock_guard lock(mutex_);
            presses_.append(press);
        });
    }
    ~FeedWatch() { RecordingKeyFeed::shared().stop(this); }
    // The feed's callback holds this object's address, so a copy would collect nothing.
    FeedWatch(const FeedWatch&) = delete;
    FeedWatch& operator=(const FeedWatch&) = delete;

    QList<RecordingKeyFeed::Press> presses() const
    {
        std::lock_guard lock(mutex_);
        return presses_;
    }

private:
    mutable std::mutex mutex_;
    QList<RecordingKeyFeed::Press> presses_;
};

} // namespace input_testing
