/*
 * Records each power request and each connection request for a known device, then applies it to
 * the scripted state. A connection request becomes a stored reply that runs at once or waits in
 * pending_ until release().
 */
#include "platform/sim/sim_bluetooth.h"

namespace platform {

void SimBluetooth::setPowered(bool on)
{
    // Recorded even when the switch is not offered; only the change of the radio depends on it.
    powerRequests_.append(on);
    if (canSetPower())
        setRadio(on);
}

bool SimBluetooth::setConnected(const QString& address, bool connect,
                                std::function<void(bool ok)> done)
{
    if (address.isEmpty())
        return false;
    const auto known = std::find_if(devices_.cbegin(), devices_.cend(),
                                    [&](const BluetoothDevice& d) { return d.address == address; });
    if (known == devices_.cend())
        return false;
    requests_.append({address, connect});
    auto reply = [this, address, connect, done = std::move(done)] {
        // Judged when the reply runs, not when the request was made: power lost or a device
        // removed while held makes it fail.
        bool ok = !connectsFail_ && isPowered();
        bool found = false;
        for (BluetoothDevice& device : devices_)
            if (device.address == address) {
                found = true;
                if (ok)
                    device.connected = connect;
            }
        ok = ok && found;
        if (ok)
            emit changed();
        done(ok);
    };
    if (holding_)
        pending_.append(std::move(reply));
    else
        reply();
    return true;
}

void SimBluetooth::release()
{
    holding_ = false;
    // The queue is emptied and holding_ cleared before the replies run, so a request made from
    // inside a reply is answered at once and does not alter the list being walked.
    const QList<std::function<void()>> replies = std::exchange(pending_, {});
    for (const std::function<void()>& reply : replies)
        reply();
}

void SimBluetooth::setAvailable(bool available)
{
    available_ = available;
    emit changed();
}

void SimBluetooth::setRadio(bool powered)
{
    powered_ = powered;
    emit changed();
}

void SimBluetooth::setDevices(QList<BluetoothDevice> devices)
{
    devices_ = std::move(devices);
    emit changed();
}

} // namespace platform
