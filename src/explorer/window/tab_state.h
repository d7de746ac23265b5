#pragma once

#include "explorer/panes/file_item.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>

class PaneState;

// One tab of a window: a first pane, and a second one made the first time the tab shows two
// and kept afterwards with its folder, history and selection. Main thread only.
class TabState final : public QObject {
    Q_OBJECT

public:
    // A single-pane tab at a folder, its pane listing and watching it at once.
    explicit TabState(const QString& url, QObject* parent = nullptr);
    ~TabState() override;

    const QUuid& id() const { return id_; }
    const std::shared_ptr<PaneState>& left() const { return left_; }
    const std::shared_ptr<PaneState>& right() const { return right_; }
    bool isDualPane() const { return isDualPane_; }
    PaneSide activeSide() const { return activeSide_; }
    void setActiveSide(PaneSide side);

    // The pane that receives commands: the right one only while it is shown and active.
    const std::shared_ptr<PaneState>& activePane() const;
    // The pane on the inactive side; none in a single-pane tab.
    std::shared_ptr<PaneState> otherPane() const;
    // Shows or hides the second pane (made at the first pane's folder the first time); the left
    // side takes over when the active right pane goes away.
    void toggleDualPane();

signals:
    void rightChanged();
    void isDualPaneChanged();
    void activeSideChanged();

private:
    const QUuid id_ = QUuid::createUuid();
    const std::shared_ptr<PaneState> left_;
    std::shared_ptr<PaneState> right_;
    bool isDualPane_ = false;
    PaneSide activeSide_ = PaneSide::left;
};
