#pragma once

#include "platform/status_icons.h"

#include <QHash>
#include <QStringList>

namespace platform {

// The simulated desktop's status icons: tests put icons and their menus in and take them out,
// and see what the program asked of them ("activate <id> <x>,<y>", "secondaryActivate ...",
// "scroll <id> <delta> vertical|horizontal", "contextMenu ...", "menuOpening <id> <entry>",
// "menuClicked <id> <entry>").
class SimStatusIcons final : public StatusIcons {
    Q_OBJECT
public:
    using StatusIcons::StatusIcons;

    void start() override;
    void stop() override;
    QList<StatusIcon> icons() const override;
    void activate(const QString& id, QPoint at) override;
    void secondaryActivate(const QString& id, QPoint at) override;
    void scroll(const QString& id, int delta, Qt::Orientation orientation) override;
    void contextMenu(const QString& id, QPoint at) override;
    void requestMenu(const QString& id) override;
    void menuOpening(const QString& id, int entry) override;
    void menuClicked(const QString& id, int entry) override;

    // Adds the icon, or replaces the one with its id.
    void put(const StatusIcon& icon);
    void remove(const QString& id);
    void setMenu(const QString& id, const QList<StatusMenuEntry>& entries);

    bool isStarted() const { return started_; }
    const QStringList& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    bool has(const QString& id) const;

    bool started_ = false;
    QList<StatusIcon> icons_;
    QHash<QString, QList<StatusMenuEntry>> menus_;
    QStringList calls_;
};

} // namespace platform
