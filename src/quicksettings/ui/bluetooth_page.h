#pragma once

#include "quicksettings/bluetooth_model.h"

#include <QWidget>

#include <functional>

class FittingScroll;
class RadioHeader;

// The quick settings' Bluetooth page: the power switch (when the adapter's power can be
// switched here), the paired devices, each row connecting or disconnecting its device, the
// last failure in red and, when the desktop has a page for it, a link to its Bluetooth
// settings. It keeps no state of its own. Main thread.
class BluetoothPage final : public QWidget {
    Q_OBJECT
public:
    BluetoothPage(BluetoothModel& bluetooth, std::function<void()> back,
                  std::function<void()> openSettings = {}, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    BluetoothModel& bluetooth_;
    RadioHeader* header_;
    FittingScroll* scroll_;
};
