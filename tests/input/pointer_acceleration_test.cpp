// Pointer acceleration and resolution per mouse: what is written to which device for which
// settings, the devices' own values kept (in the defaults too) and put back, and the mice
// connected later.
#include "input/pointer_acceleration.h"
#include "platform/hid_devices.h"
#include "platform/sim/sim_hid_devices.h"
#include "platform/user_defaults.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using platform::SimHidDevices;
using Setting = PointerAccelerationController::MouseSetting;

namespace {

// The tests both set and read back these two keys, so the simulated device and the controller have
// to agree on their exact spelling.
const QString accelerationProperty = QStringLiteral("HIDMouseAcceleration");
const QString resolutionProperty = QStringLiteral("HIDPointerResolution");
// A device's own values: 45056 and 400 dpi.
constexpr qint64 ownAcceleration = 45056;
// The resolution is held as dpi times 65536, so 400 dpi is 26214400. The expected values below are
// this number divided by the pointer speed.
constexpr qint64 ownResolution = 400 * 65536;

// Vendor and model matter beyond identification: joined in decimal as "1133:49271" they form the
// key under which a mouse's profile is looked up. Each device starts with the same two own values,
// so one expected pair fits them all after a restore.
QVariantMap device(const QString& product, int vendor, int model,
                   const QString& transport = QStringLiteral("USB"))
{
    return {{QStringLiteral("Product"), product},    {QStringLiteral("VendorID"), vendor},
            {QStringLiteral("ProductID"), model},    {QStringLiteral("Transport"), transport},
            {accelerationProperty, ownAcceleration}, {resolutionProperty, ownResolution}};
}

// The result is 26214400 divided by the speed, with the speed first held between 0.2 and 5. For 3
// the quotient is 8738133.33 and the fraction is dropped; for 7 the bound gives 26214400 / 5 =
// 5242880. Zero and negative speeds fall under the lower bound, so they never reach the division.
TEST(PointerResolution, FollowsTheSpeedWithinItsBounds)
{
    const struct {
        double speed;
        qint64 resolution;
    } cases[] = {
        {2, 13107200},     // 200 dpi
        {0.5, 52428800},   // 800 dpi
        {3, 8738133},      // truncated, not rounded
        {1.5, 17476266},   //
        {0.2, 131072000},  // 2000 dpi, the fastest
        {0.1, 131072000},  // below 0.2: as 0.2
        {0, 131072000},    //
        {-1, 131072000},   //
        {4.9999, 5242984}, // just under the bound
        {5, 5242880},      // 80 dpi
        {5.0001, 5242880}, // above 5: the slowest
        {7, 5242880},      //
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointerAccelerationController::resolutionFor(c.speed), c.resolution) << c.speed;
}

class PointerAccelerationTest : public testing_support::SimDesktopTest {
protected:
    // Connects two ordinary mice that should be adjusted and five devices that should not, each
    // ruled out by a different trait. The handles returned by connect() are kept because the
    // recorded writes name their device by the same number.
    PointerAccelerationTest()
    {
        moverPrefs().setConfig(AppPrefs());
        wheelMouse_ = hid().connect(device(QStringLiteral("Wheel Mouse"), 1133, 49271));
        otherMouse_ = hid().connect(device(QStringLiteral("Travel Mouse"), 1452, 7));
        // Never touched: a built-in trackpad, the keyboard-and-trackpad on the SPI bus, a
        // device named a trackpad, an external trackpad that also calls itself a mouse, and a
        // device without a registry identity.
        QVariantMap builtIn = device(QStringLiteral("Internal Pointer"), 5, 1, QString());
        builtIn.insert(QStringLiteral("Built-In"), true);
        untouched_.append(hid().connect(builtIn));
        untouched_.append(hid().connect(device(QStringLiteral("Keyboard"), 5, 2, "SPI")));
        // The capitals matter: the word has to be recognised in the product name however it is
        // spelled there.
        untouched_.append(hid().connect(device(QStringLiteral("Magic TRACKPAD 2"), 5, 3)));
        const quint64 external = hid().connect(device(QStringLiteral("Pad"), 5, 4));
        // Neither the name nor the transport gives this device away, so the added touch pad usage
        // is all that tells it from a mouse.
        hid().addUsage(external, platform::hid_usage::touchPad);
        untouched_.append(external);
        const quint64 anonymous = hid().connect(device(QStringLiteral("Mouse"), 5, 5));
        hid().hideRegistryId(anonymous);
        untouched_.append(anonymous);
    }
    ~PointerAccelerationTest() override
    {
        // Runs while the simulated desktop of the base class still exists, and before the
        // preferences go back to their defaults for the next test.
        controller_.restore();
        moverPrefs().setConfig(AppPrefs());
    }

    SimHidDevices& hid() { return desktop().hidDevices(); }
    void prefs(const std::function<void(AppPrefs&)>& change) { moverPrefs().update(change); }
    // Reads the values from the device itself and not from the controller's bookkeeping. A missing
    // property comes back as nullopt, while a value that is present but not a number, such as the
    // text "fast", comes back as 0, because QVariant converts it that way.
    Setting valuesOf(quint64 handle)
    {
        const QVariantMap properties = hid().properties(handle);
        const auto integer = [&](const QString& key) -> std::optional<qint64> {
            const QVariant value = properties.value(key);
            return value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        };
        return {integer(accelerationProperty), integer(resolutionProperty)};
    }
    // The own values the controller has kept in the defaults. An invalid QVariant means that none
    // are kept, which is the state expected after each complete restore.
    QVariant stored()
    {
        return platform().defaults().value(PointerAccelerationController::originalsKey());
    }
    // Looks only at the writes recorded since the last clearPropertyWrites(), so it has to run
    // before the list is emptied.
    void expectUntouched()
    {
        for (const SimHidDevices::PropertyWrite& write : hid().propertyWrites())
            EXPECT_FALSE(untouched_.contains(write.registryId)) << write.registryId;
    }

    // Constructed before the fixture's constructor body connects the devices, so the mice have to
    // be found when apply() runs.
    PointerAccelerationController controller_;
    quint64 wheelMouse_ = 0;
    quint64 otherMouse_ = 0;
    QList<quint64> untouched_;
};

TEST_F(PointerAccelerationTest, WritesWhatTheSettingsAskToTheExternalMiceOnly)
{
    const Setting own{ownAcceleration, ownResolution};
    // Each row starts from default settings and lists what both mice should then hold.
    // Acceleration and resolution are independent: a row that changes one expects the other to
    // keep the device's own value.
    const struct {
        const char* name;
        std::function<void(AppPrefs&)> change;
        Setting wheelMouse;
        Setting otherMouse;
        bool active;
    } cases[] = {
        {"the defaults change nothing", [](AppPrefs&) {}, own, own, false},
        {"the Windows curve",
         [](AppPrefs& p) { p.pointer.acceleration = MouseSpeedCurve::windows; },
         {20480, ownResolution},
         {20480, ownResolution},
         true},
        {"no acceleration, the resolution left alone",
         [](AppPrefs& p) { p.pointer.acceleration = MouseSpeedCurve::none; },
         {-1, ownResolution},
         {-1, ownResolution},
         true},
        {"twice the speed",
         [](AppPrefs& p) { p.pointer.pointerSpeed = 2; },
         {ownAcceleration, 13107200},
         {ownAcceleration, 13107200},
         true},
        {"a speed above 5",
         [](AppPrefs& p) {
             p.pointer.acceleration = MouseSpeedCurve::windows;
             p.pointer.pointerSpeed = 7;
         },
         {20480, 5242880},
         {20480, 5242880},
         true},
        {"a profile for one model",
         [](AppPrefs& p) {
             // Only the speed is set, so the profile's acceleration keeps its default and the
             // mouse keeps 45056. The second mouse has no profile and follows the general
             // settings, which change nothing here.
             MouseProfile profile;
             profile.pointerSpeed = 2;
             p.pointer.perMouse.insert(QStringLiteral("1133:49271"), profile);
         },
         {ownAcceleration, 13107200},
         own,
         true},
        {"the mouse group off neutralises the pointer",
         [](AppPrefs& p) {
             p.pointer.acceleration = MouseSpeedCurve::none;
             p.pointer.pointerSpeed = 3;
             // The two pointer settings above would change both values, so finding the own values
             // shows that this switch overrides them.
             p.mouse.enabled = false;
         },
         own, own, false},
        {"the suite off",
         [](AppPrefs& p) {
             p.pointer.acceleration = MouseSpeedCurve::none;
             p.pcMode = false;
         },
         own, own, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes only touch single fields, so without this reset the settings of one row
        // would carry over into the next.
        moverPrefs().setConfig(AppPrefs());
        prefs(c.change);
        controller_.apply();
        EXPECT_EQ(valuesOf(wheelMouse_), c.wheelMouse);
        EXPECT_EQ(valuesOf(otherMouse_), c.otherMouse);
        EXPECT_EQ(controller_.active(), c.active);
        expectUntouched();
        // Comparing values is not enough here, since writing a device's own value back would look
        // the same. An inactive controller must not write at all.
        if (!c.active) {
            EXPECT_TRUE(hid().propertyWrites().isEmpty());
        }
        controller_.restore();
        EXPECT_EQ(valuesOf(wheelMouse_), own);
        EXPECT_EQ(valuesOf(otherMouse_), own);
        EXPECT_FALSE(stored().isValid());
        // The restore above writes too. Its entries have to go, or the check for an empty list
        // would fail in the next inactive row.
        hid().clearPropertyWrites();
    }
}

TEST_F(PointerAccelerationTest, BackToTheSystemsBehaviourRestoresAndForgets)
{
    prefs([](AppPrefs& p) {
        p.pointer.acceleration = MouseSpeedCurve::none;
        p.pointer.pointerSpeed = 2;
    });
    controller_.apply();
    // A later pass keeps the values from before the first change.
    prefs([](AppPrefs& p) { p.pointer.acceleration = MouseSpeedCurve::windows; });
    // The devices now hold -1 and 13107200 from the first pass. If this pass took those as the
    // originals, the own values could not be put back further down.
    controller_.apply();
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{20480, 13107200}));

    // The system's curve again while the speed stays: the own curve comes back alone.
    prefs([](AppPrefs& p) { p.pointer.acceleration = MouseSpeedCurve::macOS; });
    // Each property is put back on its own: the acceleration returns to 45056 while the resolution
    // stays at 13107200. The controller remains active because the speed still differs from the
    // system's.
    controller_.apply();
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{ownAcceleration, 13107200}));
    EXPECT_TRUE(controller_.active());

    moverPrefs().setConfig(AppPrefs());
    controller_.apply();
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{ownAcceleration, ownResolution}));
    EXPECT_EQ(valuesOf(otherMouse_), (Setting{ownAcceleration, ownResolution}));
    EXPECT_FALSE(controller_.active());
    EXPECT_FALSE(stored().isValid());
    expectUntouched();
}

// New mice are found by a repeated look every five seconds and not at the moment they connect. The
// looks run only while the controller is active.
TEST_F(PointerAccelerationTest, AMousePluggedInWhileActiveIsAdjustedWithinFiveSeconds)
{
    prefs([](AppPrefs& p) { p.pointer.acceleration = MouseSpeedCurve::windows; });
    controller_.apply();
    // Counted after the first pass, so that later writes can be told from those made to the two
    // mice of the fixture.
    const qsizetype writes = hid().propertyWrites().size();
    const quint64 late = hid().connect(device(QStringLiteral("Late Mouse"), 9, 9));
    advance(platform::seconds(4.9));
    EXPECT_EQ(valuesOf(late).acceleration, ownAcceleration);
    advance(platform::seconds(0.1));
    EXPECT_EQ(valuesOf(late).acceleration, 20480);
    // The mice already handled were not written again.
    EXPECT_EQ(hid().propertyWrites().size(), writes + 1);

    // The suite switched off: every device back, no more looking.
    prefs([](AppPrefs& p) { p.pcMode = false; });
    controller_.apply();
    EXPECT_FALSE(controller_.active());
    EXPECT_EQ(valuesOf(late).acceleration, ownAcceleration);
    EXPECT_EQ(valuesOf(wheelMouse_).acceleration, ownAcceleration);
    const quint64 later = hid().connect(device(QStringLiteral("Later Mouse"), 9, 10));
    // Ten seconds would cover two more looks if the timer were still running.
    advance(platform::seconds(10));
    EXPECT_EQ(valuesOf(later).acceleration, ownAcceleration);
}

// A property without a readable number is still adjusted, but there is no original to return to.
// The device therefore keeps the adjusted value after restore(), while the other mice get theirs
// back.
TEST_F(PointerAccelerationTest, APropertyThatCannotBeReadIsNeverWrittenBack)
{
    QVariantMap bare = device(QStringLiteral("Bare Mouse"), 3, 3);
    bare.remove(accelerationProperty);
    // The property exists but holds text, which is a different failure from the missing one above.
    // Both have to count as unreadable.
    bare.insert(resolutionProperty, QStringLiteral("fast"));
    const quint64 handle = hid().connect(bare);
    prefs([](AppPrefs& p) {
        p.pointer.acceleration = MouseSpeedCurve::none;
        p.pointer.pointerSpeed = 2;
    });
    controller_.apply();
    EXPECT_EQ(valuesOf(handle), (Setting{-1, 13107200}));
    // Drops the writes made by apply(), so that the loop below sees only those of restore().
    hid().clearPropertyWrites();
    controller_.restore();
    for (const SimHidDevices::PropertyWrite& write : hid().propertyWrites())
        EXPECT_NE(write.registryId, handle);
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{ownAcceleration, ownResolution}));
}

// Both calls have to do nothing when the HID event system is not there, including leaving no
// originals behind in the defaults for a later run to act on.
TEST_F(PointerAccelerationTest, NothingHappensWithoutTheEventSystem)
{
    hid().setAvailable(false);
    prefs([](AppPrefs& p) { p.pointer.acceleration = MouseSpeedCurve::none; });
    controller_.apply();
    controller_.restore();
    EXPECT_TRUE(hid().propertyWrites().isEmpty());
    EXPECT_FALSE(stored().isValid());
}

// A run that ends without restore() (a crash) leaves the devices' own values in the defaults;
// the next run keeps them as the originals instead of the values it finds, and puts them back.
class PointerAccelerationAfterACrashTest : public PointerAccelerationTest {
protected:
    // Leaves both mice adjusted and their own values stored. The ASSERT lines end only this helper
    // on failure, not the test that called it, so the test's own checks still run.
    void crashWhileApplied()
    {
        prefs([](AppPrefs& p) {
            p.pointer.acceleration = MouseSpeedCurve::windows;
            p.pointer.pointerSpeed = 0.5;
        });
        // A separate instance, so that it can end before the fixture's controller_ makes its first
        // pass and plays the next run.
        auto crashed = std::make_unique<PointerAccelerationController>();
        crashed->apply();
        ASSERT_EQ(valuesOf(wheelMouse_), (Setting{20480, 52428800}));
        ASSERT_TRUE(stored().isValid());
        // These tests depend on the destructor not touching the devices: they stay at 20480 and
        // 52428800.
        crashed.reset(); // no restore
    }
};

TEST_F(PointerAccelerationAfterACrashTest, TheNextRunRestoresTheOwnValues)
{
    crashWhileApplied();
    // This controller finds the adjusted values on the devices. Only the stored originals can tell
    // it that 45056 and 26214400 are the ones to return to.
    controller_.apply();
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{20480, 52428800}));
    controller_.restore();
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{ownAcceleration, ownResolution}));
    EXPECT_EQ(valuesOf(otherMouse_), (Setting{ownAcceleration, ownResolution}));
    EXPECT_FALSE(stored().isValid());
}

TEST_F(PointerAccelerationAfterACrashTest, TheNextStartWithDefaultSettingsRestoresAtOnce)
{
    crashWhileApplied();
    moverPrefs().setConfig(AppPrefs());
    // With default settings there is nothing to adjust, yet apply() still has to act on stored
    // originals and put them back without waiting for restore().
    controller_.apply();
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{ownAcceleration, ownResolution}));
    EXPECT_FALSE(stored().isValid());
}

// The stored map is keyed by registry identity in decimal, and each entry carries the
// "vendor:model" key of its device. An entry counts only if that key matches the device now found
// under the identity.
TEST_F(PointerAccelerationAfterACrashTest, KeptValuesOfAnotherModelAreNotApplied)
{
    crashWhileApplied();
    // The identity now names another device (the machine restarted in between).
    QVariantMap byDevice = stored().toMap();
    QVariantMap values = byDevice.value(QString::number(wheelMouse_)).toMap();
    // The wheel mouse is 1133:49271, so with this key its entry no longer matches, and its kept
    // values have to be ignored.
    values.insert(QStringLiteral("key"), QStringLiteral("1:1"));
    byDevice.insert(QString::number(wheelMouse_), values);
    platform().defaults().setValue(PointerAccelerationController::originalsKey(), byDevice);

    controller_.apply();
    controller_.restore();
    // Its values as this run found them stand as its own.
    EXPECT_EQ(valuesOf(wheelMouse_), (Setting{20480, 52428800}));
    // The entry of the second mouse was not altered, so one mismatch must not discard the rest of
    // the map.
    EXPECT_EQ(valuesOf(otherMouse_), (Setting{ownAcceleration, ownResolution}));
}

} // namespace
