/*
 * Runs the Linux volumes' eject against a fake disk service that answers over a private D-Bus
 * daemon started for each test. The fixture starts the daemon, reads its address from standard
 * output, registers the fake and then moves it to a second thread, because an eject blocks the
 * test's own thread until the reply comes. The fake notes the calls it gets under a mutex, and the
 * tests compare that list, and the reason handed back, with what the drive should have seen.
 */
#include "platform/linux/linux_volumes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using DiskServiceInterfaces = QMap<QString, QVariantMap>;
using DiskServiceObjects = QMap<QDBusObjectPath, DiskServiceInterfaces>;

} // namespace

Q_DECLARE_METATYPE(DiskServiceInterfaces)
Q_DECLARE_METATYPE(DiskServiceObjects)

namespace {

const QString filesystemInterface = "org.freedesktop.UDisks2.Filesystem";
const QString blockInterface = "org.freedesktop.UDisks2.Block";
const QString driveInterface = "org.freedesktop.UDisks2.Drive";
const QString drivePath = "/org/freedesktop/UDisks2/drives/Stick";

// A disk service with one USB stick of two partitions, both mounted, on a private bus. It runs
// on a thread of its own, since the volumes call it blocking from the test's thread.
class FakeDiskService final : public QDBusVirtualObject {
public:
    FakeDiskService()
    {
        // Builds the object of one mounted partition, with its mount points and a link to the
        // drive. The shared drive path is what ties both partitions to one stick.
        const auto partition = [](const QString& mountPoint) {
            DiskServiceInterfaces object;
            // UDisks2 sends mount points as byte strings that end in a zero byte, so the fake adds
            // one. A reader that keeps it would not match "/media/ann/Stick".
            object[filesystemInterface]["MountPoints"] =
                QVariant::fromValue(QList<QByteArray>{mountPoint.toUtf8() + '\0'});
            object[blockInterface]["Drive"] = QVariant::fromValue(QDBusObjectPath(drivePath));
            return object;
        };
        // The map is sorted by object path, so sdb1 comes before sdb2 in the reply, whatever the
        // order of insertion here.
        objects_[QDBusObjectPath("/org/freedesktop/UDisks2/block_devices/sdb1")] =
            partition("/media/ann/Stick");
        objects_[QDBusObjectPath("/org/freedesktop/UDisks2/block_devices/sdb2")] =
            partition("/media/ann/Stick Two");
        objects_[QDBusObjectPath(drivePath)][driveInterface]["Ejectable"] = true;
    }

    void failUnmountWith(const QString& message)
    {
        QMutexLocker lock(&mutex_);
        unmountFailure_ = message;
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
        const QString member = message.member();
        // Answered without a note in calls_, so the tests' lists hold just the calls that act on a
        // device.
        if (member == "GetManagedObjects") {
            connection.send(message.createReply(QVariant::fromValue(objects_)));
            return true;
        }
        // Keeps the last part of the path and the method: a call of Unmount on
        // ".../block_devices/sdb1" becomes "sdb1.Unmount". It is noted before the failure check,
        // so a refused unmount is listed too.
        calls_.append(message.path().section('/', -1) + "." + member);
        if (member == "Unmount" && !unmountFailure_.isEmpty()) {
            connection.send(message.createErrorReply("org.freedesktop.UDisks2.Error.DeviceBusy",
                                                     unmountFailure_));
            return true;
        }
        connection.send(message.createReply());
        return true;
    }

private:
    mutable QMutex mutex_;
    DiskServiceObjects objects_;
    QStringList calls_;
    QString unmountFailure_;
};

class DiskServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qDBusRegisterMetaType<QList<QByteArray>>();
        qDBusRegisterMetaType<DiskServiceInterfaces>();
        qDBusRegisterMetaType<DiskServiceObjects>();
        // GoogleTest runs TearDown even after a skip or a failed assertion here, so TearDown has
        // to cope with a thread and a daemon that were not started.
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        daemon_.start(daemon, {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        QByteArray line;
        QDeadlineTimer deadline(10000);
        // The address may arrive in pieces, so output is gathered up to the line break. The
        // deadline covers the whole loop, not each read.
        while (!line.contains('\n') && !deadline.hasExpired() &&
               daemon_.waitForReadyRead(int(deadline.remainingTime())))
            line += daemon_.readAllStandardOutput();
        address_ = QString::fromUtf8(line).trimmed();
        ASSERT_FALSE(address_.isEmpty());

        thread_.start();
        QDBusConnection bus = QDBusConnection::connectToBus(address_, "fake-disk-service");
        ASSERT_TRUE(bus.registerService("org.freedesktop.UDisks2"));
        ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop/UDisks2", &service_,
                                              QDBusConnection::SubPath));
        // Only now: Qt parents a helper of its own to a registered object, which it cannot
        // do from another thread (the helper would leak).
        service_.moveToThread(&thread_);
    }
    void TearDown() override
    {
        // Connection names are shared by the whole process. Without this, the next test would get
        // this connection back under the same name, tied to a daemon that is gone.
        QDBusConnection::disconnectFromBus("fake-disk-service");
        thread_.quit();
        thread_.wait();
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    platform::LinuxVolumes::Paths paths() const
    {
        platform::LinuxVolumes::Paths paths;
        // Names no real file, so the mounts of the machine running the test stay out of the
        // result.
        paths.mountTable = "/nonexistent/mountinfo";
        paths.diskServiceBus = address_;
        return paths;
    }

    FakeDiskService service_;
    QThread thread_;

private:
    QProcess daemon_;
    QString address_;
};

TEST_F(DiskServiceTest, EjectUnmountsEveryFileSystemOfTheDriveThenEjectsIt)
{
    QString reason;
    {
        platform::LinuxVolumes volumes(paths());
        // The trailing slash is deliberate: the mount point is announced without one and has to be
        // found all the same.
        EXPECT_TRUE(volumes.eject("/media/ann/Stick/", &reason)) << reason.toStdString();
    }
    EXPECT_EQ(service_.calls(), QStringList({"sdb1.Unmount", "sdb2.Unmount", "Stick.Eject"}));
}

TEST_F(DiskServiceTest, AFailedUnmountIsReportedAndNothingIsEjected)
{
    service_.failUnmountWith("Target is busy");
    QString reason;
    {
        platform::LinuxVolumes volumes(paths());
        // The second partition is named this time. The list at the end holds sdb2 alone, so the
        // first failure stops the work before sdb1 and the drive are touched.
        EXPECT_FALSE(volumes.eject("/media/ann/Stick Two", &reason));
        EXPECT_EQ(reason, "Target is busy");
        // No partition is mounted here. The eject fails with a reason that names the path, and
        // adds nothing to the noted calls.
        EXPECT_FALSE(volumes.eject("/media/ann/Elsewhere", &reason));
        EXPECT_TRUE(reason.contains("/media/ann/Elsewhere")) << reason.toStdString();
    }
    EXPECT_EQ(service_.calls(), QStringList({"sdb2.Unmount"}));
}

} // namespace
