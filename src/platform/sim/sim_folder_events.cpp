/*
 * Keeps a table of watched folders and calls their handlers when a change is reported by hand. The
 * table is shared with the watch objects, which erase their own entry when destroyed.
 */
#include "platform/sim/sim_folder_events.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <vector>

namespace platform {

struct SimFolderEvents::State {
    struct Subscription {
        QString path;
        Handler handler;
    };
    std::map<quint64, Subscription> subscriptions;
    quint64 nextId = 1;
};

namespace {

class SimWatch final : public FolderEvents::Watch {
public:
    SimWatch(std::weak_ptr<SimFolderEvents::State> state, quint64 id)
        : state_(std::move(state)), id_(id)
    {}
    ~SimWatch() override
    {
        // The weak pointer lets a watch outlive the service: the table is then gone and there is
        // nothing to erase.
        if (const auto state = state_.lock())
            state->subscriptions.erase(id_);
    }

private:
    std::weak_ptr<SimFolderEvents::State> state_;
    quint64 id_;
};

} // namespace

SimFolderEvents::SimFolderEvents() : state_(std::make_shared<State>()) {}

SimFolderEvents::~SimFolderEvents() = default;

std::unique_ptr<FolderEvents::Watch> SimFolderEvents::watch(const QString& path, Handler handler)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir() || !folder.isReadable())
        return nullptr;
    const quint64 id = state_->nextId++;
    state_->subscriptions.emplace(id,
                                  State::Subscription{QDir::cleanPath(path), std::move(handler)});
    return std::make_unique<SimWatch>(state_, id);
}

void SimFolderEvents::reportChange(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // Handlers may add or remove watches, which would upset a walk over the map, so the ids are
    // gathered first. Ids are not reused, so one that is still found names the same watch, and a
    // watch added by a handler waits for the next report.
    std::vector<quint64> toTell;
    for (const auto& [id, subscription] : state_->subscriptions) {
        if (subscription.path == clean)
            toTell.push_back(id);
    }
    for (quint64 id : toTell) {
        const auto found = state_->subscriptions.find(id);
        if (found == state_->subscriptions.end())
            continue;
        // A copy, because the handler may destroy its own watch and with it the stored function.
        const Handler handler = found->second.handler;
        if (handler)
            handler();
    }
}

int SimFolderEvents::watchCount(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    int count = 0;
    for (const auto& [id, subscription] : state_->subscriptions)
        count += subscription.path == clean ? 1 : 0;
    return count;
}

} // namespace platform
