#pragma once

#include "platform/folder_events.h"

#include <memory>

namespace platform {

// Folder events of the simulated desktop: watches of existing folders that report what tests
// announce.
class SimFolderEvents final : public FolderEvents {
public:
    SimFolderEvents();
    ~SimFolderEvents() override;

    std::unique_ptr<Watch> watch(const QString& path, Handler handler) override;

    // One batch of changes to the folder at `path`: each of its watches hears of it once.
    void reportChange(const QString& path);
    // The watches running on the folder at `path`.
    int watchCount(const QString& path) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace platform
