#pragma once

#include "platform/bluetooth.h"

namespace platform {

// The simulated desktop's Bluetooth adapter: none at first; tests script the power and the
// devices and see every request. Requests answer at once, or wait for release() while held.
class SimBluetooth final : public Bluetooth {
    Q_OBJECT
public:
    struct Request {
        QString address;
        bool connect = false;
    };

    bool isAvailable() const override { return available_; }
    bool isPowered() const override { return available_ && powered_; }
    bool canSetPower() const override { return available_ && powerSwitch_; }
    QList<BluetoothDevice> devices() const override { return devices_; }

    void setPowered(bool on) override;
    bool setConnected(const QString& address, bool connect,
                      std::function<void(bool ok)> done) override;

    // Scripting; each tells the observers.
    void setAvailable(bool available);
    void setRadio(bool powered);
    void setDevices(QList<BluetoothDevice> devices);
    // Whether the power switch is offered (on by default).
    void setPowerSwitch(bool offered) { powerSwitch_ = offered; }
    // Connection requests fail from now on.
    void setConnectsFail(bool fail) { connectsFail_ = fail; }
    void hold() { holding_ = true; }
    void release();

    const QList<Request>& requests() const { return requests_; }
    const QList<bool>& powerRequests() const { return powerRequests_; }

private:
    bool available_ = false;
    bool powered_ = false;
    bool powerSwitch_ = true;
    bool connectsFail_ = false;
    bool holding_ = false;
    QList<BluetoothDevice> devices_;
    QList<std::function<void()>> pending_;
    QList<Request> requests_;
    QList<bool> powerRequests_;
};

} // namespace platform
