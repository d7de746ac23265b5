/*
 * Keeps two views of the pointing devices, both built by describe(). A device coming or going
 * makes refresh() rebuild the whole list, which setConnected() stores on a later turn of the event
 * loop. Input goes through used() to setActive(), which writes the last used device under the lock
 * that active() takes. The watch opens once, in start(), and its handlers hold a plain pointer to
 * this object.
 */
#include "input/mouse_devices.h"

#include "platform/hid_devices.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// Returns a reference, so that install() assigns the same pointer shared() reads.
MouseDevices*& installedMouseDevices()
{
    static MouseDevices* installed = nullptr;
    return installed;
}

// A property read as an integer: nothing when missing or not a whole number.
qint64 integerProperty(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    // The stored type is tested first because toLongLong() would also convert text and fractions:
    // the string "12" gives 0 here, not 12.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    default:
        return 0;
    }
}

} // namespace

MouseDevices::MouseDevices() = default;

MouseDevices::~MouseDevices() = default;

MouseDevices& MouseDevices::shared()
{
    if (MouseDevices* installed = installedMouseDevices())
        return *installed;
    // Never destroyed: its watch runs for the rest of the process, past the event loop.
    static MouseDevices* own = new MouseDevices;
    return *own;
}

void MouseDevices::install(MouseDevices* instance)
{
    installedMouseDevices() = instance;
}

void MouseDevices::start()
{
    if (manager_)
        return;
    platform::HidDevices::Handlers handlers;
    handlers.matched = [this](const platform::HidDevice&) { refresh(); };
    handlers.removed = [this](const platform::HidDevice&) { refresh(); };
    handlers.input = [this](const platform::HidDevice& device) { used(device); };
    manager_ = platform::Platform::current().hidDevices().open(
        {platform::hid_usage::mouse, platform::hid_usage::pointer}, std::move(handlers));
    // The first list is made here, without waiting for a device to come or go.
    refresh();
}

std::optional<MouseDevices::Device> MouseDevices::active() const
{
    std::lock_guard guard(lock_);
    return active_;
}

MouseDevices::Device MouseDevices::describe(const platform::HidDevice& device)
{
    const QVariantMap& properties = device.properties;
    Device described;
    const QVariant product = properties.value(QStringLiteral("Product"));
    described.name = product.typeId() == QMetaType::QString
                         ? product.toString()
                         : QCoreApplication::translate("MouseDevices", "Mouse");
    QString id;
    id += QString::number(integerProperty(properties, QStringLiteral("VendorID")));
    id += QLatin1Char(':');
    id += QString::number(integerProperty(properties, QStringLiteral("ProductID")));
    described.id = id;
    const QVariant builtIn = properties.value(QStringLiteral("Built-In"));
    const QVariant transport = properties.value(QStringLiteral("Transport"));
    described.builtIn =
        (builtIn.typeId() == QMetaType::Bool && builtIn.toBool()) ||
        (transport.typeId() == QMetaType::QString && transport.toString() == QLatin1String("SPI"));
    return described;
}

void MouseDevices::refresh()
{
    // Descriptions cached by handle must not outlive a change of devices; used() fills the cache
    // again as input arrives.
    described_.clear();
    const std::optional<QList<platform::HidDevice>> devices =
        manager_ ? manager_->devices() : std::nullopt;
    QList<Device> listed;
    if (devices) {
        QSet<QString> seen;
        for (const platform::HidDevice& device : *devices) {
            const Device described = describe(device);
            // Two mice of one model share an id, say 12:34, so they make one entry, named after
            // the first found.
            if (described.builtIn || seen.contains(described.id))
                continue;
            seen.insert(described.id);
            listed.append(described);
        }
        // Stable, so that mice of equal name keep the order in which the devices were listed.
        std::stable_sort(listed.begin(), listed.end(), [](const Device& a, const Device& b) {
            return QStringView(a.name).compare(QStringView(b.name), Qt::CaseSensitive) < 0;
        });
    }
    // Published through the event loop even from the main thread, as the list's observers
    // expect.
    QMetaObject::invokeMethod(
        this, [this, listed = std::move(listed)] { setConnected(listed); }, Qt::QueuedConnection);
}

void MouseDevices::used(const platform::HidDevice& device)
{
    // Input looks up the handle first, and the properties are read again only for a device not
    // seen since the last refresh.
    auto found = described_.constFind(device.handle);
    if (found == described_.constEnd())
        found = described_.insert(device.handle, describe(device));
    // A built-in device clears the active one, so an external mouse does not stay active while the
    // trackpad is in use.
    setActive(found->builtIn ? std::nullopt : std::optional(*found));
}

void MouseDevices::setActive(std::optional<Device> device)
{
    std::lock_guard guard(lock_);
    if (active_ != device)
        active_ = std::move(device);
}

void MouseDevices::setConnected(QList<Device> devices)
{
    // Many refreshes find the same mice; an equal list is dropped without a signal.
    if (connected_ == devices)
        return;
    connected_ = std::move(devices);
    emit connectedChanged();
}
