#pragma once

#include "platform/instance_channel.h"

#include <QHash>
#include <QPointer>

#include <memory>

namespace platform {

class SimInstanceChannel;

// The claims of all programs of one simulated desktop, by identifier.
struct SimInstanceRegistry {
    QHash<QString, QPointer<SimInstanceChannel>> claims;
};

// Single instances among the programs of one simulated desktop, inside one process: a claim
// is held while its channel lives, and forwarded URLs arrive at the holder on a later turn of
// the event loop, as they would from another process.
class SimInstanceChannel final : public InstanceChannel {
    Q_OBJECT
public:
    explicit SimInstanceChannel(std::shared_ptr<SimInstanceRegistry> registry,
                                QObject* parent = nullptr);

    bool claim(const QString& identifier) override;
    bool forward(const QStringList& urls, bool activate) override;
    void release() override;

private:
    std::shared_ptr<SimInstanceRegistry> registry_;
    QString identifier_;
};

} // namespace platform
