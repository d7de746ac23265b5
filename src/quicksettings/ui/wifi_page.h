#pragma once

#include "quicksettings/wifi_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FittingScroll;
class QLineEdit;
class QPushButton;
class RadioHeader;

// The quick settings' Wi-Fi page: the power switch with a spinner while scanning, the network
// the machine is on (or the phone's hotspot), the remembered networks and the others in range
// with signal, security and busy marks, a password prompt under a secured network the system
// does not know, any failure in red and, when the desktop has a page for it, a link to its
// Wi-Fi settings. It reads everything from the model and keeps only the prompt: which network
// it is open for and the typed password, which goes to the model's join and is then cleared.
// Main thread.
class WiFiPage final : public QWidget {
    Q_OBJECT
public:
    WiFiPage(WiFiModel& wifi, std::function<void()> back, std::function<void()> openSettings = {},
             QWidget* parent = nullptr);

    // The network whose prompt is open.
    const std::optional<QString>& asking() const { return asking_; }
    // Joins the prompt's network with the typed password; nothing when the network has left
    // the list (the prompt stays).
    void joinAsked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* row(const WiFiModel::Network& network, bool connected, QWidget* parent);
    void clicked(const WiFiModel::Network& network, bool connected);
    QWidget* prompt();

    WiFiModel& wifi_;
    RadioHeader* header_;
    FittingScroll* scroll_;
    std::optional<QString> asking_;
    QPointer<QWidget> prompt_;
    QPointer<QLineEdit> password_;
    QPointer<QPushButton> join_;
};
