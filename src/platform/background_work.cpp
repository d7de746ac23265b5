#include "platform/background_work.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <pthread.h>

namespace platform::BackgroundWork {

namespace {

struct Entry {
    QString name;
    IdleBy idleBy;
    // A thread started or adopted here; none for an enlisted wait.
    std::thread thread;
    // Held while `idleBy` runs, so that an entry withdrawn meanwhile is not gone under it.
    std::mutex waiting;
    bool withdrawn = false;
    // Written to the log as still working once already.
    bool logged = false;
};

struct Registry {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
    std::uint64_t last = 0;
};

// Never destroyed: statics enlist and withdraw as they are made and destroyed.
Registry& registry()
{
    static Registry* const made = new Registry;
    return *made;
}

std::uint64_t add(std::shared_ptr<Entry> entry)
{
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    const std::uint64_t id = ++all.last;
    all.entries.emplace(id, std::move(entry));
    return id;
}

// Joins the threads that have ended, so a long run keeps none of them.
void joinEnded()
{
    std::vector<std::shared_ptr<Entry>> ended;
    {
        Registry& all = registry();
        const std::lock_guard lock(all.mutex);
        const Deadline now = std::chrono::steady_clock::now();
        for (auto at = all.entries.begin(); at != all.entries.end();) {
            Entry& entry = *at->second;
            const std::unique_lock waiting(entry.waiting, std::try_to_lock);
            if (waiting.owns_lock() && entry.thread.joinable() &&
                entry.thread.get_id() != std::this_thread::get_id() && entry.idleBy(now)) {
                // Joined below, by nobody else.
                entry.withdrawn = true;
                ended.push_back(at->second);
                at = all.entries.erase(at);
            } else {
                ++at;
            }
        }
    }
    for (const std::shared_ptr<Entry>& entry : ended)
        entry->thread.join();
}

void withdraw(std::uint64_t id)
{
    std::shared_ptr<Entry> entry;
    {
        Registry& all = registry();
        const std::lock_guard lock(all.mutex);
        const auto found = all.entries.find(id);
        if (found == all.entries.end())
            return;
        entry = found->second;
        all.entries.erase(found);
    }
    const std::lock_guard waiting(entry->waiting);
    entry->withdrawn = true;
}

int millisecondsUntil(Deadline deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 3600 * 1000));
}

bool poolIdleBy(QThreadPool& pool, Deadline deadline)
{
    return pool.waitForDone(millisecondsUntil(deadline));
}

// Under the entry's `waiting`.
void logStillWorking(Entry& entry)
{
    if (std::exchange(entry.logged, true))
        return;
    qWarning("%s: still working as the program ends; not waited for", qPrintable(entry.name));
}

} // namespace

void start(const QString& name, std::function<void()> work)
{
    joinEnded();
    struct Ended {
        std::mutex mutex;
        std::condition_variable signal;
        bool ended = false;
    };
    const auto ended = std::make_shared<Ended>();
    std::thread thread([work = std::move(work), ended]() mutable {
        work();
        // What the work holds goes before its end is told.
        work = nullptr;
        {
            const std::lock_guard lock(ended->mutex);
            ended->ended = true;
        }
        ended->signal.notify_all();
    });
    pthread_setname_np(thread.native_handle(), name.toUtf8().left(15).constData());
    adopt(name, std::move(thread), [ended](Deadline deadline) {
        std::unique_lock lock(ended->mutex);
        return ended->signal.wait_until(lock, deadline, [&] { return ended->ended; });
    });
}

void adopt(const QString& name, std::thread thread, IdleBy endedBy)
{
    if (!thread.joinable())
        return;
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->idleBy = std::move(endedBy);
    entry->thread = std::move(thread);
    add(std::move(entry));
}

Enlisted enlist(const QString& name, IdleBy idleBy)
{
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->idleBy = std::move(idleBy);
    return Enlisted(add(std::move(entry)));
}

Enlisted enlist(const QString& name, QThreadPool& pool)
{
    // A pool that went with its parent is idle.
    return enlist(name, [pool = QPointer<QThreadPool>(&pool)](Deadline deadline) {
        return !pool || poolIdleBy(*pool, deadline);
    });
}

Enlisted::~Enlisted()
{
    if (id_ != 0)
        withdraw(id_);
}

Enlisted::Enlisted(Enlisted&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Enlisted& Enlisted::operator=(Enlisted&& other) noexcept
{
    if (this != &other) {
        if (id_ != 0)
            withdraw(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

bool waitForAll(Deadline deadline)
{
    bool all = true;
    for (;;) {
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Entry>>> found;
        {
            Registry& registered = registry();
            const std::lock_guard lock(registered.mutex);
            found.assign(registered.entries.begin(), registered.entries.end());
        }
        // A thread that ended may have given work to a queue already found idle: another round.
        bool threadsEnded = false;
        for (const auto& [id, entry] : found) {
            const std::lock_guard waiting(entry->waiting);
            if (entry->withdrawn)
                continue;
            const bool idle = entry->idleBy(deadline);
            if (entry->thread.joinable()) {
                {
                    Registry& registered = registry();
                    const std::lock_guard lock(registered.mutex);
                    registered.entries.erase(id);
                }
                entry->withdrawn = true;
                if (idle) {
                    entry->thread.join();
                    threadsEnded = true;
                } else {
                    logStillWorking(*entry);
                    entry->thread.detach();
                    all = false;
                }
            } else if (!idle) {
                logStillWorking(*entry);
                all = false;
            }
        }
        if (!threadsEnded || std::chrono::steady_clock::now() >= deadline)
            break;
    }
    // Null once the application has ended.
    if (QThreadPool* const global = QThreadPool::globalInstance()) {
        if (!poolIdleBy(*global, deadline)) {
            static Entry pool;
            pool.name = QStringLiteral("Qt's global thread pool");
            logStillWorking(pool);
            all = false;
        }
    }
    return all;
}

} // namespace platform::BackgroundWork
