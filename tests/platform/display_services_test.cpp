// The display's backlight over a fake backlight folder with a fake login manager, and the
// keyboard's through a fake UPower, each on a private bus standing in for the system bus.
#include "platform/linux/sysfs_brightness.h"
#include "platform/linux/upower_keyboard_light.h"
#include "private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using platform::SysfsBrightness;
using platform::UPowerKeyboardLight;

namespace {

void writeBacklightFile(const QString& path, const QByteArray& text)
{
    // ASSERT_TRUE returns from this helper, not from the test that called it, and needs a function
    // returning void.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

QByteArray readBacklightFile(const QString& path)
{
    // Trimming lets a file written with a line break and one written without compare alike. A file
    // that can't be opened gives an empty array, which fails the comparisons with a number.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// logind's session object: SetBrightness("backlight", device, value) on the caller's session,
// which writes the device's "brightness" under the backlight folder as logind does, or is
// refused.
class FakeBacklightLogind final : public QDBusVirtualObject {
public:
    explicit FakeBacklightLogind(QString root) : root_(std::move(root)) {}

    void setRefusing(bool refusing)
    {
        QMutexLocker lock(&mutex_);
        refusing_ = refusing;
    }
    QStringList calls() const
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex_);
        const QList<QVariant> arguments = message.arguments();
        // The value has to arrive as an unsigned 32-bit integer. A signed one is answered as an
        // unknown method and is not noted, so a caller that sends the wrong type fails the tests.
        if (message.member() != "SetBrightness" ||
            message.path() != "/org/freedesktop/login1/session/auto" || arguments.size() != 3 ||
            arguments[2].userType() != QMetaType::UInt) {
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     message.member()));
            return true;
        }
        const QString device = arguments[1].toString();
        // Noted before the refusal is decided, so a test can tell a refused call from one that was
        // never sent. Setting 9 on acpi_video0 gives "backlight acpi_video0 9".
        calls_.append(arguments[0].toString() + " " + device + " " +
                      QString::number(arguments[2].toUInt()));
        if (refusing_) {
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied",
                                                     "Not on the active session"));
            return true;
        }
        // The file is closed when this function returns, just before the mutex is released. A test
        // that asks for calls() first and reads the file afterwards therefore finds the whole
        // number.
        QFile file(root_ + "/" + device + "/brightness");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(arguments[2].toUInt()));
        connection.send(message.createReply());
        return true;
    }

private:
    QString root_;
    // Guards the flag and the list, which the test's thread and the service's thread both use. It
    // is mutable so that the const calls() can lock it.
    mutable QMutex mutex_;
    bool refusing_ = false;
    QStringList calls_;
};

class SysfsBrightnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // TearDown runs after this skip as well. Dropping connections that were never opened and
        // waiting for a thread that never started both do nothing.
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        ASSERT_FALSE(bus_.address().isEmpty());
        thread_.start();
        QDBusConnection service = QDBusConnection::connectToBus(bus_.address(), "fake-logind");
        ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/login1", &logind_,
                                                  QDBusConnection::SubPath));
        // Only now: Qt parents a helper of its own to a registered object, which it cannot
        // do from another thread (the helper would leak).
        logind_.moveToThread(&thread_);
    }
    void TearDown() override
    {
        // Both names go, since connectToBus hands back an open connection of the same name without
        // looking at the address. A name left over would bind the next test to this test's bus.
        QDBusConnection::disconnectFromBus("fake-logind");
        QDBusConnection::disconnectFromBus("backlight-user");
        thread_.quit();
        thread_.wait();
    }

    // Lays out one device as the kernel does, a folder with one value per file, each ending in a
    // line break. The first call also creates the backlight folder itself. Without a maximum the
    // file is left out altogether, which is a different case from a file with an unusable text.
    void addDevice(const QString& name, const QByteArray& type, const QByteArray& brightness,
                   std::optional<QByteArray> maximum)
    {
        ASSERT_TRUE(QDir(root()).mkpath(name));
        writeBacklightFile(root() + "/" + name + "/type", type + "\n");
        writeBacklightFile(root() + "/" + name + "/brightness", brightness + "\n");
        if (maximum)
            writeBacklightFile(root() + "/" + name + "/max_brightness", *maximum + "\n");
    }
    QString root() const { return folder_.path() + "/backlight"; }
    // A connection apart from the service's, so calls really cross the bus and are handled on the
    // other thread. Repeated calls give the same connection, as the name stays the same.
    QDBusConnection userBus() const
    {
        return QDBusConnection::connectToBus(bus_.address(), "backlight-user");
    }

    QTemporaryDir folder_;
    // Built from folder_, which must therefore be declared first. The path has to agree with
    // root(), or the fake would write where the tests don't look.
    FakeBacklightLogind logind_{folder_.path() + "/backlight"};
    QThread thread_;

private:
    testing_support::PrivateBus bus_;
};

TEST_F(SysfsBrightnessTest, TheFirmwareDeviceIsDrivenAndTakesWholeStepsThroughLogind)
{
    addDevice("acpi_video0", "firmware", "3", "7");
    // The raw device has far more steps, yet the firmware one is taken: the type decides, not the
    // resolution.
    addDevice("intel_backlight", "raw", "19200", "96000");
    SysfsBrightness brightness(root(), userBus());
    ASSERT_TRUE(brightness.device());
    EXPECT_EQ(brightness.device()->name, "acpi_video0");
    EXPECT_DOUBLE_EQ(*brightness.level(), 3.0 / 7.0);

    // Levels become 0...max, rounded to the nearest step; outside levels are clamped.
    const struct {
        double level;
        const char* sent;
    } steps[] = {{0.5, "4"}, {0.0, "0"}, {1.0, "7"}, {0.07, "0"}, {0.08, "1"}, {1.7, "7"},
                 {-0.2, "0"}};
    // With 7 steps, 0.5 is 3.5 and becomes 4, 0.07 is 0.49 and becomes 0, and 0.08 is 0.56 and
    // becomes 1. 1.7 and -0.2 are clamped to 7 and 0.
    for (const auto& step : steps) {
        EXPECT_TRUE(brightness.setLevel(step.level)) << step.level;
        EXPECT_EQ(logind_.calls().last(), QString("backlight acpi_video0 ") + step.sent);
        EXPECT_EQ(readBacklightFile(root() + "/acpi_video0/brightness"), step.sent);
    }
    // A level that is not a number sends nothing.
    const qsizetype sent = logind_.calls().size();
    // A NaN passes through ordinary comparisons unclamped, so it needs a refusal of its own. The
    // unchanged count shows that it was stopped before the bus.
    EXPECT_FALSE(brightness.setLevel(qQNaN()));
    EXPECT_EQ(logind_.calls().size(), sent);
    // The device that was not chosen keeps its value through all the steps above.
    EXPECT_EQ(readBacklightFile(root() + "/intel_backlight/brightness"), "19200");
}

TEST_F(SysfsBrightnessTest, PlatformComesBeforeRawAndNamesDecideAmongEquals)
{
    addDevice("raw_b", "raw", "1", "10");
    // Added before platform_a, so being created first does not win. The level of 2 out of 10
    // confirms that the files of platform_a are the ones read.
    addDevice("platform_z", "platform", "5", "10");
    addDevice("platform_a", "platform", "2", "10");
    SysfsBrightness brightness(root(), userBus());
    ASSERT_TRUE(brightness.device());
    EXPECT_EQ(brightness.device()->name, "platform_a");
    EXPECT_DOUBLE_EQ(*brightness.level(), 0.2);
}

TEST_F(SysfsBrightnessTest, ARefusalLeavesTheDeviceWhereItWas)
{
    addDevice("acpi_video0", "firmware", "5", "10");
    SysfsBrightness brightness(root(), userBus());
    logind_.setRefusing(true);
    EXPECT_FALSE(brightness.setLevel(0.9));
    // 0.9 of 10 steps is 9, so the request did go out and was turned down there.
    EXPECT_EQ(logind_.calls(), QStringList{"backlight acpi_video0 9"});
    // The file still holds 5 of 10. The level follows the device and not the last value asked for.
    EXPECT_DOUBLE_EQ(*brightness.level(), 0.5);
}

TEST_F(SysfsBrightnessTest, DevicesWithoutAUsableMaximumAreSkipped)
{
    // A maximum of zero would mean dividing by zero, and the next three are a word, a missing file
    // and a negative number. The fifth device has a good maximum of 10 but a brightness that is no
    // number, and it is passed over too.
    addDevice("zero", "firmware", "0", "0");
    addDevice("words", "firmware", "3", "bright");
    addDevice("absent", "firmware", "3", std::nullopt);
    addDevice("negative", "firmware", "3", "-4");
    addDevice("unreadable_level", "platform", "high", "10");
    SysfsBrightness none(root(), userBus());
    EXPECT_EQ(none.device(), std::nullopt);
    EXPECT_EQ(none.level(), std::nullopt);
    // With no device there is nothing to scale the level by, so the call fails without troubling
    // the login manager, as the empty list shows.
    EXPECT_FALSE(none.setLevel(0.5));
    EXPECT_TRUE(logind_.calls().isEmpty());

    // A level past the maximum reads as full.
    addDevice("raw0", "raw", "40", "20");
    // The five unusable devices are still in the folder, so a raw one is found past firmware and
    // platform entries. Its 40 of 20 would be 2.0 and is capped at 1.0.
    SysfsBrightness some(root(), userBus());
    EXPECT_EQ(some.level(), 1.0);
}

TEST_F(SysfsBrightnessTest, NoFolderOrNoLoginManagerMeansNoWrite)
{
    // A folder that does not exist is an ordinary case: there is no level, and no error is raised.
    SysfsBrightness missing(folder_.path() + "/nothing-here", userBus());
    EXPECT_EQ(missing.level(), std::nullopt);
    addDevice("acpi_video0", "firmware", "5", "10");
    // A bus where nobody answers for the login manager: the write fails, the level stays.
    QDBusConnection::disconnectFromBus("fake-logind");
    SysfsBrightness orphan(root(), userBus(), 1000);
    EXPECT_FALSE(orphan.setLevel(1.0));
    // Reading goes through the folder and needs no login manager, so the level is still known: 5
    // of 10.
    EXPECT_DOUBLE_EQ(*orphan.level(), 0.5);
}

TEST(SysfsBrightnessNames, OnlyTheFolderItselfIsListedAndNothingIsWrittenByTheBackend)
{
    // A link named like a device that leads out of the folder is read like any device (the
    // kernel's own entries are links), but the name handed on is the entry's own: no path.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path() + "/backlight";
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/elsewhere"));
    // This folder gets no "type" file, and the device is accepted nonetheless.
    writeBacklightFile(folder.path() + "/elsewhere/max_brightness", "10");
    writeBacklightFile(folder.path() + "/elsewhere/brightness", "10");
    ASSERT_TRUE(QFile::link(folder.path() + "/elsewhere", root + "/linked"));
    SysfsBrightness brightness{root, QDBusConnection(QString())};
    ASSERT_TRUE(brightness.device());
    EXPECT_EQ(brightness.device()->name, "linked");
    EXPECT_FALSE(brightness.setLevel(0.2)) << "no bus";
    // 0.2 of 10 would have been 2. The old value shows that the backend does not fall back to
    // writing the file itself, even though it could here.
    EXPECT_EQ(readBacklightFile(folder.path() + "/elsewhere/brightness"), "10");
    EXPECT_EQ(SysfsBrightness::valueFor(qInf(), 255), 255);
    EXPECT_EQ(SysfsBrightness::valueFor(0.5, 255), 128);
}

// UPower's keyboard backlight: a level of `maximum` steps, set through SetBrightness and told
// through BrightnessChanged.
class FakeKbdBacklight final : public QDBusVirtualObject {
public:
    // Changes the state without telling anyone, so the tests call it before they create the light
    // that reads it.
    void setLight(qint32 value, qint32 maximum)
    {
        QMutexLocker lock(&mutex_);
        value_ = value;
        maximum_ = maximum;
    }
    void setRefusing(bool refusing)
    {
        QMutexLocker lock(&mutex_);
        refusing_ = refusing;
    }
    QList<qint32> sets() const
    {
        QMutexLocker lock(&mutex_);
        return sets_;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex_);
        const QString member = message.member();
        // A different path, an unknown method, or a SetBrightness without exactly one argument
        // falls through to the error at the end, so each call gets an answer and no caller waits
        // for its timeout.
        if (message.path() == "/org/freedesktop/UPower/KbdBacklight") {
            if (member == "GetMaxBrightness") {
                connection.send(message.createReply(QVariant(maximum_)));
                return true;
            }
            if (member == "GetBrightness") {
                connection.send(message.createReply(QVariant(value_)));
                return true;
            }
            if (member == "SetBrightness" && message.arguments().size() == 1) {
                // Noted ahead of the refusal, so sets_ lists what was asked for, while value_
                // holds what was accepted.
                sets_.append(message.arguments()[0].toInt());
                if (refusing_) {
                    connection.send(message.createErrorReply("org.freedesktop.UPower.GeneralError",
                                                             "cannot write"));
                    return true;
                }
                // No BrightnessChanged is sent for a set. The tests send that signal themselves
                // through announce(), which keeps the two ways of learning a level apart.
                value_ = message.arguments()[0].toInt();
                connection.send(message.createReply());
                return true;
            }
        }
        connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", member));
        return true;
    }

private:
    mutable QMutex mutex_;
    qint32 value_ = 0;
    qint32 maximum_ = 0;
    bool refusing_ = false;
    QList<qint32> sets_;
};

class UPowerKeyboardLightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        ASSERT_FALSE(bus_.address().isEmpty());
        thread_.start();
        QDBusConnection service = QDBusConnection::connectToBus(bus_.address(), "fake-kbd");
        ASSERT_TRUE(service.registerService("org.freedesktop.UPower"));
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/UPower", &upower_,
                                                  QDBusConnection::SubPath));
        // Only now: Qt parents a helper of its own to a registered object, which it cannot
        // do from another thread (the helper would leak).
        upower_.moveToThread(&thread_);
    }
    void TearDown() override
    {
        // The same care with names as for the backlight: both must be free before the next test
        // connects to its own bus.
        QDBusConnection::disconnectFromBus("fake-kbd");
        QDBusConnection::disconnectFromBus("kbd-user");
        thread_.quit();
        thread_.wait();
    }

    QDBusConnection userBus() const
    {
        return QDBusConnection::connectToBus(bus_.address(), "kbd-user");
    }
    // Plays a change made outside the program. It sends the signal but leaves the fake's value_ as
    // it was, so a listener can learn the new level from the signal's argument alone.
    void announce(qint32 value)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/UPower/KbdBacklight",
                                                         "org.freedesktop.UPower.KbdBacklight",
                                                         "BrightnessChanged");
        signal << value;
        // The name gives back the connection opened in SetUp, the one that owns
        // org.freedesktop.UPower. A subscription bound to that service name would not match a
        // signal from another connection.
        QDBusConnection::connectToBus(bus_.address(), "fake-kbd").send(signal);
    }

    FakeKbdBacklight upower_;
    QThread thread_;

private:
    testing_support::PrivateBus bus_;
};

TEST_F(UPowerKeyboardLightTest, TheLevelIsReadSetInStepsAndFollowed)
{
    upower_.setLight(1, 3);
    UPowerKeyboardLight light(userBus());
    EXPECT_EQ(light.maximum(), 3);
    EXPECT_DOUBLE_EQ(*light.level(), 1.0 / 3.0);
    EXPECT_EQ(light.lowLight(), std::nullopt);
    EXPECT_EQ(light.idleDimTime(), std::nullopt);

    // Of 3 steps, 0.9 is 2.7 and becomes 3, 1.4 is clamped to 3, and 0.1 is 0.3 and becomes 0. The
    // NaN after them is refused unsent, so three sets are listed and not four.
    EXPECT_TRUE(light.setLevel(0.9));
    EXPECT_TRUE(light.setLevel(1.4));
    EXPECT_TRUE(light.setLevel(0.1));
    EXPECT_FALSE(light.setLevel(qQNaN()));
    EXPECT_EQ(upower_.sets(), (QList<qint32>{3, 3, 0}));
    EXPECT_DOUBLE_EQ(*light.level(), 0.0);

    // A key pressed on the keyboard: UPower tells the new level.
    QSignalSpy changed(&light, &platform::KeyboardLight::changed);
    // The spy has to exist before the signal goes out. The wait runs the event loop, which is what
    // lets the signal reach the light.
    announce(2);
    ASSERT_TRUE(changed.wait(5000));
    // The last set left the fake at 0, so 2 of 3 can't have come from reading it again.
    EXPECT_DOUBLE_EQ(*light.level(), 2.0 / 3.0);
}

TEST_F(UPowerKeyboardLightTest, ARefusedSetKeepsTheLevelTheLightHas)
{
    upower_.setLight(2, 4);
    UPowerKeyboardLight light(userBus());
    upower_.setRefusing(true);
    EXPECT_FALSE(light.setLevel(1.0));
    // The set to 4 was refused, so the light stays at 2 of 4 and does not claim the level that was
    // asked for.
    EXPECT_DOUBLE_EQ(*light.level(), 0.5);
}

TEST_F(UPowerKeyboardLightTest, NoLightWithoutSteps)
{
    // A maximum of zero leaves nothing to divide by. The light counts as absent, and a set is
    // turned down before it reaches UPower, as the empty list confirms.
    upower_.setLight(0, 0);
    UPowerKeyboardLight light(userBus());
    EXPECT_EQ(light.level(), std::nullopt);
    EXPECT_FALSE(light.setLevel(0.5));
    EXPECT_TRUE(upower_.sets().isEmpty());
}

TEST(UPowerKeyboardLightAbsent, NoBusMeansNoLight)
{
    UPowerKeyboardLight light{QDBusConnection(QString())};
    EXPECT_EQ(light.level(), std::nullopt);
    EXPECT_FALSE(light.setLevel(1));
}

} // namespace
