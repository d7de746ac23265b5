/*
 * Writes pointer acceleration and resolution to the external mice and can undo it. apply() either
 * hands over to restore(), when the settings ask for nothing or the suite is off, or runs
 * setNewMice() at once and then on a timer. done_ holds the mice already handled since the last
 * apply(), and originals_ the values they had before, mirrored in the defaults. Both apply() and
 * restore() load the kept originals before they touch a device, since otherwise values written by
 * an earlier run would be taken for the device's own.
 */
#include "input/pointer_acceleration.h"

#include "input/mouse_devices.h"
#include "platform/hid_devices.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings/prefs_store.h"

#include <algorithm>
#include <limits>

namespace {

const QString accelerationKey = QStringLiteral("HIDMouseAcceleration");
const QString resolutionKey = QStringLiteral("HIDPointerResolution");

// A property read as an integer: nothing when missing or not a whole number.
std::optional<qint64> integerValue(const QVariant& value)
{
    // Only whole-number types count; text, fractions and a missing property give nothing, which
    // callers treat as a property to leave alone.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // A value above the signed maximum would come out negative when converted.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

bool isTrue(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

platform::Platform& platformNow()
{
    return platform::Platform::current();
}

} // namespace

QString PointerAccelerationController::originalsKey()
{
    return QStringLiteral("pointerOriginals");
}

PointerAccelerationController::~PointerAccelerationController()
{
    // The platform may already be uninstalled when this runs, so it is asked for by pointer, and
    // the timer is cancelled only if there is one.
    if (platform::Platform* installed = platform::Platform::currentIfInstalled();
        installed && active())
        installed->scheduler().cancel(timer_);
}

PointerAccelerationController& PointerAccelerationController::shared()
{
    // Never destroyed: the timer belongs to the program's scheduler until quit.
    static auto* own = new PointerAccelerationController;
    return *own;
}

qint64 PointerAccelerationController::resolutionFor(double speed)
{
    // There is no jump at the limit: exactly 5 gives 400 / 5 * 65536 = 5242880, which is
    // slowestResolution.
    if (speed > 5)
        return slowestResolution;
    // Below 0.2, and for a speed that is no number, the pointer is as fast as it gets.
    const double clamped = speed > 0.2 ? speed : 0.2;
    // Speed 2 gives 200 dpi, or 13107200; speed 0.1 is raised to 0.2 and gives 2000 dpi. A higher
    // speed setting therefore means a lower resolution value.
    return qint64(400.0 / clamped * 65536.0);
}

void PointerAccelerationController::apply()
{
    loadOriginals();
    stopTimer();
    // Forgotten so that mice handled under the earlier settings are written again under the new
    // ones.
    done_.clear();

    const std::shared_ptr<const AppPrefs> settings = PrefsStore::shared().snapshot();
    const WheelPrefs& pointer = settings->pointer;
    // True also when there are no profiles. A single profile at another speed is enough to keep
    // the controller running.
    const bool everyProfileAtOne =
        std::all_of(pointer.perMouse.cbegin(), pointer.perMouse.cend(),
                    [](const MouseProfile& profile) { return profile.pointerSpeed == 1.0; });
    if (pointer.acceleration == MouseSpeedCurve::macOS && pointer.pointerSpeed == 1.0 &&
        everyProfileAtOne) {
        restore();
        return;
    }
    if (!settings->pcMode) {
        restore();
        return;
    }
    setNewMice();
    timer_ = platformNow().scheduler().every(newMiceInterval, [this] { setNewMice(); });
}

void PointerAccelerationController::restore()
{
    loadOriginals();
    stopTimer();
    done_.clear();
    // With nothing kept, no device was changed, so neither the devices nor the defaults are
    // written.
    if (originals_.isEmpty())
        return;
    platform::HidDevices& devices = platformNow().hidDevices();
    for (const Mouse& mouse : mice()) {
        const std::optional<MouseSetting> original = originalOf(mouse);
        if (!original)
            continue;
        // A property the device did not have at first is skipped, as there is no value to put
        // back.
        if (original->acceleration)
            devices.setServiceProperty(mouse.id, accelerationKey, *original->acceleration);
        if (original->resolution)
            devices.setServiceProperty(mouse.id, resolutionKey, *original->resolution);
    }
    // What belonged to devices no longer connected goes too.
    originals_.clear();
    saveOriginals();
}

void PointerAccelerationController::setNewMice()
{
    const std::shared_ptr<const AppPrefs> settings = PrefsStore::shared().snapshot();
    const WheelPrefs& pointer = settings->pointer;
    platform::HidDevices& devices = platformNow().hidDevices();
    bool originalsChanged = false;
    for (const Mouse& mouse : mice()) {
        if (done_.contains(mouse.id))
            continue;
        // Marked before the settings are looked at, so a mouse that needs no change is not
        // examined again at every tick.
        done_.insert(mouse.id);

        // A profile for this model decides the speed; other mice use the general one.
        const auto profile = pointer.perMouse.constFind(mouse.key);
        const double speed =
            profile != pointer.perMouse.cend() ? profile->pointerSpeed : pointer.pointerSpeed;
        const std::optional<MouseSetting> original = originalOf(mouse);

        std::optional<qint64> acceleration;
        switch (pointer.acceleration) {
        case MouseSpeedCurve::windows:
            acceleration = windowsAcceleration;
            break;
        case MouseSpeedCurve::none:
            acceleration = accelerationOff;
            break;
        case MouseSpeedCurve::macOS:
            // The system's curve has no fixed value to write: a mouse changed earlier gets its own
            // value back, and one never changed is left alone.
            if (original)
                acceleration = original->acceleration;
            break;
        }
        std::optional<qint64> resolution;
        // Speed 1 means the device's own resolution, not 400 dpi, so it writes only what was kept,
        // if anything.
        if (speed != 1.0)
            resolution = resolutionFor(speed);
        else if (original)
            resolution = original->resolution;

        // A mouse that gets no write is not recorded either, so originals_ lists only devices this
        // code has changed.
        if (!acceleration && !resolution)
            continue;
        // The values from before the first change stay; later passes never replace them.
        if (!original) {
            // The properties were read by mice() before the writes below, so they still hold the
            // device's own values. An entry kept under the same id for another model is replaced
            // here.
            originals_.insert(mouse.id, Original{mouse.key, read(mouse.properties)});
            originalsChanged = true;
        }
        if (acceleration)
            devices.setServiceProperty(mouse.id, accelerationKey, *acceleration);
        if (resolution)
            devices.setServiceProperty(mouse.id, resolutionKey, *resolution);
    }
    if (originalsChanged)
        saveOriginals();
}

std::vector<PointerAccelerationController::Mouse> PointerAccelerationController::mice()
{
    std::vector<Mouse> found;
    const std::optional<QList<platform::HidService>> services =
        platformNow().hidDevices().services();
    // A failed listing counts as no mice; while the timer runs, the next tick asks again.
    if (!services)
        return found;
    for (const platform::HidService& service : *services) {
        const QVariantMap& properties = service.properties;
        // A trackpad can present itself as a mouse too, so the touch pad usage rules it out even
        // when the mouse usage matches.
        if (!service.conformsTo(platform::hid_usage::mouse) ||
            service.conformsTo(platform::hid_usage::touchPad))
            continue;
        if (isTrue(properties.value(QStringLiteral("Built-In"))))
            continue;
        const QVariant transport = properties.value(QStringLiteral("Transport"));
        if (transport.typeId() == QMetaType::QString &&
            transport.toString() == QLatin1String("SPI"))
            continue;
        // Catches by product name a trackpad that the usage test let through.
        const QVariant product = properties.value(QStringLiteral("Product"));
        if (product.typeId() == QMetaType::QString &&
            product.toString().contains(QLatin1String("trackpad"), Qt::CaseInsensitive))
            continue;
        // The registry id is what property writes address and what done_ and originals_ are keyed
        // by.
        if (!service.registryId)
            continue;
        // The key comes from MouseDevices::describe, so it has the same form as the ids in that
        // class's list.
        found.push_back(
            {*service.registryId,
             MouseDevices::describe(platform::HidDevice{*service.registryId, properties}).id,
             properties});
    }
    return found;
}

PointerAccelerationController::MouseSetting
PointerAccelerationController::read(const QVariantMap& properties)
{
    return {integerValue(properties.value(accelerationKey)),
            integerValue(properties.value(resolutionKey))};
}

std::optional<PointerAccelerationController::MouseSetting>
PointerAccelerationController::originalOf(const Mouse& mouse) const
{
    const auto found = originals_.constFind(mouse.id);
    // Both id and model must match, or one device would be given another's values.
    if (found == originals_.cend() || found->key != mouse.key)
        return std::nullopt;
    return found->setting;
}

void PointerAccelerationController::stopTimer()
{
    if (!active())
        return;
    platformNow().scheduler().cancel(timer_);
    // Reset because active() reads this field, and a cancelled id would make it report a running
    // timer.
    timer_ = platform::TimerId::none;
}

void PointerAccelerationController::loadOriginals()
{
    if (loaded_)
        return;
    // Set before reading, so that missing or malformed data is not read again and later calls
    // cannot overwrite entries made in this run.
    loaded_ = true;
    const QVariant stored = platformNow().defaults().value(originalsKey());
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap byDevice = stored.toMap();
    for (auto entry = byDevice.cbegin(); entry != byDevice.cend(); ++entry) {
        bool isNumber = false;
        const quint64 id = entry.key().toULongLong(&isNumber);
        // A malformed entry is skipped alone; the rest still load.
        if (!isNumber || entry.value().typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap values = entry.value().toMap();
        const QVariant key = values.value(QStringLiteral("key"));
        if (key.typeId() != QMetaType::QString)
            continue;
        // A missing number stays empty, so restore() will not write that property.
        originals_.insert(id, Original{key.toString(),
                                       {integerValue(values.value(QStringLiteral("acceleration"))),
                                        integerValue(values.value(QStringLiteral("resolution")))}});
    }
}

void PointerAccelerationController::saveOriginals()
{
    platform::UserDefaults& defaults = platformNow().defaults();
    // An empty set removes the key, so the next run finds nothing to put back.
    if (originals_.isEmpty()) {
        defaults.removeValue(originalsKey());
        return;
    }
    QVariantMap byDevice;
    for (auto entry = originals_.cbegin(); entry != originals_.cend(); ++entry) {
        QVariantMap values{{QStringLiteral("key"), entry->key}};
        if (entry->setting.acceleration)
            values.insert(QStringLiteral("acceleration"), *entry->setting.acceleration);
        if (entry->setting.resolution)
            values.insert(QStringLiteral("resolution"), *entry->setting.resolution);
        // Map keys are text, so the id is written in decimal, the form loadOriginals() parses: id
        // 4097 is stored under "4097". Properties without a value were left out above.
        byDevice.insert(QString::number(entry.key()), values);
    }
    defaults.setValue(originalsKey(), byDevice);
}
