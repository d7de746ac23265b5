/*
 * Turns inotify events into handler calls for watched folders. The first `watch` opens the
 * descriptor, whose notifier runs `readBatch`: it reads events, gathers the folders they name and
 * then calls the handlers. Several subscriptions can share one kernel watch, so users are counted
 * per descriptor. The returned watch objects refer to the shared state weakly and may outlive it;
 * destroying one releases its subscription.
 */
#include "platform/linux/inotify_folder_events.h"

#include "platform/file_system.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <map>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Entries created, removed or renamed, and the folder itself removed or renamed.
constexpr uint32_t watchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

struct InotifyFolderEvents::State {
    struct Subscription {
        int descriptor; // the kernel's watch; -1 once the kernel dropped it
        Handler handler;
    };

    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::map<quint64, Subscription> subscriptions;
    // Live subscriptions per kernel watch. An entry goes when its count reaches 0 or the kernel
    // drops the watch, so the map's size is the number of kernel watches held.
    std::unordered_map<int, int> usersOfDescriptor;
    quint64 nextId = 1;

    ~State()
    {
        // The notifier must go before the descriptor it listens on is closed.
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
    }

    bool open()
    {
        if (fd >= 0)
            return true;
        // Without IN_NONBLOCK the read after the last event would block the main thread; with it
        // that read fails and ends the batch. If this call fails, `fd` stays negative and the next
        // `watch` tries again.
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return false;
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this] { readBatch(); });
        return true;
    }

    void release(quint64 id)
    {
        const auto found = subscriptions.find(id);
        if (found == subscriptions.end())
            return;
        const int descriptor = found->second.descriptor;
        subscriptions.erase(found);
        // The kernel has already removed this watch and its user count is gone, so nothing is left
        // to undo.
        if (descriptor < 0)
            return;
        const auto users = usersOfDescriptor.find(descriptor);
        // With two watches on a folder, dropping the first takes the count from 2 to 1 and keeps
        // the kernel watch; dropping the second takes it to 0 and removes it.
        if (users != usersOfDescriptor.end() && --users->second == 0) {
            usersOfDescriptor.erase(users);
            ::inotify_rm_watch(fd, descriptor);
        }
    }

    void readBatch()
    {
        std::set<int> changed;
        std::set<int> dropped;
        bool overflowed = false;
        alignas(struct inotify_event) char buffer[64 * 1024];
        // A folder that never rests must not hold the main thread: what is left after a
        // few reads is the next batch.
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                // The kernel's queue ran full and events were lost. Such an event names no folder
                // (its wd is -1), so every subscription is told.
                if (event->mask & IN_Q_OVERFLOW)
                    overflowed = true;
                else
                    changed.insert(event->wd);
                if (event->mask & IN_IGNORED)
                    dropped.insert(event->wd);
                // Records vary in length: the fixed part is followed by `len` bytes of name,
                // padding included. A 16-byte header with a `len` of 16 puts the next record 32
                // bytes on.
                at += ssize_t(sizeof(struct inotify_event) + event->len);
            }
        }

        // Ids are gathered before dropped descriptors become -1 below, or the removal of a folder
        // would not reach its own watches. Ids rather than iterators are kept because handlers may
        // change the map.
        std::vector<quint64> toTell;
        for (const auto& [id, subscription] : subscriptions) {
            if (overflowed || changed.count(subscription.descriptor))
                toTell.push_back(id);
        }
        // A folder that is gone (or unmounted) loses its kernel watch; its watches stay
        // until their owners drop them, silent.
        for (int descriptor : dropped) {
            // Removing a watch in `release` makes the kernel send IN_IGNORED as well; its count is
            // already erased by then, so there is nothing to mark.
            if (usersOfDescriptor.erase(descriptor) == 0)
                continue;
            for (auto& [id, subscription] : subscriptions) {
                if (subscription.descriptor == descriptor)
                    subscription.descriptor = -1;
            }
        }
        for (quint64 id : toTell) {
            // A handler may drop any watch, its own included.
            const auto found = subscriptions.find(id);
            if (found == subscriptions.end())
                continue;
            // Called through a copy: a handler that drops its own watch erases the stored one
            // while it is still running.
            const Handler handler = found->second.handler;
            if (handler)
                handler();
        }
    }
};

namespace {

class InotifyWatch final : public FolderEvents::Watch {
public:
    InotifyWatch(std::weak_ptr<InotifyFolderEvents::State> state, quint64 id)
        : state_(std::move(state)), id_(id)
    {}
    ~InotifyWatch() override
    {
        if (const auto state = state_.lock())
            state->release(id_);
    }

private:
    std::weak_ptr<InotifyFolderEvents::State> state_;
    quint64 id_;
};

} // namespace

InotifyFolderEvents::InotifyFolderEvents() : state_(std::make_shared<State>()) {}

InotifyFolderEvents::~InotifyFolderEvents() = default;

std::unique_ptr<FolderEvents::Watch> InotifyFolderEvents::watch(const QString& path,
                                                                Handler handler)
{
    if (path.isEmpty() || !state_->open())
        return nullptr;
    // For a folder already watched through this `fd` the kernel returns the same descriptor, which
    // is what lets watches share it. IN_ONLYDIR makes the call fail for anything but a folder.
    const int descriptor = ::inotify_add_watch(state_->fd, platform::encodePath(path).constData(),
                                               watchedEvents | IN_ONLYDIR);
    if (descriptor < 0)
        return nullptr;
    ++state_->usersOfDescriptor[descriptor];
    const quint64 id = state_->nextId++;
    state_->subscriptions.emplace(id, State::Subscription{descriptor, std::move(handler)});
    return std::make_unique<InotifyWatch>(state_, id);
}

int InotifyFolderEvents::kernelWatchCount() const
{
    return int(state_->usersOfDescriptor.size());
}

} // namespace platform
