// The program's status item and the desktop's tray on a private session bus, the item on a real
// X server: a tray that comes after the item (a shell started after the recorder) takes it, with
// its picture, and so does the tray that comes back after it went (the shell started again).
#include "app/status_item.h"
#include "platform/linux/status_notifier_icons.h"
#include "platform/linux/status_notifier_tray.h"
#include "platform/private_bus.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::StatusNotifierIcons;

// The item in a process of its own, whose session bus is the test's: started with no tray on
// the bus, it says "ready" and shows the glyph until it is ended.
TEST(StatusItemTrayChild, ShowsTheGlyphUntilEnded)
{
    if (qEnvironmentVariableIsEmpty("TAVELIN_STATUS_ITEM_CHILD"))
        GTEST_SKIP() << "run by StatusItemTrayTest only";
    platform::StatusNotifierTray tray(QDBusConnection::sessionBus());
    ASSERT_FALSE(tray.present());
    StatusItem item(&tray);
    item.setGlyph(true);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QCoreApplication::exec();
}

class StatusItemTrayTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (bus_.address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    }
    void TearDown() override
    {
        tray_.reset();
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished(10000);
        }
    }

    // The shell's tray: it keeps the register of the bus's status icons.
    void startTray()
    {
        tray_ = std::make_unique<StatusNotifierIcons>(bus_.connect(), bus_.address());
        tray_->start();
        ASSERT_EQ(tray_->role(), StatusNotifierIcons::Role::watcher);
    }
    // The item the tray shows, with a picture.
    bool shown() const
    {
        if (!tray_)
            return false;
        for (const platform::StatusIcon& icon : tray_->icons())
            if (!icon.pixmap.isNull())
                return true;
        return false;
    }

    testing_support::PrivateBus bus_;
    std::unique_ptr<StatusNotifierIcons> tray_;
    QProcess child_;
};

TEST_F(StatusItemTrayTest, TheItemGoesIntoATrayThatComesAfterItAndIntoTheNextOneToo)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
    environment.insert(QStringLiteral("TAVELIN_STATUS_ITEM_CHILD"), QStringLiteral("1"));
    child_.setProcessEnvironment(environment);
    child_.setProcessChannelMode(QProcess::MergedChannels);
    child_.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=StatusItemTrayChild.*")});
    ASSERT_TRUE(child_.waitForStarted(10000));
    QByteArray said;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        said += child_.readAllStandardOutput();
        return said.contains("ready") || child_.state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(said.contains("ready")) << said.toStdString();

    startTray();
    EXPECT_TRUE(testing_support::waitUntil([&] { return shown(); }))
        << (said + child_.readAll()).toStdString();

    // The shell ends: its tray goes, then comes again.
    tray_.reset();
    startTray();
    EXPECT_TRUE(testing_support::waitUntil([&] { return shown(); }));
    EXPECT_EQ(tray_->icons().size(), 1);
}

} // namespace
