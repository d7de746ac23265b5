/*
 * Draws the state of a BluetoothModel and discards and rebuilds the whole list whenever the model
 * emits changed. Clicks only call the model; what they change is drawn at the next rebuild. The
 * model is held by reference and must outlive the page.
 */
#include "quicksettings/ui/bluetooth_page.h"

#include "brand/brand.h"
#include "quicksettings/ui/radio_parts.h"

#include <QShowEvent>
#include <QVBoxLayout>

BluetoothPage::BluetoothPage(BluetoothModel& bluetooth, std::function<void()> back,
                             std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent), bluetooth_(bluetooth)
{
    setObjectName(QStringLiteral("bluetoothPage"));
    std::optional<RadioHeader::Switch> power;
    if (bluetooth_.canSetPower())
        power = RadioHeader::Switch{[this] { return bluetooth_.powered(); },
                                    [this](bool on) { bluetooth_.setPower(on); }};
    header_ = new RadioHeader(QStringLiteral("Bluetooth"), power, std::move(back), this);
    scroll_ = radioPageFrame(this, header_, tr("Bluetooth Settings…"), std::move(openSettings));
    connect(&bluetooth_, &BluetoothModel::changed, this, &BluetoothPage::rebuild);
    rebuild();
}

void BluetoothPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restored window; a show made
    // by the program asks the model for a refresh, and what that changes arrives through rebuild.
    if (!event->spontaneous())
        bluetooth_.refresh();
}

void BluetoothPage::rebuild()
{
    header_->refresh();
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    if (!bluetooth_.powered()) {
        list->addWidget(radioNote(tr("Bluetooth is off."), content));
    } else if (bluetooth_.devices().isEmpty()) {
        list->addWidget(
            radioNote(tr("No paired devices. Pair one in Bluetooth Settings."), content));
    } else {
        list->addWidget(radioSectionTitle(tr("Devices"), content));
        for (const BluetoothModel::Device& device : bluetooth_.devices()) {
            RadioRow::Look look;
            look.symbol = device.symbol;
            // For a device that is not connected symbolColor stays invalid, and RadioRow then
            // paints the symbol in the text colour.
            if (device.connected) {
                look.symbolColor = Brand::accent();
                look.caption = tr("Connected");
            }
            look.title = device.name;
            look.busy = bluetooth_.busy() == device.id;
            auto* row = new RadioRow(look, content);
            row->setObjectName(QStringLiteral("device.") + device.id);
            row->setToolTip(device.connected ? tr("Disconnect") : tr("Connect"));
            // The device is captured by value, so the handler does not depend on the model's list
            // staying as it was when the row was built.
            connect(row, &QAbstractButton::clicked, this,
                    [this, device] { bluetooth_.toggle(device); });
            list->addWidget(row);
        }
    }
    if (const std::optional<QString>& message = bluetooth_.message())
        list->addWidget(radioFailure(*message, content));
    scroll_->setContent(content);
}
