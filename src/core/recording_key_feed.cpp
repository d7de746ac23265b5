#include "core/recording_key_feed.h"

#include "core/app_role.h"
#include "core/capture_key_channel.h"

RecordingKeyFeed& RecordingKeyFeed::shared()
{
    static RecordingKeyFeed feed;
    return feed;
}

void RecordingKeyFeed::start(const void* owner, Sink sink)
{
    {
        std::lock_guard lock(mutex_);
        owner_ = owner;
        sink_ = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    }
    if (AppRole::current() == AppRole::capture)
        CaptureKeyChannel::open([](const Press& press) { shared().deliver(press); });
}

void RecordingKeyFeed::stop(const void* owner)
{
    {
        std::lock_guard lock(mutex_);
        if (owner_ != owner || owner == nullptr)
            return;
        owner_ = nullptr;
        sink_.reset();
    }
    if (AppRole::current() == AppRole::capture)
        CaptureKeyChannel::close();
}

void RecordingKeyFeed::deliver(const Press& press) const
{
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    // Called outside the lock, so a sink may start or stop the feed.
    if (sink)
        (*sink)(press);
}

bool RecordingKeyFeed::isRunning() const
{
    std::lock_guard lock(mutex_);
    return sink_ != nullptr;
}
